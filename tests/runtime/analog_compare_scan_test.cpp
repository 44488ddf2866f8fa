// The analog blocks and the compare blocks in a run, scan by scan through the scan runner: the display
// value and the hysteresis band of an analog block against a reference or another input, the DC-only
// rule, and every compare operator on scaled counter values.
#include "runtime/analog_compare_eval.h"

#include "model/block_fields.h"
#include "runtime/run_state.h"
#include "runtime/scan_runner.h"
#include "support/ladder_drawing.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using namespace drawing;
using scanning::inI;
using scanning::ScanRunner;

constexpr int kA1 = 256, kP1 = 280;

Contact A(int n) {
    return element(model::kAnalogA, n);
}
Contact P(int n) {
    return element(model::kCompareP, n);
}

// A channel's scaling record: decimal point, maximum and minimum.
void setScaling(int channel, int maximum, int minimum, int decimalPoint) {
    auto& r = model::program().AnalogScalingParams[std::size_t(channel)];
    const auto put = [&r](int sign, int value) {
        r[std::size_t(sign)] = value < 0 ? 45 : 0;
        int magnitude = std::abs(value);
        for (int i = 5; i >= 1; --i, magnitude /= 10)
            r[std::size_t(sign + i)] = uint8_t(magnitude % 10);
    };
    put(model::AnalogScalingField::MaximumSign, maximum);
    put(model::AnalogScalingField::MinimumSign, minimum);
    r[model::AnalogScalingField::DecimalPoint] = uint8_t(decimalPoint);
}

constexpr int kReference = 8;

// Analog block A1: F1 channel, F2 channel or kReference, operator, and the reference's magnitude,
// decimal point and sign.
void setAnalogBlock(int block, int first, int second, int op, int magnitude = 0, int q = 0,
                    bool negative = false) {
    auto& a = model::program().AnalogParams[std::size_t(block)];
    a[model::AnalogField::Flags] = uint8_t(q << 5);
    a[model::AnalogField::ReferenceHigh] = uint8_t(magnitude / 256);
    a[model::AnalogField::ReferenceLow] = uint8_t(magnitude % 256);
    a[model::AnalogField::Inputs] = uint8_t((first << 1) | (second << 4));
    a[model::AnalogField::Operator] = uint8_t(op);
    a[model::AnalogField::ReferenceSign] = negative ? 45 : 0;
}

void fiveDigits(uint8_t* digits, int value) {
    for (int k = 4; k >= 0; --k, value /= 10)
        digits[k] = uint8_t(value % 10);
}

void setCounter(int counter, int pulses, int units) {
    auto& c = model::program().CounterParams[std::size_t(counter)];
    fiveDigits(&c[model::CounterField::Preset], 99999);
    fiveDigits(&c[model::CounterField::Pulses], pulses);
    fiveDigits(&c[model::CounterField::DisplayUnits], units);
}

// Compare block P1: operator, F1 counter, and either a reference number or F2's counter.
void setCompareBlock(int op, int firstCounter, int reference, int secondCounter = -1) {
    auto& p = model::program().CompareParams[0];
    const bool againstReference = secondCounter < 0;
    p[model::CompareField::Flags] =
        uint8_t((op << 4) | (againstReference ? model::CompareField::ReferenceCountBit : 0));
    fiveDigits(&p[model::CompareField::Reference], againstReference ? reference : 0);
    p[model::CompareField::ComparedCounters] =
        uint8_t(firstCounter | ((againstReference ? 0 : secondCounter) << 4));
}

std::function<void()> sliders(int16_t v1, int16_t v2 = 0) {
    return [v1, v2] {
        runtime::runState().SimAnalogValues[0] = v1;
        runtime::runState().SimAnalogValues[1] = v2;
    };
}

class AnalogBlocks : public testing::Test {
  protected:
    void SetUp() override {
        scanning::prepareFreshProgram();
        model::program().ControllerModel = 1;
        draw(0, rung(coil(model::kCoilStateChange, Q(1)), A(1)));
    }
    static Coil coil(int16_t function, Contact element) { return {function, element}; }

    // Runs the sliders' readings of V1 (and V2), one per scan; returns A1 and Q1 of every scan.
    std::vector<std::pair<int, int>> run(const std::vector<std::pair<int16_t, int16_t>>& readings) {
        ScanRunner runner;
        EXPECT_TRUE(runner.start());
        std::vector<std::pair<int, int>> states;
        for (const auto& [v1, v2] : readings) {
            const scanning::ScanRecord r = runner.scan({0, 0, sliders(v1, v2)});
            EXPECT_EQ(r.result, 2);
            states.emplace_back(r.slot(kA1), r.Q(1));
            EXPECT_EQ(r.slot(kA1 + 12), 1 - r.slot(kA1)) << "the inverted contact";
        }
        return states;
    }
};

