#pragma once

#include <QString>

// The German name of one of Qt's named colours (its SVG name, such as "aliceblue"); empty for a name this
// table does not know.
QString germanColorName(const QString &svgName);
