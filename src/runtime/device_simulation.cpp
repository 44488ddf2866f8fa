/*
 * Trades signals with the controller during a simulation: its inputs go into ElementState, its
 * keys and analog values go to window callbacks, and the computed outputs are sent back packed in
 * two coil bytes. The callbacks sit in one shared DeviceSimulationLinks and are tested before each
 * call here, so the exchange also runs with none of them set. A failed read returns before any
 * state or window changes.
 */
#include "runtime/device_simulation.h"

#include "comm/comm_settings.h"
#include "comm/device_identification.h"
#include "comm/device_requests.h"
#include "comm/link.h"
#include "model/program_model.h"
#include "runtime/run_state.h"

#include <algorithm>
#include <vector>

namespace runtime {
namespace {

// Input families I, J, K, L: eight inputs from slot 16 × family, their inverted copies eight slots on.
constexpr int kInputFamilies = 4;
constexpr int kInputsPerFamily = 8;
constexpr int kInputFamilyStride = 16;
// Four families of eight inputs plus eight keys make 40 bits, or 5 bytes, with the keys in byte 4.
constexpr uint16_t kInputCount = 40;
constexpr uint8_t kInputBytes = 5;
constexpr size_t kKeyByte = 4;
constexpr int kAnalogInputs = 8;
// Output slots: Q1..Q4 from 176, U1..U4 from 184, V1..V4 from 192, W1..W4 from 200.
constexpr int kOutputQ = 176, kOutputU = 184, kOutputV = 192, kOutputW = 200;
constexpr uint16_t kCoilCount = 16;

bool isOn(int slot) {
    return runState().ElementState[size_t(slot)] == 1;
}

// Writes both readings together so that open and closed contacts agree: family 1, input 3 fills
// slots 19 and 27 and reports check box 11.
void applyInput(int family, int input, bool on) {
    auto& states = runState().ElementState;
    const int slot = kInputFamilyStride * family + input;
    states[size_t(slot)] = on ? 1 : 0;
    states[size_t(slot + kInputsPerFamily)] = on ? 0 : 1;
    if (deviceSimulationLinks().SetInputCheck)
        deviceSimulationLinks().SetInputCheck(kInputsPerFamily * family + input, on);
}

// Every key is reported on every pass, pressed or not, so the window never misses a release.
void applyKey(int key, bool pressed) {
    const DeviceSimulationLinks& links = deviceSimulationLinks();
    if (!links.TextWindowVisible || !links.TextWindowVisible())
        return;
    const auto& report = pressed ? links.ZKeyButton_MouseDown : links.ZKeyButton_MouseUp;
    if (report)
        report(key);
}

// Packs four consecutive slots into the bits from firstBit up; with firstBit 4, the second slot
// alone gives 1 << 5 = 32.
uint8_t outputBits(int first, int firstBit) {
    uint8_t bits = 0;
    for (int i = 0; i < 4; ++i)
        if (isOn(first + i))
            bits = uint8_t(bits | (1 << (firstBit + i)));
    return bits;
}

bool moduleUsed(int module) {
    return model::program().ExpansionPresent[size_t(module)] != 0;
}

} // namespace

DeviceSimulationLinks& deviceSimulationLinks() {
    // Built on the first call; later calls return the same object.
    static DeviceSimulationLinks links;
    return links;
}

bool ReadDeviceInputs() {
    comm::Bytes data;
    if (!comm::ReadDiscreteInputs(0, kInputCount, kInputBytes, data))
        return false;
    for (int input = 0; input < kInputsPerFamily; ++input) {
        for (int family = 0; family < kInputFamilies; ++family)
            applyInput(family, input, (data[size_t(family)] >> input) & 1);
        applyKey(input, (data[kKeyByte] >> input) & 1);
    }
    return true;
}

bool ReadDeviceAnalogInputs(bool* refused) {
    std::vector<int16_t> values(kAnalogInputs, 0);
    if (!comm::ReadAnalogInputs(values, refused))
        return false;
    if (deviceSimulationLinks().SetAnalogSlider)
        for (int i = 0; i < kAnalogInputs; ++i)
            deviceSimulationLinks().SetAnalogSlider(i,
                                                    std::min<int>(values[size_t(i)], kAnalogSliderMaximum));
    return true;
}

bool WriteForcedInputs() {
    // Q and U share the first byte, V and W the second, four bits each. A module the program does
    // not use sends zeros.
    uint8_t low = outputBits(kOutputQ, 0);
    if (moduleUsed(0))
        low = uint8_t(low | outputBits(kOutputU, 4));
    uint8_t high = 0;
    if (moduleUsed(1))
        high = outputBits(kOutputV, 0);
    if (moduleUsed(2))
        high = uint8_t(high | outputBits(kOutputW, 4));
    return comm::WriteCoils(0, kCoilCount, 2, comm::Bytes{low, high});
}

bool BeginDeviceSimulation() {
    // Only a serial link needs the port opened and closed around the request.
    if (!comm::OnSerialLink())
        return comm::StartPlcSimulation();
    if (!comm::OpenCommPort())
        return false;
    const bool started = comm::StartPlcSimulation();
    comm::CloseCommPort();
    return started;
}

bool IsDeviceRevisionAbove2() {
    if (!comm::OnSerialLink())
        return comm::ReadDeviceRevision() > 2;
    // A port that will not open gives the same false as a revision of 2 or below.
    if (!comm::OpenCommPort())
        return false;
    const bool above = comm::ReadDeviceRevision() > 2;
    comm::CloseCommPort();
    return above;
}

} // namespace runtime
