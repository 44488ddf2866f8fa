/*
 * Drives editor::ShowElementProperties against the fake windows of the grid fixture and reads back
 * what it did from their log and the shared state. A test puts one element in the grid, sets the
 * cursor on it, makes the call, and compares the logged window calls with the expected ones in
 * order. The tests are tables whose rows call SetUp themselves, so anything set on the windows or
 * the state must come after that call. A finding planted in the error list shows whether the
 * program check ran, and when. Outside a run the window is modal and the call continues after it
 * closes; during a run it is modeless.
 */
#include "editor/element_properties.h"

#include "editor/current_blocks.h"
#include "grid_fixture.h"
#include "runtime/error_list.h"

#include <gtest/gtest.h>

namespace {

using editor::currentBlocks;
using model::program;

class ElementProperties : public gridtest::GridEditing {};

// A finding the program check cannot make: it is gone once the check has run.
const QString kStaleFinding = QStringLiteral("stale finding");

// When it is called decides what it proves. Planted from inside a modal window, the finding
// disappears only if the check runs after that window; planted before the call, it shows only that
// the check ran at some point.
void leaveAStaleFinding() {
    runtime::errorList().rows.push_back(
        {QStringLiteral("Error"), QStringLiteral("--"), QStringLiteral("--"), kStaleFinding});
}

bool staleFindingLeft() {
    for (const runtime::ErrorRow& row : runtime::errorList().rows)
        if (row.description == kStaleFinding)
            return true;
    return false;
}

// The check, then the errors panel and the comment labels, after whatever window was shown.
void expectClosingSteps(const gridtest::FakeWindows& windows) {
    // Says "after the window" only for callers that planted the finding while the window was open.
    EXPECT_FALSE(staleFindingLeft()) << "the program check ran after the window";
    // Guards the end() - 2 below, which would point before the start of a shorter log. A failed
    // ASSERT leaves this helper only; the calling test goes on with its next row.
    ASSERT_GE(windows.log.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(windows.log.end() - 2, windows.log.end()),
              (std::vector<std::string>{"RefreshErrorsPanel", "RefreshCommentLabels"}));
}

std::vector<std::string> windowsShown(const gridtest::FakeWindows& windows) {
    // Keeps the order of the log, so an unload that must precede a show is checked as well as its
    // presence.
    return windows.entries({"ShowBlockDialog", "UnloadBlockDialog"});
}

TEST_F(ElementProperties, EachBlockElementOpensItsWindowOnItsBlock) {
    struct Row {
        int16_t code;
        int16_t operand;
        const char* dialog;
        // A pointer to the member that should receive the block number, so one loop can check a
        // different field in each row.
        int16_t editor::CurrentBlocks::*current;
        int16_t block;
        bool coil;
    };
    using B = editor::CurrentBlocks;
    // Operands count from 210 and blocks from zero: 212 is block 212 - 210 = 2, and 225 is block
    // 15, the last timer. In the last row 52 - 49 = 3.
    const Row rows[] = {
        {84, 212, "timer_form", &B::CurrentTimer, 2, false},
        {110, 225, "timer_form", &B::CurrentTimer, 15, false},
        {67, 210, "counter_form", &B::CurrentCounter, 0, true},
        {93, 215, "counter_form", &B::CurrentCounter, 5, false},
        {65, 221, "analog_form", &B::CurrentAnalogBlock, 11, false},
        {91, 210, "analog_form", &B::CurrentAnalogBlock, 0, false},
        {146, 213, "frmTimeswitchBlock", &B::CurrentTimeSwitch, 3, false},
        {156, 210, "frmTimeswitchBlock", &B::CurrentTimeSwitch, 0, false},
        {88, 214, "run_text_form", &B::CurrentTextMessage, 4, true},
        {114, 210, "run_text_form", &B::CurrentTextMessage, 0, false},
        {80, 211, "compare_form", &B::CurrentCompare, 1, false},
        {106, 210, "compare_form", &B::CurrentCompare, 0, false},
        {72, 213, "HourMeterFrm", &B::CurrentHourMeter, 3, true},
        {98, 210, "HourMeterFrm", &B::CurrentHourMeter, 0, false},
        {84, 52, "timer_form", &B::CurrentTimer, 3, false}, // the older numbering, 49 + n
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.code << " " << row.operand);
        // Replaces the fake windows, which also drops the previous row's whileDialogOpen; that
        // callback refers to locals of an iteration that has ended.
        SetUp();
        // No row expects block 9, so a current block that was not set cannot pass by chance, not
        // even in the rows that expect block 0.
        currentBlocks().*row.current = 9;
        if (row.coil) {
            putCoil(3, 148, row.code, row.operand);
            cursorOnCoil(3);
        } else {
            putContact(3, 2, row.code, row.operand);
            cursorOnContact(3, 2);
        }
        // No row expects -1, so it also reveals a window that did not open.
        int16_t seenByWindow = -1;
        // Runs inside ShowBlockDialog, so it reads the current block as a window would when
        // loading. A check after the call could not tell whether the number was set before or
        // after the window opened.
        windows.whileDialogOpen = [&] {
            seenByWindow = currentBlocks().*row.current;
            leaveAStaleFinding();
        };

        EXPECT_EQ(editor::ShowElementProperties(), 0);

        EXPECT_EQ(seenByWindow, row.block) << "the window loads on the block of the element";
        EXPECT_EQ(windowsShown(windows),
                  std::vector<std::string>{std::string("ShowBlockDialog ") + row.dialog + " modal"});
        expectClosingSteps(windows);
    }
}

