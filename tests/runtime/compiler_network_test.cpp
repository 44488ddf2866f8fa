/*
 * Checks the tables that a successful compile produces, entry by entry. A ladder goes through five
 * stages: contacts in position 1 form OR1 groups, an AND1 term joins such a group with the contact
 * in position 2, OR2 groups collect those terms, AND2 terms add position 3, and OR3 groups end at
 * the coils. The source tables then record, for each element a coil can drive, the number of its
 * OR3 group, or 255. The tests draw lines, compile, and compare the shared tables with literal
 * expectations, including the entries that should have stayed untouched.
 */
#include "runtime/compiler.h"

#include "model/app_identity.h"
#include "model/program_model.h"
#include "platform/folders.h"
#include "runtime/source_tables.h"
#include "support/ladder_drawing.h"
#include "support/shared_state.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace drawing;
using runtime::compiledProgram;
using runtime::CompiledProgram;

struct OrGroups {
    std::vector<int16_t> inputCount, outputLine, inputs;
};
struct AndTerms {
    // Two pair entries go with each line entry: the number of the OR group feeding the term, then
    // the slot of the contact it is combined with, or 255 if the position holds only a wire. I2 in
    // position 2 behind group 0 gives 0, 1.
    std::vector<int16_t> line, pairs;
};
struct Network {
    std::vector<std::pair<int16_t, int16_t>> blocks;
    OrGroups or1;
    AndTerms and1;
    OrGroups or2;
    AndTerms and2;
    OrGroups or3;
};

// A table holds what was written and zeros after it, so a stray write shows as well as a missing one.
template <size_t N>
void expectTable(const std::array<int16_t, N>& actual, const std::vector<int16_t>& written,
                 const char* name) {
    // The short literal is padded with zeros to the array's full size. That only matches if
    // nothing from an earlier compile is left in the table, hence the reset before every row.
    std::vector<int16_t> expected = written;
    expected.resize(N, 0);
    EXPECT_EQ(std::vector<int16_t>(actual.begin(), actual.end()), expected) << name;
}

void expectNetwork(const CompiledProgram& c, const Network& n) {
    // A wrong count leaves this helper at once, because the loop below would compare the wrong
    // blocks. The caller still goes on to the source tables.
    ASSERT_EQ(c.ModelBlockCount, int16_t(n.blocks.size()));
    // Only counted blocks are compared, since the start of a block that never closes may be stored
    // behind them.
    for (size_t b = 0; b < n.blocks.size(); ++b) {
        EXPECT_EQ(c.ModelBlockStartLine[b], n.blocks[b].first) << "block " << b;
        EXPECT_EQ(c.ModelBlockEndLine[b], n.blocks[b].second) << "block " << b;
    }
    EXPECT_EQ(c.Or1Count, int16_t(n.or1.inputCount.size()));
    expectTable(c.Or1InputCount, n.or1.inputCount, "Or1InputCount");
    expectTable(c.Or1OutputLine, n.or1.outputLine, "Or1OutputLine");
    expectTable(c.Or1Inputs, n.or1.inputs, "Or1Inputs");
    EXPECT_EQ(c.And1Count, int16_t(n.and1.line.size()));
    expectTable(c.And1Line, n.and1.line, "And1Line");
    expectTable(c.And1Pairs, n.and1.pairs, "And1Pairs");
    EXPECT_EQ(c.Or2Count, int16_t(n.or2.inputCount.size()));
    expectTable(c.Or2InputCount, n.or2.inputCount, "Or2InputCount");
    expectTable(c.Or2OutputLine, n.or2.outputLine, "Or2OutputLine");
    expectTable(c.Or2Inputs, n.or2.inputs, "Or2Inputs");
    EXPECT_EQ(c.And2Count, int16_t(n.and2.line.size()));
    expectTable(c.And2Line, n.and2.line, "And2Line");
    expectTable(c.And2Pairs, n.and2.pairs, "And2Pairs");
    EXPECT_EQ(c.Or3Count, int16_t(n.or3.inputCount.size()));
    expectTable(c.Or3InputCount, n.or3.inputCount, "Or3InputCount");
    expectTable(c.Or3OutputLine, n.or3.outputLine, "Or3OutputLine");
    expectTable(c.Or3Inputs, n.or3.inputs, "Or3Inputs");
}

// The driven entries by table name and element index; every other entry must be 255.
using Driven = std::map<std::string, std::map<int, int16_t>>;

// Walks through every source table, so a coil written to the wrong table shows as well. The names
// in driven must match those from sourceTables exactly, because a name without a table is never
// looked up.
void expectSources(const CompiledProgram& c, const Driven& driven) {
    for (const auto& [name, table] : sourceTables(c)) {
        const auto found = driven.find(name);
        for (int i = 0; i < int(table.size()); ++i) {
            int16_t expected = runtime::kNotConnected;
            if (found != driven.end() && found->second.count(i))
                expected = found->second.at(i);
            EXPECT_EQ(table[i], expected) << name << "(" << i << ")";
        }
    }
}

