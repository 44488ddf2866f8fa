/*
 * Works out the on-blocks of a weekly switch chart and its two arrows in design twips, then paints
 * them scaled to the widget. Both drawing methods clear every block first, so the one that ran
 * last decides what is seen: day ranges fill Shape2 by arithmetic, weekday masks fill Filled by
 * testing the week minute by minute. Both measure from Shape1[0], which the constructor sets
 * first. Each change to the model through these methods asks for a repaint, and paintEvent only
 * reads the model.
 */
#include "blocks/time_switch_chart.h"

#include "blocks/dialog_controls.h"
#include "model/number_text.h"
#include "platform/forms.h"

#include <QPainter>
#include <QPushButton>

#include <cmath>

namespace blocks {
namespace {

constexpr int kMinutesPerDay = 1440;
constexpr double kLastOnMinuteDrawn = 1431; // an on time after 23:51 is drawn from 23:51
constexpr double kArrow = 120;
constexpr int kDayLabelFirstId = 4182; // Monday .. Sunday
constexpr double kHourLineTop = 480, kHourLineBottom = 2280;

const QColor kBarColour(192, 255, 255);
const QColor kBlockColour(0, 0, 255);
const QColor kMarkerColour(255, 0, 0);

// The x of each hour line: the left end, every 240 twips between, and the right end.
std::array<double, 25> hourLines() {
    // The inner lines run from 1440 for i = 1 to 6720 for i = 23, which is the bar start of 1200
    // plus 240 twips an hour. The outer two stand 60 twips left and 108 twips right of the bars.
    std::array<double, 25> x{};
    x[0] = 1140;
    for (int i = 1; i < 24; ++i)
        x[std::size_t(i)] = 1440 + 240 * (i - 1);
    x[24] = 7080;
    return x;
}

} // namespace

TimeSwitchChart::TimeSwitchChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Picture1"));
    // A picture box of the window: it is scaled with the window, and draws to whatever size it is given.
    platform::setControlTypeName(*this, QStringLiteral("PictureBox"));
    for (int r = 0; r < 7; ++r)
        Shape1[std::size_t(r)] = {kBarLeft, kFirstBarTop + kRowPitch * r, kBarWidth, kBarHeight, true};
    for (int r = 0; r < 7; ++r)
        for (int k = 0; k < 8; ++k)
            Shape2[std::size_t(8 * r + k)] = {0, kFirstBarTop + kRowPitch * r, 0, kBarHeight, false};
    for (ChartRect& block : Filled)
        block.height = 135;
    // placeMarkers reads Shape1, so the bars must be set before it. The position is a starting
    // value, as the markers stay hidden until showMarkers(true).
    placeMarkers(13, 30, 1);
    Command3 = named(new QPushButton(QString::number(4130), this), QStringLiteral("Command3"));
    captionFromTable(*Command3, 4130);
    place(*Command3, 7320, 1800, 855, 465);
}

void TimeSwitchChart::hideAllBlocks() {
    for (ChartRect& block : Shape2)
        block.visible = false;
    for (ChartRect& block : Filled) {
        block.visible = false;
        block.width = 0;
    }
    update();
}

void TimeSwitchChart::drawDayRange(int from, int to, int onMinutes, int offMinutes) {
    hideAllBlocks();
    if (to == 0)
        to = from;
    if (from == 0)
        from = to;
    // A range may wrap past Sunday: from 6 to 2 gives 9 - 6 + 1 = 4 days, drawn as 6, 7, 1, 2.
    // With neither end chosen the count is 0 and the chart stays empty.
    const int count = from == 0 ? 0 : (to < from ? to + 7 : to) - from + 1;
    // Single precision, as the chart has always scaled its minutes.
    const float unit = float(Shape1[0].width) / kMinutesPerDay;
    const double barLeft = Shape1[0].left;
    const double barWidth = Shape1[0].width;
    for (int i = 0; i < count; ++i) {
        const int day = (from - 1 + i) % 7 + 1;
        // A day outside the week (from a damaged file) ends the drawing.
        if (day < 1 || day > 7)
            break;
        const int r = day - 1;
        ChartRect& own = Shape2[std::size_t(8 * r)];
        float on = float(onMinutes);
        // On 07:30 and off 17:15 are minutes 450 and 1035: the left edge is floor(1803.75) + 1200
        // = 3003 and the width floor(2344.875) = 2344.
        if (offMinutes > onMinutes) {
            on = std::min(on, float(kLastOnMinuteDrawn));
            own.left = std::floor(unit * on) + barLeft;
            own.width = std::floor(unit * (float(offMinutes) - on));
            own.visible = true;
            continue;
        }
        // With an off time at or before the on time the switch stays on past midnight: this block
        // runs to the bar's right end and the rest goes to the next row, Sunday's into Monday's.
        // It takes that row's second slot because the first may hold that day's own block. Equal
        // times thus cover 24 hours.
        own.left = std::floor(unit * on) + barLeft;
        own.width = barWidth - own.left + barLeft;
        own.visible = true;
        ChartRect& carried = Shape2[std::size_t(8 * ((r + 1) % 7) + 1)];
        carried.left = barLeft;
        carried.width = std::floor(unit * float(offMinutes));
        carried.visible = true;
    }
    update();
}

