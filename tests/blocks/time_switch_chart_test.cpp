// The weekly chart's model: which blocks are shown where (in design twips) for day ranges and weekday
// masks, and where the run-time markers stand; and a screenshot of the chart in the dialog.
#include "blocks/time_switch_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using blocks::ChartRect;
using blocks::TimeSwitchChart;

// A shown block: its row (0 Monday .. 6 Sunday), left and width in twips.
struct Shown {
    // The defaulted comparison is exact, also for the doubles. Expected positions therefore have
    // to be whole twips or be rounded down just as the chart does it.
    int row;
    double left, width;
    bool operator==(const Shown&) const = default;
};

// GoogleTest prints a failed comparison through this operator. It is found by argument lookup, so
// it must stay in the namespace of Shown.
std::ostream& operator<<(std::ostream& out, const Shown& s) {
    return out << "{row " << s.row << ", left " << s.left << ", width " << s.width << "}";
}

// Collects the visible blocks in a fixed order: by row, the day's own block before the carried
// one, then those in Filled. Expected lists must follow that order, so a Sunday to Monday range
// lists Monday first.
std::vector<Shown> shownBlocks(const TimeSwitchChart& chart) {
    std::vector<Shown> shown;
    for (int r = 0; r < 7; ++r)
        for (int k = 0; k < 8; ++k) {
            // Shape2 holds eight places for each row, so row 2 starts at index 16.
            const ChartRect& block = chart.Shape2[std::size_t(8 * r + k)];
            if (block.visible) {
                EXPECT_TRUE(k == 0 || k == 1) << "only a row's own and carried blocks are shown";
                EXPECT_EQ(block.top, 720 + 240 * r);
                shown.push_back({r, block.left, block.width});
            }
        }
    // Blocks in Filled have no fixed row, so it is worked out from their top: 1200 gives (1200 -
    // 720) / 240 = 2, Wednesday.
    for (std::size_t k = 0; k < chart.Filled.size(); ++k)
        if (chart.Filled[k].visible)
            shown.push_back(
                {int((chart.Filled[k].top - 720) / 240), chart.Filled[k].left, chart.Filled[k].width});
    return shown;
}

// Twips per minute for day ranges, about 4.008. It stays a float because a product close to a
// whole number can round down differently in double. For example, 570 minutes give 2284.75, drawn
// as 2284.
constexpr float kUnit = 5772.0f / 1440.0f;
double at(int minutes) {
    return std::floor(kUnit * float(minutes)) + 1200;
}
double span(int minutes) {
    return std::floor(kUnit * float(minutes));
}

TEST(TimeSwitchChart, DayRangesDrawADayOwnPeriodAndTheNightCarriedOver) {
    struct Row {
        const char* name;
        int from, to, on, off;
        std::vector<Shown> shown;
    };
    // Days count from 1 for Monday, and 0 means no choice. An off time at or before the on time
    // carries the block into the next day, so Sunday's night ends on Monday's row. Equal times
    // therefore cover 24 hours. An on time after 23:51 is drawn from minute 1431: 1438 - 1431
    // leaves a width of 7 minutes.
    const Row rows[] = {
        {"Monday to Wednesday, 08:00 to 17:30",
         1,
         3,
         480,
         1050,
         {{0, 3124, 2284}, {1, 3124, 2284}, {2, 3124, 2284}}},
        {"Friday to Sunday overnight",
         5,
         7,
         1320,
         360,
         {{0, 1200, span(360)},
          {4, at(1320), 5772 - span(1320)},
          {5, at(1320), 5772 - span(1320)},
          {5, 1200, span(360)},
          {6, at(1320), 5772 - span(1320)},
          {6, 1200, span(360)}}},
        {"equal times on one day", 2, 2, 720, 720, {{1, at(720), 5772 - span(720)}, {2, 1200, span(720)}}},
        {"only a From day", 4, 0, 60, 120, {{3, at(60), span(60)}}},
        {"only a To day", 0, 6, 60, 120, {{5, at(60), span(60)}}},
        {"a late on time is drawn from 23:51", 1, 1, 1435, 1438, {{0, at(1431), span(7)}}},
        {"a range over the week's end", 7, 1, 600, 660, {{0, at(600), span(60)}, {6, at(600), span(60)}}},
        {"no days", 0, 0, 600, 660, {}},
    };
    // One chart serves all rows, so each call must also hide what the previous one drew. The last
    // row, with no days, shows this most plainly.
    TimeSwitchChart chart;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        chart.drawDayRange(row.from, row.to, row.on, row.off);
        EXPECT_EQ(shownBlocks(chart), row.shown);
    }
}

