#pragma once
// A full program for the benchmarks: all 250 lines used, every contact family and every coil function in
// turn, with parallel pairs and joining links, so that the check, the compiler and the scan meet every
// kind of cell they handle.
#include "model/program_model.h"

#include <array>
#include <cstdint>

namespace benchladder {

struct Family {
    int16_t code;
    int count;
};

// Contacts: inputs, Z keys, timers, counters, time switches, outputs, text messages, hour meters, analog and
// compare blocks, relays.
constexpr std::array<Family, 17> kContacts = {{{73, 8},
                                               {74, 8},
                                               {75, 8},
                                               {76, 8},
                                               {90, 4},
                                               {84, 16},
                                               {67, 16},
                                               {146, 16},
                                               {81, 4},
                                               {85, 4},
                                               {86, 4},
                                               {87, 4},
                                               {88, 16},
                                               {72, 4},
                                               {65, 12},
                                               {80, 16},
                                               {77, 64}}};

struct CoilKind {
    int16_t function;
    Family element;
};

constexpr std::array<CoilKind, 16> kCoils = {{{148, {81, 4}},
                                              {149, {85, 4}},
                                              {83, {86, 4}},
                                              {82, {87, 4}},
                                              {150, {77, 64}},
                                              {151, {77, 64}},
                                              {152, {77, 64}},
                                              {148, {88, 16}},
                                              {82, {88, 16}},
                                              {84, {84, 16}},
                                              {82, {84, 16}},
                                              {67, {67, 16}},
                                              {68, {67, 16}},
                                              {82, {67, 16}},
                                              {69, {72, 4}},
                                              {65, {72, 4}}}};

constexpr int16_t kTimeSwitchContact = 146;
constexpr Family kRelayContacts = {77, 64};

// Without time switches, their contacts are relays' instead.
inline void setContact(int16_t* cells, int position, int k, bool timeSwitches) {
    const Family& listed = kContacts[k % kContacts.size()];
    const Family& f = listed.code == kTimeSwitchContact && !timeSwitches ? kRelayContacts : listed;
    const bool closed = k % 3 == 0;
    cells[3 * position] =
        int16_t(f.code == kTimeSwitchContact ? (closed ? 156 : 146) : f.code + (closed ? 26 : 0));
    cells[3 * position + 1] = int16_t(model::kOperandBase + k % f.count);
}

// Even pairs of lines are two contacts in parallel in column 1; the other lines are single rungs.
inline void fillLadder(bool timeSwitches = true) {
    auto& grid = model::program().LadderGrid;
    grid.fill(model::kEmptyCell);
    for (int line = 0; line < model::kLadderLines; ++line) {
        int16_t* cells = grid.data() + line * model::kCellsPerLine;
        const bool pairTop = line % 4 == 0, pairBottom = line % 4 == 1;
        setContact(cells, 0, line, timeSwitches);
        if (pairBottom) {
            cells[2] = 131;
            continue;
        }
        cells[2] = pairTop ? 141 : 133;
        setContact(cells, 1, line + 5, timeSwitches);
        cells[5] = 133;
        if (line % 5 == 0) {
            cells[6] = cells[7] = model::kJoiningLink;
        } else {
            setContact(cells, 2, line + 11, timeSwitches);
        }
        cells[8] = 133;
        const CoilKind& coil = kCoils[line % kCoils.size()];
        cells[model::kCoilFunctionCell] = coil.function;
        cells[model::kCoilCodeCell] = coil.element.code;
        cells[model::kCoilOperandCell] = int16_t(model::kOperandBase + line % coil.element.count);
    }
}

// A controller with every expansion module, all 16 timers in their modes and every counter and time switch
// in use.
inline void fillBlocks() {
    model::ProgramData& p = model::program();
    p.ControllerModel = 1;
    p.ExpansionPresent = {1, 1, 1};
    for (int i = 0; i < model::kTimers; ++i)
        p.TimerParams[i] = {0, 0x10, uint8_t(i % 14), 0, 0, 0, uint8_t(1 + i % 9), 0, 0, 1, 0};
    for (int i = 0; i < model::kCounters; ++i)
        p.CounterParams[i] = {uint8_t(i % 3 << 5), 0, 0, 0, 1, uint8_t(i % 10), 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < model::kTimeSwitches; ++i)
        p.TimeSwitchParams[i] = {
            1, uint8_t(1 + i % 7), uint8_t(1 + (i + 3) % 7), uint8_t(i), 0, uint8_t(23 - i), 30};
}

} // namespace benchladder
