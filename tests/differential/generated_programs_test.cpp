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
//   generator); the scripts avoid it where an input makes the edge, but a rung that reads the contact of
//   its own relay changes on every scan, and meets the reset now and then (see below).
//
// - Counting down, a counter of several pulses per display unit stops on the PC at a display value of
//   0 and on the controller at a count of 0; such counters count only up in the generated programs.
//
// - Each timer contact may lag by its own count of scans, so the PC may see two changes near each other
//   in the other order; the relays and outputs that timer contacts drive are compared up to the first
//   such meeting (see firstNearChanges). A reset held while the trigger moves, and a few meetings of a
//   trigger with the timer's own phases, give the PC a one-scan pulse or drop (see withoutOneScanPulses).
// - Where a timer's own trigger or reset moves in those scans, or the clock jumps, the PC's timer may
//   part from the controller's for a while, by the order of steps that each side's mode table fixes; a
//   timer is excused there until the two agree again (see timerExcuses), and what it drives is compared
//   up to there.
// - A count rung that rises in the scan in which the counter's reset falls counts on the PC and not on
//   the controller (see firstCountsPart); an hour meter's time may differ by the seconds of the step
//   after each start and end of its enable, and by what the two sides' resets leave (see
//   meterTimesPart).
#include "comm/program_image_file.h"
#include "differential_fixture.h"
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
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kPrograms = 300;
constexpr int kScans = 240;
constexpr int kTimerLagScans = 2;
constexpr int kQuietScansAfterTimer = kTimerLagScans + 2;
constexpr uint32_t kScanMs = 50;
// The engine's timer is timing (a bit of its state byte), or runs a pulse or a delay (a bit of its edge
// flags).
constexpr uint8_t kEngineTimerTiming = 8, kEngineTimerPulse = 8;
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
    int timer = -1; // 0-based, for a timer's contact
    // A relay or output on the timer side: a one-scan pulse of a timer that the PC gives and the
    // controller does not may have moved it.
    bool drivenByTimers = false;
    int meter = -1; // 0-based, for an hour meter's contact
};

std::vector<Element> comparedElements() {
    std::vector<Element> elements;
    auto add = [&](const char* letter, int count, int pcFirst, int engineFirst, bool timed, bool next) {
        for (int n = 1; n <= count; ++n) {
            elements.push_back({letter + std::to_string(n), pcFirst + n, engineFirst + n - 1, timed, next,
                                letter[0] == 'T' ? n - 1 : -1});
            elements.back().meter = letter[0] == 'H' ? n - 1 : -1;
        }
    };
    for (int n = 1; n <= 4; ++n) {
        const bool timed = differential::isTimedOutput(n);
        elements.push_back({"Q" + std::to_string(n), 175 + n, kOutputIndex + n - 1, timed, false, -1, timed});
    }
    for (int n = 1; n <= differential::kCleanRelays + differential::kTimedRelays; ++n) {
        const bool timed = differential::isTimedRelay(n);
        elements.push_back({"M" + std::to_string(n), 311 + n, kRelayIndex + n - 1, timed, true, -1, timed});
    }
    add("T", differential::kTimersUsed, 71, kTimerIndex, true, true);
    add("C", differential::kCountersUsed, 103, kCounterIndex, false, false);
    add("S", differential::kTimeSwitchesUsed, 135, kTimeSwitchIndex, false, false);
    add("A", differential::kAnalogsUsed, 255, kAnalogIndex, false, false);
    add("P", differential::kComparesUsed, 279, kCompareIndex, false, false);
    add("H", differential::kHourMetersUsed, 239, kHourMeterIndex, true, true);
    return elements;
}

using Trace = std::vector<std::vector<int>>; // [element][scan]

// The seeds of the programs to run: the suite's first kPrograms, or those that QUORVEL_DIFF_SEEDS names,
// as "first-last" or as one seed, so that thousands can be run by hand.
struct SeedRange {
    uint32_t first = 1;
    uint32_t last = kPrograms;
};