TEST(TimeSwitchChart, WeekdayMasksDrawOneBlockPerRunOfOnMinutes) {
    struct Row {
        const char* name;
        runtime::SwitchPoint on, off;
        std::vector<Shown> shown;
    };
    // A switch point is a day mask, an hour and a minute, with bit 0 for Monday. Masks are drawn
    // at exactly 4 twips a minute. A block that lasts to the day's end counts minute 1440 too:
    // 22:00 gives 1440 - 1320 + 1 = 121 minutes. For the same reason, an off time of Tuesday 00:00
    // leaves no block on Tuesday.
    const Row rows[] = {
        {"Monday 08:00 to 17:00", {1, 8, 0}, {1, 17, 0}, {{0, 1200 + 480 * 4, 540 * 4}}},
        {"Monday 22:00 to Tuesday 06:00",
         {1, 22, 0},
         {2, 6, 0},
         {{0, 1200 + 1320 * 4, 121 * 4}, {1, 1200, 360 * 4}}},
        {"Monday 00:00 to Tuesday 00:00", {1, 0, 0}, {2, 0, 0}, {{0, 1200, 1441 * 4}}},
        {"a tie is off all week", {1, 12, 0}, {1, 12, 0}, {}},
    };
    TimeSwitchChart chart;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        chart.drawWeekdayMasks(row.on, row.off);
        EXPECT_EQ(shownBlocks(chart), row.shown);
    }
    // 127 sets all seven day bits, so each row gets its own block from 06:00 to 18:00, which is
    // 720 minutes.
    chart.drawWeekdayMasks({127, 6, 0}, {127, 18, 0});
    const std::vector<Shown> everyDay = shownBlocks(chart);
    ASSERT_EQ(everyDay.size(), 7u);
    for (int r = 0; r < 7; ++r)
        EXPECT_EQ(everyDay[std::size_t(r)], (Shown{r, 1200 + 360 * 4, 720 * 4}));
}

TEST(TimeSwitchChart, MarkersStandAtTheTimeAndTheWeekday) {
    TimeSwitchChart chart;
    chart.placeMarkers(14, 30, 7);
    // 14:30 is minute 870, at 870 * 5772 / 1440 + 1200 = 4687.25. Unlike a block's edge, a marker
    // is not rounded down to a whole twip.
    const float x = 870 * kUnit + 1200;
    EXPECT_FLOAT_EQ(float(chart.Line2[0].x1), x);
    // The x compared here is the line's own, already checked above. What this adds is that the
    // line is upright and runs from -120 to 120.
    EXPECT_EQ(chart.Line2[0], (blocks::ChartLine{chart.Line2[0].x1, -120, chart.Line2[0].x1, 120}));
    EXPECT_DOUBLE_EQ(chart.Line2[1].x2, chart.Line2[0].x1 - 120);
    EXPECT_DOUBLE_EQ(chart.Line2[2].x2, chart.Line2[0].x1 + 120);
    const double sundayTop = 720 + 240 * 6;
    EXPECT_EQ(chart.Line2[3], (blocks::ChartLine{6960, sundayTop, 7200, sundayTop}));
    EXPECT_EQ(chart.Line2[4], (blocks::ChartLine{6960, sundayTop, 7080, sundayTop - 120}));
    EXPECT_EQ(chart.Line2[5], (blocks::ChartLine{6960, sundayTop, 7080, sundayTop + 120}));
    // Monday 00:00 is the chart's origin, so both markers must fall back to the bare offsets 1200
    // and 720.
    chart.placeMarkers(0, 0, 1);
    EXPECT_DOUBLE_EQ(chart.Line2[0].x1, 1200);
    EXPECT_DOUBLE_EQ(chart.Line2[3].y1, 720);
}

} // namespace
