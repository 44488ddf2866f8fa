// The exports as the simulator window calls them: keys on both kinds of model, expansion modules, the
// time base under stalls and STOP, the clock reader, and the built-in platform's pixel writer.
#include "engine_fixture.h"

namespace enginetest {
namespace {

using InterfaceTest = EngineTest;

// keyState goes from 1, handed over by the window, to 2, taken by the main loop, and back to 0 on
// release. The pass() in between is what takes the key.
TEST_F(InterfaceTest, KeysOnLcdModelsAreHandedOverOnceAndLedModelsTakeStartCommands) {
    writeImage(Program{}, false);
    start(1);
    SetNewKeyCode(6);
    EXPECT_EQ(::Run.keyState, 1);
    pass();
    EXPECT_EQ(::Run.keyState, 2) << "taken by the main loop";
    EXPECT_EQ(::Run.lastKey, 6);
    ResetNewKeyCode(6);
    EXPECT_EQ(::Run.keyState, 0);

    start(3);
    ::Run.keyState = 9;
    // The 9 set before this call is a state the keypad does not use, so either key call writing to
    // keyState on an LED model would show.
    SetNewKeyCode(6);
    EXPECT_EQ(::Run.keyState, 9) << "LED models have no keypad";
    EXPECT_EQ(::Run.keyCode, 0);
    ResetNewKeyCode(10);
    EXPECT_EQ(::Run.keyCode, 2) << "the Start key held 2 to 5 s";
    EXPECT_EQ(::Run.keyState, 9);
}

// The pairs are element code and number: {2, 3} is J3, {24, 2} is U2, {6, 8} is L8 and {28, 4} is
// W4. Element n sits in bit n - 1 of its module's byte, so J3 is 0x04 and L8 is 0x80. Inputs reach
// the outputs only through a pass().
TEST_F(InterfaceTest, ExpansionModulesHaveTheirOwnInputAndOutputBytes) {
    Program program;
    program.rung(0, {2, 3}, 0, {24, 2}).rung(1, {6, 8}, 0, {28, 4});
    load(program);
    UpdateInputs_ExtA(0x04);
    pass();
    EXPECT_EQ(UpdateOutputs_ExtA(), 0x02u) << "J3 drives U2";
    EXPECT_EQ(UpdateOutputs_ExtC(), 0u);
    UpdateInputs_ExtC(0x80);
    pass();
    EXPECT_EQ(UpdateOutputs_ExtC(), 0x08u) << "L8 drives W4";
    EXPECT_EQ(UpdateOutputs_Base(), 0u);
}

TEST_F(InterfaceTest, TicksCountOnlyInRunAndAStallIsCaughtUpSecondBySecond) {
    Program program;
    program.rung(0, I(1), 0, Q(1));
    writeImage(program, false);
    start(2);
    hold(5000);
    EXPECT_EQ(::Run.runMillis, 0u);
    EXPECT_EQ(::Run.runSeconds, 0u);

    // On this LED model, key code 9 followed by a pass() puts the controller into RUN.
    ResetNewKeyCode(9);
    pass();
    ASSERT_TRUE(::Run.runFlags & kRunBit);
    hold(950);
    EXPECT_EQ(::Run.runSeconds, 0u);
    // One late tick brings the milliseconds to 950 + 3550 = 4500 at once, but the seconds rise by
    // one only.
    Fake().tick += 3550;
    Fake().fireTimer();
    EXPECT_EQ(::Run.runMillis, 4500u);
    EXPECT_EQ(::Run.runSeconds, 1u);
    // Each tick adds at most one of the seconds still owed: 2, 3 and 4 follow, and then the count
    // rests at 4, because only 4700 ms have passed.
    for (uint32_t expected : {2u, 3u, 4u, 4u}) {
        Fake().tick += 50;
        Fake().fireTimer();
        EXPECT_EQ(::Run.runSeconds, expected);
    }
}

TEST_F(InterfaceTest, ALongStallLosesNoSecondsOfTheHourMeters) {
    Program program;
    program.rung(0, I(1), 0, Q(1));
    writeImage(program, false);
    start(2);
    ResetNewKeyCode(9);
    pass();
    // The first tick after the stall counts one second and leaves 69 owed. At 50 ms a tick, the
    // 5000 ms that follow bring about 100 ticks, enough to catch up and to add their own five
    // seconds, which makes 75.
    Fake().tick += 70000;
    Fake().fireTimer();
    hold(5000);
    EXPECT_EQ(::Run.runMillis, 75000u);
    EXPECT_EQ(::Run.runSeconds, 75u);
}

// The clock is read when a whole second is complete: 950 ms are too few and 50 more bring it. The
// platform counts Sunday as weekday 0 and the engine shows it as 7; of the year the engine keeps
// the last two digits.
TEST_F(InterfaceTest, TheClockReadsZeroUntilTheFirstSecondAndThenThePcsLocalTime) {
    writeImage(Program{}, false);
    Fake().now = {2026, 12, 27, 23, 58, 7, 0};
    start();
    pass();
    EXPECT_EQ(::Run.clock.hour, 0);
    EXPECT_EQ(::Run.clock.weekday, 0);
    hold(950);
    EXPECT_EQ(::Run.clock.hour, 0);
    hold(50);
    EXPECT_EQ(::Run.clock.hour, 23);
    EXPECT_EQ(::Run.clock.minute, 58);
    EXPECT_EQ(::Run.clock.second, 7);
    EXPECT_EQ(::Run.clock.day, 27);
    EXPECT_EQ(::Run.clock.month, 12);
    EXPECT_EQ(::Run.clock.year, 26);
    EXPECT_EQ(::Run.clock.weekday, 7) << "Sunday";
}

TEST_F(InterfaceTest, EndDllTimerStopsTheTick) {
    writeImage(Program{});
    start();
    ASSERT_NE(Fake().callback, nullptr);
    EXPECT_EQ(Fake().interval, 50u);
    EndDLLTimer();
    EXPECT_FALSE(Fake().fireTimer());
}

// PlatformSetPixel takes no device context, so it must use the one from the last
// RunInfiniteLoopFunction call. Recording begins after that call, which keeps the loop's own
// pixels out of the list.
TEST_F(InterfaceTest, PixelsGoToTheDeviceContextOfTheLastMainLoopCall) {
    writeImage(Program{});
    start();
    int surface = 0;
    RunInfiniteLoopFunction(&surface);
    Fake().recordPixels = true;
    PlatformSetPixel(15, 120, 0xE9E9E9);
    ASSERT_EQ(Fake().pixels.size(), 1u);
    EXPECT_EQ(Fake().pixels[0].dc, &surface);
    EXPECT_EQ(Fake().pixels[0].x, 15);
    EXPECT_EQ(Fake().pixels[0].y, 120);
    EXPECT_EQ(Fake().pixels[0].rgb, 0xE9E9E9u);
}

TEST(BuiltInPlatform, PaintsInsideTheSurfaceOnlyAndReadsTheLocalTime) {
    uint32_t pixels[4 * 3] = {};
    // The surface is 4 by 3 pixels with rows of 16 bytes, so (1, 2) is element 2 * 4 + 1 = 9, and
    // the writer adds the 0xFF on top of the colour. Without a check, x = 4 in row 0 would land on
    // the first pixel of row 1. A surface with the wrong magic number is not painted at all.
    SimbrixSurface surface{SIMBRIX_SURFACE_MAGIC, 4, 3, 4 * 4, pixels};
    const SimbrixPlatform* platform = DefaultPlatform();
    platform->set_pixel(nullptr, &surface, 1, 2, 0xE9E9E9);
    platform->set_pixel(nullptr, &surface, 4, 0, 0x123456);
    platform->set_pixel(nullptr, &surface, -1, 0, 0x123456);
    SimbrixSurface wrong{0, 4, 3, 16, pixels};
    platform->set_pixel(nullptr, &wrong, 0, 0, 0x123456);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(pixels[i], i == 2 * 4 + 1 ? 0xFFE9E9E9u : 0u) << "pixel " << i;

    SimbrixLocalTime now{};
    platform->local_time(nullptr, &now);
    EXPECT_GE(now.year, 2024);
    EXPECT_LE(now.weekday, 6);
    EXPECT_GE(now.month, 1);
}

} // namespace
} // namespace enginetest
