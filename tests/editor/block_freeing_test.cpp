/*
 * Puts an element into the ladder grid, sets the cursor on it, calls editor::FreeBlockOfElement
 * and checks what became of that element's block: its settings, its run-time values, its comment
 * and the palette boxes. The element under the cursor is still in the grid during the call, so a
 * block counts as free when no other cell pair names it. The tests share the global program, run
 * state and editor state with the fixture, whose windows object logs palette writes. The
 * table-driven tests therefore call SetUp again for each row before they fill anything.
 */
#include "editor/block_freeing.h"
#include "support/program_compare.h"

#include "grid_fixture.h"

#include <gtest/gtest.h>

namespace {

using model::program;
using model::ProgramData;

using BlockFreeing = gridtest::GridEditing;

// Every table and comment holds something, so that a reset of the wrong block or family shows.
void fillEverything() {
    ProgramData& p = program();
    // 0x55 differs from the empty values the rows below expect (0, 1, 9 and 128), so a cell that
    // was reset cannot pass for one left alone, nor the reverse.
    testsupport::fillEveryField(p, 0x55);
    p.TextMessageFlags.fill(1);
    for (auto array : model::commentArraysInFileOrder(p.Comments))
        for (QString& comment : array)
            comment = QStringLiteral("kept");
    // Counters and hour meters also keep values outside the program. The 7 differs from the 0 a
    // freed block gets, so both a missed reset and one that hits a neighbour show.
    runtime::RunState& run = runtime::runState();
    run.CounterValue.fill(7);
    run.CounterPulses.fill(7);
    run.CounterPreset.fill(7);
    for (auto* values :
         {&run.HourMeterPreset, &run.HourMeterMaintenanceSeconds, &run.HourMeterMaintenanceBase,
          &run.HourMeterOperateSeconds, &run.HourMeterOperateBase})
        values->fill(7);
    run.HourMeterPhase.fill(7);
}

// Each row edits a copy of the state taken before the call into the state expected after it.
// Whatever the row does not mention must come out unchanged, which is how a reset of a
// neighbouring block or of another family is caught.
TEST_F(BlockFreeing, TheLastUseOfABlockResetsExactlyThatBlockToItsEmptyValues) {
    struct Row {
        const char* name;
        // The code selects the family and the contact form, and block is the zero-based index into
        // that family's tables. The grid's operand cell holds 210 plus that index: T3 is code 84
        // with block 2, stored as 84 and 212.
        int16_t code;
        int16_t block;
        std::function<void(ProgramData&, runtime::RunState&)> expect;
    };
    const Row rows[] = {
        {"timer T3", 84, 2,
         [](ProgramData& p, runtime::RunState&) {
             p.TimerParams[2].fill(0);
             p.Comments.TimerComments[2].clear();
         }},
        {"normally-closed timer t16", 110, 15,
         [](ProgramData& p, runtime::RunState&) {
             p.TimerParams[15].fill(0);
             p.Comments.TimerComments[15].clear();
         }},
        {"counter C6", 67, 5,
         [](ProgramData& p, runtime::RunState& run) {
             // An empty counter is not all zeros: elements 10 and 15 hold 1. Clearing this table
             // with fill(0), as for timers, would fail here.
             p.CounterParams[5] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
             run.CounterValue[5] = run.CounterPulses[5] = run.CounterPreset[5] = 0;
             p.Comments.CounterComments[5].clear();
         }},
        {"analog block a12", 91, 11,
         [](ProgramData& p, runtime::RunState&) {
             // The 128 at index 3 belongs to the empty state of an analog block; a compare block
             // has its 128 at index 0 instead.
             p.AnalogParams[11] = {0, 0, 0, 128, 0, 0};
             p.Comments.AnalogComments[11].clear();
         }},
        {"time switch 16, normally closed", 156, 15,
         [](ProgramData& p, runtime::RunState&) {
             p.TimeSwitchParams[15].fill(0);
             p.Comments.TimeSwitchComments[15].clear();
         }},
        {"text message X1", 88, 0,
         [](ProgramData& p, runtime::RunState&) {
             p.TextMessageData[0].fill(0);
             // A text message keeps its flag in a table apart from its data, so freeing it has to
             // clear both as well as the comment.
             p.TextMessageFlags[0] = 0;
             p.Comments.TextComments[0].clear();
         }},
        {"compare block p4", 106, 3,
         [](ProgramData& p, runtime::RunState&) {
             p.CompareParams[3] = {128, 0, 0, 0, 0, 0, 0};
             p.Comments.CompareComments[3].clear();
         }},
        {"hour meter H4", 72, 3,
         [](ProgramData& p, runtime::RunState& run) {
             // An empty hour meter holds five nines after its first element, while its run-time
             // values below go to zero.
             p.HourMeterParams[3] = {0, 9, 9, 9, 9, 9};
             run.HourMeterPreset[3] = run.HourMeterMaintenanceSeconds[3] = run.HourMeterMaintenanceBase[3] =
                 0;
             run.HourMeterOperateSeconds[3] = run.HourMeterOperateBase[3] = 0;
             run.HourMeterPhase[3] = 0;
             p.Comments.HourMeterComments[3].clear();
         }},
        {"input I8", 73, 7, [](ProgramData& p, runtime::RunState&) { p.Comments.InputCommentsI[7].clear(); }},
        {"input j1", 100, 0,
         [](ProgramData& p, runtime::RunState&) { p.Comments.InputCommentsJ[0].clear(); }},
        {"input K2", 75, 1, [](ProgramData& p, runtime::RunState&) { p.Comments.InputCommentsK[1].clear(); }},
        {"input l3", 102, 2,
         [](ProgramData& p, runtime::RunState&) { p.Comments.InputCommentsL[2].clear(); }},
        {"output Q4", 81, 3,
         [](ProgramData& p, runtime::RunState&) { p.Comments.OutputCommentsQ[3].clear(); }},
        {"output u1", 111, 0,
         [](ProgramData& p, runtime::RunState&) { p.Comments.OutputCommentsU[0].clear(); }},
        {"output V2", 86, 1,
         [](ProgramData& p, runtime::RunState&) { p.Comments.OutputCommentsV[1].clear(); }},
        {"output w3", 113, 2,
         [](ProgramData& p, runtime::RunState&) { p.Comments.OutputCommentsW[2].clear(); }},
        {"auxiliary relay m64", 103, 63,
         [](ProgramData& p, runtime::RunState&) { p.Comments.AuxRelayComments[63].clear(); }},
        {"Z key Z4", 90, 3, [](ProgramData& p, runtime::RunState&) { p.Comments.ZKeyComments[3].clear(); }},
        {"a code of no family", 66, 2, [](ProgramData&, runtime::RunState&) {}},
        {"a joining link", 133, 133 - 210, [](ProgramData&, runtime::RunState&) {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The framework runs SetUp once per test, not once per row. Without this call, a contact
        // placed by an earlier row would still be in the grid and could count as another use of a
        // block.
        SetUp();
        fillEverything();
        // For the joining link the sum is 210 + (133 - 210) = 133, so both cells of the pair hold
        // 133 and no block number can be read from them.
        putContact(4, 2, row.code, int16_t(210 + row.block));
        cursorOnContact(4, 2);
        // The copies are taken after the contact is placed and before the call, so the expected
        // program already contains the contact.
        ProgramData expected = program();
        runtime::RunState expectedRun = runtime::runState();
        row.expect(expected, expectedRun);

        editor::FreeBlockOfElement();

        EXPECT_TRUE(program() == expected);
        gridtest::expectSameContent(program(), expected);
        EXPECT_EQ(program().TextMessageFlags, expected.TextMessageFlags);
        const runtime::RunState& run = runtime::runState();
        EXPECT_EQ(run.CounterValue, expectedRun.CounterValue);
        EXPECT_EQ(run.CounterPulses, expectedRun.CounterPulses);
        EXPECT_EQ(run.CounterPreset, expectedRun.CounterPreset);
        EXPECT_EQ(run.HourMeterPreset, expectedRun.HourMeterPreset);
        EXPECT_EQ(run.HourMeterMaintenanceSeconds, expectedRun.HourMeterMaintenanceSeconds);
        EXPECT_EQ(run.HourMeterMaintenanceBase, expectedRun.HourMeterMaintenanceBase);
        EXPECT_EQ(run.HourMeterOperateSeconds, expectedRun.HourMeterOperateSeconds);
        EXPECT_EQ(run.HourMeterOperateBase, expectedRun.HourMeterOperateBase);
        EXPECT_EQ(run.HourMeterPhase, expectedRun.HourMeterPhase);
    }
}

// Both forms of an element name one block, in any contact position and in the coil; the coil-function
// column and the operand columns are never uses.
TEST_F(BlockFreeing, AnyOtherContactOrCoilOfTheBlockKeepsIt) {
    struct Row {
        const char* name;
        int16_t cursorCode;
        // A grid index is line * 12 + column, both zero-based. Column 9 holds the coil function,
        // and columns 10 and 11 the coil's code and operand.
        std::vector<std::pair<int, int16_t>> elsewhere; // grid index, value
        bool kept;
    };
    // For example, 249 * 12 + 10 = 2998 and 2999 hold a T3 coil, which keeps the block. The same
    // pair at 5 * 12 + 9 = 69 and 70 starts one column early, so it is no use. Operand 213 names
    // T4, and code 67 with 212 names C3, so neither keeps T3.
    const Row rows[] = {
        {"t3 with a T3 contact elsewhere", 110, {{100 * 12 + 6, 84}, {100 * 12 + 7, 212}}, true},
        {"T3 with a t3 contact elsewhere", 84, {{0, 110}, {1, 212}}, true},
        {"T3 with a T3 coil elsewhere", 84, {{249 * 12 + 10, 84}, {249 * 12 + 11, 212}}, true},
        {"T3 with T4 elsewhere", 84, {{0, 84}, {1, 213}}, false},
        {"T3 with C3 elsewhere", 84, {{0, 67}, {1, 212}}, false},
        {"T3 with 84, 212 in the coil-function column", 84, {{5 * 12 + 9, 84}, {5 * 12 + 10, 212}}, false},
        {"T3 with 84, 212 starting in an operand column", 84, {{5 * 12 + 1, 84}, {5 * 12 + 2, 212}}, false},
        {"time switch 3 with its other form elsewhere", 146, {{0, 156}, {1, 212}}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        // Timer 3 and time switch 3 share the index 2 and the operand 212, so this one set-up
        // serves the rows of both families.
        program().TimerParams[2].fill(4);
        program().TimeSwitchParams[2].fill(4);
        program().Comments.TimerComments[2] = QStringLiteral("pump delay");
        putContact(2, 1, row.cursorCode, 212);
        for (const auto& [index, value] : row.elsewhere)
            program().LadderGrid[index] = value;
        cursorOnContact(2, 1);

        editor::FreeBlockOfElement();

        // True only if settings and comment both survived, so a row that expects the block to be
        // kept fails when either one was cleared.
        const bool timerKept =
            program().TimerParams[2][0] == 4 && !program().Comments.TimerComments[2].isEmpty();
        const bool switchKept = program().TimeSwitchParams[2][0] == 4;
        // 146 is the only time-switch code a row puts under the cursor; the other rows are judged
        // by the timer.
        EXPECT_EQ(row.cursorCode == 146 ? switchKept : timerKept, row.kept);
    }
}

// Whatever family was freed, the palette shows its own family's comments again.
TEST_F(BlockFreeing, ThePaletteShowsTheCommentsOfItsFamilyAgain) {
    struct Row {
        const char* name;
        QString key;
        int page; // Form2.VScroll1.Value
        std::vector<std::string> boxes;
    };
    // Builds the expected log entries: the box number counts from 0 and the element number from
    // first, so boxes("M", 33, 16) runs from "Box 0 M33" to "Box 15 M48".
    auto boxes = [](const char* prefix, int first, int count) {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i)
            out.push_back("Box " + std::to_string(i) + " " + prefix + std::to_string(first + i));
        return out;
    };
    std::vector<std::string> timers = boxes("T", 1, 16);
    timers[2] = "Box 2 "; // T3's comment has just been freed
    // The key is an element code in three digits. A page holds 16 boxes, so page 2 of the relays
    // starts at 2 * 16 + 1 = 33. Page 4 would start at M65, past the last relay M64, and the boxes
    // show the first page instead. Without a known family, no box is written.
    const Row rows[] = {
        {"timers", QStringLiteral("084"), 0, timers},
        {"auxiliary relays, page 2", QStringLiteral("077"), 2, boxes("M", 33, 16)},
        {"auxiliary relays, a page the bar cannot show", QStringLiteral("077"), 4, boxes("M", 1, 16)},
        {"analog blocks", QStringLiteral("065"), 0, boxes("A", 1, 12)},
        {"inputs K", QStringLiteral("075"), 0, boxes("K", 1, 8)},
        {"outputs W", QStringLiteral("087"), 0, boxes("W", 1, 4)},
        {"hour meters", QStringLiteral("072"), 0, boxes("H", 1, 4)},
        {"no family", QString(), 0, {}},
        {"a key of no family", QStringLiteral("999"), 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        model::ElementComments& c = program().Comments;
        auto name = [](auto& array, const char* letter) {
            for (size_t i = 0; i < array.size(); ++i)
                array[i] = QStringLiteral("%1%2").arg(QLatin1String(letter)).arg(i + 1);
        };
        name(c.TimerComments, "T");
        name(c.AuxRelayComments, "M");
        name(c.AnalogComments, "A");
        name(c.InputCommentsK, "K");
        name(c.OutputCommentsW, "W");
        name(c.HourMeterComments, "H");
        windows.paletteKey = row.key;
        windows.paletteScroll = row.page;
        // Every row frees T3, here through a coil instead of a contact, whichever family the
        // palette shows. Only the timer row can therefore show an emptied box.
        putCoil(7, 84, 84, 212);
        cursorOnCoil(7);

        editor::FreeBlockOfElement();

        EXPECT_EQ(windows.entries({"Box", "Filled box"}), row.boxes);
    }
}

// The T3 and t3 contacts use the same block, so each keeps it for the other. The empty log shows
// that the palette is not refilled either.
TEST_F(BlockFreeing, NoResetAndNoPaletteRefillWhileTheBlockIsUsedOrItsNumberIsBad) {
    windows.paletteKey = QStringLiteral("084");
    putContact(2, 0, 84, 212);
    putContact(3, 0, 110, 212);
    cursorOnContact(2, 0);
    editor::FreeBlockOfElement();
    EXPECT_EQ(windows.log, std::vector<std::string>{});

    // Operand 260 gives index 260 - 210 = 50, beyond the 16 timers. The cursor still stands on
    // this contact, so the call meets the bad number, reports it in one message box and leaves the
    // palette alone.
    putContact(2, 0, 84, 260);
    testsupport::ScriptedBoxes boxes;
    // The answer must be scripted before the call, because the message box opens during it.
    boxes.answer(platform::vbOK);
    editor::FreeBlockOfElement();
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{QStringLiteral("Subscript out of range")});
    EXPECT_EQ(windows.log, std::vector<std::string>{});
}

// The flag is set beforehand and must still be set afterwards, so a refill that cleared it on
// finishing would fail. The four logged entries, one for each hour meter, prove that the refill
// did run.
TEST_F(BlockFreeing, TheRefillLeavesFillingTextBoxesAsItWas) {
    windows.paletteKey = QStringLiteral("072");
    putContact(2, 0, 72, 210);
    cursorOnContact(2, 0);
    editor::editorState().FillingTextBoxes = true;

    editor::FreeBlockOfElement();

    EXPECT_EQ(windows.entries({"Filled box"}).size(), 4u);
    EXPECT_TRUE(editor::editorState().FillingTextBoxes);
}

} // namespace
