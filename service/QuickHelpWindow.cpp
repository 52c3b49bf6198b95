/*
 * The window is laid out in fixed pixels from nested panels: the portrait on the left, the
 * read-only text on the right, and a strip below with the OK button and the maker's link.
 * showHelp() fills the text from helpText() and runs the dialog modally, and showEvent() centres
 * it on the way. Address, link and portrait come from Identity.
 */
#include "QuickHelpWindow.h"

#include <QLabel>
#include <QPlainTextEdit>

#include "DialogFrame.h"
#include "Identity.h"
#include "LinkLabel.h"

QuickHelpWindow::QuickHelpWindow(QWidget *parent) : QDialog(parent)
{
    DialogFrame::setUp(this, "frmShowHelpForm", 651, 448);
    setWindowTitle(QStringLiteral("Soforthilfe..."));

    auto *client = DialogFrame::panel(this, "pnlClient", QRect(0, 0, 651, 448), 2);
    // Positions count from the enclosing panel. The two rows fill its height of 448 with 2 pixels
    // left at each edge: 2 + 404 + 40 + 2.
    auto *bottom = DialogFrame::panel(client, "pnlClientBottom", QRect(2, 406, 647, 40));
    DialogFrame::okButton(this, bottom, "btnOK", QRect(4, 4, 140, 32));
    m_link = new LinkLabel(Identity::maker().web, Identity::webUrl(), 19, false, bottom);
    m_link->setObjectName(QStringLiteral("lblVelnox"));
    m_link->place(494, 11, 143, 25);

    auto *clientClient = DialogFrame::panel(client, "pnlClientClient", QRect(2, 2, 647, 404));
    // The right panel starts at 310, where the left one ends (1 + 309); with its width of 336 and
    // 1 pixel at the edge that makes 647.
    auto *right = DialogFrame::panel(clientClient, "pnlClientClientRight", QRect(310, 1, 336, 402));
    m_memo = new QPlainTextEdit(right);
    m_memo->setObjectName(QStringLiteral("memClientClientRight"));
    m_memo->setGeometry(1, 1, 334, 400);
    m_memo->setReadOnly(true);
    auto *left = DialogFrame::panel(clientClient, "pnlClientClientClient", QRect(1, 1, 309, 402));
    auto *image = new QLabel(left);
    image->setObjectName(QStringLiteral("imgClientClientClient"));
    image->setGeometry(1, 1, 307, 400);
    // Stretches the portrait to the label's 307 x 400 whatever its own size, without keeping its
    // proportions.
    image->setScaledContents(true);
    image->setPixmap(Identity::portrait());
}

QString QuickHelpWindow::helpText()
{
    const Identity::Maker &maker = Identity::maker();
    const QString rule(55, QLatin1Char('-'));
    const QStringList lines{
        QStringLiteral("Sie brauchen Hilfe? "),
        QString(),
        QStringLiteral(
            "Ich habe mich dazu entschlossen, aufkommende Fragen individuell zu beantworten, anstelle auf ein "
            "anonymes Handbuch zu verweisen. Bitte nehmen Sie mit meiner Firma Kontakt auf!"),
        QString(),
        rule,
        QString(),
        maker.company,
        maker.street,
        maker.town,
        QString(),
        maker.web,
        maker.email,
        QStringLiteral("TEL: ") + maker.phone,
        QString(),
        rule,
    };
    // join() puts breaks only between the lines, so the last one gets its own here.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void QuickHelpWindow::showHelp()
{
    m_memo->setPlainText(helpText());
    exec();
}

void QuickHelpWindow::showEvent(QShowEvent *event)
{
    // Runs at every showing, so a window the user has moved is centred again the next time.
    DialogFrame::centreOnScreen(this);
    QDialog::showEvent(event);
}
