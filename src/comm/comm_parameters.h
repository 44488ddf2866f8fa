#pragma once
// The controller's own serial parameters: its Modbus address, baud rate, parity and stop bits, kept in
// holding registers 1000 to 1003. They are always asked of slave 1, the address every controller also
// answers, so that a controller whose address is not known can still be reached. A reading is taken
// whole or not at all: one register out of its range would leave the link unusable.
#include "comm/device_protocol.h"

#include <QString>

#include <array>
#include <cstdint>

namespace comm {

// CommParamRegisters: the register of each parameter.
enum CommParamRegister : uint16_t {
    kRegisterModbusId = kCommParamRegisters,
    kRegisterBaud = 1001,
    kRegisterParity = 1002,
    kRegisterStopBits = 1003,
};

// The lists of the settings dialog; a position in a list is the code the controller keeps.
inline const std::array<QString, 4> kBaudRateTexts{QStringLiteral("9600"), QStringLiteral("4800"),
                                                   QStringLiteral("2400"), QStringLiteral("1200")};
inline const std::array<QString, 3> kParityTexts{QStringLiteral("NONE"), QStringLiteral("EVEN"),
                                                 QStringLiteral("ODD")};
inline const std::array<QString, 2> kStopBitsTexts{QStringLiteral("1"), QStringLiteral("2")};

constexpr uint8_t kFirstModbusId = 1;
constexpr uint8_t kLastModbusId = 247;
// Where a controller answers before anyone has given it an address, and so the address a fresh install
// talks to.
constexpr uint8_t kDefaultModbusId = 254;
// The address the parameter requests go to, whatever ModbusId holds.
constexpr uint8_t kCommParamSlave = 1;

struct CommParameters {
    uint16_t modbusId = 0;
    uint16_t baudIndex = 0;
    uint16_t parityIndex = 0;
    uint16_t stopBitsIndex = 0;
};

// An address a controller may be given: 1 to 247.
bool isValidModbusId(int id);
// An address the program may talk to: one a controller may be given, or the one it answers at before.
bool isLinkModbusId(int id);
// True when every parameter lies within its list.
bool areValidCommParameters(const CommParameters& parameters);

// The four registers of a parameter reply; all zero (an address no controller has) for a reply too short.
CommParameters commParametersOf(const Bytes& reply);
// Reads the four registers and, when all of them are valid, stores them in ModbusId, BaudIndex,
// ParityIndex and StopBitsIndex. False after the link's message for a failed request, or after a message
// of its own for values out of range; the settings are then unchanged.
bool ReadCommParameters();
// Writes the four registers; stores nothing.
bool WriteCommParameters(uint8_t address, uint8_t baudIndex, uint8_t parityIndex, uint8_t stopIndex);

} // namespace comm
