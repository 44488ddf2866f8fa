/*
 * Puts the program back to empty values at three different scopes. InitProgramData starts a new
 * project, including model, expansion modules and file name; ClearProgram empties ladder, blocks
 * and comments but keeps those, and also resets run-time values; the two ClearUnused functions
 * touch only blocks, messages and element comments that the ladder does not use. These last two
 * trust the used marks stored with the program, so the marks must be up to date before they run.
 */
#include "runtime/program_reset.h"

#include "model/block_usage.h"
#include "model/model_ui.h"
#include "model/program_model.h"
#include "runtime/run_state.h"

#include <algorithm>

// A cleared program and an unused block have "empty" values that differ from one operation to the next
// (analog field 2, the counter and hour-meter defaults, scaling field 3); stored programs and the controller
// rely on each, so every operation writes its own set.
namespace {

using model::ProgramData;

template <typename Table> void fill(Table& table, uint8_t value) {
    for (auto& block : table)
        block.fill(value);
}

void clearAllComments(ProgramData& p) {
    for (auto array : model::commentArraysInFileOrder(p.Comments))
        std::fill(array.begin(), array.end(), QString());
    p.LineComments.fill(QString());
    p.ProjectInfo.fill(QString());
}

// In messages 2 and 7 the cells from 17 on hold the space character instead of 0; the 17 cells
// before them are 0 as in the other messages.
void clearInitialTextMessages(ProgramData& p) {
    for (int message : {0, 1, 3, 4, 5, 6})
        p.TextMessageData[message].fill(0);
    for (int message : {2, 7}) {
        auto& cells = p.TextMessageData[message];
        std::fill(cells.begin(), cells.begin() + 17, uint8_t(0));
        std::fill(cells.begin() + 17, cells.end(), uint8_t(' '));
    }
}

// The fill has to come first, since fields 10 and 15 are then raised to 1. InitProgramData does
// not use this and leaves all counter fields 0.
void emptyCounter(ProgramData& p, int n) {
    p.CounterParams[n].fill(0);
    p.CounterParams[n][10] = 1;
    p.CounterParams[n][15] = 1;
}

void emptyAnalogBlock(ProgramData& p, int n) {
    p.AnalogParams[n].fill(0);
    p.AnalogParams[n][2] = 128;
    p.AnalogParams[n][3] = 128;
}

void emptyCompareBlock(ProgramData& p, int n) {
    p.CompareParams[n].fill(0);
    p.CompareParams[n][0] = 128;
}

// Field 0 of a block's parameters carries the used bit among its flags, so any code that
// overwrites field 0 also changes the mark.
bool blockUsed(uint8_t flags) {
    return flags & model::kBlockUsedBit;
}

// Inputs, outputs, relays and Z keys have no parameter block to hold a used bit, so each element
// is looked up by its open and closed codes. The span's size sets how many are visited, and the
// uint8_t cast limits it to 256.
void dropUnusedElementComments(std::span<QString> comments, int16_t code) {
    for (int n = 0; n < int(comments.size()); ++n)
        if (!model::IsElementUsed(code, int16_t(code + model::kClosedOffset), uint8_t(n)))
            comments[n].clear();
}

} // namespace

