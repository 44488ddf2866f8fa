#pragma once
// The structure of the ladder before any block is looked at: every connection cell joins what lies beside,
// above and below it, every rung has an input and an output, every output or relay read as a contact is
// driven by a coil, in one way, and set and reset coils come in pairs.
#include <cstdint>

namespace runtime {

void CheckConnections();

// For the elements 0 to lastIndex of the family whose letter code is familyCode (81 Q, 85 U, 86 V, 87 W,
// 77 M).
void CheckCoilAssignments(int16_t familyCode, int16_t lastIndex);
// Retentive set coils and retentive reset coils come in pairs.
void CheckSetResetPairs(int16_t familyCode, int16_t lastIndex);

} // namespace runtime