// An element without a window, or with a number its family does not have, opens nothing; the check and
// the panels still run.
TEST_F(ElementProperties, NoWindowForOtherElementsOrForNumbersOutsideTheFamily) {
    struct Row {
        const char* name;
        int16_t code, operand;
    };
    // The numbered rows lie just past the end of their family: 226 - 210 = 16 where timers and
    // texts end at 15, 222 gives 12 where analog blocks end at 11, and 214 gives 4 where hour
    // meters end at 3. Operand 30 is below both numberings.
    const Row rows[] = {
        {"input", 73, 212},           {"output", 81, 210},           {"auxiliary relay", 77, 212},
        {"Z key", 90, 210},           {"joining link", 133, 133},    {"empty cell", 128, 128},
        {"timer 17", 84, 226},        {"analog block 13", 65, 222},  {"hour meter 5", 72, 214},
        {"text message 17", 88, 226}, {"a negative number", 84, 30},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        putContact(1, 0, row.code, row.operand);
        cursorOnContact(1, 0);
        // No window is expected here, so no callback could plant the finding; it has to be there
        // before the call.
        leaveAStaleFinding();

        editor::ShowElementProperties();

        EXPECT_EQ(windowsShown(windows), std::vector<std::string>{});
        expectClosingSteps(windows);
        // A refused number must not be stored either: timer 17 would leave 16 here, an index past
        // the last timer.
        EXPECT_EQ(currentBlocks().CurrentTimer, 0);
        EXPECT_EQ(currentBlocks().CurrentAnalogBlock, 0);
        EXPECT_EQ(currentBlocks().CurrentHourMeter, 0);
        EXPECT_EQ(currentBlocks().CurrentTextMessage, 0);
    }
}

