#pragma once
// Programs that the simulator's tests and its benchmark run on the real engine, drawn into the ladder as
// the editor leaves them.
#include "model/block_usage.h"
#include "model/program_model.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace simprograms {

// One rung: a contact of `contact` number `contactNumber` joined across to a coil of `coil` number
// `coilNumber` with the coil function `function`.
inline void drawRung(int line, int16_t contact, int contactNumber, int16_t function, int16_t coil,
                     int coilNumber) {
    int16_t* cells = model::program().LadderGrid.data() + line * model::kCellsPerLine;
    const int16_t values[model::kCellsPerLine] = {contact,
                                                  int16_t(model::kOperandBase + contactNumber - 1),
                                                  model::kJoiningLink,
                                                  model::kJoiningLink,
                                                  model::kJoiningLink,
                                                  model::kJoiningLink,
                                                  model::kJoiningLink,
                                                  model::kJoiningLink,
                                                  model::kJoiningLink,
                                                  function,
                                                  coil,
                                                  int16_t(model::kOperandBase + coilNumber - 1)};
    std::copy(std::begin(values), std::end(values), cells);
}

// I1 drives Q1, starts T1 (an on-delay of 999.9 s, far longer than any run here) and shows text message
// X1, which reads "T1 RUNS" over the timer's value: while I1 is on the glass changes ten times a second.
inline void drawTimedMessageProgram() {
    model::ProgramData& p = model::program();
    p.LadderGrid.fill(model::kEmptyCell);
    drawRung(0, model::kInputI, 1, model::kCoilStateChange, model::kOutputQ, 1);
    drawRung(1, model::kInputI, 1, model::kCoilTrigger, model::kTimerT, 1);
    drawRung(2, model::kInputI, 1, model::kCoilStateChange, model::kTextMessageX, 1);
    p.TimerParams[0] = {0, 0, 9, 9, 9, 9, 0, 0, 0, 0, 0};
    auto& message = p.TextMessageData[0];
    message.fill(32);
    const char text[] = "T1 RUNS";
    std::copy(text, text + 7, message.begin());
    const uint8_t timerValue[] = {96, 1, 1, 1};
    std::copy(std::begin(timerValue), std::end(timerValue), message.begin() + 12);
    model::MarkUsedBlocks(p);
}

} // namespace simprograms
