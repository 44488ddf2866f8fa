// The two built libraries loaded as the simulator window loads them: by absolute path, every export
// resolved, a program run on the real clock; and the second generation's own image layout and weekday
// masks, with the test's platform handed in through its extra export.
#include "engine_fixture.h"

#include <dlfcn.h>

#include <chrono>
#include <thread>

namespace enginetest {
namespace {

// The exports of one loaded library as plain function pointers. They have no initial value, so
// nothing may be called through them until open() has returned an empty list. dlsym checks no
// types, so a signature here that differs from the export's would compile and then go wrong at the
// call.
struct Library {
    void* handle = nullptr;
    std::string suffix;

    void (*SetPlatform)(const SimbrixPlatform*);
    void (*InitialiseDLL)(const char*, uint16_t);
    void (*StartDLLTimer)();
    void (*EndDLLTimer)();
    uint8_t (*RunInfiniteLoopFunction)(void*);
    void (*SetNewKeyCode)(uint8_t);
    void (*ResetNewKeyCode)(uint8_t);
    // The index picks the module in the order of the names in open(): 0 is Base, 1 to 3 are ExtA
    // to ExtC.
    void (*UpdateInputs[4])(uint8_t);
    uint32_t (*UpdateOutputs[4])();
    void (*UpdateVoltage[4])(uint16_t, uint16_t);

    // The suffix is added before the lookup: with "_New_TimeSwitch", "StartDLLTimer" is searched
    // as "StartDLLTimer_New_TimeSwitch". A name that is not found leaves the pointer null and
    // returns false.
    template <typename F> bool resolve(F& f, const std::string& name) {
        f = reinterpret_cast<F>(dlsym(handle, (name + suffix).c_str()));
        return f != nullptr;
    }

    // Returns the names that did not resolve.
    std::vector<std::string> open(const std::string& file, const std::string& nameSuffix) {
        // Set before the first lookup, because both resolve() and the list of missing names append
        // it.
        suffix = nameSuffix;
        // RTLD_NOW makes an undefined symbol fail here instead of at its first call. RTLD_LOCAL
        // keeps these symbols out of the lookups of libraries loaded later.
        handle = dlopen((std::string(SIMBRIX_LIBRARY_DIR) + "/" + file).c_str(), RTLD_NOW | RTLD_LOCAL);
        // A failed load comes back as the loader's message in the list, so the caller's comparison
        // with an empty list prints the reason.
        if (!handle)
            return {dlerror()};
        std::vector<std::string> missing;
        // Collects instead of stopping, so that one missing export does not hide the others.
        auto need = [&](bool found, const std::string& name) {
            if (!found)
                missing.push_back(name + suffix);
        };
        need(resolve(SetPlatform, "SetPlatform"), "SetPlatform");
        need(resolve(InitialiseDLL, "InitialiseDLL"), "InitialiseDLL");
        need(resolve(StartDLLTimer, "StartDLLTimer"), "StartDLLTimer");
        need(resolve(EndDLLTimer, "EndDLLTimer"), "EndDLLTimer");
        need(resolve(RunInfiniteLoopFunction, "RunInfiniteLoopFunction"), "RunInfiniteLoopFunction");
        need(resolve(SetNewKeyCode, "SetNewKeyCode"), "SetNewKeyCode");
        need(resolve(ResetNewKeyCode, "ResetNewKeyCode"), "ResetNewKeyCode");
        const char* modules[4] = {"Base", "ExtA", "ExtB", "ExtC"};
        for (int m = 0; m < 4; ++m) {
            need(resolve(UpdateInputs[m], std::string("UpdateInputs_") + modules[m]),
                 std::string("UpdateInputs_") + modules[m]);
            need(resolve(UpdateOutputs[m], std::string("UpdateOutputs_") + modules[m]),
                 std::string("UpdateOutputs_") + modules[m]);
            need(resolve(UpdateVoltage[m], std::string("UpdateVoltage_") + modules[m]),
                 std::string("UpdateVoltage_") + modules[m]);
        }
        return missing;
    }

