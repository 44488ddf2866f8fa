#pragma once
// Reading the ladder grid the way the program check sees it: a line holds three contact positions (element
// code and operand), a connection cell to the right of each, and a coil (function, element code, operand).
// Lines are 0 to 249 here; positions and connections are numbered 1 to 3, as the findings show them.
#include "model/program_model.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace runtime::ladder {

using model::ProgramData;

constexpr int kPositions = 3;

// Direction bits of a connection cell, added to the empty cell's 128.
constexpr int16_t kLinkLeft = 1, kLinkUp = 2, kLinkRight = 4, kLinkDown = 8;

inline int16_t cell(const ProgramData& p, int line, int index) {
    return p.LadderGrid[std::size_t(line * model::kCellsPerLine + index)];
}
inline int16_t contactCode(const ProgramData& p, int line, int k) {
    return cell(p, line, 3 * (k - 1));
}
inline int16_t contactOperand(const ProgramData& p, int line, int k) {
    return cell(p, line, 3 * (k - 1) + 1);
}
inline int16_t connection(const ProgramData& p, int line, int k) {
    return cell(p, line, 3 * (k - 1) + 2);
}
// The code cell of contact position k + 1; for the third connection, the coil function cell.
inline int16_t cellAfterConnection(const ProgramData& p, int line, int k) {
    return cell(p, line, 3 * k);
}
inline int16_t coilFunction(const ProgramData& p, int line) {
    return cell(p, line, model::kCoilFunctionCell);
}
inline int16_t coilCode(const ProgramData& p, int line) {
    return cell(p, line, model::kCoilCodeCell);
}
inline int16_t coilOperand(const ProgramData& p, int line) {
    return cell(p, line, model::kCoilOperandCell);
}

inline bool hasLink(int16_t connectionCell, int16_t bit) {
    return (connectionCell & bit) != 0;
}

// A contact of the family: normally open (its letter) or normally closed (letter + 26).
inline bool isContactOf(int16_t code, int16_t family) {
    return code == family || code == family + model::kClosedOffset;
}

inline int16_t operandOf(int number) {
    return int16_t(model::kOperandBase + number);
}

struct ContactPlace {
    int line;
    int position;
};

// The first contact of element `number` of the family in grid order (lines, then positions).
inline std::optional<ContactPlace> firstContactOf(const ProgramData& p, int16_t family, int number) {
    const int16_t operand = operandOf(number);
    for (int line = 0; line < model::kLadderLines; ++line)
        for (int k = 1; k <= kPositions; ++k)
            if (isContactOf(contactCode(p, line, k), family) && contactOperand(p, line, k) == operand)
                return ContactPlace{line, k};
    return std::nullopt;
}

inline bool isCoilOf(const ProgramData& p, int line, int16_t family, int number) {
    return coilCode(p, line) == family && coilOperand(p, line) == operandOf(number);
}

// Whether some line's coil is element `number` of the family, whatever its function.
inline bool hasCoilOf(const ProgramData& p, int16_t family, int number) {
    for (int line = 0; line < model::kLadderLines; ++line)
        if (isCoilOf(p, line, family, number))
            return true;
    return false;
}

} // namespace runtime::ladder
