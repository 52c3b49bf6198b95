#pragma once

#include <QFont>

// The application's face at a size in pixels of the printed page, drawn without shaping, so the PDF's text holds
// no ligature glyphs (a search finds "Pfaffenhofen" only when its "ff" are two letters), and without hinting,
// so a line is as wide on any printer as where it was measured.
QFont printFont(qreal pixelSize, bool bold = false);
