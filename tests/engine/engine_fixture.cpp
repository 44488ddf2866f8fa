// The fake platform, the program builder and the fixture of the engine tests.
#include "engine_fixture.h"

#include <fstream>
#include <iterator>
#include <random>

namespace enginetest {

namespace {

// The context is the FakePlatform that `table()` put into the platform table. The tick stands
// still until a test or `hold()` moves it, so no result depends on real time.
uint32_t FakeTick(void* context) {
    return static_cast<FakePlatform*>(context)->tick;
}
void FakeLocalTime(void* context, SimbrixLocalTime* now) {
    *now = static_cast<FakePlatform*>(context)->now;
}
// Starting a timer just stores the callback, which then runs when `fireTimer()` is called. There
// is room for one timer, so the id is a fixed number and the kill function ignores it.
uint32_t FakeStartTimer(void* context, uint32_t interval, SimbrixTimerCallback callback) {
    auto* fake = static_cast<FakePlatform*>(context);
    fake->interval = interval;
    fake->callback = callback;
    return 7;
}
void FakeKillTimer(void* context, uint32_t) {
    static_cast<FakePlatform*>(context)->callback = nullptr;
}
void FakePump(void*) {}
void FakeSetPixel(void* context, void* dc, int32_t x, int32_t y, uint32_t rgb) {
    auto* fake = static_cast<FakePlatform*>(context);
    if (fake->recordPixels)
        fake->pixels.push_back({dc, x, y, rgb});
    // Device coordinates become glass coordinates: (15, 120) is the top left cell [0][0] and x =
    // 143 is the last column, 128. A write outside is counted and kept out of the picture, though
    // the log above still records it.
    int gx = x - FakePlatform::kGlassX, gy = y - FakePlatform::kGlassY;
    if (gx < 0 || gy < 0 || gx >= FakePlatform::kGlassWidth || gy >= FakePlatform::kGlassHeight) {
        ++fake->writesOutsideGlass;
        return;
    }
    // The set top byte tells a pixel painted black (0xFF000000) from one that was not painted (0).
    fake->glass[size_t(gy)][size_t(gx)] = rgb | 0xFF000000u;
}

void Put16(uint8_t* p, uint16_t v) {
    WriteU16(p, v);
}
// The cast keeps the bit pattern of a negative number.
void Put32(uint8_t* p, int32_t v) {
    WriteU32(p, uint32_t(v));
}

} // namespace

// The values follow the field order of SimbrixPlatform. The table holds a pointer to this object,
// so the object must outlive its use by the engine.
SimbrixPlatform FakePlatform::table() {
    return {this, FakeTick, FakeLocalTime, FakeStartTimer, FakeKillTimer, FakePump, FakeSetPixel};
}

bool FakePlatform::fireTimer() {
    if (!callback)
        return false;
    callback();
    return true;
}

// One instance serves all tests. `SetUp()` assigns a fresh value to it, so its address, which the
// table carries, stays the same.
FakePlatform& Fake() {
    static FakePlatform fake;
    return fake;
}

// Ladder cells need the empty code, while the parameter blocks behind them keep the zeros of the
// initialiser. A block that a test doesn't configure is therefore all zeros.
Program::Program() {
    for (int i = 0; i < kLadderBytes; ++i)
        bytes[i] = kEmptyCell;
}

// `r` counts from 0, unlike the element numbers, which count from 1. A contact takes three bytes
// (code, number, link), so the three contacts fill bytes 0..8 of the rung.
Program& Program::rung(int r, Contact c1, Contact c2, Contact c3, uint8_t function, Contact coil) {
    uint8_t* p = bytes.data() + kRungBytes * r;
    const Contact contacts[3] = {c1, c2, c3};
    for (int k = 0; k < 3; ++k) {
        p[3 * k] = contacts[k].code;
        p[3 * k + 1] = contacts[k].number;
        p[3 * k + 2] = kThrough;
    }
    p[kCoilFunction] = function;
    p[kCoilCode] = coil.code;
    p[kCoilNumber] = coil.number;
    return *this;
}

// Columns count from 1: column 1 has its link at byte 2 of the rung, column 3 at byte 8. Call it
// after `rung()`, which writes its own links to the same bytes.
Program& Program::link(int r, int column, uint8_t linkByte) {
    bytes[kRungBytes * r + 3 * column - 1] = linkByte;
    return *this;
}

Program& Program::timer(int t, uint8_t mode, uint16_t p1, uint16_t p2, uint8_t units) {
    uint8_t* p = bytes.data() + kTimerBase + kTimerBytes * (t - 1);
    p[1] = units;
    p[2] = mode;
    Put16(p + 3, p1);
    Put16(p + 5, p2);
    return *this;
}

Program& Program::counter(int c, int32_t preset, uint16_t pulses, uint16_t units, int dp, bool retentive) {
    uint8_t* p = bytes.data() + kCounterBase + kCounterBytes * (c - 1);
    // The decimals sit in the high nibble and bit 2 marks a retentive counter: 2 decimals and
    // retentive give 0x24.
    p[0] = uint8_t((dp << 4) | (retentive ? 4 : 0));
    Put32(p + 1, preset);
    Put16(p + 5, pulses);
    Put16(p + 7, units);
    return *this;
}

Program& Program::compare(int n, uint8_t op, uint8_t first, uint8_t second) {
    uint8_t* p = bytes.data() + kCompareBase + kCompareBytes * (n - 1);
    p[0] = uint8_t(op << 4);
    p[1] = first;
    p[2] = second;
    return *this;
}

Program& Program::compareConstant(int n, uint8_t op, uint8_t first, int32_t constant) {
    uint8_t* p = bytes.data() + kCompareBase + kCompareBytes * (n - 1);
    // Bit 3 makes the second operand a constant, stored from byte 3 on, so byte 2 isn't set:
    // operator 4 gives 0x48.
    p[0] = uint8_t((op << 4) | 8);
    p[1] = first;
    Put32(p + 3, constant);
    return *this;
}

Program& Program::hourMeter(int h, uint8_t unit, int32_t preset) {
    uint8_t* p = bytes.data() + kHourMeterBase + kHourMeterBytes * (h - 1);
    // The unit is a two-bit field above the two lowest bits, so unit 2 is stored as 8.
    p[0] = uint8_t(unit << 2);
    Put32(p + 1, preset);
    return *this;
}

Program& Program::timeSwitch(int s, uint8_t onDay, uint8_t offDay, uint16_t onTime, uint16_t offTime) {
    uint8_t* p = bytes.data() + kTimeSwitchBase + kTimeSwitchBytes * (s - 1);
    p[1] = onDay;
    p[2] = offDay;
    // A packed time is written low byte first: 8:30 is 0x081E, so the minute goes to byte 3 and
    // the hour to byte 4.
    Put16(p + 3, onTime);
    Put16(p + 5, offTime);
    return *this;
}

Program& Program::analog(int a, uint8_t op, uint8_t f1, uint8_t f2) {
    uint8_t* p = bytes.data() + kAnalogBase + kAnalogBytes * (a - 1);
    p[1] = f1;
    p[2] = f2;
    p[3] = op;
    return *this;
}

Program& Program::analogConstant(int a, uint8_t op, uint8_t f1, int16_t constant, uint8_t dp) {
    uint8_t* p = bytes.data() + kAnalogBase + kAnalogBytes * (a - 1);
    // Bit 3 marks the constant and the high nibble holds its decimals, so two decimals give 0x28.
    // The operator has its own byte here, unlike in the compare blocks.
    p[0] = uint8_t(8 | (dp << 4));
    p[1] = f1;
    p[3] = op;
    Put16(p + 4, uint16_t(constant));
    return *this;
}

Program& Program::scaling(int channel, uint8_t dp, int16_t maximum, int16_t minimum) {
    uint8_t* p = bytes.data() + kScalingBase + kScalingBytes * (channel - 1);
    p[0] = dp;
    Put16(p + 1, uint16_t(maximum));
    Put16(p + 3, uint16_t(minimum));
    return *this;
}

// A file that can't be opened gives an empty vector, not an exception.
std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The random number and the test's name keep the folders of tests running side by side apart. The
// fake is reset before its table goes to the engine, so no tick, callback or picture carries over
// from the test before.
void EngineTest::SetUp() {
    std::random_device seed;
    folder = std::filesystem::temp_directory_path() /
             ("simbrix-" + std::to_string(seed()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    Fake() = FakePlatform{};
    SimbrixPlatform table = Fake().table();
    SIMBRIX_NAME(SetPlatform)(&table);
}

// The timer stops while the platform is still installed, and the folder goes last. The error code
// keeps a failed removal from throwing out of the teardown.
void EngineTest::TearDown() {
    SIMBRIX_NAME(EndDLLTimer)();
    SIMBRIX_NAME(SetPlatform)(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void EngineTest::writeImage(const Program& program, bool startInRun, uint8_t expansions) {
    // Both configuration areas start as zeros; the two settings go into the first one, and the
    // image follows the second.
    std::vector<uint8_t> file(2 * kConfigBytes, 0);
    file[4] = expansions;
    file[5] = startInRun ? 1 : 0;
    file.insert(file.end(), program.bytes.begin(), program.bytes.end());
    WriteFile(imagePath(), file);
}

// The image file must exist by now, so `writeImage()` comes first.
void EngineTest::start(uint16_t variant) {
    SIMBRIX_NAME(InitialiseDLL)(imagePath().c_str(), variant);
    SIMBRIX_NAME(StartDLLTimer)();
}

// The controller boots into RUN: the RESET node on the first pass, then the run display, whose first
// paint starts the program; an LED model starts on its first pass.
void EngineTest::load(const Program& program, uint16_t variant) {
    writeImage(program);
    start(variant);
    pass();
    // The loop gives up after four more passes, so a program that doesn't reach RUN fails in the
    // test's own checks and doesn't hang here.
    for (int n = 0; n < 4 && !(::Run.runFlags & kRunBit); ++n)
        pass();
}

uint8_t EngineTest::pass() {
    return SIMBRIX_NAME(RunInfiniteLoopFunction)(nullptr);
}

// The mask replaces the whole input byte, so inputs that should stay on must be in it again: 0x03
// keeps I1 while I2 rises.
void EngineTest::inputs(uint8_t mask) {
    SIMBRIX_NAME(UpdateInputs_Base)(mask);
    pass();
    pass();
}

void EngineTest::hold(uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 50) {
        // The tick moves before the timer fires, so the callback and the pass see the new time.
        // Durations round up to full ticks: 72050 ms are 1441 of them.
        Fake().tick += 50;
        Fake().fireTimer();
        pass();
    }
}

uint8_t EngineTest::outputs() {
    return uint8_t(SIMBRIX_NAME(UpdateOutputs_Base)());
}

} // namespace enginetest