class CompilerNetwork : public testing::Test {
  protected:
    // A table's rows call SetUp again, so each row starts from the shared state at rest as a test does.
    void SetUp() override {
        testsupport::ResetSharedState();
        clearLadder();
        ASSERT_TRUE(platform::ensureFolder(model::ApplicationFolder()));
    }
};

struct NetworkCase {
    const char* name;
    std::vector<std::pair<int, Line>> lines;
    Network network;
    // Element index to OR3 group number. With two coils on Q1 the entry is {0, 1}: index 0 holds
    // group 1, the one from the lower line.
    Driven driven;
};

const Coil Q1{model::kCoilStateChange, Q(1)};
const Coil Q2{model::kCoilStateChange, Q(2)};
const Coil Q3{model::kCoilStateChange, Q(3)};

TEST_F(CompilerNetwork, LaddersCompileToTheirOrAndAndSourceTables) {
    const std::vector<NetworkCase> cases = {
        {"a contact carried by joining links to its coil",
         {{0, rung(Q1)}},
         {{{0, 0}}, {{1}, {0}, {0}}, {{0}, {0, 255}}, {{1}, {0}, {0}}, {{0}, {0, 255}}, {{1}, {0}, {0}}},
         {{"CoilSourceQD", {{0, 0}}}}},
        {"three contacts in series; a normally-closed contact reads the inverted slot",
         {{3, {I(2), lr, nc(T(3)), lr, M(64), lr, {model::kCoilStateChange, Q(4)}}}},
         {{{3, 3}}, {{1}, {3}, {1}}, {{3}, {0, 90}}, {{1}, {3}, {0}}, {{3}, {0, 375}}, {{1}, {3}, {0}}},
         {{"CoilSourceQD", {{3, 0}}}}},
        {"two contacts in parallel in column 1 form one OR1 group",
         {{0, {I(1), lrd, I(3), lr, wire, lr, Q1}}, {1, {I(2), lu, empty, no, empty, no}}},
         {{{0, 1}}, {{2}, {0}, {0, 1}}, {{0}, {0, 2}}, {{1}, {0}, {0}}, {{0}, {0, 255}}, {{1}, {0}, {0}}},
         {{"CoilSourceQD", {{0, 0}}}}},
        {"a branch around the column-2 contact: the OR1 group leaves on its lowest right exit",
         {{0, {I(1), lrd, I(2), lrd, wire, lr, Q1}}, {1, {empty, ur, I(3), lu, empty, no}}},
         {{{0, 1}},
          {{1}, {1}, {0}},
          {{0, 1}, {0, 1, 0, 2}},
          {{2}, {0}, {0, 1}},
          {{0}, {0, 255}},
          {{1}, {0}, {0}}},
         {{"CoilSourceQD", {{0, 0}}}}},
        {"two branches below a coil joined in connection column 3 drive that coil",
         {{4, {empty, no, empty, no, empty, rd, Q1}},
          {5, {I(1), lr, wire, lr, wire, ld}},
          {6, {I(2), lr, wire, lr, wire, lu}}},
         {{{4, 6}},
          {{1, 1}, {5, 6}, {0, 1}},
          {{5, 6}, {0, 255, 1, 255}},
          {{1, 1}, {5, 6}, {0, 1}},
          {{5, 6}, {0, 255, 1, 255}},
          {{2}, {4}, {0, 1}}},
         {{"CoilSourceQD", {{0, 0}}}}},
        {"an up-right-down link follows the vertical links up to the exit above",
         {{0, {I(1), lrd, I(4), lrd, wire, lr, Q1}},
          {1, {I(2), lu, empty, ud, empty, no}},
          {2, {empty, urd, I(5), lu, empty, no}},
          {3, {empty, no, empty, no, empty, no, Q2}}},
         {{{0, 3}},
          {{2}, {0, 2}, {0, 1}},
          {{0, 2}, {0, 3, 0, 4}},
          {{2}, {0}, {0, 1}},
          {{0}, {0, 255}},
          {{1}, {0}, {0}}},
         {{"CoilSourceQD", {{0, 0}}}}},
        {"group and term numbers run on across blocks",
         {{0, rung(Q1)}, {2, rung(Q2, I(2))}},
         {{{0, 0}, {2, 2}},
          {{1, 1}, {0, 2}, {0, 1}},
          {{0, 2}, {0, 255, 1, 255}},
          {{1, 1}, {0, 2}, {0, 1}},
          {{0, 2}, {0, 255, 1, 255}},
          {{1, 1}, {0, 2}, {0, 1}}},
         {{"CoilSourceQD", {{0, 0}, {1, 1}}}}},
        {"two coils on one element: the lower line's group is stored",
         {{0, rung(Q1)}, {1, rung(Q1, I(2))}},
         {{{0, 0}, {1, 1}},
          {{1, 1}, {0, 1}, {0, 1}},
          {{0, 1}, {0, 255, 1, 255}},
          {{1, 1}, {0, 1}, {0, 1}},
          {{0, 1}, {0, 255, 1, 255}},
          {{1, 1}, {0, 1}, {0, 1}}},
         {{"CoilSourceQD", {{0, 1}}}}},
        {"a group abandoned at an empty connection cell leaves its input in the list",
         {{0, {I(1), ld, empty, no, empty, no}}, {2, rung(Q1, I(3))}},
         {{{0, 2}}, {{1}, {2}, {0, 2}}, {{2}, {0, 255}}, {{1}, {2}, {0}}, {{2}, {0, 255}}, {{1}, {2}, {0}}},
         {{"CoilSourceQD", {{0, 0}}}}},
        {"a line added to an OR2 group without an AND1 term closes it but carries its count on",
         {{3, {I(1), lr, I(2), lrd, wire, lr, Q1}},
          {4, {empty, ud, empty, lu, empty, no}},
          {5, {empty, ur, I(3), lu, empty, no}}},
         {{{3, 5}},
          {{1}, {3}, {0}},
          {{3, 5}, {0, 1, 0, 2}},
          {{2, 3}, {3}, {0, 1}},
          {{3}, {0, 255}},
          {{1}, {3}, {0}}},
         {{"CoilSourceQD", {{0, 0}}}}},
        {"a group closed without a right exit keeps output line 0, where the first such group is taken",
         {{0, rung(Q1)}, {2, {I(2), ld, empty, no, empty, no}}, {3, {I(3), lu, empty, no, empty, no}}},
         {{{0, 0}, {2, 3}},
          {{1, 2}, {0, 0}, {0, 1, 2}},
          {{0}, {0, 255}},
          {{1}, {0}, {0}},
          {{0}, {0, 255}},
          {{1}, {0}, {0}}},
         {{"CoilSourceQD", {{0, 0}}}}},
        {"a coil line outside every block whose links lead up into nothing takes the next exit below",
         {{2, rung(Q1)}, {4, {I(2), lr, wire, lr, wire, urd, Q2}}, {6, rung(Q3, I(3))}},
         {{{2, 2}, {6, 6}},
          {{1, 1}, {2, 6}, {0, 2}},
          {{2, 6}, {0, 255, 1, 255}},
          {{1, 1}, {2, 6}, {0, 1}},
          {{2, 6}, {0, 255, 1, 255}},
          {{1, 1}, {2, 6}, {0, 1}}},
         {{"CoilSourceQD", {{0, 0}, {1, 1}, {2, 1}}}}},
    };
    for (const NetworkCase& row : cases) {
        SCOPED_TRACE(row.name);
        SetUp();
        for (const auto& [line, drawing] : row.lines)
            draw(line, drawing);

        // A failed compile would leave partly built tables, so the test ends here, along with the
        // remaining rows, instead of comparing them.
        ASSERT_TRUE(runtime::CompileProgram());
        expectNetwork(compiledProgram(), row.network);
        expectSources(compiledProgram(), row.driven);
    }
}

