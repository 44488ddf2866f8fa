#pragma once
// The timer modes' descriptions, English in every interface language, and the keys of their timing
// diagrams, one entry per row of the mode grid. The texts live among the program's resources.
#include <QString>

#include <array>

namespace blocks {

struct ModeDescription {
    QString pictureKey;
    // A title line, an empty line, then the " - " items separated by empty lines; lines end in CR LF.
    QString text;
};

// Entry r - 1 belongs to grid row r (mode r - 1).
const std::array<ModeDescription, 14>& TimerModeDescriptions();

} // namespace blocks