std::optional<SeedRange> parseSeedRange(std::string_view text) {
    auto number = [](std::string_view digits) -> std::optional<uint32_t> {
        uint32_t value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || value == 0)
            return std::nullopt;
        return value;
    };
    const std::size_t dash = text.find('-');
    const auto first = number(text.substr(0, dash));
    const auto last = dash == std::string_view::npos ? first : number(text.substr(dash + 1));
    if (!first || !last || *last < *first)
        return std::nullopt;
    return SeedRange{*first, *last};
}

std::optional<SeedRange> seedsToRun() {
    const char* text = std::getenv("QUORVEL_DIFF_SEEDS");
    return text && *text ? parseSeedRange(text) : SeedRange{};
}

TEST(SeedRanges, AreReadAsARangeOrOneSeedAndRefusedOtherwise) {
    struct Case {
        const char* text;
        std::optional<std::pair<uint32_t, uint32_t>> seeds;
    };
    const Case cases[] = {
        {"1-6000", {{1, 6000}}}, {"911", {{911, 911}}},   {"5554-5554", {{5554, 5554}}},
        {"", std::nullopt},      {"0-10", std::nullopt},  {"10-5", std::nullopt},
        {"1-", std::nullopt},    {"-5", std::nullopt},    {"1-6000x", std::nullopt},
        {"seven", std::nullopt}, {"1 - 5", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto range = parseSeedRange(c.text);
        ASSERT_EQ(range.has_value(), c.seeds.has_value());
        if (range)
            EXPECT_EQ(std::make_pair(range->first, range->last), *c.seeds);
    }
}

// What the blocks held after each scan beyond their contacts: the signals and the states of the PC's
// timers, and on both sides the counts of the counters and the times of the hour meters.
struct BlockRecords {
    template <typename T, int N> using PerBlock = std::array<std::vector<T>, N>;
    PerBlock<int, differential::kTimersUsed> trigger, reset, timerState;
    PerBlock<float, differential::kTimersUsed> timerStart;
    PerBlock<int, differential::kTimersUsed> engineTimerBusy; // timing, or a pulse or delay running
    PerBlock<int, differential::kCountersUsed> countSignal, clearSignal, pcCount, engineCount;
    PerBlock<int, differential::kHourMetersUsed> meterPhase, enableSignal, resetAllSignal;
    PerBlock<double, differential::kHourMetersUsed> pcSeconds, engineSeconds;
};

int pcSignal(int16_t source) {
    return source >= 0 && source < runtime::kSignals &&
           runtime::runState().Or3Result[std::size_t(source)] != 0;
}

class GeneratedPrograms : public differential::PcAndEngineTest {
  protected:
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
                    const std::vector<Element>& elements, BlockRecords& records) {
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
            for (int t = 0; t < differential::kTimersUsed; ++t)
                records.engineTimerBusy[std::size_t(t)].push_back(
                    (::Run.state[kTimerIndex + t] & kEngineTimerTiming) != 0 ||
                    (::Run.timers[t].edges & kEngineTimerPulse) != 0);
            for (int c = 0; c < differential::kCountersUsed; ++c)
                records.engineCount[std::size_t(c)].push_back(::Run.counters[c].count);
            for (int h = 0; h < differential::kHourMetersUsed; ++h)
                records.engineSeconds[std::size_t(h)].push_back(::Run.meters[h].tripSeconds);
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

    static Trace runPc(const std::vector<ScanInput>& script, const std::vector<Element>& elements,
                       BlockRecords& records) {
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
            recordBlocks(records);
        }
        runtime::runState().SimulationRunning = false;
        return trace;
    }

    static void recordBlocks(BlockRecords& records) {
        const runtime::CompiledProgram& compiled = runtime::compiledProgram();
        const runtime::RunState& run = runtime::runState();
        for (std::size_t t = 0; t < differential::kTimersUsed; ++t) {
            records.trigger[t].push_back(pcSignal(compiled.TimerTriggerSource[t]));
            records.reset[t].push_back(pcSignal(compiled.TimerResetSource[t]));
            records.timerState[t].push_back(run.TimerRunState[t]);
            records.timerStart[t].push_back(run.TimerStartTime[t]);
        }
        for (std::size_t c = 0; c < differential::kCountersUsed; ++c) {
            records.countSignal[c].push_back(pcSignal(compiled.CounterCountSource[c]));
            records.clearSignal[c].push_back(pcSignal(compiled.CounterResetSource[c]));
            records.pcCount[c].push_back(int(run.CounterPulses[c]));
        }
        for (std::size_t h = 0; h < differential::kHourMetersUsed; ++h) {
            records.meterPhase[h].push_back(run.HourMeterPhase[h]);
            records.enableSignal[h].push_back(pcSignal(compiled.HourMeterEnableSource[h]));
            records.resetAllSignal[h].push_back(pcSignal(compiled.HourMeterResetAllSource[h]));
            records.pcSeconds[h].push_back(run.HourMeterMaintenanceSeconds[h]);
        }
    }
};

