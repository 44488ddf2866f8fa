/*
 * Turns the element under the cursor into an open parameter window. The cell's code picks a
 * descriptor for its family, the cell after it gives the block number, and that number goes into
 * the shared CurrentBlocks record before a window is shown, because the window takes its block
 * from there. A running simulation gets a modeless window; otherwise the window is modal and the
 * palette's comment boxes are refilled from the program afterwards. The program check and the
 * panel refreshes come last, so that they work on what a modal window stored.
 */
#include "editor/element_properties.h"

#include "editor/current_blocks.h"
#include "editor/editor_state.h"
#include "model/palette_state.h"
#include "model/program_model.h"
#include "model/window_links.h"
#include "runtime/program_check.h"
#include "runtime/run_state.h"

#include <optional>
#include <span>

namespace {

using editor::CurrentBlocks;
using model::BlockDialog;

using CommentsOf = std::span<const QString> (*)(const model::ElementComments&);

// What the properties command opens for one family: the window, the index it reads, the open flag a run
// tests (none for the windows that are shown as they are), and the palette boxes that show the family.
struct PropertiesWindow {
    BlockDialog dialog;
    // A pointer to member: it names which index of the shared record belongs to the family, so the
    // code below can set it without a switch of its own.
    int16_t CurrentBlocks::*current;
    // Null for the text message window, so it has to be tested before it is used on the record.
    bool CurrentBlocks::*openFlag;
    // The number of blocks in the family; valid block numbers run from 0 to one less than this.
    int blocks;
    int16_t paletteFamily;
    // Gives a view of the family's comments inside the program, not a copy, so it must be read
    // after the window has stored its changes.
    CommentsOf comments;
    // Must not exceed the number of comments in the family, since the refill indexes the comments
    // up to this count without a check.
    int boxes;
};

// Both forms of a code give the same window, as they name the same block. A code of a family
// without a parameter window, such as an input or an output, gives nothing.
std::optional<PropertiesWindow> propertiesWindowOf(int16_t code) {
    using C = const model::ElementComments&;
    switch (code) {
    case model::kTimerT:
    case model::kTimerTClosed:
        return PropertiesWindow{BlockDialog::timer_form,
                                &CurrentBlocks::CurrentTimer,
                                &CurrentBlocks::TimerFormOpen,
                                model::kTimers,
                                model::kTimersFamily,
                                [](C c) { return std::span<const QString>(c.TimerComments); },
                                16};
    case model::kCounterC:
    case model::kCounterCClosed:
        return PropertiesWindow{BlockDialog::counter_form,
                                &CurrentBlocks::CurrentCounter,
                                &CurrentBlocks::CounterFormOpen,
                                model::kCounters,
                                model::kCountersFamily,
                                [](C c) { return std::span<const QString>(c.CounterComments); },
                                16};
    case model::kAnalogA:
    case model::kAnalogAClosed:
        return PropertiesWindow{BlockDialog::analog_form,
                                &CurrentBlocks::CurrentAnalogBlock,
                                &CurrentBlocks::AnalogFormOpen,
                                model::kAnalogBlocks,
                                model::kAnalogFamily,
                                [](C c) { return std::span<const QString>(c.AnalogComments); },
                                12};
    case model::kTimeSwitch:
    case model::kTimeSwitchClosed:
        return PropertiesWindow{BlockDialog::frmTimeswitchBlock,
                                &CurrentBlocks::CurrentTimeSwitch,
                                &CurrentBlocks::TimeSwitchFormOpen,
                                model::kTimeSwitches,
                                model::kTimeSwitchesFamily,
                                [](C c) { return std::span<const QString>(c.TimeSwitchComments); },
                                16};
    case model::kTextMessageX:
    case model::kTextMessageXClosed:
        return PropertiesWindow{BlockDialog::run_text_form,
                                &CurrentBlocks::CurrentTextMessage,
                                nullptr,
                                model::kTextMessages,
                                model::kTextMessagesFamily,
                                [](C c) { return std::span<const QString>(c.TextComments); },
                                16};
    case model::kCompareP:
    case model::kComparePClosed:
        return PropertiesWindow{BlockDialog::compare_form,
                                &CurrentBlocks::CurrentCompare,
                                &CurrentBlocks::CompareFormOpen,
                                model::kCompareBlocks,
                                model::kCompareFamily,
                                [](C c) { return std::span<const QString>(c.CompareComments); },
                                16};
    case model::kHourMeterH:
    case model::kHourMeterHClosed:
        return PropertiesWindow{BlockDialog::HourMeterFrm,
                                &CurrentBlocks::CurrentHourMeter,
                                &CurrentBlocks::HourMeterFormOpen,
                                model::kHourMeters,
                                model::kHourMetersFamily,
                                [](C c) { return std::span<const QString>(c.HourMeterComments); },
                                4};
    default:
        return std::nullopt;
    }
}

// During a run the window is modeless beside the run; one already open is loaded afresh, so that it
// shows the new block.
void showBesideRun(const PropertiesWindow& window) {
    const model::WindowLinks& links = model::windowLinks();
    // The old window must be unloaded first: it reads the block index when it loads, so showing it
    // again would leave the previous block in it. Text messages have no open flag and go straight
    // to the show call.
    if (window.openFlag && editor::currentBlocks().*window.openFlag)
        model::callIfConnected(links.UnloadBlockDialog, window.dialog);
    model::callIfConnected(links.ShowBlockDialog, window.dialog, false);
}

// The window may have changed the comments of its family; a palette showing that family shows them again.
void showModalThenRefillPalette(const PropertiesWindow& window) {
    const model::WindowLinks& links = model::windowLinks();
    // The refill has to wait for this modal call, because the comments may change while the window
    // is up.
    model::callIfConnected(links.ShowBlockDialog, window.dialog, true);
    bool& filling = editor::editorState().FillingTextBoxes;
    // The boxes' change handlers would otherwise take this filling for typing. The flag is cleared
    // again once the last box is set.
    filling = true;
    if (model::paletteState().PaletteFamily == window.paletteFamily) {
        const std::span<const QString> comments = window.comments(model::program().Comments);
        for (int box = 0; box < window.boxes; ++box)
            model::callIfConnected(links.SetPaletteCommentBox, box, comments[box]);
    }
    filling = false;
}

void openPropertiesWindowAt(int cell) {
    // The operand is read from the next cell, so the grid's last cell is refused as well as a
    // negative index.
    if (cell < 0 || cell + 1 >= model::kLadderCells)
        return;
    const auto& grid = model::program().LadderGrid;
    const std::optional<PropertiesWindow> window = propertiesWindowOf(grid[cell]);
    if (!window)
        return;
    // A block number outside the family (from a file or a paste) opens nothing rather than a window on
    // a block that does not exist.
    const int block = model::operandNumber(grid[cell + 1]);
    if (block < 0 || block >= window->blocks)
        return;
    // Set before either show call, since the window reads this index as it loads.
    editor::currentBlocks().*window->current = int16_t(block);
    if (runtime::runState().SimulationRunning)
        showBesideRun(*window);
    else
        showModalThenRefillPalette(*window);
}

} // namespace

namespace editor {

int16_t ShowElementProperties() {
    openPropertiesWindowAt(editor::editorState().CurrentCellIndex);
    const model::WindowLinks& links = model::windowLinks();
    // Runs even when no window was opened, and before the errors panel is refreshed, so that the
    // panel shows the new result.
    runtime::CheckProgram();
    model::callIfConnected(links.RefreshErrorsPanel);
    model::callIfConnected(links.RefreshCommentLabels);
    return 0;
}

} // namespace editor
