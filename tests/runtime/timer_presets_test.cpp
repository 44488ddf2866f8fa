/*
 * Writes units and digits into the timer parameters, loads the presets and compares the resulting
 * seconds in the run state, including the presets that an unknown unit leaves alone.
 */
#include "runtime/timer_presets.h"

#include "model/program_model.h"
#include "runtime/run_state.h"

#include <gtest/gtest.h>

namespace {

TEST(TimerPresets, DigitsBecomeSecondsInTheUnitOfEachSetPoint) {
    struct Row {
        // The low half of the byte is SP1's unit and the high half SP2's: 0 counts tenths, 1 reads
        // minutes and seconds, 2 hours and minutes. With 0x01 the digits 0130 are 90 s for SP1,
        // and 0001 is 0.1 s for SP2.
        uint8_t units;
        std::array<uint8_t, 8> digits;
        float sp1;
        float sp2;
    };
    const Row rows[] = {
        {0x00, {0, 1, 2, 5, 9, 9, 9, 9}, 12.5f, 999.9f},
        {0x01, {0, 1, 3, 0, 0, 0, 0, 1}, 90.0f, 0.1f},
        {0x12, {9, 9, 5, 9, 9, 9, 5, 9}, 99 * 3600 + 59 * 60, 99 * 60 + 59},
        {0x20, {0, 0, 0, 1, 0, 0, 0, 1}, 0.1f, 60.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.units));
        model::program() = model::ProgramData{};
        auto& timer = model::program().TimerParams[7];
        timer[1] = row.units;
        std::copy(row.digits.begin(), row.digits.end(), timer.begin() + 3);
        runtime::LoadTimerPresets();
        EXPECT_FLOAT_EQ(runtime::runState().TimerPreset1[7], row.sp1);
        EXPECT_FLOAT_EQ(runtime::runState().TimerPreset2[7], row.sp2);
    }
}

TEST(TimerPresets, AnUnknownUnitLeavesThatPresetAsItWas) {
    model::program() = model::ProgramData{};
    runtime::runState().TimerPreset1[0] = 4.0f;
    runtime::runState().TimerPreset2[0] = 5.0f;
    // Both halves, F and 3, are unknown units. The digits are not zero, so a conversion would
    // overwrite the seeded 4 and 5.
    model::program().TimerParams[0] = {0, 0x3F, 0, 1, 1, 1, 1, 0, 0, 0, 2};
    runtime::LoadTimerPresets();
    EXPECT_FLOAT_EQ(runtime::runState().TimerPreset1[0], 4.0f);
    EXPECT_FLOAT_EQ(runtime::runState().TimerPreset2[0], 5.0f);
}

} // namespace
