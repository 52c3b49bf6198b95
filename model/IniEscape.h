#pragma once

#include <QString>
#include <QStringView>

// Texts of any kind as INI values. A value stands on one line and loses its surrounding blanks when read, so
// line breaks, a blank at either end, control characters and halves of a surrogate pair are written as escapes:
// \\ for the backslash, \n, \r, \t, and \uXXXX (four hex digits) for the rest. Everything else, umlauts, "=",
// ";" and quotes included, is written as it is, so a value stays readable in an editor.
namespace IniEscape {

// A value that unescape turns back into text, character for character, whatever the text holds; no line
// break in it and no blank at its ends.
QString escape(QStringView text);

// Reverses escape. A backslash that starts no known escape (a hand-edited "C:\Daten") stays as it is.
QString unescape(QStringView value);

} // namespace IniEscape
