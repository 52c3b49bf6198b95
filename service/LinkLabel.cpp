#include "LinkLabel.h"

#include <algorithm>

#include <QMouseEvent>

#include "LinkOpener.h"

LinkLabel::LinkLabel(const QString &text, QUrl target, int pixelSize, bool bold, QWidget *parent)
    : QLabel(text, parent), m_target(std::move(target))
{
    setTextFormat(Qt::PlainText);
    QFont linkFont(QStringLiteral("MS Sans Serif"));
    linkFont.setPixelSize(pixelSize);
    linkFont.setBold(bold);
    linkFont.setUnderline(true);
    setFont(linkFont);
    QPalette blue = palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    setPalette(blue);
    // On the dialogs' button-face background the label would otherwise draw in the button text colour.
    setForegroundRole(QPalette::WindowText);
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::place(int x, int y, int width, int height)
{
    const int needed = std::max(width, sizeHint().width());
    setGeometry(x + width - needed, y, needed, std::max(height, sizeHint().height()));
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openLink(m_target);
}
