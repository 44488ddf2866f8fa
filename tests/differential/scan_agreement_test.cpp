// The PC simulation's scan and the engine's scan, given the same program and the same inputs per scan,
// drive the same outputs. The program is drawn once in the tool's model; the PC side compiles and scans
// it, the engine side runs the image the tool writes for it.
#include "comm/program_image_file.h"
#include "engine_fixture.h"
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

class ScanAgreement : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        scanning::prepareFreshProgram();
    }
    void TearDown() override {
        model::windowLinks() = model::WindowLinks{};
        EngineTest::TearDown();
    }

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

    void expectAgreement(const std::vector<ScanInput>& script) {
        const std::vector<uint8_t> engine = engineOutputs(script);
        const std::vector<uint8_t> pc = pcOutputs(script);
        ASSERT_EQ(pc.size(), engine.size());
        EXPECT_GT(std::set<uint8_t>(engine.begin(), engine.end()).size(), 1u)
            << "the script must move the outputs, or agreement shows nothing";
        for (size_t i = 0; i < pc.size(); ++i)
            EXPECT_EQ(int(pc[i]), int(engine[i])) << "scan " << i << ", inputs " << int(script[i].inputs);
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
    draw(0, rung({model::kCoilLevelNonRetentive, Q(1)}, I(1)));
    draw(1, {I(1), lr, I(2), lr, wire, lr, {model::kCoilLevelNonRetentive, Q(2)}});
    expectAgreement(everyInputPattern(3));
}

TEST_F(ScanAgreement, SetResetAndToggleCoils) {
    draw(0, rung({model::kCoilSetNonRetentive, Q(1)}, I(1)));
    draw(1, rung({model::kCoilResetNonRetentive, Q(1)}, I(2)));
    draw(2, rung({model::kCoilStateChange, Q(2)}, I(3)));
    expectAgreement({{0x01}, {0x00}, {0x03}, {0x00}, {0x04}, {0x04}, {0x00}, {0x04}, {0x01}, {0x05}, {0x00}});
}

} // namespace