TEST_F(AnalogBlocks, AgainstAReferenceTheBlockKeepsItsStateInsideFiveSliderSteps) {
    setScaling(0, 1000, 0, 2);                   // 0.00 .. 10.00
    setAnalogBlock(0, 0, kReference, 0, 500, 2); // V1 > 5.00
    struct Row {
        int16_t raw;
        int on;
    };
    const Row rows[] = {{500, 0}, {501, 1}, {498, 1}, {496, 1}, {495, 0}, {498, 0}, {500, 0}, {501, 1}};
    std::vector<std::pair<int16_t, int16_t>> readings;
    for (const Row& row : rows)
        readings.push_back({row.raw, 0});
    const auto states = run(readings);
    for (std::size_t s = 0; s < std::size(rows); ++s) {
        EXPECT_EQ(states[s].first, rows[s].on) << "scan " << s + 1 << " raw " << rows[s].raw;
        EXPECT_EQ(states[s].second, rows[s].on) << "the network reads A1 in the same scan " << s + 1;
    }
}

TEST_F(AnalogBlocks, AgainstAnotherInputEveryOperatorWithItsBand) {
    setScaling(0, 1000, 0, 0);
    setScaling(1, 1000, 0, 0); // display values are the raw readings; the band is 5
    struct Row {
        int op;
        std::vector<std::pair<int16_t, int16_t>> readings;
        std::vector<int> on;
    };
    const Row rows[] = {
        {0, {{300, 300}, {301, 300}, {296, 300}, {295, 300}}, {0, 1, 1, 0}},                // >
        {1, {{300, 300}, {299, 300}, {304, 300}, {305, 300}}, {0, 1, 1, 0}},                // <
        {2, {{299, 300}, {300, 300}, {296, 300}, {295, 300}, {294, 300}}, {0, 1, 1, 1, 0}}, // >=
        {3, {{301, 300}, {300, 300}, {304, 300}, {305, 300}, {306, 300}}, {0, 1, 1, 1, 0}}, // <=
        {4, {{301, 300}, {300, 300}, {305, 300}, {306, 300}, {295, 300}}, {0, 1, 1, 0, 0}}, // =
        {5, {{300, 300}, {305, 300}, {306, 300}, {301, 300}, {300, 300}}, {0, 0, 1, 1, 0}}, // <>
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "operator " << row.op);
        setAnalogBlock(0, 0, 1, row.op);
        const auto states = run(row.readings);
        for (std::size_t s = 0; s < row.on.size(); ++s)
            EXPECT_EQ(states[s].first, row.on[s]) << "scan " << s + 1;
    }
}

TEST_F(AnalogBlocks, ADecimalPointOfZeroTruncatesTheScaledValue) {
    setScaling(0, 100, 0, 0);                // raw 338 scales to 33.8
    setAnalogBlock(0, 0, kReference, 4, 33); // V1 = 33
    EXPECT_EQ(run({{338, 0}})[0].first, 1);
}

TEST_F(AnalogBlocks, OnAnAcModelTheBlocksStayOff) {
    model::program().ControllerModel = 0;
    setScaling(0, 1000, 0, 0);
    setAnalogBlock(0, 0, kReference, 0, 10); // V1 > 10
    for (const auto& [a1, q1] : run({{900, 0}, {1000, 0}}))
        EXPECT_EQ(a1, 0);
}

TEST_F(AnalogBlocks, ADamagedScalingRecordIsMendedOnceWhenTheRunStarts) {
    setScaling(0, 1000, 0, 0);
    model::program().AnalogScalingParams[0][model::AnalogScalingField::MaximumSign] = 7; // 701000
    setAnalogBlock(0, 0, kReference, 0, 20000);                                          // V1 > 20000
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    const auto states = run({{1000, 0}, {700, 0}, {608, 0}, {500, 0}});
    ASSERT_EQ(boxes.shown().size(), 1u) << "one word at the start, none from the scans";
    EXPECT_TRUE(boxes.shown()[0].prompt.contains(QStringLiteral("V1")));
    EXPECT_TRUE(model::ProgramModified());
    // The maximum is now 32767 and a slider step 32.767: 608 reads 19922.3, inside the band.
    const std::vector<std::pair<int, int>> expected = {{1, 1}, {1, 1}, {1, 1}, {0, 0}};
    EXPECT_EQ(states, expected);
}

