/*
 * Keeps one shared RunState, built on first use; clearing resets just two flags.
 */
#include "runtime/run_state.h"

#include "model/program_model.h"

namespace runtime {

RunState& runState() {
    static RunState state;
    return state;
}

void ClearRunState() {
    runtime::runState().SimulationRunning = false;
    model::ProgramModified() = false;
}

} // namespace runtime
