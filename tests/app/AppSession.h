/*
 * Session holds what a test of the main window needs: a home, folders, orders, dialogs and an
 * answerer that records each message and replies to it. The constructor only prepares this; the
 * window comes with start(), so a test can write its files in between.
 */
#pragma once

#include <memory>

#include <QTest>

#include "Folders.h"
#include "MainWindow.h"
#include "MessageDialog.h"
#include "NameInputDialog.h"
#include "OrderDialog.h"
#include "OrderList.h"
#include "QuickHelpWindow.h"
#include "TestHome.h"

class FixedDisk : public RemovableProbe
{
public:
    bool isOnRemovableMedium(const QString &) const override { return false; }
};

struct Shown
{
    QString caption;
    QString text;
};

// The main window on a fresh home, with every message answered (questions with the given answer) and
// recorded.
struct Session
{
    explicit Session(DialogResult answer = DialogResult::Yes)
        : folders(Folders::compute(QStringLiteral("/opt/dorvelin/dorvelin"), FixedDisk())), questionAnswer(answer),
          answerer([this](const QString &caption, const QString &text, DialogKind, DialogButtons buttons, bool &) {
              shown.append({caption, text});
              // Only boxes that offer Yes get the chosen answer; the others are closed with Ok.
              return (buttons & DialogButton::Yes) ? questionAnswer : DialogResult::Ok;
          })
    {
        Folders::setCurrent(folders);
    }

    void start()
    {
        window = std::make_unique<MainWindow>(orders, folders);
        window->setOrderDialog(&orderDialog);
        window->setQuickHelpWindow(&helpWindow);
        window->resize(1300, 818);
        window->show();
        // Waits until the board has a scale. On a timeout the macro leaves only start(), and the
        // calling test goes on.
        QTRY_VERIFY(window->board().pixelsPerQuarterHour > 0.0);
    }

    QStringList texts() const
    {
        QStringList list;
        for (const Shown &s : shown)
            list << s.text.left(30);
        return list;
    }

    TestHome home;
    Folders folders;
    QList<Shown> shown;
    DialogResult questionAnswer;
    // Its function captures this and uses the two members above, so a Session must stay where it
    // was built.
    MessageDialogSeam::ScopedAnswerer answerer;
    OrderList orders;
    NameInputDialog names;
    OrderDialog orderDialog{&names};
    QuickHelpWindow helpWindow;
    // Declared last and so destroyed first, while the orders and dialogs it was given still exist.
    std::unique_ptr<MainWindow> window;
};
