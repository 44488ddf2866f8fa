// Generated programs run through the PC simulation and through the engine with the same inputs, voltages
// and time per scan: the outputs, the relays and the block contacts agree on every scan. Each program
// comes from a seed; a failure names the seed and shows the program.
//
// Differences kept by design of the two sides, and stepped over here:
// - A timer or hour-meter contact of the PC may follow the engine's a scan or two later: the PC measures
//   time after its network, where the controller does before its rungs, and returns a released timer to
//   idle before its contact goes off. The generator keeps these contacts, and the relays and outputs they
//   drive, on a side of their own; there each change may come late by that much, and no input moves for a
//   few scans after such a contact has, so that the delay cannot meet another change.
// - The engine's clock reads zero until its first second has ticked; a controller's clock runs before
//   its program starts, so the engine gets that second before the first scan.
// - The controller scales a voltage by a float line that lands a little off the PC's values, and decides
//   on those values where the PC decides on whole counts; the scripts take only voltages at which the
//   two read the same (see wholeCountsAgree). An edge that meets a reset is taken differently (see the
//   generator); the scripts avoid it.
//
// - Counting down, a counter of several pulses per display unit stops on the PC at a display value of
//   0 and on the controller at a count of 0; such counters count only up in the generated programs.
//
// Timers and hour meters still part from the controller beyond these (most timer modes, the second at
// which an hour meter starts and stops); the programs of this run hold none of them.
#include "comm/program_image_file.h"
#include "engine_fixture.h"
#include "model/program_model.h"
#include "program_generator.h"
#include "runtime/analog_compare_eval.h"
#include "runtime/analog_scaling.h"
#include "runtime/error_list.h"
#include "runtime/program_check.h"
#include "runtime/program_reset.h"
#include "runtime/scan_runner.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kPrograms = 300;
constexpr int kScans = 240;
constexpr int kTimerLagScans = 2;
constexpr int kQuietScansAfterTimer = kTimerLagScans + 2;
// Every kind but those whose evaluation still parts from the controller's (see GeneratorOptions).
constexpr differential::GeneratorOptions kAgreeingKinds{.timers = false, .hourMeters = false};
const QDateTime kStart(QDate(2027, 1, 4), QTime(12, 0)); // a Monday

// One scan of a script: the base unit's inputs I1..I6, the voltages of V1 and V2 (0..1000, hundredths of
// a volt) and the time that passes before the scan.
struct ScanInput {
    uint8_t inputs = 0;
    uint16_t v1 = 0, v2 = 0;
    uint32_t advanceMs = 50;
};

// What both sides show after a scan, one entry per compared element.
struct Element {
    std::string name;
    int pcSlot;
    int engineIndex;
    bool timed; // on the timer side: a change may come one scan late on the PC
    // The engine moves relays, timers and hour meters at the start of the pass after the one whose rungs
    // drove them, the PC at the end of the scan whose network did: the state after PC scan s is the
    // engine's after pass s + 1. Contacts read both on the same scan.
    bool movedAtNextPass = false;
};

std::vector<Element> comparedElements() {
    std::vector<Element> elements;
    auto add = [&](const char* letter, int count, int pcFirst, int engineFirst, bool timed, bool next) {
        for (int n = 1; n <= count; ++n)
            elements.push_back({letter + std::to_string(n), pcFirst + n, engineFirst + n - 1, timed, next});
    };
    for (int n = 1; n <= 4; ++n)
        elements.push_back(
            {"Q" + std::to_string(n), 175 + n, kOutputIndex + n - 1, differential::isTimedOutput(n), false});
    for (int n = 1; n <= differential::kCleanRelays + differential::kTimedRelays; ++n)
        elements.push_back(
            {"M" + std::to_string(n), 311 + n, kRelayIndex + n - 1, differential::isTimedRelay(n), true});
    add("T", differential::kTimersUsed, 71, kTimerIndex, true, true);
    add("C", differential::kCountersUsed, 103, kCounterIndex, false, false);
    add("S", differential::kTimeSwitchesUsed, 135, kTimeSwitchIndex, false, false);
    add("A", differential::kAnalogsUsed, 255, kAnalogIndex, false, false);
    add("P", differential::kComparesUsed, 279, kCompareIndex, false, false);
    add("H", differential::kHourMetersUsed, 239, kHourMeterIndex, true, true);
    return elements;
}

using Trace = std::vector<std::vector<int>>; // [element][scan]

