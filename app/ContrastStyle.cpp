#include "ContrastStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>

bool ContrastStyle::isDark(const QPalette &palette)
{
    return palette.color(QPalette::Base).lightness() < 128 &&
           palette.color(QPalette::Text).lightness() > palette.color(QPalette::Base).lightness();
}

void ContrastStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                  const QWidget *widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    const bool box = element == PE_IndicatorCheckBox || element == PE_IndicatorItemViewItemCheck;
    const bool radio = element == PE_IndicatorRadioButton;
    if (!(box || radio) || !isDark(option->palette))
        return;
    // An edge in the text colour, softened toward the background: as plain as the text, not louder.
    QColor edge = option->palette.color(QPalette::Text);
    edge.setAlphaF(option->state & State_Enabled ? 0.75 : 0.4);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(edge, 1.0));
    painter->setBrush(Qt::NoBrush);
    const QRectF rect = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    if (radio)
        painter->drawEllipse(rect);
    else
        painter->drawRect(rect);
    painter->restore();
}

void installContrastStyle()
{
    // The style the desktop chose stays the base: the look changes only where the edge was missing.
    QApplication::setStyle(new ContrastStyle(QApplication::style()->name()));
}
