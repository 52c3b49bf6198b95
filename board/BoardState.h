#pragma once

#include "DateTime.h"

// One entry of the time-span choice "Zeitraum"; index = TimeSpanKind - 1.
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
    int TimeSpanKind = 1;
    double SpanQuarterHours = 4032.0;
    double SpanScale = 0.0;
    double PixelsPerQuarterHour = 0.0;
    SerialDateTime AxisStart = 0.0;
    int AxisMargin = 0;
    int BoardWidth = 0;
    int VisibleWidth = 0;
    int TodayScrollPos = 0;

    // selectedIndex < 0: no entry selected, TimeSpanKind stays. AxisStart does not move.
    void applyViewKind(int selectedIndex);
    void shiftLater();
    void shiftEarlier();
    void axisToYesterday(SerialDateTime now);
    void updateScale();

    double pixelsPerDay() const { return 96.0 * PixelsPerQuarterHour; }
    double timeToX(SerialDateTime t) const { return 6.0 + (t - AxisStart) * pixelsPerDay(); }
    SerialDateTime columnToTime(double column) const { return AxisStart + column / pixelsPerDay(); }
};
