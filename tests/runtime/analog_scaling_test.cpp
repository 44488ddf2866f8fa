/*
 * Checks how a 13-byte scaling record turns raw readings into values, and what happens when a
 * record cannot be read. Each test resets the shared program data and stores its records before
 * calling the runtime functions, because those take at most a channel index and find the record in
 * that shared data. The expected numbers follow minimum + raw * step, where step is (maximum -
 * minimum) / 1000.
 */
#include "runtime/analog_scaling.h"

#include "model/program_model.h"
#include "model/run_time_error.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// A scaling record: decimal point, maximum and minimum as sign byte and five digits.
std::array<uint8_t, 13> record(int maximum, int minimum) {
    // Byte 0 stays 0, the maximum takes bytes 1 to 6 and the minimum bytes 7 to 12. A maximum of
    // -500 is stored as 45, 0, 0, 5, 0, 0.
    std::array<uint8_t, 13> r{};
    const auto put = [&r](int first, int value) {
        r[std::size_t(first)] = value < 0 ? 45 : 0;
        int magnitude = std::abs(value);
        // Filling from the last digit backwards pads short numbers with leading zeros; a magnitude
        // above 99999 would lose its top digits.
        for (int i = 5; i >= 1; --i) {
            r[std::size_t(first + i)] = uint8_t(magnitude % 10);
            magnitude /= 10;
        }
    };
    put(1, maximum);
    put(7, minimum);
    return r;
}

TEST(AnalogScaling, RawReadingsOnTheChannelsLine) {
    struct Row {
        int maximum, minimum;
        int16_t raw;
        float value, step;
    };
    // EXPECT_EQ compares floats exactly, so single-precision rounding is part of the expectation:
    // 1000 * 65.535f - 32768 gives 32767.00390625, not 32767. Raw 1023 lies past the end of the
    // line and is extended, not clamped. A maximum below the minimum gives a negative step.
    const Row rows[] = {
        {1000, 0, 333, 333.0f, 1.0f},
        {1000, 0, 1000, 1000.0f, 1.0f},
        {100, 0, 333, 33.3f, 0.1f},
        {32767, -32768, 0, -32768.0f, 65.535f},
        {32767, -32768, 1000, 32767.00390625f, 65.535f},
        {32767, -32768, 500, -0.498046875f, 65.535f},
        {-500, 500, 1000, -500.0f, -1.0f},
        {500, 500, 777, 500.0f, 0.0f},
        {250, -50, 1, -49.7f, 0.3f},
        {1000, 0, 1023, 1023.0f, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.maximum << " " << row.minimum << " raw " << row.raw);
        model::program() = model::ProgramData{};
        model::program().AnalogScalingParams[3] = record(row.maximum, row.minimum);
        EXPECT_EQ(runtime::ScaleAnalogValue(3, row.raw), row.value);
        EXPECT_EQ(runtime::ScalingStep(3), row.step);
    }
}

TEST(AnalogScaling, ADamagedRecordGivesZeroWithoutABox) {
    model::program() = model::ProgramData{};
    auto damaged = record(1000, 0);
    damaged[1] = 7; // 7 then 01000: 701000 is beyond 16 bits
    model::program().AnalogScalingParams[0] = damaged;
    testsupport::ScriptedBoxes boxes;
    EXPECT_EQ(runtime::ScaleAnalogValue(0, 500), 0.0f);
    EXPECT_EQ(runtime::ScalingStep(0), 0.0f);
    EXPECT_TRUE(boxes.shown().empty());
    // Index 8 is one past the channels 0 to 7.
    EXPECT_THROW(runtime::ScalingLimitsOf(8), model::RunTimeError);
}

// A damaged file may hold bytes above 9 where digits belong: each reads as its own decimal digits, side
// by side with the others, and only a spelling beyond 16 bits is refused.
TEST(AnalogScaling, BytesAboveNineReadAsTheirDigits) {
    struct Row {
        const char* name;
        std::array<uint8_t, 6> maximum; // sign byte and five digit bytes
        std::optional<int> value;       // nothing when the record cannot be read
    };
    const Row rows[] = {
        {"12 among digits", {0, 0, 0, 1, 12, 0}, 1120},
        {"255 as the last digit", {0, 0, 0, 0, 0, 255}, 255},
        {"a negative with 25 inside", {45, 0, 0, 0, 25, 5}, -255},
        {"a sign byte of 3 puts a digit in front", {3, 0, 0, 0, 0, 1}, std::nullopt},
        {"the lowest value", {45, 3, 2, 7, 6, 8}, -32768},
        {"one below the lowest", {45, 3, 2, 7, 6, 9}, std::nullopt},
        {"every byte at 255", {255, 255, 255, 255, 255, 255}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        model::program() = model::ProgramData{};
        auto r = record(0, 0);
        // The copy starts after the decimal point byte and replaces only the maximum. The minimum
        // stays 0, which is why the expected step is simply the maximum divided by 1000.
        std::copy(row.maximum.begin(), row.maximum.end(), r.begin() + 1);
        model::program().AnalogScalingParams[2] = r;
        if (!row.value) {
            EXPECT_THROW(runtime::ScalingLimitsOf(2), model::RunTimeError);
            // The record that makes ScalingLimitsOf throw yields a step of 0 here, so the step
            // function does not pass the error on.
            EXPECT_EQ(runtime::ScalingStep(2), 0.0f);
        } else {
            EXPECT_EQ(runtime::ScalingLimitsOf(2).maximum, *row.value);
            EXPECT_EQ(runtime::ScalingStep(2), float(*row.value) / 1000.0f);
        }
    }
}

TEST(AnalogScaling, MendingClampsOnlyTheDamagedRecords) {
    model::program() = model::ProgramData{};
    for (int channel = 0; channel < 8; ++channel)
        model::program().AnalogScalingParams[std::size_t(channel)] = record(1000, -1000);
    auto tooHigh = record(1000, 0);
    tooHigh[1] = 7; // maximum 701000
    auto tooLow = record(1000, 0);
    tooLow[8] = 9; // minimum -99999 after the sign
    tooLow[7] = 45;
    auto decimalPoint = record(500, 0);
    decimalPoint[0] = 9;
    model::program().AnalogScalingParams[1] = tooHigh;
    model::program().AnalogScalingParams[4] = tooLow;
    model::program().AnalogScalingParams[6] = decimalPoint;
    // This is a copy, so the later comparison would notice a change made in place by the mending.
    const auto soundBefore = model::program().AnalogScalingParams[0];

    EXPECT_EQ(runtime::MendAnalogScalingRecords(), (std::vector<int>{1, 4, 6}));

    EXPECT_EQ(model::program().AnalogScalingParams[0], soundBefore);
    auto clampedHigh = record(32767, 0);
    EXPECT_EQ(model::program().AnalogScalingParams[1], clampedHigh);
    // The minimum bytes 45, 9, 0, 0, 0, 0 spell -90000, which is clamped to -32768, while the
    // readable maximum of 1000 is kept.
    const runtime::ScalingLimits low = runtime::ScalingLimitsOf(4);
    EXPECT_EQ(low.minimum, -32768);
    EXPECT_EQ(low.maximum, 1000);
    EXPECT_EQ(model::program().AnalogScalingParams[6][0], 4);
    EXPECT_TRUE(runtime::MendAnalogScalingRecords().empty()) << "a mended record is sound";
}

} // namespace
