#pragma once

#include <QDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

// The frame pieces the About and quick help windows share: fixed size, button-face background and a 13-pixel
// font, bevelled panels placed by hand, and a place in the middle of the screen.
namespace DialogFrame {

inline void setUp(QDialog *dialog, const char *name, int width, int height)
{
    dialog->setObjectName(QLatin1String(name));
    QFont formFont = dialog->font();
    formFont.setPixelSize(13);
    dialog->setFont(formFont);
    dialog->setBackgroundRole(QPalette::Button);
    dialog->setAutoFillBackground(true);
    dialog->setFixedSize(width, height);
    dialog->setModal(true);
}

inline QFrame *panel(QWidget *parent, const char *name, const QRect &geometry, int bevel = 1)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setLineWidth(bevel);
    frame->setGeometry(geometry);
    return frame;
}

// The "Ok" button with its glyph; it closes the dialog with the result OK (1).
inline QPushButton *okButton(QDialog *dialog, QWidget *parent, const char *name, const QRect &geometry)
{
    auto *ok = new QPushButton(dialog->style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("Ok"), parent);
    ok->setObjectName(QLatin1String(name));
    ok->setGeometry(geometry);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, [dialog] { dialog->done(1); });
    return ok;
}

inline void centreOnScreen(QWidget *window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - QPoint(window->width() / 2, window->height() / 2));
}

} // namespace DialogFrame
