// Prints the public holidays that the npm package date-holidays gives, one per line as
// "<variant> <yyyy-mm-dd>", for the years FIRST to LAST. A variant is a state's two letters, "DE" for the
// nationwide holidays, or a state with partial holidays switched on, named as in debian-oracle.pl; "@" and
// the package's region code follow where several of its regions stand for one variant.
'use strict';
const Holidays = require('date-holidays');

const [first, last] = process.argv.slice(2).map(Number);
if (!first || !last) {
    console.error('usage: node npm-oracle.js FIRST LAST');
    process.exit(2);
}
const states = ['BW', 'BY', 'BE', 'BB', 'HB', 'HH', 'HE', 'MV', 'NI', 'NW', 'RP', 'SL', 'SN', 'ST', 'SH', 'TH'];
const variants = [['DE', []]];
for (const s of states) variants.push([s, [s]]);
variants.push(['SN+fron@BZ', ['SN', 'BZ']]);
variants.push(['TH+fron@EIC', ['TH', 'EIC']]);
variants.push(['TH+fron@UH', ['TH', 'UH']]);
variants.push(['TH+fron@WAK', ['TH', 'WAK']]);
variants.push(['BY+mari@KATH', ['BY', 'KATH']]);
variants.push(['BY+mari+frie@A', ['BY', 'A']]);

const lines = [];
for (const [name, where] of variants) {
    const hd = new Holidays('DE', ...where);
    for (let year = first; year <= last; ++year) {
        for (const h of hd.getHolidays(year)) {
            if (h.type === 'public')
                lines.push(`${name} ${h.date.slice(0, 10)}`);
        }
    }
}
process.stdout.write(lines.join('\n') + '\n');
