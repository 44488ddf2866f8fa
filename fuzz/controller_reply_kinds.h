#pragma once
// The requests whose replies the controller reply fuzz target decodes, in the order of its table; byte 0
// of an input names one. The corpus writer records each one's reply under the same number.
#include <cstdint>

namespace replyfuzz {

enum class ReplyKind : uint8_t {
    DiscreteInputs,
    AnalogInputs,
    ClockRegisters,
    DstRegisters,
    CommParameters,
    SlaveId,
    DeviceType,
    DeviceRevision,
    FirmwareVersion,
    Compatibility,
    ClockDate,
    ClockTime,
    CommStatus,
    AreaPieces,
    AreaPiece,
    RegisterWrite,
    Count,
};

} // namespace replyfuzz
