#include "LinkLabel.h"

#include <algorithm>
#include <cmath>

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
    // On the dialogs' button-face background the label would otherwise draw in the button text colour.
    setForegroundRole(QPalette::WindowText);
    applyLinkColor();
    setCursor(Qt::PointingHandCursor);
}

namespace {

// The relative luminance of a colour, as the web's contrast rules count it.
double luminance(const QColor &color)
{
    const auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

void LinkLabel::applyLinkColor()
{
    // Blue; on a dark desktop a blue light enough to be read there.
    const QColor background = palette().color(backgroundRole());
    QColor blue(Qt::blue);
    for (int step = 0; step < 12 && contrast(blue, background) < 4.5; ++step)
        blue = blue.lighter(120);
    if (palette().color(QPalette::WindowText) == blue && palette().isBrushSet(QPalette::Active, QPalette::WindowText))
        return;
    QPalette linkPalette = palette();
    linkPalette.setColor(QPalette::WindowText, blue);
    setPalette(linkPalette);
}

void LinkLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // The desktop's colours changed, or the label came onto another background.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        applyLinkColor();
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