TEST(AnalogOperands, DisplayAndHysteresisValuesOfChannelsAndReferences) {
    scanning::prepareFreshProgram();
    struct Channel {
        int maximum, minimum, p;
        int16_t raw;
        double display, hysteresis;
    };
    const Channel channels[] = {
        {1000, 0, 2, 501, 5.01, double(5.01f)},
        {100, 0, 0, 338, 33.0, double(33.8f)},
        // 33.8 counts are 3.38: truncated to whole counts in single precision (337) and then rounded
        // to the last shown digit.
        {100, 0, 1, 338, 3.4, double(float(double(33.8f) / 10))},
        {0, -1000, 1, 0, -100.0, -100.0},
        {-500, 500, 1, 1000, -50.0, -50.0},
    };
    for (const Channel& c : channels) {
        SCOPED_TRACE(testing::Message() << c.maximum << " " << c.minimum << " p " << c.p << " raw " << c.raw);
        setScaling(2, c.maximum, c.minimum, c.p);
        const runtime::AnalogOperand operand = runtime::AnalogChannelOperand(2, c.raw);
        EXPECT_EQ(operand.display, c.display);
        EXPECT_EQ(operand.hysteresis, c.hysteresis);
    }
    struct Reference {
        int magnitude, q;
        bool negative;
        double value;
    };
    const Reference references[] = {
        {1234, 2, true, -12.34}, {500, 2, false, 5.0}, {65535, 0, false, 65535}, {7, 4, false, 0.0007}};
    for (const Reference& r : references) {
        setAnalogBlock(5, 0, kReference, 0, r.magnitude, r.q, r.negative);
        EXPECT_EQ(runtime::AnalogReference(5), r.value) << r.magnitude << " q " << r.q;
    }
}

class CompareBlocks : public testing::Test {
  protected:
    void SetUp() override {
        scanning::prepareFreshProgram();
        draw(0, rung({model::kCoilCount, C(1)}, I(1)));
        draw(1, rung({model::kCoilCount, C(2)}, I(2)));
        draw(2, rung({model::kCoilStateChange, Q(1)}, P(1)));
        setCounter(0, 1, 1);
        setCounter(1, 1, 1);
    }
};

TEST_F(CompareBlocks, EveryOperatorAgainstAReference) {
    const float counts[] = {2, 3, 4};
    struct Row {
        int op;
        int on[3]; // below, at and above the reference 3
    };
    // Codes 6 and 7 hold for no value; bit 7, which only a damaged file sets, is not part of the
    // operator, as on the controller.
    const Row rows[] = {{0, {0, 0, 1}},  {1, {1, 0, 0}},  {2, {0, 1, 1}},  {3, {1, 1, 0}},
                        {4, {0, 1, 0}},  {5, {1, 0, 1}},  {6, {0, 0, 0}},  {7, {0, 0, 0}},
                        {8, {0, 0, 1}},  {11, {1, 1, 0}}, {13, {1, 0, 1}}, {15, {0, 0, 0}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "operator " << row.op);
        setCompareBlock(row.op, 0, 3);
        ScanRunner runner;
        ASSERT_TRUE(runner.start());
        for (int k = 0; k < 3; ++k) {
            const float pulses = counts[k];
            const auto r = runner.scan({0, 0, [pulses] { runtime::runState().CounterPulses[0] = pulses; }});
            EXPECT_EQ(r.slot(kP1), row.on[k]) << pulses << " pulses";
            EXPECT_EQ(r.slot(kP1 + 16), 1 - row.on[k]);
        }
    }
}

TEST_F(CompareBlocks, ComesOnAtTheTenthPulseOfTenPerHundredUnits) {
    setCounter(0, 10, 100);
    setCompareBlock(2, 0, 100); // C1 >= 100
    ScanRunner runner;
    ASSERT_TRUE(runner.start());
    std::vector<int> states;
    for (int pulse = 1; pulse <= 11; ++pulse) {
        runner.scan({0, inI(1)});
        states.push_back(runner.scan({0, 0}).slot(kP1));
    }
    // A count is seen one scan after its input; the compare block comes after the counters in the scan.
    const std::vector<int> expected = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1};
    EXPECT_EQ(states, expected);
}

// The controller compares before its rungs: a count that reaches the reference drives Q1 in the scan in
// which the counter took it.
TEST_F(CompareBlocks, TheNetworkReadsTheComparisonOfTheSameScan) {
    setCompareBlock(2, 0, 2); // C1 >= 2
    ScanRunner runner;
    ASSERT_TRUE(runner.start());
    const std::vector<scanning::Step> script = {{0, inI(1)}, {0, 0}, {0, inI(1)}, {0, 0}, {0, 0}};
    std::vector<int> compare, output;
    for (const scanning::ScanRecord& r : runner.run(script)) {
        compare.push_back(r.slot(kP1));
        output.push_back(r.Q(1));
    }
    EXPECT_EQ(compare, (std::vector<int>{0, 0, 0, 1, 1}));
    EXPECT_EQ(output, compare);
}

TEST_F(CompareBlocks, TwoCountersCompareTheirUnroundedScaledValues) {
    setCounter(0, 3, 10); // one pulse is 10 / 3 units
    setCounter(1, 1, 3);  // one pulse is 3 units
    struct Row {
        int op;
        int on;
    };
    for (const Row row : {Row{0, 1}, Row{4, 0}, Row{5, 1}}) {
        setCompareBlock(row.op, 0, 0, 1);
        ScanRunner runner;
        ASSERT_TRUE(runner.start());
        const auto r = runner.scan({0, 0, [] {
                                        runtime::runState().CounterPulses[0] = 1;
                                        runtime::runState().CounterPulses[1] = 1;
                                    }});
        EXPECT_EQ(r.slot(kP1), row.on) << "operator " << row.op;
    }
}

} // namespace