// After the modal window the palette shows again what the window may have stored, but only when it
// shows that family; the boxes are written as a fill, so they store nothing back.
TEST_F(ElementProperties, AfterTheModalWindowThePaletteOfTheSameFamilyShowsTheNewComments) {
    struct Row {
        const char* name;
        int16_t code;
        int16_t paletteFamily;
        // How many comment boxes the refill writes, one for each block of the family; 0 means that
        // the palette must not be touched.
        int boxes;
        const char* secondBox; // the comment the window stored for block 2 of its family
    };
    const Row rows[] = {
        {"hour meter, palette on hour meters", 72, 11, 4, "new H"},
        {"hour meter, palette on timers", 72, 1, 0, ""},
        {"timer, palette on timers", 84, 1, 16, "new T"},
        {"analog block, palette on analog blocks", 65, 4, 12, "new A"},
        {"compare block, palette on counters", 80, 2, 0, ""},
        {"text message, palette on text messages", 88, 9, 16, "new X"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        model::paletteState().PaletteFamily = row.paletteFamily;
        // Operand 211 is block 1, the second of its family, which is the comment the callback
        // below changes.
        putContact(0, 0, row.code, 211);
        cursorOnContact(0, 0);
        // Stores a different text in each of four families, so a refill that reads the wrong
        // family shows up as a wrong text, not as an empty box.
        windows.whileDialogOpen = [] {
            leaveAStaleFinding();
            program().Comments.HourMeterComments[1] = QStringLiteral("new H");
            program().Comments.TimerComments[1] = QStringLiteral("new T");
            program().Comments.AnalogComments[1] = QStringLiteral("new A");
            program().Comments.TextComments[1] = QStringLiteral("new X");
        };

        editor::ShowElementProperties();

        std::vector<std::string> expected;
        // The other comments are empty in a cleared program, so their entries end in a space, as
        // in "Filled box 0 ".
        for (int i = 0; i < row.boxes; ++i)
            expected.push_back("Filled box " + std::to_string(i) + " " + (i == 1 ? row.secondBox : ""));
        // Asks for both prefixes, because a box written outside a fill is logged as "Box" and
        // would otherwise go unnoticed.
        EXPECT_EQ(windows.entries({"Box", "Filled box"}), expected);
        // The flag must be down again afterwards, or later edits in the boxes would still count as
        // a fill.
        EXPECT_FALSE(editor::editorState().FillingTextBoxes);
        expectClosingSteps(windows);
    }
}

// During a run a window is modeless beside the run; one that is already open is unloaded first, so that
// it loads again on the new block. The text and hour-meter windows are shown as they are.
TEST_F(ElementProperties, DuringARunTheWindowIsModelessAndLoadsAfresh) {
    struct Row {
        int16_t code;
        // The flag to raise before the call, or null when no window is open yet.
        bool editor::CurrentBlocks::*openFlag;
        std::vector<std::string> calls;
    };
    using B = editor::CurrentBlocks;
    // The last row raises the timer flag for a counter element: only the element's own window is
    // unloaded, so the open timer window stays.
    const Row rows[] = {
        {84, &B::TimerFormOpen, {"UnloadBlockDialog timer_form", "ShowBlockDialog timer_form modeless"}},
        {84, nullptr, {"ShowBlockDialog timer_form modeless"}},
        {67,
         &B::CounterFormOpen,
         {"UnloadBlockDialog counter_form", "ShowBlockDialog counter_form modeless"}},
        {65, &B::AnalogFormOpen, {"UnloadBlockDialog analog_form", "ShowBlockDialog analog_form modeless"}},
        {146,
         &B::TimeSwitchFormOpen,
         {"UnloadBlockDialog frmTimeswitchBlock", "ShowBlockDialog frmTimeswitchBlock modeless"}},
        {80,
         &B::CompareFormOpen,
         {"UnloadBlockDialog compare_form", "ShowBlockDialog compare_form modeless"}},
        {88, nullptr, {"ShowBlockDialog run_text_form modeless"}},
        {72, nullptr, {"ShowBlockDialog HourMeterFrm modeless"}},
        {67, &B::TimerFormOpen, {"ShowBlockDialog counter_form modeless"}}, // another window is open
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        SetUp();
        runtime::runState().SimulationRunning = true;
        // Family 1 is the timers, so the timer rows would refill the palette if the modal path
        // were taken.
        model::paletteState().PaletteFamily = 1;
        if (row.openFlag)
            currentBlocks().*row.openFlag = true;
        putContact(0, 0, row.code, 210);
        cursorOnContact(0, 0);
        // Planted before the call, because the fake runs whileDialogOpen for modal windows only.
        leaveAStaleFinding();

        editor::ShowElementProperties();

        EXPECT_EQ(windowsShown(windows), row.calls);
        EXPECT_EQ(windows.entries({"Box", "Filled box"}), std::vector<std::string>{})
            << "no palette refill beside a run";
        expectClosingSteps(windows);
    }
}

} // namespace
