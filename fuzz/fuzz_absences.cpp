// The absences file on any bytes: no crash; every absence taken is valid; writing the book back and reading
// it again gives the same absences, the same problems and the same bytes; and after a change, a rename and a
// deletion the file still holds exactly the book's absences.
#include "AbsenceBook.h"
#include "FuzzInput.h"

namespace {

bool sameAbsences(const AbsenceBook &a, const AbsenceBook &b, const QStringList &workers)
{
    for (const QString &worker : workers) {
        if (a.absencesOf(worker) != b.absencesOf(worker))
            return false;
    }
    return a.count() == b.count();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList workers = {QStringLiteral("Egon"), QStringLiteral("Klaus"), QStringLiteral("Ömer Yılmaz")};
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    AbsenceBook book = AbsenceBook::fromBytes(bytes, workers);
    int count = 0;
    for (const QString &worker : book.workers()) {
        for (const Absence &a : book.absencesOf(worker)) {
            fuzzCheck(a.isValid());
            ++count;
        }
    }
    fuzzCheck(count == book.count());

    const QByteArray written = book.toBytes();
    const AbsenceBook again = AbsenceBook::fromBytes(written, workers);
    fuzzCheck(sameAbsences(book, again, workers));
    fuzzCheck(again.problems().size() == book.problems().size());
    fuzzCheck(again.toBytes() == written);

    const Absence added{AbsenceKind::Vacation,           QDate(2026, 7, 6), QDate(2026, 7, 17), true, false,
                        QStringLiteral("Sommer; Ostsee")};
    fuzzCheck(book.add(QStringLiteral("Egon"), added));
    fuzzCheck(book.add(QStringLiteral("Neu"), added));
    book.renameWorker(QStringLiteral("Klaus"), QStringLiteral("Klaus Maier"));
    book.deleteWorker(QStringLiteral("Ömer Yılmaz"), AbsenceBook::OnDelete::DropAbsences);
    const QStringList changed = {QStringLiteral("Egon"), QStringLiteral("Klaus Maier"), QStringLiteral("Neu")};
    fuzzCheck(sameAbsences(book, AbsenceBook::fromBytes(book.toBytes(), changed), changed));
    return 0;
}
