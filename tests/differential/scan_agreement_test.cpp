// The PC simulation's scan and the engine's scan, given the same program and the same inputs per scan,
// drive the same outputs. The program is drawn once in the tool's model; the PC side compiles and scans
// it, the engine side runs the image the tool writes for it.
#include "comm/program_image_file.h"
#include "differential_fixture.h"
#include "model/program_model.h"
#include "runtime/scan_runner.h"
#include "support/ladder_drawing.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// One scan of a script: the base unit's inputs I1..I8 and the time that passes before the scan.
struct ScanInput {
    uint8_t inputs = 0;
    uint32_t advanceMs = 0;
};

class ScanAgreement : public differential::PcAndEngineTest {
  protected:

    // The outputs Q1..Q4 the PC simulation drives after each scan of the script.
    std::vector<uint8_t> pcOutputs(const std::vector<ScanInput>& script) {
        scanning::ScanRunner runner;
        EXPECT_TRUE(runner.start()) << "the PC run refused the program";
        std::vector<uint8_t> outputs;
        for (const ScanInput& s : script) {
            const scanning::ScanRecord record = runner.scan({int64_t(s.advanceMs), s.inputs});
            uint8_t bits = 0;
            for (int q = 1; q <= 4; ++q)
                if (record.Q(q) == 1)
                    bits = uint8_t(bits | (1 << (q - 1)));
            outputs.push_back(bits);
        }
        runtime::runState().SimulationRunning = false;
        return outputs;
    }

    // The outputs Q1..Q4 the engine drives after each pass over the image the tool writes.
    std::vector<uint8_t> engineOutputs(const std::vector<ScanInput>& script) {
        comm::DeviceImage image{};
        comm::WriteProgramImage(image, false);
        enginetest::Program program;
        program.bytes = image;
        load(program);
        std::vector<uint8_t> outputs;
        for (const ScanInput& s : script) {
            UpdateInputs_Base(s.inputs);
            if (s.advanceMs) {
                enginetest::Fake().tick += s.advanceMs;
                enginetest::Fake().fireTimer();
            }
            pass();
            outputs.push_back(uint8_t(UpdateOutputs_Base() & 0x0F));
        }
        return outputs;
    }

    // `lateOff`: the outputs that the PC simulation turns off one scan after the engine does.
    void expectAgreement(const std::vector<ScanInput>& script, uint8_t lateOff = 0) {
        const std::vector<uint8_t> engine = engineOutputs(script);
        const std::vector<uint8_t> pc = pcOutputs(script);
        ASSERT_EQ(pc.size(), engine.size());
        EXPECT_GT(std::set<uint8_t>(engine.begin(), engine.end()).size(), 1u)
            << "the script must move the outputs, or agreement shows nothing";
        for (size_t i = 0; i < pc.size(); ++i) {
            uint8_t expected = engine[i];
            if (i > 0)
                expected = uint8_t(expected | (engine[i - 1] & ~engine[i] & lateOff));
            EXPECT_EQ(int(pc[i]), int(expected)) << "scan " << i << ", inputs " << int(script[i].inputs);
        }
    }
};

using namespace drawing;

std::vector<ScanInput> everyInputPattern(int inputs) {
    std::vector<ScanInput> script;
    for (int pattern = 0; pattern < (1 << inputs); ++pattern)
        script.push_back({uint8_t(pattern)});
    for (int pattern = (1 << inputs) - 1; pattern >= 0; --pattern)
        script.push_back({uint8_t(pattern)});
    return script;
}

TEST_F(ScanAgreement, ContactsAloneAndInSeries) {
    draw(0, rung({model::kCoilStateChange, Q(1)}, I(1)));
    draw(1, {I(1), lr, I(2), lr, wire, lr, {model::kCoilStateChange, Q(2)}});
    expectAgreement(everyInputPattern(3));
}

// `inputs` held for `ms`, in scans 50 ms apart: the engine's time moves on in its timer's 50 ms ticks.
std::vector<ScanInput> held(uint8_t inputs, uint32_t ms) {
    return std::vector<ScanInput>(ms / 50, ScanInput{inputs, 50});
}

std::vector<ScanInput> joined(std::initializer_list<std::vector<ScanInput>> parts) {
    std::vector<ScanInput> script;
    for (const std::vector<ScanInput>& part : parts)
        script.insert(script.end(), part.begin(), part.end());
    return script;
}

TEST_F(ScanAgreement, SetResetAndToggleCoils) {
    draw(0, rung({model::kCoilSetNonRetentive, Q(1)}, I(1)));
    draw(1, rung({model::kCoilResetNonRetentive, Q(1)}, I(2)));
    draw(2, rung({model::kCoilStateChange, Q(2)}, I(3)));
    expectAgreement({{0x01}, {0x00}, {0x03}, {0x00}, {0x04}, {0x04}, {0x00}, {0x04}, {0x01}, {0x05}, {0x00}});
}

// Contacts of an output and of an auxiliary relay read the state their coil had after the previous scan,
// so a chain of them moves one scan per link on both sides.
TEST_F(ScanAgreement, OutputAndRelayContactsFeedingLaterRungs) {
    draw(0, rung({model::kCoilStateChange, M(1)}, I(1)));
    draw(1, rung({model::kCoilStateChange, Q(1)}, M(1)));
    draw(2, rung({model::kCoilStateChange, Q(2)}, Q(1)));
    expectAgreement({{0x00}, {0x01}, {0x01}, {0x00}, {0x00}, {0x01}, {0x00}});
}

// An on-delay timer of 1.0 s started by I1 and reset by I2, its contact driving Q1. Both time it out on
// the same scan; one difference is by design: the PC's timer contact goes off in the scan after the timer
// has returned to idle (a release of the trigger, or the reset), where the engine's goes off at once.
TEST_F(ScanAgreement, AnOnDelayTimerAgreesButForItsContactGoingOffOneScanLaterOnThePc) {
    draw(0, rung({model::kCoilTrigger, T(1)}, I(1)));
    draw(1, rung({model::kCoilResetNonRetentive, T(1)}, I(2)));
    draw(2, rung({model::kCoilStateChange, Q(1)}, T(1)));
    model::program().TimerParams[0] = {0, 0x00, 0, 0, 0, 1, 0, 0, 0, 2, 0};
    const std::vector<ScanInput> script =
        joined({held(0x00, 100), held(0x01, 1500), held(0x00, 200), held(0x01, 400), held(0x00, 100),
                held(0x01, 1200), held(0x03, 100), held(0x00, 100)});
    expectAgreement(script, 0x01);
}

// An up counter with the preset 3, counting I1's rising edges and reset by I2, its contact driving Q1.
TEST_F(ScanAgreement, AnUpCounterReachingItsPresetAndItsReset) {
    draw(0, rung({model::kCoilCount, C(1)}, I(1)));
    draw(1, rung({model::kCoilResetNonRetentive, C(1)}, I(2)));
    draw(2, rung({model::kCoilStateChange, Q(1)}, C(1)));
    model::program().CounterParams[0] = {0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::vector<ScanInput> script;
    for (int round = 0; round < 2; ++round) {
        for (int pulse = 0; pulse < 4; ++pulse)
            script.insert(script.end(), {{0x01}, {0x01}, {0x00}, {0x00}});
        script.insert(script.end(), {{0x02}, {0x02}, {0x00}, {0x00}});
    }
    expectAgreement(script);
}

} // namespace
