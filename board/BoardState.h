#pragma once

#include "DateTime.h"

// One entry of the time-span choice "Zeitraum"; index = timeSpanKind - 1.
struct ViewKind
{
    const char *text;
    double spanQuarterHours;
    double shiftDays;
    double markPeriodQuarterHours;
    double nowToleranceQuarterHours;
};

constexpr int ViewKindCount = 8;
const ViewKind &viewKind(int timeSpanKind);

// The time scale of the board, kept by the main window.
struct BoardState
{
    int timeSpanKind = 1;
    double spanQuarterHours = 4032.0;
    double spanScale = 0.0;
    double pixelsPerQuarterHour = 0.0;
    SerialDateTime axisStart = 0.0;
    int axisMargin = 0;
    int boardWidth = 0;
    int visibleWidth = 0;
    int todayScrollPos = 0;

    // selectedIndex < 0: no entry selected, timeSpanKind stays. axisStart does not move.
    void applyViewKind(int selectedIndex);
    void shiftLater();
    void shiftEarlier();
    void axisToYesterday(SerialDateTime now);
    void updateScale();

    double pixelsPerDay() const { return 96.0 * pixelsPerQuarterHour; }
    double timeToX(SerialDateTime t) const { return 6.0 + (t - axisStart) * pixelsPerDay(); }
    SerialDateTime columnToTime(double column) const { return axisStart + column / pixelsPerDay(); }
};