// The milliseconds that have passed at each scan of a script, its own step included.
std::vector<int64_t> scriptClock(const std::vector<ScanInput>& script) {
    std::vector<int64_t> clock;
    int64_t ms = 0;
    for (const ScanInput& in : script)
        clock.push_back(ms += in.advanceMs);
    return clock;
}

bool changedAt(const std::vector<int>& v, int s) {
    return s > 0 && v[std::size_t(s)] != v[std::size_t(s - 1)];
}

// The one-scan pulses that the PC's timer modes give where the controller's give none, each as the
// PC's mode table writes it:
// - a reset that is on while the trigger moves: the PC writes the output on in the step that starts the
//   timer's phase (modes 5, 8, 9 and 13 on the rise, 10 and 11 on the fall, 7 and 12 at the end of
//   their delay)
//   and off only in the next step, in the state that the reset sent it to; the controller holds a reset
//   timer off;
// - mode 13, a trigger that rises during the pulse after a fall, or as it ends: the PC goes through
//   idle, whose step writes the output off, before the new pulse (a drop of one scan, or of two when
//   the pulse's time was up); the controller restarts the pulse. A drop counts from the trace as
//   smoothed so far: the end of a one-scan pulse under a held reset, taken out above, is no drop (a
//   trigger that flips on every scan makes one of those just before a pulse after the reset's fall);
// - mode 7, a delay that ends in the scan in which the trigger rises again after a release: the PC
//   measures first and writes the output on, then starts afresh; the controller starts afresh first;
// - mode 12, an off delay that the trigger restarted while it was back on: the PC times it from the
//   last scan with the trigger on, the controller from its pass after the fall, so the PC's output goes
//   off a scan sooner.
// Returns the PC trace with those pulses taken out, and the first scan at which one was.
struct Smoothed {
    std::vector<int> trace;
    int firstPulse;
};

Smoothed withoutOneScanPulses(int mode, const std::vector<int>& pc, const std::vector<int>& engine,
                              const std::vector<int>& trigger, const std::vector<int>& reset) {
    static const std::set<int> kPulseUnderReset = {5, 7, 8, 9, 10, 11, 12, 13};
    Smoothed out{pc, int(pc.size())};
    auto at = [&](const std::vector<int>& v, int s) {
        return s >= 0 && s < int(v.size()) ? v[std::size_t(s)] : 0;
    };
    for (int s = 1; s < int(pc.size()); ++s) {
        const bool onePulse =
            at(pc, s - 1) == 0 && at(pc, s) == 1 && (s + 1 == int(pc.size()) || at(pc, s + 1) == 0);
        const int dropLength = at(out.trace, s - 1) == 1 && at(pc, s) == 0 ? (at(pc, s + 1)   ? 1
                                                                              : at(pc, s + 2) ? 2
                                                                                              : 0)
                                                                           : 0;
        const bool underReset = onePulse && kPulseUnderReset.count(mode) && at(reset, s);
        const bool riseDuringPulse = mode == 13 && dropLength > 0 &&
                                     (changedAt(trigger, s - 1) || changedAt(trigger, s)) && at(trigger, s);
        const bool delayEndsAtARise = onePulse && mode == 7 && at(trigger, s) && !at(trigger, s - 1);
        const bool offDelayEndsSooner = mode == 12 && at(pc, s - 1) == 1 && at(pc, s) == 0 &&
                                        at(engine, s) == 1 && at(engine, s + 1) == 0;
        if (underReset || delayEndsAtARise || offDelayEndsSooner) {
            out.trace[std::size_t(s)] = at(pc, s - 1);
            out.firstPulse = std::min(out.firstPulse, s);
        }
        if (riseDuringPulse) {
            for (int k = s; k < s + dropLength; ++k)
                out.trace[std::size_t(k)] = 1;
            out.firstPulse = std::min(out.firstPulse, s);
        }
    }
    return out;
}

