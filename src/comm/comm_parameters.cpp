/*
 * Reads the controller's serial parameters into the shared settings, or writes new ones to the
 * controller. A read goes from the request frame through commParametersOf to the range checks, and
 * storeParameters runs only once these pass. A write leaves the shared settings alone.
 */
#include "comm/comm_parameters.h"

#include "comm/comm_settings.h"
#include "comm/device_protocol.h"
#include "comm/link.h"
#include "platform/forms.h"

namespace comm {
namespace {

constexpr uint16_t kParameterCount = 4;

const QString kInvalidBaudRate =
    QStringLiteral("Invalid Baud Rate.\r\n\r\nPlease configure Baud Rate between 9600-1200 and try again.");
const QString kInvalidParameters =
    QStringLiteral("The device's communication parameters are not valid.\r\n\r\n"
                   "The Modbus ID must be within 1 to 247, the parity NONE, EVEN or ODD and the stop bits "
                   "1 or 2. The settings have not been changed.");

// Register data starts after the address, function and byte-count bytes, high byte first: index 1
// takes bytes 5 and 6, and 00 02 there gives 2, the list position of 2400 baud.
uint16_t registerAt(const Bytes& reply, size_t index) {
    return uint16_t((reply[3 + 2 * index] << 8) | reply[4 + 2 * index]);
}

void toParameterSlave(Bytes& request) {
    request[0] = kCommParamSlave;
}

// Narrowing to one byte loses nothing only because areValidCommParameters has passed first.
void storeParameters(const CommParameters& parameters) {
    CommSettings& settings = commSettings();
    settings.ModbusId = uint8_t(parameters.modbusId);
    settings.BaudIndex = uint8_t(parameters.baudIndex);
    settings.ParityIndex = uint8_t(parameters.parityIndex);
    settings.StopBitsIndex = uint8_t(parameters.stopBitsIndex);
}

} // namespace

bool isValidModbusId(int id) {
    return id >= kFirstModbusId && id <= kLastModbusId;
}

bool isLinkModbusId(int id) {
    return isValidModbusId(id) || id == kDefaultModbusId;
}

bool areValidCommParameters(const CommParameters& parameters) {
    return isValidModbusId(parameters.modbusId) && parameters.baudIndex < kBaudRateTexts.size() &&
           parameters.parityIndex < kParityTexts.size() && parameters.stopBitsIndex < kStopBitsTexts.size();
}

CommParameters commParametersOf(const Bytes& reply) {
    // Four registers need 11 bytes. The zero record for a shorter reply carries address 0, so
    // ReadCommParameters refuses it although its list positions are valid.
    if (reply.size() < 3 + 2 * size_t(kParameterCount))
        return {};
    return {registerAt(reply, 0), registerAt(reply, 1), registerAt(reply, 2), registerAt(reply, 3)};
}

bool ReadCommParameters() {
    Bytes request = BuildReadFrame(kReadHoldingRegisters, kRegisterModbusId, kParameterCount);
    toParameterSlave(request);
    Bytes reply;
    if (!ExecuteRequest(request, reply, 3 + 2 * kParameterCount))
        return false;
    const CommParameters read = commParametersOf(reply);
    // Tested first so that a bad baud position gets its own message; the next test can then fail
    // only on address, parity or stop bits.
    if (read.baudIndex >= kBaudRateTexts.size()) {
        platform::MsgBox(kInvalidBaudRate, platform::vbOKOnly);
        return false;
    }
    if (!areValidCommParameters(read)) {
        platform::MsgBox(kInvalidParameters, platform::vbExclamation);
        return false;
    }
    storeParameters(read);
    return true;
}

bool WriteCommParameters(uint8_t address, uint8_t baudIndex, uint8_t parityIndex, uint8_t stopIndex) {
    // The values must stay in register order, 1000 to 1003.
    Bytes request = BuildWriteRegistersFrame(kRegisterModbusId, {address, baudIndex, parityIndex, stopIndex});
    toParameterSlave(request);
    Bytes reply;
    return ExecuteRequest(request, reply, 0);
}

} // namespace comm
