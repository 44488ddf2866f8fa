#pragma once
// The controller's protocol: function codes, the numbered data areas of the custom area functions and the
// phases of a transfer in pieces, and the builders of the request frames. Every frame is sized to include
// its two CRC bytes, which the link writes; 16-bit fields go high byte first.
#include "comm/link_state.h"

#include <array>
#include <cstdint>

namespace comm {

enum FunctionCode : uint8_t {
    kReadDiscreteInputs = 2,
    kReadHoldingRegisters = 3,
    kReadInputRegisters = 4,
    kWriteMultipleCoils = 15,
    kWriteMultipleRegisters = 16,
    kReportSlaveId = 17,
    AreaRead = 100,
    AreaWrite = 101,
    kSaveDstSettings = 102,
};

// DeviceArea: request byte 3 of AreaRead and AreaWrite.
enum DeviceArea : uint8_t {
    kAreaDeviceInformation = 1,
    kAreaLadder = 2,
    kAreaBlockData = 3,
    kAreaConfiguration = 4,
    kAreaDate = 5,
    kAreaTime = 6,
    kAreaSimulationStart = 8,
    kAreaRunMode = 9,
    kAreaBootLoader = 11,
    kAreaCommStatus = 13,
    kAreaCompatibility = 14,
};

// PiecePhase: request byte 2 of AreaRead and AreaWrite.
enum PiecePhase : uint8_t {
    kPhaseSingle = 0,
    kPhaseNext = 1,
    kPhaseRepeated = 2,
    kPhaseLast = 3,
    kPhaseFirst = 4,
};

constexpr uint8_t kRunModeRun = 1;
constexpr uint8_t kRunModeStop = 3;
// The data of a written or read piece.
constexpr int kPieceSize = 200;

// Holding and input registers of the controller.
constexpr uint16_t kClockRegisters = 384;
constexpr uint16_t kDstRegisters = 390;
constexpr uint16_t kAnalogInputRegisters = 64;
constexpr uint16_t kCommParamRegisters = 1000;

// The compatibility class of each model code: 1 for the first generation (0 to 7), 2 for the second.
constexpr std::array<int16_t, 16> kDeviceCompatTable{1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2};

// A frame of `length` bytes before the CRC, with room for the CRC, to the configured slave address.
Bytes NewRequest(int lengthBeforeCrc);
// slave, function, phase, area, byte4, data count, data: the frame of AreaRead and AreaWrite.
Bytes BuildAreaFrame(uint8_t function, uint8_t phase, uint8_t area, uint8_t byte4, const Bytes& data = {});
// slave, function, first (2 bytes), count (2 bytes): reads of bits and registers.
Bytes BuildReadFrame(uint8_t function, uint16_t first, uint16_t count);
// slave, 16, first, count, byte count, each value high byte first.
Bytes BuildWriteRegistersFrame(uint16_t first, const std::vector<uint16_t>& values);

// The high byte of a 16-bit value when `lowByte` is false, else the low byte.
inline uint8_t ByteOfWord(uint16_t value, bool lowByte) {
    return lowByte ? uint8_t(value & 0xFF) : uint8_t(value >> 8);
}

} // namespace comm