// The engine's trace of an element scan for scan with the PC's: shifted by the pass the engine moves it
// later.
std::vector<int> alignedEngine(const Element& element, std::vector<int> engine, std::size_t scans) {
    engine.erase(engine.begin(), engine.begin() + (element.movedAtNextPass ? 1 : 0));
    engine.resize(scans);
    return engine;
}

// The scans from which a timer of the PC may part from the controller's, and stays excused until the
// two agree again. Each follows from the order of steps that the two mode tables fix:
// - kInputBetweenTheChanges: the trigger or the reset moves after the engine's contact has changed and
//   before the PC's step after its own change (which comes up to kTimerLagScans later): the PC takes
//   that input in the phase before, or in the state that ends a pulse and waits for a release, the
//   controller in the phase after (a pulse ends and the trigger rises again, say);
// - kRestartBeforeAJump: the PC restarted the timer's timing in the scan before a jump of the clock, the
//   controller starts it in its pass after the jump: the jump counts on the PC only (modes 10 and 11
//   restart on every scan while the trigger holds, mode 12 in its off delay while it is back on);
// - kIdleAfterAPulse: modes 10, 11 and 13 leave their pulse-over state, and mode 7 its delay at a new
//   rise after a release, only through idle, one scan each, so a trigger that is on for a single scan
//   there arms or starts nothing on the PC, where the controller takes both its edges;
// - kEdgeAtTheResetsFall: the trigger moves in the scan in which the reset falls, or in the last scan
//   of the reset: the PC's idle and armed states follow the trigger under the reset, and take that edge
//   (or run on with what they started), where the controller's reset holds the trigger's edges;
// - kLevelAsLongAsThePreset: in mode 12 the trigger holds a level for about SP1: the controller measures
//   it from its pass after one change to its pass after the next, the PC from the scan of the change (or
//   the last scan before it, after a restart) to the last scan before the next (or that scan itself), so
//   one side may reach SP1 where the other does not.
// The script is the engine's, one step longer than the PC's.
std::vector<int> timerExcuses(int t, int mode, const std::vector<int>& engine, const std::vector<int>& pc,
                              const BlockRecords& records, const std::vector<ScanInput>& script) {
    const auto& trigger = records.trigger[std::size_t(t)];
    const auto& reset = records.reset[std::size_t(t)];
    const auto& state = records.timerState[std::size_t(t)];
    const auto& start = records.timerStart[std::size_t(t)];
    const int scans = int(pc.size());
    std::vector<int> from;
    for (int e = 1; e < scans; ++e) {
        if (!changedAt(engine, e))
            continue;
        int p = e;
        while (p < scans && p < e + kTimerLagScans && pc[std::size_t(p)] != engine[std::size_t(e)])
            ++p;
        for (int c = e + 1; c <= p + 1 && c < scans; ++c)
            if (changedAt(trigger, c) || changedAt(reset, c))
                from.push_back(c); // kInputBetweenTheChanges
    }
    for (int s = 2; s < scans; ++s)
        if (script[std::size_t(s)].advanceMs > kScanMs &&
            start[std::size_t(s - 1)] != start[std::size_t(s - 2)])
            from.push_back(s); // kRestartBeforeAJump
    const bool leavesThroughIdle = mode == 10 || mode == 11 || mode == 13 || mode == 7;
    for (int s = 1; leavesThroughIdle && s + 1 < scans; ++s)
        if (state[std::size_t(s - 1)] == 2 && trigger[std::size_t(s)] && !trigger[std::size_t(s + 1)] &&
            (mode != 7 || changedAt(trigger, s)))
            from.push_back(s + 1); // kIdleAfterAPulse
    for (int s = 1; s < scans; ++s)
        if (changedAt(reset, s) && !reset[std::size_t(s)] &&
            (changedAt(trigger, s) || changedAt(trigger, s - 1)))
            from.push_back(s); // kEdgeAtTheResetsFall
    if (mode == 12) {
        const std::vector<int64_t> clock = scriptClock(script);
        const double sp1 = std::round(double(runtime::runState().TimerPreset1[std::size_t(t)]) * 1000.0);
        for (int s = 1, levelFrom = 0; s < scans; ++s) {
            if (!changedAt(trigger, s))
                continue;
            const auto span = [&](int to, int since) {
                return double(clock[std::size_t(to)] - clock[std::size_t(std::max(0, since))]);
            };
            const double spans[] = {span(s - 1, levelFrom), span(s, levelFrom - 1),
                                    span(s + 1, levelFrom + 1)};
            if (*std::min_element(std::begin(spans), std::end(spans)) < sp1 &&
                sp1 <= *std::max_element(std::begin(spans), std::end(spans)))
                from.push_back(s); // kLevelAsLongAsThePreset
            levelFrom = s;
        }
    }
    std::sort(from.begin(), from.end());
    return from;
}

