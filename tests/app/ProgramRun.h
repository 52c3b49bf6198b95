#pragma once

#include <csignal>

#include <QFile>
#include <QProcess>

#include "MainWindow.h"
#include "MessageDialog.h"
#include "TestHome.h"

// Runs the real program on a test home, without a display.
inline void startProgram(QProcess &program, const TestHome &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(DORVELIN_EXECUTABLE), {});
}

// Whether the process catches SIGTERM yet (its handler is installed first thing in main).
inline bool catchesTerm(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    }
    return false;
}

// DEFAULTS.INI with the welcome text switched off.
inline QByteArray welcomeOff()
{
    return "[MessageAgain]\r\n" + MessageDialog::messageAgainKey(MainWindow::welcomeText()).toUtf8() + "=0\r\n";
}