namespace runtime {

void InitProgramData() {
    ProgramData& p = model::program();
    p.ControllerModel = 0;
    // The model number is set before this call, while the ladder and blocks still hold the
    // previous program; the call at the end repeats it over the emptied data.
    model::ApplyModelToUI();
    p.ExpansionPresent.fill(0);
    p.ProgramFileName = QStringLiteral("Untitled.h53");
    p.ProgramFilePath.clear();
    p.LadderGrid.fill(model::kEmptyCell);
    fill(p.TimeSwitchParams, 0);
    fill(p.TimerParams, 0);
    fill(p.CounterParams, 0);
    for (auto& block : p.AnalogParams) {
        block.fill(0);
        block[2] = 128;
        block[3] = 128;
    }
    for (int n = 0; n < model::kCompareBlocks; ++n)
        emptyCompareBlock(p, n);
    fill(p.HourMeterParams, 0);
    clearInitialTextMessages(p);
    fill(p.AnalogScalingParams, 0);
    clearAllComments(p);
    model::ApplyModelToUI();
}

// Leaves the controller model, expansion modules, file name and path as they are, so the user goes
// on with the same project setup.
void ClearProgram() {
    ProgramData& p = model::program();
    runtime::RunState& run = runtime::runState();
    p.LadderGrid.fill(model::kEmptyCell);
    for (int i = 0; i < 64; ++i) {
        // State and inverted state are stored separately and must stay opposite: a relay that is
        // off has 0 in one and 1 in the other.
        run.ElementState[runtime::kAuxRelayStateFirst + i] = 0;
        run.ElementState[runtime::kAuxRelayInvertedFirst + i] = 1;
    }
    fill(p.TimeSwitchParams, 0);
    fill(p.TimerParams, 0);
    for (int n = 0; n < model::kCounters; ++n)
        emptyCounter(p, n);
    // The live values are kept outside the program data, so clearing the parameters alone would
    // leave the old counts and presets standing.
    run.CounterValue.fill(0);
    run.CounterPulses.fill(0);
    run.CounterPreset.fill(0);
    // Field 2 stays 0 here, whereas InitProgramData and emptyAnalogBlock set it to 128.
    for (auto& block : p.AnalogParams) {
        block.fill(0);
        block[3] = 128;
    }
    for (int n = 0; n < model::kCompareBlocks; ++n)
        emptyCompareBlock(p, n);
    fill(p.TextMessageData, 0);
    p.TextMessageFlags.fill(0);
    for (auto& block : p.HourMeterParams) {
        // The fill also reaches the flags in field 0, where 9 would set stray bits (binary 1001),
        // so that field is put back to 0 afterwards.
        block.fill(9);
        block[0] = 0;
    }
    run.HourMeterPreset.fill(0);
    run.HourMeterMaintenanceSeconds.fill(0);
    run.HourMeterMaintenanceBase.fill(0);
    run.HourMeterOperateSeconds.fill(0);
    run.HourMeterOperateBase.fill(0);
    run.HourMeterPhase.fill(0);
    for (auto& input : p.AnalogScalingParams) {
        input.fill(0);
        // Field 3 is 1 after this operation but 0 after InitProgramData.
        input[3] = 1;
    }
    clearAllComments(p);
    // The hooks are optional and tested one by one, so the reset also works with no UI attached.
    // They run after the data is cleared.
    if (model::uiHooks().clearPaletteComments)
        model::uiHooks().clearPaletteComments();
    if (model::uiHooks().resetLadderScroll)
        model::uiHooks().resetLadderScroll();
    if (model::uiHooks().forgetDrawingFaults)
        model::uiHooks().forgetDrawingFaults();
}

void ClearUnusedBlocks() {
    ProgramData& p = model::program();
    runtime::RunState& run = runtime::runState();
    auto& c = p.Comments;
    for (int n = 0; n < model::kTimers; ++n)
        if (!blockUsed(p.TimerParams[n][0])) {
            // Safe to zero field 0 as well, because the block was just found unused.
            p.TimerParams[n].fill(0);
            c.TimerComments[n].clear();
        }
    for (int n = 0; n < model::kCounters; ++n)
        if (!blockUsed(p.CounterParams[n][0])) {
            // The run-time value and preset go with the parameters, so a counter that is used
            // again later starts from 0.
            emptyCounter(p, n);
            run.CounterValue[n] = 0;
            run.CounterPreset[n] = 0;
            c.CounterComments[n].clear();
        }
    for (int n = 0; n < model::kAnalogBlocks; ++n)
        if (!blockUsed(p.AnalogParams[n][0])) {
            emptyAnalogBlock(p, n);
            c.AnalogComments[n].clear();
        }
    for (int n = 0; n < model::kTimeSwitches; ++n)
        if (!blockUsed(p.TimeSwitchParams[n][0])) {
            p.TimeSwitchParams[n].fill(0);
            c.TimeSwitchComments[n].clear();
        }
    for (int n = 0; n < model::kCompareBlocks; ++n)
        if (!blockUsed(p.CompareParams[n][0])) {
            emptyCompareBlock(p, n);
            c.CompareComments[n].clear();
        }
    for (int n = 0; n < model::kHourMeters; ++n)
        if (!blockUsed(p.HourMeterParams[n][0])) {
            // Starts at field 1 so that the flags in field 0 survive, unlike in ClearProgram,
            // which zeroes them.
            std::fill(p.HourMeterParams[n].begin() + 1, p.HourMeterParams[n].end(), uint8_t(9));
            c.HourMeterComments[n].clear();
        }
    dropUnusedElementComments(c.InputCommentsI, model::kInputI);
    dropUnusedElementComments(c.InputCommentsJ, model::kInputJ);
    dropUnusedElementComments(c.InputCommentsK, model::kInputK);
    dropUnusedElementComments(c.InputCommentsL, model::kInputL);
    dropUnusedElementComments(c.OutputCommentsQ, model::kOutputQ);
    dropUnusedElementComments(c.OutputCommentsU, model::kOutputU);
    dropUnusedElementComments(c.OutputCommentsV, model::kOutputV);
    dropUnusedElementComments(c.OutputCommentsW, model::kOutputW);
    dropUnusedElementComments(c.AuxRelayComments, model::kAuxRelayM);
    dropUnusedElementComments(c.ZKeyComments, model::kZKey);
}

void ClearUnusedTextMessages() {
    ProgramData& p = model::program();
    // Messages keep their used mark in bit 0 of a separate flag array, which is only read here. An
    // unused message becomes all zeros, without the spaces InitProgramData gives messages 2 and 7.
    for (int n = 0; n < model::kTextMessages; ++n)
        if (!(p.TextMessageFlags[n] & 1)) {
            p.TextMessageData[n].fill(0);
            p.Comments.TextComments[n].clear();
        }
}

} // namespace runtime
