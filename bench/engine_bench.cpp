// One main-loop pass of the engine library on a full program: 250 rungs of three contacts each, every
// timer, counter, time switch, analog block, compare block and hour meter in use, inputs changing on
// every pass. The simulator calls this once a millisecond, so it must stay far below that.
#include "engine/engine_state.h"

#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

struct Element {
    uint8_t code, count;
};

// Contacts cycle through every family the ladder can read; coils through every family with coils.
const Element contacts[] = {{0, 8},   {1, 8},   {2, 8},   {10, 16}, {11, 16}, {12, 16}, {14, 16},
                            {16, 12}, {18, 16}, {20, 64}, {21, 64}, {22, 4},  {31, 4},  {32, 4}};
const Element coils[] = {{22, 4}, {20, 64}, {10, 16}, {12, 16}, {31, 4}, {24, 4}};

std::vector<uint8_t> FullProgram() {
    std::vector<uint8_t> image(kImageSize, 0);
    for (int r = 0; r < kRungCount; ++r) {
        uint8_t* rung = image.data() + kRungBytes * r;
        for (int k = 0; k < 3; ++k) {
            const Element& e = contacts[(r * 3 + k) % (sizeof contacts / sizeof contacts[0])];
            rung[3 * k] = e.code;
            rung[3 * k + 1] = uint8_t(1 + (r + k) % e.count);
            rung[3 * k + 2] = 128 | kLinkLeft | kLinkRight;
        }
        const Element& coil = coils[r % (sizeof coils / sizeof coils[0])];
        rung[kCoilFunction] = 0;
        rung[kCoilCode] = coil.code;
        rung[kCoilNumber] = uint8_t(1 + r % coil.count);
    }
    for (int t = 0; t < kTimers; ++t) {
        uint8_t* timer = image.data() + kTimerBase + kTimerBytes * t;
        timer[2] = uint8_t(t % 14);
        timer[3] = 10;
        timer[5] = 20;
    }
    for (int c = 0; c < kCounters; ++c) {
        uint8_t* counter = image.data() + kCounterBase + kCounterBytes * c;
        counter[1] = 50;
        counter[5] = 3;
        counter[7] = 2;
    }
    for (int s = 0; s < kTimeSwitches; ++s) {
        uint8_t* sw = image.data() + kTimeSwitchBase + kTimeSwitchBytes * s;
        sw[1] = 1;
        sw[2] = 5;
        sw[4] = 8;
        sw[6] = uint8_t(17 + s % 6);
    }
    for (int a = 0; a < kAnalogBlocks; ++a) {
        uint8_t* block = image.data() + kAnalogBase + kAnalogBytes * a;
        block[1] = uint8_t(1 + a % 8);
        block[2] = uint8_t(1 + (a + 1) % 8);
        block[3] = uint8_t(a % 6);
    }
    for (int p = 0; p < kCompareBlocks; ++p) {
        uint8_t* compare = image.data() + kCompareBase + kCompareBytes * p;
        compare[0] = uint8_t((p % 6) << 4);
        compare[1] = uint8_t(1 + p);
        compare[2] = uint8_t(1 + (p + 1) % 16);
    }
    for (int c = 0; c < kChannels; ++c) {
        uint8_t* scaling = image.data() + kScalingBase + kScalingBytes * c;
        scaling[1] = 0xE8;
        scaling[2] = 0x03;
    }
    return image;
}

// A benchmark whose setup fails has nothing to measure: the program ends with an error instead of
// printing a table without the figure.
[[noreturn]] void FailSetup(const char* what) {
    fprintf(stderr, "engine_bench: %s\n", what);
    exit(EXIT_FAILURE);
}

struct ImageFolder {
    char folder[32] = "/tmp/simbrix-bench-XXXXXX";
    std::string image;

    ImageFolder() {
        if (!mkdtemp(folder))
            FailSetup("no temporary folder");
        image = std::string(folder) + "/bench.LAD";
    }
    ~ImageFolder() {
        remove(image.c_str());
        remove((std::string(folder) + "/bench.RET").c_str());
        rmdir(folder);
    }
};

// The image file as the programming tool writes it: two configuration areas (the first asks for RUN at
// power-up), then the program.
void WriteImageFile(const std::string& path) {
    std::vector<uint8_t> file(2 * kConfigBytes, 0);
    file[5] = 1;
    std::vector<uint8_t> image = FullProgram();
    file.insert(file.end(), image.begin(), image.end());
    FILE* out = fopen(path.c_str(), "wb");
    if (!out || fwrite(file.data(), 1, file.size(), out) != file.size())
        FailSetup("the image file could not be written");
    fclose(out);
}

// The controller boots into RUN: the RESET node on the first pass, then the run display, whose first
// paint starts the program.
void BootIntoRun(const std::string& path) {
    InitialiseDLL(path.c_str(), 1);
    StartDLLTimer();
    for (int pass = 0; pass < 5 && !(Run.runFlags & kRunBit); ++pass)
        RunInfiniteLoopFunction(nullptr);
    if (!(Run.runFlags & kRunBit))
        FailSetup("the program did not start");
    if (Run.rungCount != kRungCount)
        FailSetup("the program started without all its rungs");
}

void BM_MainLoopPassOnAFullProgram(benchmark::State& state) {
    ImageFolder folder;
    WriteImageFile(folder.image);
    BootIntoRun(folder.image);
    UpdateVoltage_Base(400, 600);
    uint8_t inputs = 0;
    for (auto _ : state) {
        UpdateInputs_Base(inputs++);
        benchmark::DoNotOptimize(RunInfiniteLoopFunction(nullptr));
    }
    if (!(Run.runFlags & kRunBit))
        FailSetup("the program left RUN while it was measured");
    state.counters["rungs"] = Run.rungCount;
    EndDLLTimer();
}
BENCHMARK(BM_MainLoopPassOnAFullProgram);

} // namespace