class GeneratedPrograms : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        scanning::prepareFreshProgram();
    }
    void TearDown() override {
        model::windowLinks() = model::WindowLinks{};
        EngineTest::TearDown();
    }

    // An empty program as File > New leaves it: every relay off, its inverted contact on.
    static void newProgram() {
        scanning::prepareFreshProgram();
        runtime::ClearProgram();
    }

    // The user's view of the program check: true when it leaves a row marked "Error".
    static bool checkFindsErrors() {
        runtime::CheckProgram();
        return runtime::errorList().hasError();
    }

    static std::string errorRows() {
        std::string text;
        for (const auto& row : runtime::errorList().rows)
            text +=
                (row.kind + ": line " + row.line + " " + row.location + " " + row.description).toStdString() +
                "\n";
        return text;
    }

    void loadIntoEngine() {
        comm::DeviceImage image{};
        comm::WriteProgramImage(image, false);
        enginetest::Program program;
        program.bytes = image;
        load(program, 1);
    }

    static bool engineRuns() { return (::Run.runFlags & kRunBit) != 0 && ::Run.errorCount == 0; }

    static void setEngineClock(const QDateTime& now) {
        const QDate d = now.date();
        const QTime t = now.time();
        enginetest::Fake().now = {uint16_t(d.year()),        uint8_t(d.month()),  uint8_t(d.day()),
                                  uint8_t(t.hour()),         uint8_t(t.minute()), uint8_t(t.second()),
                                  uint8_t(d.dayOfWeek() % 7)};
    }

    // The two sides scale a voltage by different lines: the PC by a step per slider count, the
    // controller by a float gain, whose line lands a little off values that the PC's meets exactly; the
    // PC then decides on whole counts, the controller on the values themselves, with a tolerance on its
    // "on" tests and none on the edges of its hysteresis band. The script takes a voltage only where
    // both sides read the same whole count and the controller's value lies within half its tolerance of
    // the PC's on both channels (so that operands equal on the PC are equal within the tolerance on the
    // controller), and where no analog block's operands lie on the very edge of its band, where the last
    // bits of the controller's line decide. The voltage asked last stays set in the engine; its next
    // pass sets the script's own.
    static bool wholeCountsAgree(uint16_t v1, uint16_t v2) {
        return sameWholeCounts(v1, v2) && noOperandsOnABandEdge(v1, v2);
    }

    static bool noOperandsOnABandEdge(uint16_t v1, uint16_t v2) {
        constexpr double kNearEdge = 0.0001;
        const int16_t voltages[] = {int16_t(v1), int16_t(v2)};
        for (int block = 0; block < model::kAnalogBlocks; ++block) {
            const auto& params = model::program().AnalogParams[std::size_t(block)];
            if (!(params[model::AnalogField::Flags] & model::kBlockUsedBit))
                continue;
            const int first = (params[model::AnalogField::Inputs] >> 1) & 1;
            const int second = params[model::AnalogField::Inputs] >> 4;
            const double h1 = runtime::AnalogChannelOperand(first, voltages[first]).hysteresis;
            const double h2 =
                second >= 8 ? runtime::AnalogReference(block)
                            : runtime::AnalogChannelOperand(second & 1, voltages[second & 1]).hysteresis;
            const int p =
                model::program()
                    .AnalogScalingParams[std::size_t(first)][model::AnalogScalingField::DecimalPoint];
            const double band = runtime::ScalingStep(int16_t(first)) * 5.0 / std::pow(10.0, p);
            if (std::fabs(std::fabs(h1 - h2) - band) < kNearEdge)
                return false;
        }
        return true;
    }

    static bool sameWholeCounts(uint16_t v1, uint16_t v2) {
        constexpr double kEngineTolerance = 0.00001;
        UpdateVoltage_Base(v1, v2);
        const uint16_t voltages[] = {v1, v2};
        for (int channel = 0; channel < 2; ++channel) {
            const runtime::AnalogOperand pc =
                runtime::AnalogChannelOperand(channel, int16_t(voltages[channel]));
            const double scale =
                std::pow(10.0, model::program().AnalogScalingParams[std::size_t(channel)]
                                                                   [model::AnalogScalingField::DecimalPoint]);
            const ChannelValue& engine = ::Run.analog[channel];
            if (std::lround(pc.display * scale) != engine.integer ||
                std::fabs(double(engine.value) / scale - pc.hysteresis) > kEngineTolerance / 2)
                return false;
        }
        return true;
    }

    static void tickEngine(uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += 50) {
            enginetest::Fake().tick += 50;
            enginetest::Fake().fireTimer();
        }
    }

    // Runs the engine over a script it writes as it goes: inputs and voltages move at random, and stand
    // still for a few scans after any timed contact has moved. Time jumps by seconds only after a few
    // scans in which nothing moved, so that a block started by a change starts within one 50 ms step on
    // both sides.
    Trace runEngine(std::mt19937& random, std::vector<ScanInput>& script,
                    const std::vector<Element>& elements) {
        setEngineClock(kStart);
        loadIntoEngine();
        tickEngine(1000);
        Trace trace(elements.size());
        ScanInput input;
        do {
            input.v1 = uint16_t(random() % 1001);
            input.v2 = uint16_t(random() % 1001);
        } while (!wholeCountsAgree(input.v1, input.v2));
        int quiet = 0, steady = 0;
        uint8_t timedContacts = 0;
        QDateTime now = kStart;
        for (int s = 0; s <= kScans; ++s) {
            auto roll = [&](int percent) { return int(random() % 100) < percent; };
            const ScanInput before = input;
            input.advanceMs = 50;
            const uint8_t resetBit = uint8_t(1u << (differential::kResetInput - 1));
            if (s > 0 && quiet == 0) {
                if (roll(30))
                    input.inputs =
                        uint8_t(input.inputs ^ (1u << (random() % (differential::kResetInput - 1))));
                else if (steady >= kQuietScansAfterTimer && roll(10))
                    input.inputs = uint8_t(input.inputs ^ resetBit);
                if (roll(20))
                    input.v1 = uint16_t(std::clamp(int(input.v1) + int(random() % 201) - 100, 0, 1000));
                if (roll(20))
                    input.v2 = uint16_t(std::clamp(int(input.v2) + int(random() % 201) - 100, 0, 1000));
                if (!wholeCountsAgree(input.v1, input.v2)) {
                    input.v1 = before.v1;
                    input.v2 = before.v2;
                }
                if (steady >= kQuietScansAfterTimer && roll(20))
                    input.advanceMs = 1000 * uint32_t(1 + random() % 30);
            }
            const bool moved = input.inputs != before.inputs || input.v1 != before.v1 ||
                               input.v2 != before.v2 || input.advanceMs != 50;
            steady = moved ? 0 : steady + 1;
            if ((input.inputs ^ before.inputs) & resetBit)
                quiet = kQuietScansAfterTimer + 1;
            quiet = std::max(0, quiet - 1);
            script.push_back(input);
            now = now.addMSecs(input.advanceMs);
            setEngineClock(now);
            tickEngine(input.advanceMs);
            UpdateInputs_Base(input.inputs);
            UpdateVoltage_Base(input.v1, input.v2);
            pass();
            for (std::size_t e = 0; e < elements.size(); ++e)
                trace[e].push_back((::Run.state[elements[e].engineIndex] & kOn) ? 1 : 0);
            uint8_t contacts = 0;
            for (int t = 0; t < differential::kTimersUsed; ++t)
                contacts = uint8_t(contacts | ((::Run.state[kTimerIndex + t] & kOn) ? 1 << t : 0));
            for (int h = 0; h < differential::kHourMetersUsed; ++h)
                contacts = uint8_t(contacts | ((::Run.state[kHourMeterIndex + h] & kOn) ? 16 << h : 0));
            if (contacts != timedContacts)
                quiet = kQuietScansAfterTimer;
            timedContacts = contacts;
        }
        return trace;
    }

    static Trace runPc(const std::vector<ScanInput>& script, const std::vector<Element>& elements) {
        scanning::ScanRunner runner(kStart);
        EXPECT_TRUE(runner.start()) << "the PC run refused the program";
        Trace trace(elements.size());
        // The first scan's time has passed before the run starts: the engine's first pass sees it too.
        for (std::size_t s = 0; s < script.size(); ++s) {
            const ScanInput& in = script[s];
            const scanning::ScanRecord record =
                runner.scan({in.advanceMs, in.inputs, [&in] {
                                 runtime::runState().SimAnalogValues[0] = int16_t(in.v1);
                                 runtime::runState().SimAnalogValues[1] = int16_t(in.v2);
                             }});
            for (std::size_t e = 0; e < elements.size(); ++e)
                trace[e].push_back(record.slot(elements[e].pcSlot));
        }
        runtime::runState().SimulationRunning = false;
        return trace;
    }
};

