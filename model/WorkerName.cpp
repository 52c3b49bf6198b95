#include "WorkerName.h"

#include <QChar>

bool isWorkerNameCharacter(char32_t c, char32_t before)
{
    if (c == U' ' || c == U'-' || QChar::isLetter(c) || QChar::isDigit(c))
        return true;
    return QChar::isMark(c) && before != 0 && (QChar::isLetter(before) || QChar::isMark(before));
}