// The scans after which the PC's timer is idle and the engine's neither times nor runs a pulse, so that
// from there their outputs show all of their states.
std::vector<bool> bothTimersAtRest(std::size_t t, const BlockRecords& records, std::size_t scans) {
    std::vector<bool> rest(scans);
    for (std::size_t s = 0; s < scans; ++s)
        rest[s] = records.timerState[t][s] == 0 && !records.engineTimerBusy[t][s + 1];
    return rest;
}

// The scan at which a counter's count on the PC first parts from the engine's, or the scan count when
// none does. The PC counts a rise of the count rung in the scan in which the reset rung falls; the
// controller, whose reset holds the count input's edge, waits for the count rung to fall first. The
// count may part by those edges (kCountAtTheResetsFall) and no more; the contacts and whatever reads
// them part from there. `fault` tells of counts that part otherwise.
struct CountsPart {
    int scan;
    std::string fault;
};

CountsPart firstCountsPart(const BlockRecords& records, int scans) {
    CountsPart part{scans, {}};
    for (std::size_t c = 0; c < differential::kCountersUsed; ++c) {
        if (!(model::program().CounterParams[c][model::CounterField::Flags] & model::kBlockUsedBit))
            continue;
        // The counter's step at scan s reads the rungs of scan s - 1 and the scan before.
        const auto& count = records.countSignal[c];
        const auto& clear = records.clearSignal[c];
        int edgesAtTheResetsFall = 0;
        for (int s = 0; s < scans && s < part.scan; ++s) {
            const auto at = [](const std::vector<int>& v, int k) { return k >= 0 && v[std::size_t(k)]; };
            if (at(clear, s - 1))
                edgesAtTheResetsFall = 0;
            else if (at(clear, s - 2) && at(count, s - 1) && !at(count, s - 2))
                ++edgesAtTheResetsFall;
            const int ahead = records.pcCount[c][std::size_t(s)] - records.engineCount[c][std::size_t(s)];
            if (ahead == 0)
                continue;
            part.scan = s;
            if (ahead < 0 || ahead > edgesAtTheResetsFall)
                part.fault = "C" + std::to_string(c + 1) + " counts " +
                             std::to_string(records.pcCount[c][std::size_t(s)]) + " on the PC and " +
                             std::to_string(records.engineCount[c][std::size_t(s)]) +
                             " in the engine after scan " + std::to_string(s) + "\n";
            break;
        }
    }
    return part;
}

