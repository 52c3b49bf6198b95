#include "ViewSettings.h"

#include "BoardController.h"
#include "BoardState.h"
#include "FileError.h"
#include "FileProblems.h"
#include "MessageDialog.h"
#include "OrderStore.h"
#include "SettingsFiles.h"
#include "ViewColumn.h"

ViewSettings::ViewSettings(const QString &file, ViewColumn &view, BoardController &control, const OrderStore &store,
                           QObject *parent)
    : QObject(parent), m_file(file), m_view(view), m_control(control), m_store(store),
      m_storedViewIndex(BoardSettings::DefaultView)
{}

void ViewSettings::read()
{
    const BoardSettings settings = SettingsFiles::readDefaults(m_file);
    m_view.showWorkingDay(settings.workStart, settings.workStop);
    m_control.setWorkingDay(m_view.workStart(), m_view.workStop());
    m_storedViewIndex = settings.viewIndex;
    m_rejectedView = settings.rejectedView;
}

void ViewSettings::tellRejectedView() const
{
    if (!m_rejectedView.isEmpty())
        showMessageDialog(QStringLiteral("Die gespeicherte Ansicht „%1“ (ViewKind in „%2“) gibt es nicht. Dorvelin "
                                         "zeigt stattdessen „%3“; gespeichert wird die Ansicht, die Sie wählen.")
                              .arg(m_rejectedView, m_file, QString::fromUtf8(viewKind(m_storedViewIndex + 1).text)),
                          DialogKind::Warning, DialogButton::Ok);
}

void ViewSettings::selectStoredView()
{
    m_view.selectViewIndex(m_storedViewIndex);
}

void ViewSettings::write()
{
    // Before the first paint has read the settings, writing would replace them by the defaults.
    if (!m_store.settingsWritable())
        return;
    BoardSettings settings;
    settings.workStart = m_view.workStart();
    settings.workStop = m_view.workStop();
    // Until a view is selected (the first-start timer, or a load that failed), the one read stays.
    const int selected = m_view.selectedViewIndex();
    settings.viewIndex = selected >= 0 ? selected : m_storedViewIndex;
    try {
        SettingsFiles::writeDefaults(m_file, settings);
    } catch (const FileError &error) {
        // Settings that cannot be written must not cut short the save's caller, nor bring a message at every save.
        FileProblems::reportOnce(m_file, error.text());
    }
}