void TimeSwitchChart::drawWeekdayMasks(const runtime::SwitchPoint& onRecord,
                                       const runtime::SwitchPoint& offRecord) {
    hideAllBlocks();
    // Rounding 5772 / 1440 (about 4.008) to 4 twips a minute makes an hour exactly 240, so blocks
    // meet the inner hour lines.
    const double unitW = model::RoundHalfEven(Shape1[0].width / kMinutesPerDay);
    const double barLeft = Shape1[0].left;
    const double barWidth = Shape1[0].width;
    // k is raised before a block is opened, so blocks begin at Filled[1] and painting skips
    // Filled[0].
    std::size_t k = 0;
    double w = 0;
    for (int day = 1; day <= 7; ++day) {
        bool open = false;
        for (int m = 0; m <= kMinutesPerDay; ++m) {
            const bool on = runtime::CompareSwitchPoints({uint8_t(day), uint8_t(m / 60), uint8_t(m % 60)},
                                                         onRecord, offRecord);
            if (on && !open) {
                // More blocks than the chart holds cannot come from two points a day; stop drawing.
                if (k + 1 >= Filled.size()) {
                    update();
                    return;
                }
                open = true;
                ++k;
                w = 0;
                Filled[k].left = m * unitW + barLeft;
                Filled[k].visible = true;
                Filled[k].top = barTop(day - 1);
            }
            if (on && Filled[k].left - barLeft + w < barWidth)
                w += unitW;
            if (!on && open) {
                open = false;
                Filled[k].width = w;
            }
        }
        // Closes a block still open at the day's end. If the last block is already closed, this
        // writes the same width again.
        Filled[k].width = w;
    }
    update();
}

void TimeSwitchChart::placeMarkers(int hour, int minute, int weekday) {
    const float x =
        float(hour * 60 + minute) * (float(Shape1[0].width) / kMinutesPerDay) + float(Shape1[0].left);
    Line2[0] = {x, -kArrow, x, kArrow};
    Line2[1] = {x, kArrow, x - kArrow, 0};
    Line2[2] = {x, kArrow, x + kArrow, 0};
    // Weekday 3 gives row 2 and y = 720 + 480 = 1200. The clamp keeps the row inside Shape1 for a
    // weekday out of range.
    const int row = std::clamp(weekday, 1, 7) - 1;
    const double y = barTop(row);
    Line2[3] = {6960, y, 7200, y};
    Line2[4] = {6960, y, 7080, y - kArrow};
    Line2[5] = {6960, y, 7080, y + kArrow};
    update();
}

void TimeSwitchChart::showMarkers(bool shown) {
    markersShown = shown;
    update();
}

// Texts are drawn at their own point size; only positions follow the chart's size.
void TimeSwitchChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const double sx = width() / kDesignWidth, sy = height() / kDesignHeight;
    const auto at = [sx, sy](double left, double top, double w, double h) {
        return QRectF(left * sx, top * sy, w * sx, h * sy);
    };
    const auto point = [sx, sy](double x, double y) { return QPointF(x * sx, y * sy); };
    const auto fill = [&](const ChartRect& r, const QColor& colour) {
        if (r.visible)
            painter.fillRect(at(r.left, r.top, r.width, r.height), colour);
    };
    painter.setPen(Qt::black);
    for (int r = 0; r < 7; ++r)
        painter.drawText(at(0, 660 + kRowPitch * r, 1092, 240), Qt::AlignRight | Qt::AlignVCenter,
                         text(kDayLabelFirstId + r));
    painter.drawText(at(7080, 240, 1300, 240), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("( Hours )"));
    painter.setFont(platform::designFont(QStringLiteral("Arial"), 6.75));
    for (int h = 0; h < 24; ++h)
        painter.drawText(at(1250 + 240 * h, 240, 240, 240), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')));
    // The order decides what covers what: hour lines over bars, blocks over hour lines, arrows
    // over everything.
    for (const ChartRect& bar : Shape1)
        fill(bar, kBarColour);
    painter.setPen(QPen(Qt::black, 1));
    for (double x : hourLines())
        painter.drawLine(point(x, kHourLineTop), point(x, kHourLineBottom));
    for (const ChartRect& block : Shape2)
        fill(block, kBlockColour);
    for (std::size_t k = 1; k < Filled.size(); ++k)
        fill(Filled[k], kBlockColour);
    if (!markersShown)
        return;
    painter.setPen(QPen(kMarkerColour, 2));
    for (const ChartLine& line : Line2)
        painter.drawLine(point(line.x1, line.y1), point(line.x2, line.y2));
}

} // namespace blocks