struct CoilCase {
    Coil coil;
    const char* table; // nullptr: the coil feeds nothing
    // Counted from 0, one less than the element number: Q(4) is index 3.
    int index;
};

// A first rung takes OR3 group 0, so the coil under test on line 5 is driven by group 1.
TEST_F(CompilerNetwork, EveryCoilFunctionFeedsItsSourceTable) {
    using namespace model;
    // Function and element choose the table together. M relays take the retentive and the
    // non-retentive form of level, set and reset, both forms feeding the same table, while the
    // retentive functions tried on Q, U and W feed nothing. The non-retentive reset also serves T,
    // C, H and X, each through its own table. In the old numbering base + 2 is index 2, the third
    // output. The last rows are combinations without a table, among them a normally-closed coil
    // and no coil at all; they must still compile.
    const std::vector<CoilCase> cases = {
        {{kCoilStateChange, Q(4)}, "CoilSourceQD", 3},
        {{kCoilStateChange, U(1)}, "CoilSourceUD", 0},
        {{kCoilStateChange, V(2)}, "CoilSourceVD", 1},
        {{kCoilStateChange, W(3)}, "CoilSourceWD", 2},
        {{kCoilStateChange, M(64)}, "CoilSourceMD", 63},
        {{kCoilStateChange, X(16)}, "TextTriggerSource", 15},
        {{kCoilLevelNonRetentive, Q(1)}, "CoilSourceQP", 0},
        {{kCoilLevelNonRetentive, U(4)}, "CoilSourceUP", 3},
        {{kCoilLevelNonRetentive, V(1)}, "CoilSourceVP", 0},
        {{kCoilLevelNonRetentive, W(2)}, "CoilSourceWP", 1},
        {{kCoilLevelNonRetentive, M(1)}, "CoilSourceMP", 0},
        {{kCoilLevelRetentive, M(2)}, "CoilSourceMP", 1},
        {{kCoilSetNonRetentive, Q(2)}, "CoilSourceQS", 1},
        {{kCoilSetNonRetentive, U(3)}, "CoilSourceUS", 2},
        {{kCoilSetNonRetentive, V(4)}, "CoilSourceVS", 3},
        {{kCoilSetNonRetentive, W(1)}, "CoilSourceWS", 0},
        {{kCoilSetNonRetentive, M(10)}, "CoilSourceMS", 9},
        {{kCoilSetRetentive, M(11)}, "CoilSourceMS", 10},
        {{kCoilResetNonRetentive, Q(3)}, "CoilSourceQR", 2},
        {{kCoilResetNonRetentive, U(2)}, "CoilSourceUR", 1},
        {{kCoilResetNonRetentive, V(3)}, "CoilSourceVR", 2},
        {{kCoilResetNonRetentive, W(4)}, "CoilSourceWR", 3},
        {{kCoilResetNonRetentive, M(20)}, "CoilSourceMR", 19},
        {{kCoilResetRetentive, M(21)}, "CoilSourceMR", 20},
        {{kCoilResetNonRetentive, T(16)}, "TimerResetSource", 15},
        {{kCoilResetNonRetentive, C(1)}, "CounterResetSource", 0},
        {{kCoilResetNonRetentive, H(4)}, "HourMeterResetSource", 3},
        {{kCoilResetNonRetentive, X(1)}, "TextResetSource", 0},
        {{kCoilTrigger, T(1)}, "TimerTriggerSource", 0},
        {{kCoilCount, C(16)}, "CounterCountSource", 15},
        {{kCoilDirection, C(2)}, "CounterDirectionSource", 1},
        {{kCoilEnable, H(1)}, "HourMeterEnableSource", 0},
        {{kCoilResetAll, H(2)}, "HourMeterResetAllSource", 1},
        {{kCoilStateChange, {kOutputQ, int16_t(kOldOperandBase + 2)}}, "CoilSourceQD", 2},
        {{kCoilLevelRetentive, Q(1)}, nullptr, 0},
        {{kCoilSetRetentive, U(1)}, nullptr, 0},
        {{kCoilResetRetentive, W(1)}, nullptr, 0},
        {{kCoilStateChange, T(1)}, nullptr, 0},
        {{kCoilTrigger, Q(1)}, nullptr, 0},
        {{kCoilCount, M(1)}, nullptr, 0},
        {{kCoilLevelNonRetentive, X(1)}, nullptr, 0},
        {{kCoilEnable, C(1)}, nullptr, 0},
        {{kCoilStateChange, nc(Q(1))}, nullptr, 0},
        {noCoil, nullptr, 0},
    };
    for (const CoilCase& row : cases) {
        SCOPED_TRACE(testing::Message() << "function " << row.coil.function << ", element "
                                        << row.coil.element.code << " " << row.coil.element.operand);
        SetUp();
        // Without a coil this rung uses up group 0 but writes to no source table, so the 1
        // expected below can only come from the coil under test.
        draw(0, rung(noCoil));
        draw(5, rung(row.coil, I(2)));

        ASSERT_TRUE(runtime::CompileProgram());
        // Both rungs keep their OR3 group even if the coil feeds nothing, so the numbering doesn't
        // depend on what the coil is.
        EXPECT_EQ(compiledProgram().Or3Count, 2);
        Driven driven;
        // For a null table driven stays empty, and expectSources then demands 255 in every entry.
        if (row.table)
            driven[row.table][row.index] = 1;
        expectSources(compiledProgram(), driven);
    }
}

TEST_F(CompilerNetwork, ResettingTheSourcesDisconnectsEveryCoilAndBlockInput) {
    draw(0, rung({model::kCoilTrigger, T(1)}));
    ASSERT_TRUE(runtime::CompileProgram());
    // The only rung is group 0, so T1 is connected before the reset. Without this check the test
    // could pass on a table that had never been filled.
    ASSERT_EQ(compiledProgram().TimerTriggerSource[0], 0);

    // No compile follows, so the 255 entries checked next come from the reset alone, although the
    // trigger coil is still drawn.
    runtime::ResetSourceTables();
    expectSources(compiledProgram(), {});
}

} // namespace
