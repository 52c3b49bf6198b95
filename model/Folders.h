#pragma once

#include <QString>

// Tells whether the medium that holds a file is removable (a USB stick, a memory card).
class RemovableProbe
{
public:
    virtual ~RemovableProbe() = default;
    virtual bool isOnRemovableMedium(const QString &filePath) const = 0;
};

// Finds the block device of the file's file system through /proc/self/mountinfo and reads the
// "removable" flag of its disk in /sys.
class SysfsRemovableProbe : public RemovableProbe
{
public:
    bool isOnRemovableMedium(const QString &filePath) const override;
};

// The data folder (ORDERS.INI, Message.INI) and the settings folder (WORKERS.INI, DEFAULTS.INI,
// ABSENCES.INI), set once when the main window is created.
struct Folders
{
    QString dataFolder;     // as a rule without closing separator
    QString settingsFolder; // always with closing separator

    QString ordersFile() const { return dataFolder + QStringLiteral("/ORDERS.INI"); }
    QString messageFile() const { return dataFolder + QStringLiteral("/Message.INI"); }
    QString workersFile() const { return settingsFolder + QStringLiteral("WORKERS.INI"); }
    QString defaultsFile() const { return settingsFolder + QStringLiteral("DEFAULTS.INI"); }
    QString absencesFile() const { return settingsFolder + QStringLiteral("ABSENCES.INI"); }
    QString backupFolder() const { return settingsFolder + QStringLiteral("Sicherung"); }

    // Next to the program on a removable medium, else in the user's application data.
    static Folders compute(const QString &executablePath, const RemovableProbe &probe);

    // The folders of the running program; set once at start.
    static const Folders &current();
    static void setCurrent(const Folders &folders);
};
