/*
 * Checks how the ladder grid is searched for the function blocks it refers to, and how old element
 * numbers in it are rewritten. Each test puts the shared program at rest, writes a few cells, runs
 * one model call and reads the answer or the changed tables. Since the calls work on that shared
 * program, cells and flags must be written after the reset and before the call. Operands are 210
 * plus a number counted from 0, or 49 plus it in the older numbering.
 */
#include "model/block_usage.h"
#include "model/program_model.h"
#include "support/shared_state.h"

#include <gtest/gtest.h>

namespace {

using model::program;

class BlockUsage : public testing::Test {
  protected:
    // A table's rows call SetUp again, so each row starts from the shared state at rest as a test does.
    void SetUp() override {
        testsupport::ResetSharedState();
        // 128 stands for an empty cell throughout these tests; the fill follows the reset so that
        // the reset cannot undo it.
        program().LadderGrid.fill(128);
    }
    static void contact(int line, int k, int16_t code, int16_t operand) {
        program().LadderGrid[line * 12 + 3 * k] = code;
        program().LadderGrid[line * 12 + 3 * k + 1] = operand;
    }
    static void coil(int line, int16_t function, int16_t code, int16_t operand) {
        program().LadderGrid[line * 12 + 9] = function;
        program().LadderGrid[line * 12 + 10] = code;
        program().LadderGrid[line * 12 + 11] = operand;
    }
    // Looks at bit 0 only, because the other bits of a block's first byte hold settings of their
    // own.
    static bool used(const auto& table, int n) { return table[n][0] & 1; }
};

TEST_F(BlockUsage, EmptyGridClearsEveryUsedBitButKeepsTheOtherFlags) {
    auto& p = program();
    // Only bit 0 may go: 0xFF becomes 0xFE, 129 becomes 128 and 3 becomes 2.
    p.TimerParams[3][0] = 0xFF;
    p.CompareParams[0][0] = 129;
    p.TimeSwitchParams[15][0] = 3;
    p.TextMessageFlags.fill(1);
    model::MarkUsedBlocks();
    EXPECT_EQ(p.TimerParams[3][0], 0xFE);
    EXPECT_EQ(p.CompareParams[0][0], 128);
    EXPECT_EQ(p.TimeSwitchParams[15][0], 2);
    EXPECT_EQ(p.TextMessageFlags, (std::array<uint8_t, 16>{}));
}

TEST_F(BlockUsage, MarksEveryBlockFamilyFromContactsAndCoils) {
    auto& p = program();
    contact(0, 0, 65, 210 + 11); // A12
    contact(0, 1, 93, 210 + 2);  // c3
    contact(0, 2, 98, 210 + 3);  // h4
    contact(1, 0, 110, 49 + 5);  // t6, older numbering
    contact(1, 1, 146, 210 + 15);
    contact(1, 2, 156, 210 + 0);
    coil(2, 148, 88, 210 + 9); // X10 only as a coil
    coil(3, 84, 84, 210 + 15); // T16 trigger
    coil(4, 67, 67, 210 + 8);  // C9 count
    coil(5, 69, 72, 210 + 0);  // H1 enable
    model::MarkUsedBlocks();
    EXPECT_TRUE(used(p.AnalogParams, 11));
    EXPECT_TRUE(used(p.CounterParams, 2));
    EXPECT_TRUE(used(p.HourMeterParams, 3));
    EXPECT_TRUE(used(p.TimerParams, 5));
    EXPECT_TRUE(used(p.TimeSwitchParams, 15));
    EXPECT_TRUE(used(p.TimeSwitchParams, 0));
    EXPECT_EQ(p.TextMessageFlags[9], 1);
    EXPECT_TRUE(used(p.TimerParams, 15));
    EXPECT_TRUE(used(p.CounterParams, 8));
    EXPECT_TRUE(used(p.HourMeterParams, 0));
    EXPECT_FALSE(used(p.TimerParams, 0));
    EXPECT_FALSE(used(p.CounterParams, 0));
}

TEST_F(BlockUsage, CompareBlockUsesItsSecondCounterOnlyWhileBit3IsClear) {
    struct Case {
        uint8_t flags;
        bool secondUsed;
    };
    // 0x80 and 0x88 repeat the first two cases with bit 7 set, to show that it has no influence.
    for (const Case c : {Case{0x00, true}, Case{0x08, false}, Case{0x80, true}, Case{0x88, false}}) {
        SetUp();
        auto& p = program();
        contact(7, 1, 106, 210 + 4); // p5
        p.CompareParams[4][0] = c.flags;
        // The low half, 3, and the high half, 10, are counter numbers from 0.
        p.CompareParams[4][6] = 0xA3; // first counter C4, second C11
        model::MarkUsedBlocks();
        EXPECT_TRUE(used(p.CompareParams, 4)) << int(c.flags);
        EXPECT_TRUE(used(p.CounterParams, 3)) << int(c.flags);
        EXPECT_EQ(used(p.CounterParams, 10), c.secondUsed) << int(c.flags);
    }
}

TEST_F(BlockUsage, ANumberOutsideItsTableEndsThePassWhereItStands) {
    auto& p = program();
    contact(0, 0, 84, 210 + 1);  // T2
    contact(0, 1, 84, 210 + 16); // T17 does not exist
    contact(0, 2, 84, 210 + 2);  // T3, after the bad cell
    coil(1, 84, 84, 210 + 4);
    contact(2, 0, 88, 300); // a text message number far out of range
    model::MarkUsedBlocks();
    EXPECT_TRUE(used(p.TimerParams, 1));
    EXPECT_FALSE(used(p.TimerParams, 2));
    EXPECT_FALSE(used(p.TimerParams, 4));
}

TEST_F(BlockUsage, IsElementUsedReadsBothCodesAndBothNumberings) {
    struct Case {
        int16_t code, operand;
        int16_t askCode, askClosed;
        uint8_t number;
        bool expected;
    };
    // In the last row number 79 has the older operand 49 + 79 = 128, the same as an empty cell;
    // the code differs, so it must not match.
    const Case cases[] = {
        {99, 49, 73, 99, 0, true},   {99, 210, 73, 99, 0, true},  {73, 211, 73, 99, 1, true},
        {73, 211, 73, 99, 0, false}, {74, 210, 73, 99, 0, false}, {128, 128, 73, 99, 79, false},
    };
    for (const Case& c : cases) {
        SetUp();
        contact(100, 2, c.code, c.operand);
        EXPECT_EQ(model::IsElementUsed(c.askCode, c.askClosed, c.number), c.expected)
            << c.code << "/" << c.operand << " asked " << c.askCode << " #" << int(c.number);
    }
    SetUp();
    coil(249, 148, 81, 213);
    EXPECT_TRUE(model::IsElementUsed(81, 107, 3));
}

TEST_F(BlockUsage, ConvertOldElementNumbersRewritesOnlyTheTwoOldRanges) {
    struct Case {
        int16_t before, after;
    };
    // 49 to 64 move up by 161 and 10 to 24 by 160. The neighbours 9, 25, 48 and 65 must stay, and
    // so must 210, which is already in the new numbering.
    const Case cases[] = {{49, 210}, {64, 225}, {65, 65},   {48, 48},   {10, 170}, {24, 184},
                          {25, 25},  {9, 9},    {128, 128}, {133, 133}, {-5, -5},  {210, 210}};
    // Steps of 7 put the twelve cases in twelve different positions within a line, so contact and
    // coil cells are all covered.
    for (int i = 0; i < int(std::size(cases)); ++i)
        program().LadderGrid[i * 7] = cases[i].before;
    model::ConvertOldElementNumbers();
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(program().LadderGrid[i * 7], cases[i].after) << cases[i].before;
}

} // namespace
