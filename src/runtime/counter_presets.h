#pragma once
// The counters' presets as the run compares them: the five stored digits read as one number with the
// decimal point before the last n of them.
namespace runtime {

// Recomputes CounterPreset of all 16 counters from CounterParams.
void LoadCounterPresets();

} // namespace runtime
