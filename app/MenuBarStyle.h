#pragma once

#include <QProxyStyle>

// The look of the program's style for the main window's menu bar, with two differences: the entries after a
// separator stand at the bar's right end ("Über Dorvelin"), as one bar that screen readers see whole, and the
// Alt key alone leads the keyboard into the bar.
class MenuBarStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Takes the style the bar has now as its base, so the bar looks as before.
    explicit MenuBarStyle(const QWidget *bar);

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
};
