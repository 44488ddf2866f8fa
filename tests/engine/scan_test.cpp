// The scan: rung evaluation through groups, the coil rule, relays kept across a restart of RUN, and the
// ladder check that keeps a malformed program from running.
#include "engine_fixture.h"

#include <functional>

namespace enginetest {
namespace {

using ScanTest = EngineTest;

// Scans are counted here, so the input is set directly and pass() is called once at a time.
// Contacts read the outputs as the last scan left them, which delays Q2 by one scan in both
// directions: 0x01, 0x03, then 0x02 and 0x00.
TEST_F(ScanTest, AnInputReachesItsCoilInTheSameScanAndAnOutputContactOneScanLater) {
    Program program;
    program.rung(0, I(1), 0, Q(1)).rung(1, Q(1), 0, Q(2));
    load(program);
    UpdateInputs_Base(0x01);
    pass();
    EXPECT_EQ(outputs(), 0x01) << "Q1 follows I1 at once, Q2 reads Q1 of the previous scan";
    pass();
    EXPECT_EQ(outputs(), 0x03);
    UpdateInputs_Base(0x00);
    pass();
    EXPECT_EQ(outputs(), 0x02);
    pass();
    EXPECT_EQ(outputs(), 0x00);
}

TEST_F(ScanTest, TwoRungsOfOneGroupOrTheirContactsForEveryRungThatTakes) {
    Program program;
    // Rung 1 is just a feeder: I2 in the first column, nothing behind it and no coil.
    program.rung(0, I(1), 0, Q(1)).rung(1, I(2), Empty, Empty, kNoCoil, Empty);
    // Joins the two rungs in column 1: the upper link is open to the left, right and down, the
    // lower one to the left and up.
    program.link(0, 1, 128 | kLinkLeft | kLinkRight | kLinkDown).link(1, 1, 128 | kLinkLeft | kLinkUp);
    // rung() also draws the links of columns 2 and 3. On a rung that ends in column 1 they have to
    // be taken out again.
    program.link(1, 2, kEmptyCell).link(1, 3, kEmptyCell);
    load(program);
    for (uint8_t mask : {0, 1, 2, 3}) {
        inputs(mask);
        EXPECT_EQ(q(1), mask != 0) << "inputs " << int(mask);
    }
}

// The shapes a group takes in each connection column, with the outputs for every combination of I1..I3.
struct GroupShape {
    // `draw` builds the ladder and `outputs` states in plain logic what it must compute, so a new
    // shape needs no table of results.
    const char* name;
    std::function<void(Program&)> draw;
    std::function<uint8_t(bool i1, bool i2, bool i3)> outputs; // Q1 in bit 0, Q2 in bit 1
};

// Top row of a group: takes current from its left, passes it to its right and joins the row below.
constexpr uint8_t kFeedsTakesOn = 128 | kLinkLeft | kLinkRight | kLinkDown;
// A lower row that feeds the group but takes nothing from it. Adding kLinkDown makes it a middle
// row, with the group going on below.
constexpr uint8_t kFeedsFromAbove = 128 | kLinkUp | kLinkLeft;

// What differs between the shapes is the column of the join, the number of feeders and who takes.
// The last one has a group end above a rung that must stay separate.
const GroupShape kGroupShapes[] = {
    {"three rungs feed one group in column 1",
     [](Program& p) {
         p.rung(0, I(1), 0, Q(1)).link(0, 1, kFeedsTakesOn);
         p.rung(1, I(2), Empty, Empty, kNoCoil, Empty).link(1, 1, kFeedsFromAbove | kLinkDown);
         p.rung(2, I(3), Empty, Empty, kNoCoil, Empty).link(2, 1, kFeedsFromAbove);
         for (int r : {1, 2})
             p.link(r, 2, kEmptyCell).link(r, 3, kEmptyCell);
     },
     [](bool i1, bool i2, bool i3) { return uint8_t(i1 || i2 || i3); }},
    {"a series pair and a single contact joined in column 2",
     [](Program& p) {
         // Here the join sits behind the second contact, so I1 and I2 are in series before I3
         // joins them.
         p.rung(0, I(1), I(2), Wire, 0, Q(1)).link(0, 2, kFeedsTakesOn);
         p.rung(1, I(3), Wire, Empty, kNoCoil, Empty).link(1, 2, kFeedsFromAbove).link(1, 3, kEmptyCell);
     },
     [](bool i1, bool i2, bool i3) { return uint8_t((i1 && i2) || i3); }},
    {"one group taken by two rungs, each through its own contact",
     [](Program& p) {
         p.rung(0, I(1), 0, Q(1)).link(0, 1, kFeedsTakesOn);
         // Takes without feeding: the link has Up and Right but no Left. With I1 and I2 on both
         // outputs follow, giving 3; I2 alone gives 0.
         p.rung(1, Empty, I(2), Wire, 0, Q(2)).link(1, 1, 128 | kLinkUp | kLinkRight);
     },
     [](bool i1, bool i2, bool) { return uint8_t(i1 | ((i1 && i2) << 1)); }},
    {"two groups one above the other stay apart",
     [](Program& p) {
         p.rung(0, I(1), 0, Q(1)).link(0, 1, kFeedsTakesOn);
         // Without kLinkDown the group ends here, so I3 on the next rung drives Q2 alone.
         p.rung(1, I(2), Empty, Empty, kNoCoil, Empty).link(1, 1, kFeedsFromAbove);
         p.link(1, 2, kEmptyCell).link(1, 3, kEmptyCell);
         p.rung(2, I(3), 0, Q(2));
     },
     [](bool i1, bool i2, bool i3) { return uint8_t((i1 || i2) | (i3 << 1)); }},
};

TEST_F(ScanTest, EveryGroupShapeOrsItsFeedersForEveryRungThatTakes) {
    for (const GroupShape& shape : kGroupShapes) {
        SCOPED_TRACE(shape.name);
        Program program;
        shape.draw(program);
        load(program);
        // A refused program keeps its outputs at 0, which would otherwise look like a wrong result
        // of the group.
        ASSERT_TRUE(::Run.runFlags & kRunBit) << "the ladder check refused the shape";
        // The bits of mask are I1, I2 and I3, so 0 to 7 covers every combination.
        for (uint8_t mask = 0; mask < 8; ++mask) {
            inputs(mask);
            EXPECT_EQ(outputs() & 3, shape.outputs(mask & 1, mask & 2, mask & 4)) << "inputs " << int(mask);
        }
        // The next shape is loaded into the same fixture, so this round's timer is ended first.
        SIMBRIX_NAME(EndDLLTimer)();
    }
}

TEST_F(ScanTest, SeriesContactsAndAnInvertedInput) {
    Program program;
    // Two contacts in series, I1 and not I2, so of the four input combinations just 1 turns Q1 on.
    program.rung(0, I(1), NotI(2), Wire, 0, Q(1));
    load(program);
    struct Row {
        uint8_t inputs;
        bool q1;
    } rows[] = {{0, false}, {1, true}, {3, false}, {2, false}};
    for (const Row& row : rows) {
        inputs(row.inputs);
        EXPECT_EQ(q(1), row.q1) << "inputs " << int(row.inputs);
    }
}

TEST_F(ScanTest, CoilRuleResetBeatsSetAndToggleActsOnRisingEdgesOnly) {
    Program program;
    // Coil codes: 2 sets, 3 resets and 1 toggles. Set and reset share Q1, so with both inputs on
    // they compete for it.
    program.rung(0, I(1), 2, Q(1)).rung(1, I(2), 3, Q(1)).rung(2, I(3), 1, Q(2));
    load(program);
    // Each row starts from the state the one before it left. The order therefore matters: 0x04
    // comes twice running to show that a lasting true toggles once.
    struct Row {
        uint8_t inputs;
        uint8_t outputs;
        const char* what;
    } rows[] = {
        {0x01, 0x01, "set"},
        {0x00, 0x01, "set holds"},
        {0x03, 0x00, "reset beats set"},
        {0x00, 0x00, "reset holds"},
        {0x04, 0x02, "toggle on the rising edge"},
        {0x04, 0x02, "no change while the rung stays true"},
        {0x00, 0x02, "no change on the falling edge"},
        {0x04, 0x00, "next rising edge toggles back"},
    };
    for (const Row& row : rows) {
        inputs(row.inputs);
        EXPECT_EQ(outputs(), row.outputs) << row.what;
    }
}

TEST_F(ScanTest, RetentiveRelayKeepsItsStateAcrossARestartOfRunAndAPlainOneDoesNot) {
    Program program;
    // Code 5 is the retentive set and code 2 the plain one. I1 sets both relays, and each is made
    // visible on an output of its own.
    program.rung(0, I(1), 5, M(5)).rung(1, I(1), 2, M(6)).rung(2, M(5), 0, Q(1)).rung(3, M(6), 0, Q(2));
    load(program);
    inputs(0x01);
    // The input goes off before the restart, so a relay found on afterwards was kept and not set
    // again.
    inputs(0x00);
    pass();
    ASSERT_EQ(outputs(), 0x03);
    StopRun();
    StartRun();
    pass();
    pass();
    EXPECT_EQ(outputs(), 0x01) << "M5 (retentive set) stays ON, M6 (plain set) returns to OFF";
}

TEST_F(ScanTest, InvertedContactsReadTheOffBitAndHourMetersSwapTheRule) {
    ::Run.state[0] = kOff;
    ::Run.state[kHourMeterIndex] = kOff;
    // A contact passes when the bit it looks for is set in the state byte: the inverted form looks
    // for kOff, the normal one for the on bit. With kOff stored, the inverted contact therefore
    // gives kOff and the normal one 0.
    EXPECT_EQ(ContactState(1, 1), kOff) << "inverted input, odd code";
    EXPECT_EQ(ContactState(0, 1), 0);
    EXPECT_EQ(ContactState(kCodeHourMeterInverted, 1), kOff) << "inverted hour meter, even code 32";
    EXPECT_EQ(ContactState(kCodeHourMeter, 1), 0);
    // A block number or a code out of range reads as an open contact.
    EXPECT_EQ(ContactState(kCodeHourMeter, 5), 0) << "H5 does not exist";
    EXPECT_EQ(ContactState(200, 1), 0) << "a code past the table";
}

TEST_F(ScanTest, CompactLadderClosesGapsAndCountsTheRungs) {
    Program program;
    // Rungs 0 to 2 and 4 to 6 are left empty on purpose.
    program.rung(3, I(1), 0, Q(1)).rung(7, I(2), 0, Q(2));
    writeImage(program);
    start();
    EXPECT_EQ(::Run.rungCount, 2);
    // The first two bytes of a rung are the code and number of its first contact. After the move,
    // rung 0 begins with code 0 and number 1 for I1, and rung 1 has the number 2 of I2.
    EXPECT_EQ(Memory.program[0], 0);
    EXPECT_EQ(Memory.program[1], 1);
    EXPECT_EQ(Memory.program[kRungBytes + 1], 2);
    EXPECT_EQ(Memory.program[2 * kRungBytes], kEmptyCell);
}

// A ladder and the errors it must give, in the order of the list. No errors means that the check
// accepts it.
struct LadderCase {
    const char* name;
    void (*build)(Program&);
    std::vector<LadderError> errors;
};

void EmptyLadder(Program&) {}
// Rungs 0 to 4 are correct, so the error has to name rung 5 and not simply the first one.
void UpAloneOnRung5(Program& p) {
    for (int r = 0; r <= 5; ++r)
        p.rung(r, I(1), 0, Q(1));
    // Replaces the link of column 2 by one that points up, while nothing in rung 4 points down to
    // it.
    p.link(5, 2, 128 | kLinkUp);
}
// Here the link has a feeder but no way out, so it is reported as an open group, 51, instead of
// 99.
void LeftAloneOnRung5(Program& p) {
    for (int r = 0; r <= 5; ++r)
        p.rung(r, I(1), 0, Q(1));
    p.link(5, 2, 128 | kLinkLeft);
}
// The same fault as in LeftAloneOnRung5, in the first column and on the first rung.
void GroupWithoutTaker(Program& p) {
    p.rung(0, I(1), 0, Q(1)).link(0, 1, 128 | kLinkLeft);
}
// The contact has no link behind it, so its current goes nowhere.
void ContactWithoutLink(Program& p) {
    p.rung(0, I(1), 0, Q(1)).link(0, 1, kEmptyCell);
}
// Rung 0 is correct, so the error must carry rung 1.
void InputNineDoesNotExist(Program& p) {
    p.rung(0, I(1), 0, Q(1)).rung(1, I(9), 0, Q(2));
}
void OutputFiveDoesNotExist(Program& p) {
    p.rung(0, I(1), 0, Q(5));
}
// Coil code 2 is accepted on outputs and relays, but a timer refuses it.
void TimerHasNoSetCoil(Program& p) {
    p.rung(0, I(1), 2, T(1));
}
void UnknownElementCode(Program& p) {
    p.rung(0, {77, 1}, 0, Q(1));
}
// Also shows that relay number 64 and coil code 6 are accepted.
void GoodProgram(Program& p) {
    p.rung(0, I(1), 0, Q(1)).rung(1, M(64), 6, M(64));
}

class LadderCheckTest : public EngineTest, public ::testing::WithParamInterface<LadderCase> {};

TEST_P(LadderCheckTest, ListsTheErrorsOfTheLadder) {
    Program program;
    GetParam().build(program);
    // Not set to start in RUN, because the check is called directly below.
    writeImage(program, false);
    start();
    EXPECT_EQ(CheckLadder(), GetParam().errors.empty() ? 0 : 1);
    // Must be an ASSERT: the loop reads the list by the expected number of entries.
    ASSERT_EQ(::Run.errorCount, GetParam().errors.size());
    for (size_t e = 0; e < GetParam().errors.size(); ++e) {
        EXPECT_EQ(::Run.errors[e].code, GetParam().errors[e].code) << "entry " << e;
        EXPECT_EQ(::Run.errors[e].rung, GetParam().errors[e].rung) << "entry " << e;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LadderCheckTest,
    ::testing::Values(LadderCase{"empty", EmptyLadder, {{50, 0}}},
                      LadderCase{"up_alone", UpAloneOnRung5, {{99, 5}}},
                      LadderCase{"left_alone_leaves_the_group_open", LeftAloneOnRung5, {{51, 5}}},
                      LadderCase{"open_group", GroupWithoutTaker, {{51, 0}}},
                      LadderCase{"no_link", ContactWithoutLink, {{99, 0}}},
                      LadderCase{"input_9", InputNineDoesNotExist, {{99, 1}}},
                      LadderCase{"output_5", OutputFiveDoesNotExist, {{99, 0}}},
                      LadderCase{"timer_set", TimerHasNoSetCoil, {{99, 0}}},
                      LadderCase{"code_77", UnknownElementCode, {{99, 0}}},
                      LadderCase{"good", GoodProgram, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScanTest, AProgramWithErrorsDoesNotRunAndTheLedModelShowsTheErrorState) {
    Program program;
    program.rung(0, I(9), 0, Q(1));
    writeImage(program, false);
    // I9 does not exist, so the program fails the check, and the start key sent next must not make
    // it run.
    start(3);
    ResetNewKeyCode(9);
    EXPECT_EQ(pass(), 1) << "LED model: error state";
    // Turns on every input, so an output would show if any rung were still evaluated.
    UpdateInputs_Base(0xFF);
    pass();
    EXPECT_EQ(outputs(), 0);
    EXPECT_FALSE(::Run.runFlags & kRunBit);
}

TEST_F(ScanTest, LedModelStartKeyStartsAndStopsTheProgram) {
    Program program;
    program.rung(0, I(1), 0, Q(1));
    writeImage(program, false);
    start(2);
    UpdateInputs_Base(0x01);
    pass();
    EXPECT_EQ(outputs(), 0) << "stopped";
    // The kind of press comes with the release: 9 is a short press and 11 a long one.
    ResetNewKeyCode(9);
    pass();
    pass();
    EXPECT_EQ(outputs(), 1) << "running after a short press";
    ResetNewKeyCode(10);
    pass();
    EXPECT_FALSE(::Run.runFlags & kRunBit) << "any press while running stops";
    // The program was stopped just before; the long press is read in that state.
    ResetNewKeyCode(11);
    EXPECT_EQ(pass(), 1) << "a long press while stopped asks for the error state";
}

TEST_F(ScanTest, FlagUsedBlocksMarksOnlyWhatTheRungsUse) {
    Program program;
    // Each rung is a different case: a timer contact before a plain coil, one before a set coil, a
    // comparison, and a counter used as a coil.
    program.rung(0, T(2), 0, Q(1)).rung(1, T(3), 2, Q(2)).rung(2, P(1), 0, Q(3)).rung(3, I(1), 0, C(4));
    // P1 compares counters 5 and 6, which no rung names. They have to be marked through P1, in
    // records 4 and 5.
    program.compare(1, 0, 5, 6);
    writeImage(program, false);
    start();
    ASSERT_EQ(CheckLadder(), 0);
    // Bit 0 of the first record byte is the mark.
    EXPECT_TRUE(TimerRecord(1)[0] & 1) << "T2 in a rung with a plain coil";
    EXPECT_FALSE(TimerRecord(2)[0] & 1) << "T3 in a rung with a set coil";
    EXPECT_TRUE(CompareRecord(0)[0] & 1);
    EXPECT_TRUE(CounterRecord(4)[0] & 1) << "first counter of P1";
    EXPECT_TRUE(CounterRecord(5)[0] & 1) << "second counter of P1";
    EXPECT_TRUE(CounterRecord(3)[0] & 1) << "C4 coil";
    EXPECT_FALSE(::Run.noBlocksUsed);
}

} // namespace
} // namespace enginetest

namespace enginetest {
namespace {

TEST_F(ScanTest, InZKeyModeAHeldArrowKeyIsItsZKeyUntilReleased) {
    Program program;
    // Z1 drives Q1, bit 0, and Z4 drives Q4, bit 3, so the two keys give 0x01 and 0x08.
    program.rung(0, {kCodeZKey, 1}, 0, Q(1)).rung(1, {kCodeZKey, 4}, 0, Q(4));
    load(program, 1);
    // Key code 4 is Insert. It is pressed and released with a pass after each, so that both are
    // seen.
    SetNewKeyCode(4);
    pass();
    ResetNewKeyCode(4);
    pass();
    ASSERT_TRUE(::Run.zKeyMode) << "Insert on the run display hands the arrows to Z1..Z4";
    // SetNewKeyCode is a press and ResetNewKeyCode a release. The rows follow on from each other:
    // key 6 goes down and up while Up is still held, and Z4 must survive both.
    struct Row {
        void (*key)(uint8_t);
        uint8_t code;
        uint8_t outputs;
        const char* what;
    } rows[] = {
        {SetNewKeyCode, 5, 0x01, "Left held is Z1"},
        {ResetNewKeyCode, 5, 0x00, "released"},
        {SetNewKeyCode, 2, 0x08, "Up held is Z4"},
        {SetNewKeyCode, 6, 0x08, "another key keeps the Z keys"},
        {ResetNewKeyCode, 6, 0x08, "and so does its release"},
        {SetNewKeyCode, 2, 0x08, "Up again"},
        {ResetNewKeyCode, 2, 0x00, "Up released"},
    };
    for (const Row& row : rows) {
        row.key(row.code);
        pass();
        pass();
        EXPECT_EQ(outputs(), row.outputs) << row.what;
    }
    EXPECT_EQ(::Run.countdown[kZKeyHold], 10);
    ::Run.zKeyMode = false;
    // The same Left key that gave 0x01 above, now with the mode off.
    SetNewKeyCode(5);
    pass();
    pass();
    EXPECT_EQ(outputs(), 0x00) << "without Z-key mode the arrows are no inputs";
}

TEST_F(ScanTest, RetentiveRelaysNeedOneBitEachAndTheLadderReadsOutsideAsFiller) {
    Program program;
    // 4 + m % 3 runs through 5, 6 and 4, so the nine relays use each of the three retentive coil
    // codes.
    for (int m = 1; m <= 9; ++m)
        program.rung(m - 1, I(1), uint8_t(4 + m % 3), M(uint8_t(m)));
    // M10 has a plain coil. M11 has a retentive coil first and a plain one after it, and the later
    // one decides.
    program.rung(9, I(1), 0, M(10)).rung(10, I(1), 4, M(11)).rung(11, I(1), 0, M(11));
    writeImage(program, false);
    start();
    // Nine relays need nine bits, which take two bytes; eight would still fit in one.
    EXPECT_EQ(RetentiveRelayBytes(), 2) << "M1..M9 retentive; M11's last coil is plain";
    EXPECT_EQ(ReadProgramByte(0), 0);
    // The ladder ends at offset 2999. That cell is empty here, while an offset on either side of
    // the ladder reads as 127.
    EXPECT_EQ(ReadProgramByte(2999), kEmptyCell);
    EXPECT_EQ(ReadProgramByte(3000), 127);
    EXPECT_EQ(ReadProgramByte(-1), 127);
}

} // namespace
} // namespace enginetest
