/*
 * Starts from the application's font, clears what would alter glyphs or widths, and leaves italics
 * and underline for the caller to set again.
 */
#include "PrintFont.h"

#include <QGuiApplication>

QFont printFont(qreal pixelSize, bool bold)
{
    QFont font = QGuiApplication::font();
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    font.setUnderline(false);
    font.setItalic(false);
    font.setBold(bold);
    font.setPixelSize(qRound(pixelSize));
    return font;
}