// The scans at which a trace changes, with the value it takes.
std::vector<std::pair<int, int>> changes(const std::vector<int>& trace) {
    std::vector<std::pair<int, int>> result;
    int previous = 0;
    for (int s = 0; s < int(trace.size()); ++s) {
        if (trace[std::size_t(s)] != previous)
            result.push_back({s, trace[std::size_t(s)]});
        previous = trace[std::size_t(s)];
    }
    return result;
}

// Empty when the PC trace agrees with the engine's: scan for scan, or on the timer side with every change
// at most one scan late.
std::string disagreement(const Element& element, std::vector<int> engine, const std::vector<int>& pc) {
    constexpr bool timedContactsDrawn = kAgreeingKinds.timers || kAgreeingKinds.hourMeters;
    std::ostringstream out;
    engine.erase(engine.begin(), engine.begin() + (element.movedAtNextPass ? 1 : 0));
    engine.resize(pc.size());
    if (!element.timed || !timedContactsDrawn) {
        for (std::size_t s = 0; s < engine.size(); ++s)
            if (engine[s] != pc[s]) {
                out << element.name << " differs first after scan " << s << ": engine " << engine[s]
                    << ", PC " << pc[s];
                return out.str();
            }
        return {};
    }
    const auto e = changes(engine), p = changes(pc);
    for (std::size_t k = 0; k < std::max(e.size(), p.size()); ++k) {
        if (k >= e.size() || k >= p.size() || e[k].second != p[k].second || p[k].first < e[k].first ||
            p[k].first > e[k].first + kTimerLagScans) {
            out << element.name << ": change " << k << " is at scan "
                << (k < e.size() ? std::to_string(e[k].first) : "-") << " in the engine and at scan "
                << (k < p.size() ? std::to_string(p[k].first) : "-") << " on the PC";
            return out.str();
        }
    }
    return {};
}