// The PC starts an hour meter's time from the clock of the scan whose rung enables it and ends it at the
// last enabled scan; the controller starts and ends it a pass later, and its reading of a scan is taken
// at the clock of the next. So the seconds that the clock crosses in the step after each start count on
// the PC only, those of the step of each end and of the step after the scan on the controller only
// (kSecondsAtTheEnablesEdges). Four orders of steps of the resets add to that, each below. Empty when
// the two times stay within what these allow; `excused` marks the scans at which they put the two on
// the two sides of the preset, where the contacts may differ. The script is the engine's, one step
// longer than the PC's.
std::string meterTimesPart(std::size_t h, const BlockRecords& records, const std::vector<ScanInput>& script,
                           int until, std::vector<bool>& excused) {
    std::vector<int64_t> clock = scriptClock(script); // the whole seconds that both sides count, per scan
    for (int64_t& ms : clock)
        ms /= 1000;
    auto step = [&](int s) {
        return s >= 1 && s < int(clock.size()) ? clock[std::size_t(s)] - clock[std::size_t(s - 1)] : 0;
    };
    const double preset = runtime::runState().HourMeterPreset[h];
    const auto& phase = records.meterPhase[h];
    double pcLead = 0, engineLead = 0;
    int enabledUnderReset = -1;
    for (int s = 0; s < until; ++s) {
        const double pc = records.pcSeconds[h][std::size_t(s)];
        const double engine = records.engineSeconds[h][std::size_t(s + 1)];
        const int before = s > 0 ? phase[std::size_t(s - 1)] : 0;
        const int now = phase[std::size_t(s)];
        if (pc == 0 && engine == 0)
            pcLead = engineLead = 0;
        if (before != 1 && now == 1)
            pcLead += double(step(s + 1));
        // A reset all that is on in the scan in which the enable rises: the PC's idle step starts
        // counting and then clears the times, and counts on from that scan's clock when the reset all
        // has fallen in the next; the controller's held reset all keeps the meter from starting until its
        // pass after the fall, a step later (kResetAllAtTheEnablesRise).
        const bool startedLastScan = before == 1 && now == 1 && (s < 2 || phase[std::size_t(s - 2)] != 1);
        if (startedLastScan && records.resetAllSignal[h][std::size_t(s - 1)])
            pcLead += double(step(s + 1));
        if (before == 1 && now != 1)
            engineLead += double(step(s));
        // A reset that meets the PC counting clears the PC's time in its next step, the controller's at
        // once; when the enable falls in the same scan, the PC's counting step ends before it looks at
        // the reset, and a reset of that one scan leaves the PC's time as it was
        // (kResetAtTheEnablesFall).
        if (before == 1 && now != 1 && engine == 0)
            pcLead += pc;
        // A reset in the idle step that resumes counting clears the PC's time after its base was taken
        // from it, so the next update brings the time back (kResetWhileStarting); the controller's stays
        // cleared.
        if (before != 1 && now == 1 && pc == 0 && s > 0)
            pcLead += records.pcSeconds[h][std::size_t(s - 1)];
        // An enable that rises while the reset is held starts the controller's trip at its next pass,
        // and the held reset no longer clears it; the PC keeps its time at 0 until the reset falls
        // (kEnableUnderTheReset).
        if (now == 2 && changedAt(records.enableSignal[h], s) && records.enableSignal[h][std::size_t(s)] &&
            enabledUnderReset < 0)
            enabledUnderReset = s;
        const double underReset =
            enabledUnderReset < 0
                ? 0
                : double(clock[std::size_t(s + 1)] - clock[std::size_t(enabledUnderReset + 1)]);
        if (before == 2 && now != 2) {
            engineLead += underReset;
            enabledUnderReset = -1;
        }
        const double counting = now == 1 ? double(step(s + 1)) : 0;
        if (pc - engine > pcLead || engine - pc > engineLead + counting + (now == 2 ? underReset : 0)) {
            std::ostringstream out;
            out << "H" << h + 1 << " has " << pc << " s on the PC and " << engine
                << " s in the engine after scan " << s << "\n";
            return out.str();
        }
        excused[std::size_t(s)] = (pcLead > 0 || engineLead > 0) && (pc >= preset) != (engine >= preset);
    }
    return {};
}

