// Every field of every block table, at the ends of its byte, comes back from File > Save and File > Open
// as it was saved: the program started from the command line, the values left by an edit, the frame's
// menus. The ladder uses every block, so the open keeps them all.
#include "ladder_window_fixture.h"

#include "editor/after_edit.h"
#include "model/program_file.h"

#include <QAction>

#include <functional>

namespace {

using namespace laddertest;

// A contact for every timer, counter, time switch, analog block, compare block and hour meter, three to a
// line, and a coil for every text message.
model::ProgramData programUsingEveryBlock() {
    model::ProgramData p = testsupport::clearedProgram();
    const std::pair<int16_t, int> contacts[] = {
        {model::kTimerT, model::kTimers},           {model::kCounterC, model::kCounters},
        {model::kTimeSwitch, model::kTimeSwitches}, {model::kAnalogA, model::kAnalogBlocks},
        {model::kCompareP, model::kCompareBlocks},  {model::kHourMeterH, model::kHourMeters},
    };
    int contact = 0;
    for (const auto& [code, blocks] : contacts)
        for (int n = 0; n < blocks; ++n, ++contact) {
            const int cell = (contact / 3) * model::kCellsPerLine + 3 * (contact % 3);
            p.LadderGrid[std::size_t(cell)] = code;
            p.LadderGrid[std::size_t(cell + 1)] = int16_t(model::kOperandBase + n);
        }
    for (int m = 0; m < model::kTextMessages; ++m) {
        auto* coil = &p.LadderGrid[std::size_t(m * model::kCellsPerLine + model::kCoilFunctionCell)];
        coil[0] = model::kCoilStateChange;
        coil[1] = model::kTextMessageX;
        coil[2] = int16_t(model::kOperandBase + m);
    }
    return p;
}

// Runs `each` on the eight tables of the program file, by name, in `p` and beside it the same table in `q`.
template <typename Each> void forEachTable(model::ProgramData& p, model::ProgramData& q, Each each) {
    each("TimeSwitchParams", p.TimeSwitchParams, q.TimeSwitchParams);
    each("TimerParams", p.TimerParams, q.TimerParams);
    each("CounterParams", p.CounterParams, q.CounterParams);
    each("AnalogParams", p.AnalogParams, q.AnalogParams);
    each("CompareParams", p.CompareParams, q.CompareParams);
    each("HourMeterParams", p.HourMeterParams, q.HourMeterParams);
    each("TextMessageData", p.TextMessageData, q.TextMessageData);
    each("AnalogScalingParams", p.AnalogScalingParams, q.AnalogScalingParams);
}

class ProgramRoundTrip : public LadderInFrameTest {
  protected:
    void SetUp() override {
        LadderInFrameTest::SetUp();
        path = programPath("every-block.h53");
        ASSERT_TRUE(model::saveProgramFile(programUsingEveryBlock(), path));
        ASSERT_TRUE(startWith(path));
    }

    // File > Save, File > New, then File > Open of the saved file.
    void saveNewAndOpen() {
        frame().item(QStringLiteral("mnuFileSave"))->trigger();
        ASSERT_FALSE(model::ProgramModified()) << "the save was written";
        frame().item(QStringLiteral("mnuFileNew"))->trigger();
        testsupport::ScriptedFileDialogs dialogs;
        dialogs.choose(path);
        frame().item(QStringLiteral("mnuFileOpen"))->trigger();
        ASSERT_EQ(program().ProgramFilePath, path) << "the file was opened";
    }

    QString path;
};

TEST_F(ProgramRoundTrip, EveryFieldOfEveryBlockTableAtTheEndsOfItsByteSurvivesSaveAndOpen) {
    struct Row {
        const char* name;
        std::function<uint8_t(int block, int field)> value;
    };
    // Fields of one value cannot show a field read into its neighbour; the alternating rows can.
    const Row rows[] = {
        {"every field 0", [](int, int) { return uint8_t(0); }},
        {"every field 255", [](int, int) { return uint8_t(255); }},
        {"255 and 0 by turns", [](int b, int f) { return uint8_t((b + f) % 2 == 0 ? 255 : 0); }},
        {"0 and 255 by turns", [](int b, int f) { return uint8_t((b + f) % 2 == 0 ? 0 : 255); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        forEachTable(program(), program(), [&row](const char*, auto& table, auto&) {
            for (int b = 0; b < int(table.size()); ++b)
                for (int f = 0; f < int(table[b].size()); ++f)
                    table[b][f] = row.value(b, f);
        });
        // As after any edit: the check marks every block the ladder uses.
        model::ProgramModified() = true;
        editor::RefreshAfterEdit();
        model::ProgramData saved = program();

        ASSERT_NO_FATAL_FAILURE(saveNewAndOpen());

        forEachTable(saved, program(), [](const char* name, const auto& table, const auto& opened) {
            for (int b = 0; b < int(table.size()); ++b)
                EXPECT_EQ(opened[b], table[b]) << name << " block " << b;
        });
    }
}

// The flags a compare block can hold from the dialog or from a file: operator codes 0 to 5 and one beyond
// the list, the reference count or a counter as F2, locked or not, with the used and not-used bits. The
// block is in the ladder, so the check after the open sets its used bit and nothing else.
TEST_F(ProgramRoundTrip, CompareFlagsComeBackFromSaveAndOpenWithOnlyTheUsedBitRecomputed) {
    const uint8_t flags[] = {0x08, 0x09, 0x0A, 0x0C, 0x00, 0x18, 0x28,
                             0x38, 0x48, 0x58, 0x80, 0x81, 0x88, 0xFE};
    for (const uint8_t stored : flags) {
        SCOPED_TRACE(int(stored));
        program().CompareParams[0] = {stored, 0, 0, 1, 2, 5, 0x21};
        model::ProgramModified() = true;
        ASSERT_NO_FATAL_FAILURE(saveNewAndOpen());
        EXPECT_EQ(int(program().CompareParams[0][0]), int(stored | model::kBlockUsedBit));
        EXPECT_EQ(program().CompareParams[0][6], 0x21);
    }
}

} // namespace
