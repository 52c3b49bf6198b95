#!/usr/bin/perl
# Prints the public holidays that Date::Holidays::DE (Debian's libdate-holidays-de-perl) gives, one per
# line as "<variant> <yyyy-mm-dd>", for the years FIRST to LAST. A variant is a state's two letters, "DE"
# for the nationwide holidays, or a state with partial holidays switched on ("BY+mari+frie").
use strict;
use warnings;
use Date::Holidays::DE qw(holidays);

my ($first, $last) = @ARGV;
die "usage: $0 FIRST LAST\n" unless defined $last;

my @states = qw(BW BY BE BB HB HH HE MV NI NW RP SL SN ST SH TH);
my @variants = (['DE', ['common'], []]);
push @variants, [$_, ['common', lc $_], []] for @states;
push @variants, ['SN+fron', ['common', 'sn'], ['fron']];
push @variants, ['TH+fron', ['common', 'th'], ['fron']];
push @variants, ['BY+mari', ['common', 'by'], ['mari']];
push @variants, ['BY+mari+frie', ['common', 'by'], ['mari', 'frie']];

for my $year ($first .. $last) {
    for my $v (@variants) {
        my ($name, $where, $add) = @$v;
        my %args = (YEAR => $year, WHERE => $where, FORMAT => '%Y-%m-%d');
        $args{ADD} = $add if @$add;
        print "$name $_\n" for @{ holidays(%args) };
    }
}