// The first scan at which a timer or hour-meter contact changes within kTimerLagScans of a change of
// another contact, or of an input, in the engine. The contact may lag on the PC by its own count of
// scans, so the PC may see the two changes in the other order, or for a scan or two a pair of contacts
// that the engine never has together: the relays and outputs that they drive together can part from
// the engine from there on.
int firstNearChanges(const std::vector<Element>& elements, const Trace& engine,
                     const std::vector<ScanInput>& script) {
    struct Move {
        int scan;
        int source;
        bool timed;
        bool driven; // a relay or output on the timer side
        bool operator<(const Move& o) const { return scan < o.scan; }
    };
    std::vector<Move> moves;
    for (std::size_t e = 0; e < elements.size(); ++e) {
        const int shift = elements[e].movedAtNextPass ? 1 : 0;
        for (std::size_t s = 0; s < engine[e].size(); ++s) // before the first scan every element is off
            if (engine[e][s] != (s == 0 ? 0 : engine[e][s - 1]))
                moves.push_back({int(s) - shift, int(e), elements[e].timed, elements[e].drivenByTimers});
    }
    for (std::size_t s = 1; s < script.size(); ++s)
        if (script[s].inputs != script[s - 1].inputs)
            moves.push_back({int(s), -1, false, false});
    // A relay or output that timer contacts drive follows them a scan or more later: it meets the change
    // of a timer or an hour meter only when it moves in the same scan (it was moved by something else).
    auto meet = [](const Move& first, const Move& next) {
        if (first.source == next.source)
            return false;
        if (first.driven || next.driven)
            return first.scan == next.scan && !(first.driven && next.driven) && (first.timed && next.timed);
        return first.timed || next.timed;
    };
    std::stable_sort(moves.begin(), moves.end());
    for (std::size_t k = 0; k < moves.size(); ++k)
        for (std::size_t j = k + 1; j < moves.size() && moves[j].scan - moves[k].scan <= kTimerLagScans; ++j)
            if (meet(moves[k], moves[j]))
                return std::max(0, moves[k].scan);
    return int(engine.front().size());
}

// Where a difference is stepped over: from each scan of `from` until the two agree at a scan marked in
// `rest`, and at each scan marked in `at`.
struct Excuses {
    std::vector<int> from;
    std::vector<bool> rest;
    std::vector<bool> at;
};

