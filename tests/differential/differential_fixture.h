#pragma once
// The PC simulation and the engine side by side in one test: the engine loaded as the simulator window
// loads it, and a fresh program in the tool's model that both sides are given.
#include "engine_fixture.h"
#include "model/window_links.h"
#include "runtime/scan_runner.h"

namespace differential {

class PcAndEngineTest : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        scanning::prepareFreshProgram();
    }
    void TearDown() override {
        model::windowLinks() = model::WindowLinks{};
        EngineTest::TearDown();
    }
};

} // namespace differential
