// A simulated controller for the engine tests: a fake platform (a tick count and a local time the test
// sets, a timer the test fires, a surface that records pixels), a builder for program images, and a
// fixture that writes the image file into a private folder, starts the engine and steps its time.
#pragma once

#include "engine/engine_state.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace enginetest {

struct PixelWrite {
    void* dc;
    int32_t x, y;
    uint32_t rgb;
};

struct FakePlatform {
    uint32_t tick = 1000;
    SimbrixLocalTime now{2026, 12, 23, 12, 0, 0, 3};
    SimbrixTimerCallback callback = nullptr;
    uint32_t interval = 0;
    // Every pixel write while `recordPixels` is set; the LCD glass (device-context x 15..143, y 120..191,
    // page 8 included) is kept as a picture whatever the setting, so long runs keep no log.
    bool recordPixels = false;
    std::vector<PixelWrite> pixels;
    static constexpr int kGlassX = 15, kGlassY = 120, kGlassWidth = 129, kGlassHeight = 72;
    std::array<std::array<uint32_t, kGlassWidth>, kGlassHeight> glass{};
    uint32_t writesOutsideGlass = 0;

    SimbrixPlatform table();
    // Runs the timer's callback as the host's timer would; false when no timer runs.
    bool fireTimer();
};

FakePlatform& Fake();

// One contact of a rung: an element code and its 1-based number.
struct Contact {
    uint8_t code;
    uint8_t number;
};
constexpr Contact Wire{kHorizontalWire, kEmptyCell};
constexpr Contact Empty{kEmptyCell, kEmptyCell};
constexpr Contact I(uint8_t n) {
    return {0, n};
}
constexpr Contact NotI(uint8_t n) {
    return {1, n};
}
constexpr Contact T(uint8_t n) {
    return {kCodeTimer, n};
}
constexpr Contact C(uint8_t n) {
    return {kCodeCounter, n};
}
constexpr Contact P(uint8_t n) {
    return {kCodeCompare, n};
}
constexpr Contact A(uint8_t n) {
    return {kCodeAnalog, n};
}
constexpr Contact S(uint8_t n) {
    return {kCodeTimeSwitch, n};
}
constexpr Contact M(uint8_t n) {
    return {kCodeRelay, n};
}
constexpr Contact Q(uint8_t n) {
    return {kCodeOutput, n};
}
constexpr Contact H(uint8_t n) {
    return {kCodeHourMeter, n};
}
constexpr Contact NotH(uint8_t n) {
    return {kCodeHourMeterInverted, n};
}

constexpr uint8_t kThrough = 128 | kLinkLeft | kLinkRight;

// A program image under construction, little-endian as the image file holds it.
struct Program {
    std::array<uint8_t, kImageSize> bytes{};

    Program();
    // A rung whose contacts feed straight through to its coil.
    Program& rung(int r, Contact c1, Contact c2, Contact c3, uint8_t function, Contact coil);
    Program& rung(int r, Contact c1, uint8_t function, Contact coil) {
        return rung(r, c1, Wire, Wire, function, coil);
    }
    Program& link(int r, int column, uint8_t linkByte);
    Program& timer(int t, uint8_t mode, uint16_t p1, uint16_t p2 = 0, uint8_t units = 0);
    Program& counter(int c, int32_t preset, uint16_t pulses, uint16_t units, int dp = 0,
                     bool retentive = false);
    Program& compare(int p, uint8_t op, uint8_t first, uint8_t second);
    Program& compareConstant(int p, uint8_t op, uint8_t first, int32_t constant);
    Program& hourMeter(int h, uint8_t unit, int32_t preset);
    Program& timeSwitch(int s, uint8_t onDay, uint8_t offDay, uint16_t onTime, uint16_t offTime);
    Program& analog(int a, uint8_t op, uint8_t f1, uint8_t f2);
    Program& analogConstant(int a, uint8_t op, uint8_t f1, int16_t constant, uint8_t dp = 0);
    Program& scaling(int channel, uint8_t dp, int16_t maximum, int16_t minimum);
};

constexpr uint16_t At(int hour, int minute) {
    return uint16_t(hour * 256 + minute);
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

class EngineTest : public ::testing::Test {
  public:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path folder;
    std::filesystem::path imagePath() const { return folder / "prog.LAD"; }
    std::filesystem::path retentivePath() const { return folder / "prog.RET"; }

    // The 4206-byte file the programming tool writes: configuration, a second area of zeros, the image.
    void writeImage(const Program& program, bool startInRun = true, uint8_t expansions = 0);
    void start(uint16_t variant = 1);
    void load(const Program& program, uint16_t variant = 1);

    uint8_t pass();
    // Sets the base unit's inputs and lets the rungs see them before any time passes.
    void inputs(uint8_t mask);
    // Lets `ms` of RUN time pass in 50 ms ticks, one main-loop pass after each.
    void hold(uint32_t ms);
    uint8_t outputs();
    bool q(int n) { return (outputs() >> (n - 1)) & 1; }
};

} // namespace enginetest