// Empty when the PC trace agrees with the engine's (aligned) over the scans before `until`: scan for
// scan, or on the timer side with a lag: at every scan the PC shows a value that the engine showed at
// that scan or at most kTimerLagScans before it. Each change may lag by its own count of scans, so an
// engine pulse shorter than the difference may not show on the PC; a state the engine holds longer
// always does.
std::string disagreement(const Element& element, const std::vector<int>& engine, const std::vector<int>& pc,
                         int until, const Excuses& excuses) {
    const int lag = element.timed ? kTimerLagScans : 0;
    auto seen = [&](int s) {
        for (int k = s - lag; k <= s; ++k) // before the first scan every element is off
            if ((k < 0 ? 0 : engine[std::size_t(k)]) == pc[std::size_t(s)])
                return true;
        return false;
    };
    std::vector<bool> excused = excuses.at;
    excused.resize(pc.size());
    for (int from : excuses.from)
        for (int s = from; s < int(pc.size()) &&
                           !(pc[std::size_t(s)] == engine[std::size_t(s)] && excuses.rest[std::size_t(s)]);
             ++s)
            excused[std::size_t(s)] = true;
    for (int s = 0; s < until; ++s) {
        if (seen(s) || excused[std::size_t(s)])
            continue;
        std::ostringstream out;
        out << element.name << " differs first after scan " << s << ": engine " << engine[std::size_t(s)]
            << ", PC " << pc[std::size_t(s)];
        return out.str();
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
    const std::optional<SeedRange> seeds = seedsToRun();
    ASSERT_TRUE(seeds) << "QUORVEL_DIFF_SEEDS names no seeds; give \"first-last\" or one seed";
    const std::vector<Element> elements = comparedElements();
    int moved = 0;
    for (uint32_t seed = seeds->first; seed <= seeds->last; ++seed) {
        SCOPED_TRACE("program seed " + std::to_string(seed));
        newProgram();
        differential::ProgramGenerator(seed, {}).generate();
        ASSERT_FALSE(checkFindsErrors()) << errorRows() << differential::DumpProgram();
        std::mt19937 random(seed * 7919u);
        std::vector<ScanInput> script;
        BlockRecords records;
        const Trace engineRaw = runEngine(random, script, elements, records);
        ASSERT_TRUE(engineRuns()) << "the engine refused the program\n" << differential::DumpProgram();
        const std::vector<ScanInput> engineScript = script;
        script.pop_back(); // the engine's last pass shows what the PC's last scan moved
        const Trace pc = runPc(script, elements, records);
        const int scans = int(script.size());
        Trace engine;
        for (std::size_t e = 0; e < elements.size(); ++e)
            engine.push_back(alignedEngine(elements[e], engineRaw[e], script.size()));
        // Counts that part end the comparison of the program: anything may read a counter.
        const CountsPart countsPart = firstCountsPart(records, scans);
        std::string differences = countsPart.fault;
        // The timers and hour meters first: where one of them is excused or a pulse was taken out of its
        // trace, the relays and outputs that its contact drives are compared up to there.
        Trace pcSmoothed = pc;
        std::vector<Excuses> excuses(elements.size());
        int timedUntil = scans;
        for (std::size_t e = 0; e < elements.size(); ++e) {
            if (elements[e].timer >= 0) {
                const int t = elements[e].timer;
                const int mode = model::program().TimerParams[std::size_t(t)][model::TimerField::Mode];
                const Smoothed smoothed = withoutOneScanPulses(
                    mode, pc[e], engine[e], records.trigger[std::size_t(t)], records.reset[std::size_t(t)]);
                pcSmoothed[e] = smoothed.trace;
                excuses[e].from = timerExcuses(t, mode, engine[e], pc[e], records, engineScript);
                excuses[e].rest = bothTimersAtRest(std::size_t(t), records, script.size());
                timedUntil = std::min({timedUntil, smoothed.firstPulse,
                                       excuses[e].from.empty() ? scans : excuses[e].from.front()});
            } else if (elements[e].meter >= 0) {
                excuses[e].at.assign(script.size(), false);
                differences += meterTimesPart(std::size_t(elements[e].meter), records, engineScript,
                                              countsPart.scan, excuses[e].at);
                const auto first = std::find(excuses[e].at.begin(), excuses[e].at.end(), true);
                timedUntil = std::min(timedUntil, int(first - excuses[e].at.begin()));
            }
        }
        timedUntil = std::min(timedUntil, firstNearChanges(elements, engineRaw, script));
        for (std::size_t e = 0; e < elements.size(); ++e) {
            const int until = std::min(elements[e].drivenByTimers ? timedUntil : scans, countsPart.scan);
            const std::string difference =
                disagreement(elements[e], engine[e], pcSmoothed[e], until, excuses[e]);
            if (!difference.empty()) {
                differences += difference + "\n  engine " + traceText(engine[e]) + "\n  PC     " +
                               traceText(pc[e]) + "\n";
                if (elements[e].timer >= 0) {
                    const std::size_t t = std::size_t(elements[e].timer);
                    differences += "  mode " +
                                   std::to_string(model::program().TimerParams[t][model::TimerField::Mode]) +
                                   "\n  trig   " + traceText(records.trigger[t]) + "\n  reset  " +
                                   traceText(records.reset[t]) + "\n";
                }
            }
            moved += std::set<int>(engine[e].begin(), engine[e].end()).size() > 1;
        }
        EXPECT_TRUE(differences.empty()) << differences << differential::DumpProgram();
        EngineTest::TearDown();
        EngineTest::SetUp();
    }
    EXPECT_GT(moved, int(seeds->last - seeds->first + 1))
        << "the scripts must move the elements, or agreement shows nothing";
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
