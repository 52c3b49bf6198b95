#pragma once

#include <QString>

// Whether the character c may stand in a worker's name right after the character before (0 at the start):
// a letter of any script, a digit, a blank or a hyphen, and a combining mark on a letter (the accent of a
// decomposed "é", the vowel signs of many scripts). Never a comma: it separates the names of an order's
// worker text.
bool isWorkerNameCharacter(char32_t c, char32_t before);
