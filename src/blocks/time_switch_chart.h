#pragma once
// The weekly chart of a time switch: seven day bars, Monday at the top, each 24 hours wide, with blue
// blocks where the switch is on and, beside a run, red arrows at the current time and weekday. What is
// drawn is kept as a model in design twips (the chart's own coordinates), so it can be checked without
// pixels; painting maps the model onto the widget's current size.
#include "runtime/time_switch_eval.h"

#include <QWidget>

#include <array>

class QPushButton;

namespace blocks {

struct ChartRect {
    double left = 0, top = 0, width = 0, height = 0;
    bool visible = false;
    bool operator==(const ChartRect&) const = default;
};

struct ChartLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const ChartLine&) const = default;
};

class TimeSwitchChart : public QWidget {
    Q_OBJECT
  public:
    static constexpr double kDesignWidth = 8475, kDesignHeight = 2715;
    static constexpr double kBarLeft = 1200, kBarWidth = 5772, kBarHeight = 132;
    static constexpr double kFirstBarTop = 720, kRowPitch = 240;

    explicit TimeSwitchChart(QWidget* parent = nullptr);

    // The day-range chart: from and to are days 1 to 7 (0 when not chosen); times in minutes of the day.
    void drawDayRange(int from, int to, int onMinutes, int offMinutes);
    // The weekday-mask chart, one evaluation per minute of the week.
    void drawWeekdayMasks(const runtime::SwitchPoint& onRecord, const runtime::SwitchPoint& offRecord);
    // The markers at a time of day and a weekday (1 = Monday .. 7 = Sunday).
    void placeMarkers(int hour, int minute, int weekday);
    void showMarkers(bool shown);
    // Hides every block and gives the weekday-mask blocks width 0.
    void hideAllBlocks();

    // Shape1(0..6): the day bars; Shape2(0..55): the day-range blocks, 8 per row; Filled(0..14): the
    // weekday-mask blocks; Line2(0..5): the two arrows.
    std::array<ChartRect, 7> Shape1{};
    std::array<ChartRect, 56> Shape2{};
    std::array<ChartRect, 15> Filled{};
    std::array<ChartLine, 6> Line2{};
    bool markersShown = false;

    QPushButton* Command3 = nullptr;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double barTop(int row) const { return Shape1[std::size_t(row)].top; }
};

} // namespace blocks