    // After this the function pointers lead into unloaded code, so the object must outlive their
    // use.
    ~Library() {
        if (handle)
            dlclose(handle);
    }
};

// One build under test. configBytes is the size of one of the two configuration blocks in front of
// the program, which therefore begins at 2 * 8 = 16 or 2 * 11 = 22.
struct Variant {
    const char* file;
    const char* suffix;
    size_t configBytes;
};

class BuiltLibraryTest : public EngineTest, public ::testing::WithParamInterface<Variant> {
  protected:
    // Writes two configuration blocks, zero but for one byte, and the program straight behind
    // them. A wrong configBytes would shift every program byte against the place where the library
    // reads it.
    void writeImageFor(const Program& program, size_t configBytes) {
        std::vector<uint8_t> file(2 * configBytes, 0);
        file[5] = 1;
        file.insert(file.end(), program.bytes.begin(), program.bytes.end());
        WriteFile(imagePath(), file);
    }
};

// Runs the library's main loop on the real clock until `done` holds or `limitMs` passes; returns the
// milliseconds it took.
template <typename Done> long RunUntil(Library& lib, Done done, long limitMs) {
    // A monotonic clock, so that setting the system time during a run cannot distort the result.
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        lib.RunInfiniteLoopFunction(nullptr);
        long ms = long(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count());
        // Tested after the pass, so the loop runs at least once. A timeout is not reported as a
        // failure: the caller gets a value above limitMs and has to check its condition again.
        if (done() || ms > limitMs)
            return ms;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST_P(BuiltLibraryTest, ResolvesEveryExportAndRunsAnInputAndATimerInRealTime) {
    Library lib;
    ASSERT_EQ(lib.open(GetParam().file, GetParam().suffix), std::vector<std::string>{});
    Program program;
    program.rung(0, I(1), 0, Q(1)).rung(1, I(2), 0, T(1)).rung(2, T(1), 0, Q(2)).timer(1, 0, 5);
    writeImageFor(program, GetParam().configBytes);

    lib.InitialiseDLL(imagePath().c_str(), 1);
    lib.StartDLLTimer();
    // The condition is constantly false, so this simply runs the program for 20 ms to show that no
    // output comes on without an input.
    RunUntil(
        lib, [] { return false; }, 20);
    EXPECT_EQ(lib.UpdateOutputs[0](), 0u);

    lib.UpdateInputs[0](0x01);
    RunUntil(
        lib, [&] { return lib.UpdateOutputs[0]() == 1; }, 1000);
    EXPECT_EQ(lib.UpdateOutputs[0](), 1u) << "I1 drives Q1";

    // Bit 0 is I1 and bit 1 is I2: 0x03 keeps Q1 driven and starts T1. The measured time begins
    // right after this call.
    lib.UpdateInputs[0](0x03);
    long ms = RunUntil(
        lib, [&] { return lib.UpdateOutputs[0]() & 2; }, 3000);
    EXPECT_TRUE(lib.UpdateOutputs[0]() & 2) << "T1 (0.5 s on-delay) drives Q2";
    // The preset 5 is 0.5 s. On the real clock the accepted window reaches from 100 ms below it to
    // 1000 ms above, since scheduling can delay a pass.
    EXPECT_GE(ms, 400) << "not before its preset";
    EXPECT_LE(ms, 1500);
    lib.EndDLLTimer();

    std::vector<uint8_t> file = ReadFile(imagePath());
    // The settings lie behind the two configuration blocks and two areas of kImageSize bytes, and
    // they are the last 16 bytes of the file.
    size_t settings = 2 * GetParam().configBytes + 2 * kImageSize;
    ASSERT_EQ(file.size(), settings + 16) << "the settings block follows the memory-card copy";
    EXPECT_EQ(file[settings + 12], 1) << "Modbus address corrected";
}

INSTANTIATE_TEST_SUITE_P(Variants, BuiltLibraryTest,
                         ::testing::Values(Variant{"libsimbrix.so", "", 8},
                                           Variant{"libsimbrix_New.so", "_New_TimeSwitch", 11}),
                         [](const auto& info) {
                             // gtest accepts only letters, digits and underscores in these names
                             // and needs them to differ, so the file name with its dot would not
                             // do.
                             return std::string(info.param.configBytes == 8 ? "First" : "Second");
                         });

using SecondGenerationTest = BuiltLibraryTest;

// The alias gives this plain test a suite of its own beside the parameterised one. There is no
// parameter here, so GetParam() must not be called and the size 11 is passed directly.
TEST_F(SecondGenerationTest, ReadsItsImageAtOffset22AndSwitchesTimeByWeekdayMasks) {
    Library lib;
    ASSERT_EQ(lib.open("libsimbrix_New.so", "_New_TimeSwitch"), std::vector<std::string>{});
    Program program;
    // One bit per day from Monday upwards; the three together make 1 + 4 + 16 = 21.
    constexpr uint8_t Mon = 1, Wed = 4, Fri = 16;
    program.rung(0, S(1), 0, Q(1)).timeSwitch(1, Mon | Wed | Fri, Mon | Wed | Fri, At(8, 0), At(17, 0));
    writeImageFor(program, 11);

    FakePlatform fake;
    // The last field is the weekday. It is set by hand and has to agree with the date.
    fake.now = {2026, 12, 23, 12, 0, 0, 3};
    SimbrixPlatform table = fake.table();
    // Handed over before InitialiseDLL, so that the library has the fake platform from its
    // initialisation on.
    lib.SetPlatform(&table);
    lib.InitialiseDLL(imagePath().c_str(), 1);
    lib.StartDLLTimer();
    // One second of engine time: 20 steps of 50 ms, each firing the timer and then running one
    // pass. The calendar time in fake.now does not move with it.
    auto second = [&] {
        for (int i = 0; i < 20; ++i) {
            fake.tick += 50;
            fake.fireTimer();
            lib.RunInfiniteLoopFunction(nullptr);
        }
    };
    second();
    EXPECT_EQ(lib.UpdateOutputs[0](), 1u) << "Wednesday 12:00";
    // Thursday's bit, 8, is not in 21, so the last switching point before Thursday noon is
    // Wednesday's off at 17:00.
    fake.now = {2026, 12, 24, 12, 0, 0, 4};
    second();
    EXPECT_EQ(lib.UpdateOutputs[0](), 0u) << "Thursday is not in the masks";
    lib.EndDLLTimer();
    // Taken back while the table still exists: `table` and `fake` are destroyed before `lib`,
    // whose destructor unloads the library.
    lib.SetPlatform(nullptr);
}

} // namespace
} // namespace enginetest
