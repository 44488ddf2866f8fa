#pragma once
// A full program that passes the program check and compiles: all 250 lines and every kind of element. 188
// coils drive every output, relay and block input once, the other lines are parallel branches joined in
// the third connection column, and every text message shows live values. The page's first contact reads
// input I1.
#include "model/block_usage.h"
#include "model/program_model.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace benchprogram {

struct Kind {
    int16_t code;
    int count;
};

// Every kind of contact: inputs and outputs of the base unit and the modules, relays and every block.
constexpr std::array<Kind, 17> kContactKinds = {{{73, 8},
                                                 {74, 8},
                                                 {75, 8},
                                                 {76, 8},
                                                 {81, 4},
                                                 {85, 4},
                                                 {86, 4},
                                                 {87, 4},
                                                 {77, 64},
                                                 {84, 16},
                                                 {67, 16},
                                                 {65, 12},
                                                 {80, 16},
                                                 {72, 4},
                                                 {146, 16},
                                                 {90, 4},
                                                 {88, 16}}};

struct CoilKind {
    int16_t function, code;
    int count;
};

// Each output and relay driven once, each block input of each block once: 188 coils.
constexpr std::array<CoilKind, 14> kCoils = {{{148, 81, 4},
                                              {148, 85, 4},
                                              {148, 86, 4},
                                              {148, 87, 4},
                                              {148, 77, 64},
                                              {84, 84, 16},
                                              {82, 84, 16},
                                              {67, 67, 16},
                                              {82, 67, 16},
                                              {68, 67, 16},
                                              {69, 72, 4},
                                              {82, 72, 4},
                                              {65, 72, 4},
                                              {148, 88, 16}}};

inline int16_t& cellAt(model::ProgramData& p, int line, int cell) {
    return p.LadderGrid[std::size_t(line * model::kCellsPerLine + cell)];
}

inline void writeContacts(model::ProgramData& p, int line) {
    for (int k = 0; k < 3; ++k) {
        const int index = 3 * line + k;
        const Kind& kind = kContactKinds[std::size_t(index % int(kContactKinds.size()))];
        const bool closed = kind.code != 146 && kind.code != 88 && index % 2 == 1;
        cellAt(p, line, 3 * k) = int16_t(closed ? kind.code + 26 : kind.code);
        cellAt(p, line, 3 * k + 1) = int16_t(210 + index % kind.count);
        cellAt(p, line, 3 * k + 2) = 128 + 1 + 4;
    }
}

inline int writeCoils(model::ProgramData& p) {
    int line = 0;
    for (const CoilKind& coil : kCoils)
        for (int n = 0; n < coil.count; ++n, ++line) {
            cellAt(p, line, 9) = coil.function;
            cellAt(p, line, 10) = coil.code;
            cellAt(p, line, 11) = int16_t(210 + n);
        }
    return line;
}

// The lines after the last coil are branches in parallel with it, joined in the third connection column.
inline void writeBranches(model::ProgramData& p, int firstBranch) {
    cellAt(p, firstBranch - 1, 8) = 128 + 1 + 4 + 8;
    for (int line = firstBranch; line < model::kLadderLines; ++line)
        cellAt(p, line, 8) = int16_t(line + 1 < model::kLadderLines ? 128 + 1 + 2 + 8 : 128 + 1 + 2);
}

inline void writeBlocks(model::ProgramData& p) {
    for (auto& timer : p.TimerParams)
        timer[6] = 5;
    for (auto& meter : p.HourMeterParams)
        meter[5] = 1;
    for (auto& clock : p.TimeSwitchParams) {
        clock[1] = 1;
        clock[2] = 5;
    }
    for (int a = 0; a < model::kAnalogBlocks; ++a)
        p.AnalogParams[std::size_t(a)][3] = uint8_t(0x80 | (2 * (a % 8)));
    for (int b = 0; b < model::kCompareBlocks; ++b)
        p.CompareParams[std::size_t(b)][6] = uint8_t(((b + 1) % 16) << 4 | b);
}

// Each message: a timer, a counter and an analog field on its first two rows, the date on its third.
inline void writeTextMessages(model::ProgramData& p) {
    for (int m = 0; m < model::kTextMessages; ++m) {
        auto& cells = p.TextMessageData[std::size_t(m)];
        cells.fill(32);
        const std::array<std::pair<int, std::vector<uint8_t>>, 4> fields = {{
            {0, {96, 1, uint8_t(m + 1), 1}},
            {5, {96, 2, uint8_t(16 - m), 0}},
            {12, {96, 4, uint8_t(m % 8 + 1), 32}},
            {24, {96, 7, 32, 0}},
        }};
        for (const auto& [start, bytes] : fields)
            for (std::size_t i = 0; i < bytes.size(); ++i)
                cells[std::size_t(start) + i] = bytes[i];
    }
}

inline model::ProgramData fullProgram() {
    model::ProgramData p;
    p.LadderGrid.fill(model::kEmptyCell);
    p.ControllerModel = 1;
    p.ExpansionPresent = {1, 1, 1};
    for (int line = 0; line < model::kLadderLines; ++line)
        writeContacts(p, line);
    writeBranches(p, writeCoils(p));
    writeBlocks(p);
    writeTextMessages(p);
    // As every edit leaves a program: the used bits follow the ladder. An open keeps only the blocks its
    // file marks as used, so without them the program would come back from a save and an open emptied.
    model::MarkUsedBlocks(p);
    return p;
}

} // namespace benchprogram
