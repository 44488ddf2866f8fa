#pragma once
// The state a run starts from, and the block presets as numbers. Everything the scan keeps from pass to
// pass is reset here when a run starts, except what the user expects to survive a stop: retentive relays,
// retentive counters and the hour meters' accumulated times carry over into the next run of the program.
#include <array>
#include <cstdint>

namespace runtime {

// Entries of the retentive relay list: one per ladder line; unused entries hold 255.
using RetentiveRelayList = std::array<int16_t, 250>;

// Every line whose coil is an auxiliary relay with a retentive coil function (150, 151, 152) appends
// the relay's number (0..63), line by line; a relay may appear more than once.
void CollectRetentiveRelays(RetentiveRelayList& list);

// The start state of a run: source tables, element states, counters, timers, hour meters and network
// results; then the output lamps show it.
void ResetSimulationState();

// The counters' presets in display units: the five preset digits over 10 to the decimal point.
void LoadCounterPresets();
// The hour meters' presets in seconds, by the unit in bits 2 and 3 of the flags. The first hour meter
// with the unknown unit 3 ends the loading; the ones after it keep their presets.
void LoadHourMeterPresets();

} // namespace runtime
