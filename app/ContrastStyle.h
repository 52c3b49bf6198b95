#pragma once

#include <QProxyStyle>

// The desktop's style, with check boxes and radio buttons whose edge stands out on a dark palette too: some
// styles (Fusion among them) draw the edge only a little darker than the window, which is no edge at all on a
// dark background, so an unticked box vanishes.
class ContrastStyle : public QProxyStyle
{
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

    // Whether a palette is a dark one: its text lighter than the background it stands on.
    static bool isDark(const QPalette &palette);
};

// Puts the contrast over the application's current style.
void installContrastStyle();
