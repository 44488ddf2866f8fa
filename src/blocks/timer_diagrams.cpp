#include "blocks/timer_diagrams.h"

#include "blocks/timer_mode_rules.h"
#include "blocks/timer_store.h"
#include "platform/forms.h"

#include <QPainter>

#include <array>
#include <cmath>

namespace blocks {
namespace {

constexpr int kT = 20;   // the one set point
constexpr int kOn = 16;  // the ON time
constexpr int kOff = 12; // the OFF time

const std::array<ModeDiagram, kTimerModes>& diagrams() {
    static const std::array<ModeDiagram, kTimerModes> all = {{
        // On-Delay: on t after T rises, off when T falls; a short T; R cuts the output.
        {kT, 0, {{45, {{5, 40}}, {}}, {28, {{5, 18}}, {}}, {70, {{5, 65}}, {{30, 38}}}}},
        // Off-Delay: on with T, off t after T falls; R during t; R while T is applied.
        {kT, 0, {{45, {{5, 18}}, {}}, {40, {{5, 12}}, {{22, 28}}}, {60, {{5, 32}}, {{14, 22}}}}},
        // Single Pulse: a long T and a short T both give one pulse; R cuts a pulse.
        {kT, 0, {{35, {{5, 32}}, {}}, {32, {{5, 9}}, {}}, {55, {{5, 10}, {30, 35}}, {{14, 20}}}}},
        // ON/OFF 1: the cycle goes on after T falls; R stops it and the next T starts it.
        {kOn, kOff, {{120, {{5, 14}, {100, 106}}, {{78, 92}}}}},
        // OFF/ON 1.
        {kOn, kOff, {{120, {{5, 14}, {100, 106}}, {{78, 92}}}}},
        // ON/OFF 2: cycling while T is held; a short T; R during the cycle.
        {kOn, kOff, {{68, {{5, 62}}, {}}, {24, {{5, 12}}, {}}, {56, {{5, 52}}, {{26, 32}}}}},
        // OFF/ON 2.
        {kOn, kOff, {{68, {{5, 62}}, {}}, {24, {{5, 10}}, {}}, {56, {{5, 52}}, {{30, 36}}}}},
        // Delayed Impulse: a long T, a short T, T applied twice, and R.
        {kOn,
         kOff,
         {{38, {{5, 36}}, {}},
          {36, {{5, 9}}, {}},
          {46, {{5, 9}, {13, 20}}, {}},
          {30, {{5, 28}}, {{22, 26}}}}},
        // Leading Edge 1: a pulse from each rising edge, whatever T does; R cuts the pulse.
        {kT, 0, {{34, {{5, 30}}, {}}, {34, {{5, 10}}, {}}, {40, {{5, 36}}, {{14, 18}}}}},
        // Leading Edge 2: the pulse is cut when T falls first; R cuts it.
        {kT, 0, {{34, {{5, 30}}, {}}, {24, {{5, 13}}, {}}, {40, {{5, 36}}, {{14, 18}}}}},
        // Trailing Edge 1: a pulse from each falling edge; R cuts it.
        {kT, 0, {{40, {{5, 14}}, {}}, {40, {{5, 10}, {18, 24}}, {}}, {40, {{5, 10}}, {{18, 22}}}}},
        // Trailing Edge 2: a T that returns cuts the pulse, and the next fall starts a full one.
        {kT, 0, {{40, {{5, 14}}, {}}, {54, {{5, 10}, {18, 26}}, {}}, {40, {{5, 10}}, {{18, 22}}}}},
        // Signal OFF/ON: delayed both ways; a short T; a short gap; R.
        {kT,
         0,
         {{70, {{5, 40}}, {}},
          {24, {{5, 15}}, {}},
          {84, {{5, 36}, {44, 60}}, {}},
          {48, {{5, 44}}, {{30, 36}}}}},
        // Impulse ON/OFF: a pulse at each edge; edges closer than t; R.
        {kT, 0, {{66, {{5, 40}}, {}}, {42, {{5, 14}}, {}}, {40, {{5, 36}}, {{12, 16}}}}},
    }};
    return all;
}

// Rows of the three traces: the top of the high level and the low level, in pixels.
struct Row {
    const char* label;
    int high;
    int low;
};
constexpr std::array<Row, 3> kRows = {{{"T", 10, 26}, {"R", 44, 60}, {"Relay", 78, 94}}};
constexpr int kLabelWidth = 34;
constexpr int kMarkTop = 104;
constexpr int kRight = kDiagramWidth - 4;

struct Scale {
    double left;
    double pixelsPerTick;
    int x(int tick) const { return int(left + tick * pixelsPerTick + 0.5); }
};

void drawTrace(QPainter& p, const Scale& s, const std::vector<bool>& trace, const Row& row) {
    QPolygon line;
    bool level = false;
    line << QPoint(s.x(0), row.low);
    for (std::size_t tick = 0; tick < trace.size(); ++tick) {
        if (trace[tick] == level)
            continue;
        const int x = s.x(int(tick));
        line << QPoint(x, level ? row.high : row.low) << QPoint(x, trace[tick] ? row.high : row.low);
        level = trace[tick];
    }
    line << QPoint(s.x(int(trace.size())), level ? row.high : row.low);
    p.drawPolyline(line);
}

// Guide lines at every tick where one of the traces switches.
void drawGuides(QPainter& p, const Scale& s, const ModeRun& run) {
    QPen pen(QColor(150, 150, 150), 1, Qt::DotLine);
    p.setPen(pen);
    for (std::size_t tick = 1; tick < run.output.size(); ++tick) {
        const bool switches = run.trigger[tick] != run.trigger[tick - 1] ||
                              run.reset[tick] != run.reset[tick - 1] ||
                              run.output[tick] != run.output[tick - 1];
        if (switches)
            p.drawLine(s.x(int(tick)), kRows[0].high - 4, s.x(int(tick)), kMarkTop + 6);
    }
}

void drawInterval(QPainter& p, const Scale& s, const TimedInterval& interval, bool twoSetPoints) {
    const int x1 = s.x(interval.start);
    const int x2 = s.x(interval.end);
    const int y = kMarkTop + 4;
    p.setPen(QPen(QColor(0, 0, 160), 1));
    p.drawLine(x1, y, x2, y);
    p.drawLine(x1, y, x1 + 3, y - 2);
    p.drawLine(x1, y, x1 + 3, y + 2);
    p.drawLine(x2, y, x2 - 3, y - 2);
    p.drawLine(x2, y, x2 - 3, y + 2);
    QFont font = platform::designFont(QStringLiteral("Arial"), 8);
    p.setFont(font);
    const int middle = (x1 + x2) / 2;
    const QRect label(middle - 10, y + 3, 12, 14);
    p.drawText(label, Qt::AlignRight | Qt::AlignTop, QStringLiteral("t"));
    if (!twoSetPoints)
        return;
    font.setPointSizeF(6);
    p.setFont(font);
    p.drawText(QRect(middle + 2, y + 9, 16, 10), Qt::AlignLeft | Qt::AlignTop,
               interval.against == Timing::SetPoint2 ? QStringLiteral("off") : QStringLiteral("on"));
}

void drawLabels(QPainter& p) {
    p.setPen(Qt::black);
    p.setFont(platform::designFont(QStringLiteral("Arial"), 8, true));
    for (const Row& row : kRows)
        p.drawText(QRect(2, row.high, kLabelWidth - 4, row.low - row.high), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromLatin1(row.label));
}

} // namespace

const ModeDiagram& TimerModeDiagram(int mode) {
    return diagrams()[std::size_t(mode)];
}

std::vector<bool> InputTrace(int length, const HighIntervals& high) {
    std::vector<bool> trace(std::size_t(length), false);
    for (const auto& [from, to] : high)
        for (int tick = from; tick < to && tick < length; ++tick)
            trace[std::size_t(tick)] = true;
    return trace;
}

QImage DrawTimingDiagram(int mode) {
    if (mode < 0 || mode >= kTimerModes)
        return {};
    QImage image(kDiagramWidth, kDiagramHeight, QImage::Format_RGB888);
    // The picture's point sizes resolve at the 96 DPI it was laid out at, not at the screen's: the
    // window stretches the whole picture, names and traces alike.
    constexpr double kDesignDotsPerMetre = 96 / 0.0254;
    image.setDotsPerMeterX(int(std::lround(kDesignDotsPerMetre)));
    image.setDotsPerMeterY(int(std::lround(kDesignDotsPerMetre)));
    image.fill(Qt::white);
    QPainter p(&image);
    drawLabels(p);
    const ModeDiagram& diagram = TimerModeDiagram(mode);
    constexpr int kGap = 8;
    int ticks = 0;
    for (const Scenario& scenario : diagram.scenarios)
        ticks += scenario.length;
    const int gaps = int(diagram.scenarios.size()) - 1;
    const double perTick = double(kRight - kLabelWidth - gaps * kGap) / ticks;
    double left = kLabelWidth;
    for (const Scenario& scenario : diagram.scenarios) {
        const Scale scale{left, perTick};
        const ModeRun run =
            RunMode(mode, diagram.setPoint1, diagram.setPoint2, InputTrace(scenario.length, scenario.trigger),
                    InputTrace(scenario.length, scenario.reset));
        drawGuides(p, scale, run);
        p.setPen(QPen(Qt::black, 2));
        drawTrace(p, scale, run.trigger, kRows[0]);
        drawTrace(p, scale, run.reset, kRows[1]);
        p.setPen(QPen(QColor(200, 0, 0), 2));
        drawTrace(p, scale, run.output, kRows[2]);
        for (const TimedInterval& interval : run.timed)
            drawInterval(p, scale, interval, HasTwoSetPoints(mode));
        left += scenario.length * perTick + kGap;
        if (&scenario != &diagram.scenarios.back()) {
            p.setPen(QPen(QColor(210, 210, 210), 1));
            p.drawLine(int(left - kGap / 2.0), 4, int(left - kGap / 2.0), kDiagramHeight - 4);
        }
    }
    return image;
}

} // namespace blocks
