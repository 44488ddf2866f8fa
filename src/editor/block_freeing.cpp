/*
 * Decides whether the element of a ladder cell is the last user of its block and, if so, puts the
 * block's parameters, run-time values and comment back to their empty state. The uses are counted
 * over the whole ladder, and a switch on the code picks the family's reset. The element must still
 * stand in the grid when this runs, because its code and operand are read from there and the count
 * expects to find it.
 */
#include "editor/block_freeing.h"

#include "editor/editor_state.h"
#include "editor/element_codes.h"
#include "model/app_identity.h"
#include "model/program_model.h"
#include "model/run_time_error.h"
#include "model/window_links.h"
#include "platform/forms.h"
#include "runtime/run_state.h"

#include <span>

namespace {

using model::ProgramData;

// A cell or block number outside its table stops the freeing with the bad-index message
// (model::RunTimeError), the one every table access gives; what was reset before it stays reset.
void reportBadIndex() {
    platform::MsgBox(model::errorDescription(model::ErrorKind::SubscriptOutOfRange), platform::vbOKOnly,
                     model::AppTitle);
}

// The freeing reads the operand less 210, and an operand of the older numbering as it stands.
int blockNumberOf(int16_t operand) {
    // With the base of 210, operand 212 gives block 2, while 5 is below the base and stays 5.
    return operand >= model::kOperandBase ? operand - model::kOperandBase : operand;
}

template <typename Array> bool isEntry(const Array& array, int n) {
    return n >= 0 && n < int(array.size());
}

// The resets below end with this check, so the comment table can still refuse a number that the
// parameter table accepted; by then the parameters are already reset.
template <typename Array> bool clearComment(Array& comments, int n) {
    if (!isEntry(comments, n))
        return false;
    comments[n].clear();
    return true;
}

bool resetTimer(ProgramData& p, int n) {
    if (!isEntry(p.TimerParams, n))
        return false;
    p.TimerParams[n].fill(0);
    return clearComment(p.Comments.TimerComments, n);
}

// Number of pulses and display units are both 00001 in an empty counter.
bool resetCounter(ProgramData& p, int n) {
    // This one check also stands for the run-state arrays below, which are indexed with n directly
    // and so need at least as many entries as CounterParams.
    if (!isEntry(p.CounterParams, n))
        return false;
    p.CounterParams[n].fill(0);
    p.CounterParams[n][10] = 1;
    p.CounterParams[n][15] = 1;
    runtime::RunState& run = runtime::runState();
    run.CounterValue[n] = 0;
    run.CounterPulses[n] = 0;
    run.CounterPreset[n] = 0;
    return clearComment(p.Comments.CounterComments, n);
}

bool resetAnalogBlock(ProgramData& p, int n) {
    if (!isEntry(p.AnalogParams, n))
        return false;
    p.AnalogParams[n].fill(0);
    // An empty analog block is not all zeros: entry 3 holds 128 and has to be written after the
    // fill.
    p.AnalogParams[n][3] = 128;
    return clearComment(p.Comments.AnalogComments, n);
}

bool resetTimeSwitch(ProgramData& p, int n) {
    if (!isEntry(p.TimeSwitchParams, n))
        return false;
    p.TimeSwitchParams[n].fill(0);
    return clearComment(p.Comments.TimeSwitchComments, n);
}

bool resetTextMessage(ProgramData& p, int n) {
    if (!isEntry(p.TextMessageData, n))
        return false;
    p.TextMessageData[n].fill(0);
    p.TextMessageFlags[n] = 0;
    return clearComment(p.Comments.TextComments, n);
}

bool resetCompareBlock(ProgramData& p, int n) {
    if (!isEntry(p.CompareParams, n))
        return false;
    p.CompareParams[n].fill(0);
    p.CompareParams[n][0] = 128;
    return clearComment(p.Comments.CompareComments, n);
}

// The preset digits of an empty hour meter read 99999 and its unit bits 0.
bool resetHourMeter(ProgramData& p, int n) {
    if (!isEntry(p.HourMeterParams, n))
        return false;
    // Every entry becomes 9 and entry 0 then goes back to 0; in the other order the fill would
    // overwrite it.
    p.HourMeterParams[n].fill(9);
    p.HourMeterParams[n][0] = 0;
    runtime::RunState& run = runtime::runState();
    run.HourMeterPreset[n] = 0;
    run.HourMeterMaintenanceSeconds[n] = 0;
    run.HourMeterMaintenanceBase[n] = 0;
    run.HourMeterOperateSeconds[n] = 0;
    run.HourMeterOperateBase[n] = 0;
    run.HourMeterPhase[n] = 0;
    return clearComment(p.Comments.HourMeterComments, n);
}

// False when n names no block of the family.
bool resetBlock(ProgramData& p, int16_t code, int n) {
    model::ElementComments& c = p.Comments;
    // Both contact forms of a family share one block, so each pair of codes leads to the same
    // reset. Inputs, outputs, auxiliary relays and Z keys have just a comment to clear here.
    switch (code) {
    case model::kTimerT:
    case model::kTimerTClosed:
        return resetTimer(p, n);
    case model::kCounterC:
    case model::kCounterCClosed:
        return resetCounter(p, n);
    case model::kAnalogA:
    case model::kAnalogAClosed:
        return resetAnalogBlock(p, n);
    case model::kTimeSwitch:
    case model::kTimeSwitchClosed:
        return resetTimeSwitch(p, n);
    case model::kTextMessageX:
    case model::kTextMessageXClosed:
        return resetTextMessage(p, n);
    case model::kCompareP:
    case model::kComparePClosed:
        return resetCompareBlock(p, n);
    case model::kHourMeterH:
    case model::kHourMeterHClosed:
        return resetHourMeter(p, n);
    case model::kInputI:
    case model::kInputIClosed:
        return clearComment(c.InputCommentsI, n);
    case model::kInputJ:
    case model::kInputJClosed:
        return clearComment(c.InputCommentsJ, n);
    case model::kInputK:
    case model::kInputKClosed:
        return clearComment(c.InputCommentsK, n);
    case model::kInputL:
    case model::kInputLClosed:
        return clearComment(c.InputCommentsL, n);
    case model::kOutputQ:
    case model::kOutputQClosed:
        return clearComment(c.OutputCommentsQ, n);
    case model::kOutputU:
    case model::kOutputUClosed:
        return clearComment(c.OutputCommentsU, n);
    case model::kOutputV:
    case model::kOutputVClosed:
        return clearComment(c.OutputCommentsV, n);
    case model::kOutputW:
    case model::kOutputWClosed:
        return clearComment(c.OutputCommentsW, n);
    case model::kAuxRelayM:
    case model::kAuxRelayMClosed:
        return clearComment(c.AuxRelayComments, n);
    case model::kZKey:
    case model::kZKeyClosed:
        return clearComment(c.ZKeyComments, n);
    // A code outside these families has nothing to reset; true lets the caller finish without a
    // message.
    default:
        return true;
    }
}

// The comments the palette shows for its family: `boxes` entries from `first` on.
struct PaletteComments {
    std::span<const QString> array;
    int first = 0;
    int boxes = 0;
};

// A scroll value outside 1 to 3, or no link to read it from, counts as page 0.
int auxRelayPage() {
    const model::WindowLinks& links = model::windowLinks();
    const int value = links.PaletteVScrollValue ? links.PaletteVScrollValue() : 0;
    return value >= 1 && value <= 3 ? value : 0;
}

// The key decides both the array and the number of boxes. Relay comments are paged by sixteen:
// page 2 starts at entry 32 and fills the boxes with entries 32 to 47.
PaletteComments paletteCommentsFor(const QString& key, const model::ElementComments& c) {
    struct Entry {
        const char* key;
        std::span<const QString> array;
        int boxes;
    };
    // The box counts are fixed here and not taken from the arrays, so each array must hold at
    // least that many entries.
    const Entry entries[] = {
        {"073", c.InputCommentsI, 8},    {"074", c.InputCommentsJ, 8},  {"075", c.InputCommentsK, 8},
        {"076", c.InputCommentsL, 8},    {"081", c.OutputCommentsQ, 4}, {"085", c.OutputCommentsU, 4},
        {"086", c.OutputCommentsV, 4},   {"087", c.OutputCommentsW, 4}, {"084", c.TimerComments, 16},
        {"067", c.CounterComments, 16},  {"065", c.AnalogComments, 12}, {"146", c.TimeSwitchComments, 16},
        {"090", c.ZKeyComments, 4},      {"088", c.TextComments, 16},   {"080", c.CompareComments, 16},
        {"072", c.HourMeterComments, 4},
    };
    if (key == QLatin1String("077"))
        return {c.AuxRelayComments, 16 * auxRelayPage(), 16};
    for (const Entry& entry : entries)
        if (key == QLatin1String(entry.key))
            return {entry.array, 0, entry.boxes};
    return {};
}

} // namespace