std::string traceText(const std::vector<int>& trace) {
    std::string text;
    for (int v : trace)
        text += char('0' + v);
    return text;
}

TEST_F(GeneratedPrograms, AgreeScanForScanOnOutputsRelaysAndBlockContacts) {
    const std::vector<Element> elements = comparedElements();
    int moved = 0;
    for (uint32_t seed = 1; seed <= kPrograms; ++seed) {
        SCOPED_TRACE("program seed " + std::to_string(seed));
        newProgram();
        differential::ProgramGenerator(seed, kAgreeingKinds).generate();
        ASSERT_FALSE(checkFindsErrors()) << errorRows() << differential::DumpProgram();
        std::mt19937 random(seed * 7919u);
        std::vector<ScanInput> script;
        const Trace engine = runEngine(random, script, elements);
        ASSERT_TRUE(engineRuns()) << "the engine refused the program\n" << differential::DumpProgram();
        script.pop_back(); // the engine's last pass shows what the PC's last scan moved
        const Trace pc = runPc(script, elements);
        std::string differences;
        for (std::size_t e = 0; e < elements.size(); ++e) {
            const std::string difference = disagreement(elements[e], engine[e], pc[e]);
            if (!difference.empty())
                differences += difference + "\n  engine " + traceText(engine[e]) + "\n  PC     " +
                               traceText(pc[e]) + "\n";
            moved += std::set<int>(engine[e].begin(), engine[e].end()).size() > 1;
        }
        EXPECT_TRUE(differences.empty()) << differences << differential::DumpProgram();
        EngineTest::TearDown();
        EngineTest::SetUp();
    }
    EXPECT_GT(moved, kPrograms) << "the scripts must move the elements, or agreement shows nothing";
}

// The controller refuses a text message with a reset coil; the program check refuses it as well, so that
// the PC never runs a program that the controller would not.
TEST_F(GeneratedPrograms, ATextMessageWithAResetCoilIsRefusedByBoth) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("program seed " + std::to_string(seed));
        newProgram();
        differential::ProgramGenerator(seed, {.textResetCoil = true}).generate();
        EXPECT_TRUE(checkFindsErrors()) << differential::DumpProgram();
        setEngineClock(kStart);
        loadIntoEngine();
        EXPECT_FALSE(engineRuns()) << differential::DumpProgram();
        EngineTest::TearDown();
        EngineTest::SetUp();
    }
}

} // namespace
