/*
 * Takes the data folder's lock and turns the result into one of three outcomes, with a dialog
 * where the user must decide or know. A lock held on another host leads to a question and, on a
 * No, to a takeover whose result is judged like the first one.
 */
#include "StartLock.h"

#include <QDir>

#include "DataFolderLock.h"
#include "MessageDialog.h"

namespace StartLock {

Outcome lockDataFolder(DataFolderLock &lock, const QString &dataFolder, QString &reason)
{
    const QString folder = QDir::toNativeSeparators(dataFolder);
    const QString lockFile = QDir::toNativeSeparators(lock.lockFile());
    DataFolderLock::Result result = lock.acquire();
    // The user may be asked more than once: another start can take the lock while the question is open.
    for (int asked = 0; result == DataFolderLock::Result::HeldOnOtherHost && asked < 3; ++asked) {
        const QString question =
            QStringLiteral(
                "Der Datenordner „%1“ ist seit %2 von Dorvelin auf dem Rechner „%3“ gesperrt (Sperrdatei "
                "„%4“). Läuft Dorvelin dort noch?\r\n\r\nWählen Sie „Nein“ nur, wenn Dorvelin dort beendet "
                "ist, etwa weil der Datenträger zuletzt an jenem Rechner steckte: Dann übernimmt dieser Start "
                "den Datenordner. Mit „Ja“ wird dieser Start beendet.")
                .arg(folder, lock.takenAt().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")), lock.holderHost(),
                     lockFile);
        // Only a No goes on to the takeover. Every other result ends the start at once, without
        // the closing message below.
        if (showMessageDialog(question, DialogKind::Question, DialogButton::Yes | DialogButton::No, DialogButton::No) !=
            DialogResult::No)
            return Outcome::End;
        // The new result decides whether the loop asks again, and the question is then built
        // afresh from the lock's current time and host.
        result = lock.takeOver();
    }
    switch (result) {
    case DataFolderLock::Result::Acquired:
        return Outcome::Locked;
    case DataFolderLock::Result::Unavailable:
        // This is the one outcome that fills reason; the others leave the caller's string as it
        // was.
        reason = QStringLiteral("Dorvelin hat den Datenordner „%1“ nur zum Lesen geöffnet, weil %2.")
                     .arg(folder, lock.problem());
        showMessageDialog(
            QStringLiteral("Dorvelin kann im Datenordner „%1“ nicht schreiben, weil %2. Die Aufträge werden darum nur "
                           "zum Lesen geöffnet: Änderungen werden nicht gespeichert.")
                .arg(folder, lock.problem()),
            DialogKind::Warning, DialogButton::Ok);
        return Outcome::ReadOnly;
    case DataFolderLock::Result::HeldByOther:
    // Gets here only when the third takeover again found the lock held on another host.
    case DataFolderLock::Result::HeldOnOtherHost:
        break;
    }
    showMessageDialog(
        QStringLiteral("Dorvelin läuft bereits mit dem Datenordner „%1“. Bitte arbeiten Sie im geöffneten "
                       "Fenster weiter; dieser zweite Start wird beendet.\r\n\r\nSperrdatei: „%2“")
            .arg(folder, lockFile),
        DialogKind::Warning, DialogButton::Ok);
    return Outcome::End;
}

} // namespace StartLock