namespace editor {

// The count includes the asking cell itself, hence more than 1 and not more than 0. Had that cell
// been emptied first, one remaining user would count as 1 and its block would be reset under it.
bool IsElementUsedElsewhere(int16_t normallyOpenCode, int16_t normallyClosedCode, int16_t operand) {
    const auto& grid = model::program().LadderGrid;
    int uses = 0;
    for (int line = 0; line < model::kLadderLines; ++line)
        for (int column : {0, 3, 6, model::kCoilCodeCell}) {
            const int cell = line * model::kCellsPerLine + column;
            if ((grid[cell] == normallyOpenCode || grid[cell] == normallyClosedCode) &&
                grid[cell + 1] == operand)
                ++uses;
        }
    return uses > 1;
}

void FreeBlockOfElement() {
    editor::freeBlockOfElementAt(editor::editorState().CurrentCellIndex);
}

void freeBlockOfElementAt(int cell) {
    ProgramData& p = model::program();
    if (cell < 0 || cell + 1 >= model::kLadderCells) {
        reportBadIndex();
        return;
    }
    const int16_t code = p.LadderGrid[cell];
    const int16_t operand = p.LadderGrid[cell + 1];
    // A joining link is plain wire with no block behind it; nothing changes, so the palette is
    // left alone.
    if (code == model::kJoiningLink)
        return;
    // Both forms are searched, as an open contact and a closed one of the same number keep the
    // same block alive.
    if (editor::IsElementUsedElsewhere(normallyOpenForm(code), normallyClosedForm(code), operand))
        return;
    if (!resetBlock(p, code, blockNumberOf(operand))) {
        reportBadIndex();
        return;
    }
    refillPaletteCommentBoxes();
}

void refillPaletteCommentBoxes() {
    const model::WindowLinks& links = model::windowLinks();
    if (!links.PaletteKey)
        return;
    const PaletteComments shown = paletteCommentsFor(links.PaletteKey(), model::program().Comments);
    for (int box = 0; box < shown.boxes; ++box)
        model::callIfConnected(links.SetPaletteCommentBox, box, shown.array[shown.first + box]);
}

} // namespace editor
