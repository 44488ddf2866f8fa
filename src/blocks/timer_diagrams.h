#pragma once
// The timing diagrams of the 14 timer modes. Each diagram puts two to four scenarios side by side: the
// trigger and reset inputs of a scenario are given here, and the relay trace and the timed intervals come
// from running the mode's rules over them, so that a picture cannot show other than what the mode does.
#include <QImage>

#include <utility>
#include <vector>

namespace blocks {

// Ticks during which an input is high: [from, to).
using HighIntervals = std::vector<std::pair<int, int>>;

struct Scenario {
    int length = 0;
    HighIntervals trigger;
    HighIntervals reset;
};

struct ModeDiagram {
    int setPoint1 = 0; // ticks; the ON time in the two-set-point modes
    int setPoint2 = 0; // ticks; the OFF time
    std::vector<Scenario> scenarios;
};

const ModeDiagram& TimerModeDiagram(int mode);

// The trace of an input over a scenario's ticks.
std::vector<bool> InputTrace(int length, const HighIntervals& high);

constexpr int kDiagramWidth = 297;
constexpr int kDiagramHeight = 150;
// The diagram of a mode, 297 by 150 pixels, 24-bit colour; an empty picture for a mode outside 0..13.
QImage DrawTimingDiagram(int mode);

} // namespace blocks
