/*
 * Turns the selected view into the span, scale and start of the time axis. applyViewKind() must
 * run before updateScale(), which builds on the spanScale it sets; shifting moves only axisStart.
 */
#include "BoardState.h"

#include <algorithm>

namespace {

// clang-format off
const ViewKind viewKinds[ViewKindCount] = {
    {"Jahresansicht",              37632, 365, 4 * 24 * 30.41666666, 64},
    {"Monatsansicht (6 Monate)",   16128,  31, 4 * 24 * 7,           32},
    {"Monatsansicht (3 Monate)",    8064,  31, 4 * 24 * 7,           16},
    {"Wochenansicht (8 Wochen)",    5376,   7, 4 * 24 * 7,            8},
    {"Wochenansicht (4 Wochen)",    2688,   7, 4 * 24 * 7,            4},
    {"Tagesansicht (14 Tage)",      1344,   1, 4 * 24,                2},
    {"Tagesansicht (7 Tage)",        672,   1, 4 * 24,                1},
    {"Stundenansicht(72 Stunden)",   296,   1, 4 * 4,               0.5},
};
// clang-format on

} // namespace

const ViewKind &viewKind(int timeSpanKind)
{
    // Kinds count from 1 and are clamped, so 0 gives the first entry.
    return viewKinds[std::clamp(timeSpanKind, 1, ViewKindCount) - 1];
}

void BoardState::applyViewKind(int selectedIndex)
{
    // An index outside the table, such as -1, keeps the current kind; span and scale are still set
    // from it.
    if (selectedIndex >= 0 && selectedIndex < ViewKindCount)
        timeSpanKind = selectedIndex + 1;
    spanQuarterHours = viewKind(timeSpanKind).spanQuarterHours;
    spanScale = 580.0 / spanQuarterHours;
}

void BoardState::shiftLater()
{
    axisStart += viewKind(timeSpanKind).shiftDays;
}

void BoardState::shiftEarlier()
{
    axisStart -= viewKind(timeSpanKind).shiftDays;
}

void BoardState::axisToYesterday(SerialDateTime now)
{
    axisStart = DateTime::wholeDays(now) - 1.0;
}

void BoardState::updateScale()
{
    // The two 580s cancel, leaving visibleWidth / spanQuarterHours: 1344 pixels over 2688 quarter
    // hours give 0.5.
    pixelsPerQuarterHour = visibleWidth * spanScale / 580.0;
}
