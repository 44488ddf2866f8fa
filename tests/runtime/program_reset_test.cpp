#include "model/block_usage.h"
#include "model/model_ui.h"
#include "model/program_model.h"
#include "runtime/program_reset.h"
#include "runtime/run_state.h"
#include "support/program_compare.h"

#include <gtest/gtest.h>

namespace {

using model::program;

class ProgramReset : public testing::Test {
  protected:
    void SetUp() override { fillEverything(0x5A); }
    void TearDown() override { model::uiHooks() = model::ModelUiHooks{}; }

    // Puts a recognisable value everywhere, so that a field an operation forgets shows up.
    static void fillEverything(uint8_t v) {
        auto& p = program();
        p.LadderGrid.fill(v);
        testsupport::fillEveryField(p, v);
        p.TextMessageFlags.fill(1);
        for (auto array : model::commentArraysInFileOrder(p.Comments))
            for (auto& s : array)
                s = QStringLiteral("c");
        p.LineComments.fill(QStringLiteral("line"));
        p.ProjectInfo.fill(QStringLiteral("info"));
        p.ControllerModel = 3;
        p.ExpansionPresent = {1, 1, 1};
        p.ProgramFileName = QStringLiteral("x.h53");
        p.ProgramFilePath = QStringLiteral("/tmp/x.h53");
        runtime::runState().CounterValue.fill(5);
        runtime::runState().CounterPulses.fill(5);
        runtime::runState().HourMeterPhase.fill(5);
    }
};

bool allCommentsEmpty() {
    for (auto array : model::commentArraysInFileOrder(program().Comments))
        for (auto& s : array)
            if (!s.isEmpty())
                return false;
    for (auto& s : program().LineComments)
        if (!s.isEmpty())
            return false;
    for (auto& s : program().ProjectInfo)
        if (!s.isEmpty())
            return false;
    return true;
}

TEST_F(ProgramReset, ClearProgramWritesItsEmptyValuesAndKeepsModelAndName) {
    int paletteCleared = 0, scrollReset = 0;
    model::uiHooks().clearPaletteComments = [&] { ++paletteCleared; };
    model::uiHooks().resetLadderScroll = [&] { ++scrollReset; };
    runtime::ClearProgram();
    const auto& p = program();
    for (int16_t cell : p.LadderGrid)
        ASSERT_EQ(cell, 128);
    for (const auto& b : p.CounterParams)
        EXPECT_EQ(b, (std::array<uint8_t, 16>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    for (const auto& b : p.AnalogParams)
        EXPECT_EQ(b, (std::array<uint8_t, 6>{0, 0, 0, 128, 0, 0}));
    for (const auto& b : p.CompareParams)
        EXPECT_EQ(b, (std::array<uint8_t, 7>{128, 0, 0, 0, 0, 0, 0}));
    for (const auto& b : p.HourMeterParams)
        EXPECT_EQ(b, (std::array<uint8_t, 6>{0, 9, 9, 9, 9, 9}));
    for (const auto& b : p.AnalogScalingParams)
        EXPECT_EQ(b, (std::array<uint8_t, 13>{0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    for (const auto& b : p.TextMessageData)
        EXPECT_EQ(b, (std::array<uint8_t, 36>{}));
    EXPECT_EQ(p.TextMessageFlags, (std::array<uint8_t, 16>{}));
    EXPECT_TRUE(allCommentsEmpty());
    EXPECT_EQ(p.ControllerModel, 3);
    EXPECT_EQ(p.ExpansionPresent, (std::array<int16_t, 3>{1, 1, 1}));
    EXPECT_EQ(p.ProgramFileName, "x.h53");
    EXPECT_EQ(p.ProgramFilePath, "/tmp/x.h53");
    const auto& run = runtime::runState();
    EXPECT_EQ(run.ElementState[312], 0);
    EXPECT_EQ(run.ElementState[375], 0);
    EXPECT_EQ(run.ElementState[376], 1);
    EXPECT_EQ(run.ElementState[439], 1);
    EXPECT_EQ(run.ElementState[440], 0);
    EXPECT_EQ(run.CounterPulses[7], 0);
    EXPECT_EQ(run.HourMeterPhase[3], 0);
    EXPECT_EQ(paletteCleared, 1);
    EXPECT_EQ(scrollReset, 1);
}

TEST_F(ProgramReset, InitProgramDataMakesAnUntitledProgramWithItsOwnEmptyValues) {
    int applied = 0;
    model::uiHooks().applyModelToUI = [&] { ++applied; };
    runtime::InitProgramData();
    const auto& p = program();
    EXPECT_EQ(p.ControllerModel, 0);
    EXPECT_EQ(p.ExpansionPresent, (std::array<int16_t, 3>{}));
    EXPECT_EQ(p.ProgramFileName, "Untitled.h53");
    EXPECT_TRUE(p.ProgramFilePath.isEmpty());
    for (const auto& b : p.CounterParams)
        EXPECT_EQ(b, (std::array<uint8_t, 16>{}));
    for (const auto& b : p.AnalogParams)
        EXPECT_EQ(b, (std::array<uint8_t, 6>{0, 0, 128, 128, 0, 0}));
    for (const auto& b : p.CompareParams)
        EXPECT_EQ(b, (std::array<uint8_t, 7>{128, 0, 0, 0, 0, 0, 0}));
    for (const auto& b : p.HourMeterParams)
        EXPECT_EQ(b, (std::array<uint8_t, 6>{}));
    for (const auto& b : p.AnalogScalingParams)
        EXPECT_EQ(b, (std::array<uint8_t, 13>{}));
    // The odd text-message step: X3 and X8 get blanks in their last 19 cells, X9..X16 and the flags stay.
    EXPECT_EQ(p.TextMessageData[0], (std::array<uint8_t, 36>{}));
    EXPECT_EQ(p.TextMessageData[2][16], 0);
    EXPECT_EQ(p.TextMessageData[2][17], ' ');
    EXPECT_EQ(p.TextMessageData[7][35], ' ');
    EXPECT_EQ(p.TextMessageData[8][0], 0x5A);
    EXPECT_EQ(p.TextMessageData[15][35], 0x5A);
    EXPECT_EQ(p.TextMessageFlags[0], 1);
    EXPECT_TRUE(allCommentsEmpty());
    EXPECT_EQ(applied, 2);
}

TEST_F(ProgramReset, ClearUnusedBlocksTrustsTheStoredUsedBits) {
    auto& p = program();
    p.LadderGrid.fill(128);
    p.TimerParams[0][0] = 1;   // used
    p.TimerParams[1][0] = 2;   // locked, not used
    p.CounterParams[0][0] = 3; // used and locked
    p.HourMeterParams[1][0] = 0x5A & ~1;
    p.AnalogParams[4][0] = 1;
    p.Comments.TimerComments[0] = QStringLiteral("kept");
    runtime::ClearUnusedBlocks();
    EXPECT_EQ(p.TimerParams[0][5], 0x5A);
    EXPECT_EQ(p.Comments.TimerComments[0], "kept");
    EXPECT_EQ(p.TimerParams[1], (std::array<uint8_t, 11>{}));
    EXPECT_TRUE(p.Comments.TimerComments[1].isEmpty());
    EXPECT_EQ(p.CounterParams[0][4], 0x5A);
    EXPECT_EQ(p.CounterParams[1], (std::array<uint8_t, 16>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(runtime::runState().CounterValue[1], 0);
    EXPECT_EQ(runtime::runState().CounterPulses[1], 5);
    EXPECT_EQ(p.AnalogParams[4][2], 0x5A);
    EXPECT_EQ(p.AnalogParams[5], (std::array<uint8_t, 6>{0, 0, 128, 128, 0, 0}));
    EXPECT_EQ(p.CompareParams[0], (std::array<uint8_t, 7>{128, 0, 0, 0, 0, 0, 0}));
    // An unused hour meter keeps its flags byte.
    EXPECT_EQ(p.HourMeterParams[1], (std::array<uint8_t, 6>{0x5A & ~1, 9, 9, 9, 9, 9}));
    EXPECT_EQ(p.TimeSwitchParams[3], (std::array<uint8_t, 7>{}));
    EXPECT_TRUE(p.Comments.AuxRelayComments[63].isEmpty());
}

TEST_F(ProgramReset, ClearUnusedBlocksKeepsCommentsOfElementsTheLadderUses) {
    auto& p = program();
    p.LadderGrid.fill(128);
    p.LadderGrid[0] = 99; // normally-closed I1, operand in the older numbering
    p.LadderGrid[1] = 49;
    p.LadderGrid[3] = 77; // M64
    p.LadderGrid[4] = 210 + 63;
    p.LadderGrid[10] = 85; // coil U2
    p.LadderGrid[11] = 211;
    p.LadderGrid[15] = 116; // normally-closed Z4
    p.LadderGrid[16] = 213;
    runtime::ClearUnusedBlocks();
    EXPECT_EQ(p.Comments.InputCommentsI[0], "c");
    EXPECT_TRUE(p.Comments.InputCommentsI[1].isEmpty());
    EXPECT_EQ(p.Comments.AuxRelayComments[63], "c");
    EXPECT_EQ(p.Comments.OutputCommentsU[1], "c");
    EXPECT_TRUE(p.Comments.OutputCommentsU[0].isEmpty());
    EXPECT_EQ(p.Comments.ZKeyComments[3], "c");
    EXPECT_TRUE(p.Comments.InputCommentsL[0].isEmpty());
}

TEST_F(ProgramReset, ClearUnusedTextMessagesEmptiesMessagesWhoseFlagIsClear) {
    auto& p = program();
    p.TextMessageFlags.fill(0);
    p.TextMessageFlags[4] = 1;
    runtime::ClearUnusedTextMessages();
    EXPECT_EQ(p.TextMessageData[4][0], 0x5A);
    EXPECT_EQ(p.Comments.TextComments[4], "c");
    EXPECT_EQ(p.TextMessageData[5], (std::array<uint8_t, 36>{}));
    EXPECT_TRUE(p.Comments.TextComments[5].isEmpty());
}

} // namespace
