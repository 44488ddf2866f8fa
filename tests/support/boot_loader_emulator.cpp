/*
 * Plays a controller's boot loader on top of a ControllerEmulator, in memory only. A write to area
 * 11 switches it on if the key is held; from then until a reboot command, requests go through the
 * raw protocol installed by the constructor. There requestLength finds where a request ends, and
 * answer counts it, applies any planned fault and lets answerCommand change or read the memory
 * that memoryFor picks. Old and new command sets exclude each other, as boot.newFormat decides.
 */
#include "support/boot_loader_emulator.h"

#include <algorithm>

namespace testsupport {
namespace {

constexpr uint8_t ErrorBit = 0x80;
constexpr uint8_t Reboot = 13;
constexpr uint8_t CheckBootLoader = 14;
constexpr uint8_t ProbeNew = 35;
constexpr uint8_t BootCompatibility = 45;
// The position in these three tables is the memory area, so their order must agree: 42, 43 and 44
// erase, write and read area 0, while 24, 29 and 34 do so for area 1.
constexpr std::array<uint8_t, 3> NewErase = {42, 24, 23};
constexpr std::array<uint8_t, 3> NewWrite = {43, 29, 28};
constexpr std::array<uint8_t, 3> NewRead = {44, 34, 33};
constexpr uint8_t OldErase = 1;
constexpr uint8_t OldWrite = 4;
constexpr uint8_t OldRead = 7;

template <size_t N> int indexIn(const std::array<uint8_t, N>& table, uint8_t command) {
    const auto it = std::find(table.begin(), table.end(), command);
    return it == table.end() ? -1 : int(it - table.begin());
}

bool isRead(uint8_t command) {
    return command == OldRead || indexIn(NewRead, command) >= 0;
}

// A refusal echoes the command with its top bit set: 43 (0x2B) comes back as 0xAB.
Bytes refused(uint8_t command) {
    return Bytes{uint8_t(command | ErrorBit), 0};
}

} // namespace

// The handlers given to the emulator capture this object's address, so it must stay in place for
// as long as the emulator may call them.
BootLoaderEmulator::BootLoaderEmulator(ControllerEmulator& emulator) : emulator_(emulator) {
    // The application firmware reports the boot-loader generation in information byte 1.
    emulator_.controller.information[1] = 1;
    // The attempt is counted and answered alike whether or not the key is held; only inBootLoader
    // tells the difference.
    emulator_.setAreaWriteHandler(11, [this](const Bytes& q) -> std::optional<Bytes> {
        ++emulator_.controller.bootLoaderSwitches;
        if (boot.keyHeld)
            boot.inBootLoader = true;
        return Bytes{q[0], q[1], 0, 11, 0, 0};
    });
    ControllerEmulator::RawProtocol protocol;
    protocol.active = [this] { return boot.inBootLoader; };
    protocol.requestLength = [this](const Bytes& rx) { return requestLength(rx); };
    protocol.answer = [this](const Bytes& request) { return answer(request); };
    emulator_.setRawProtocol(std::move(protocol));
}

// Changes the flag and the information byte together, so that the generation reported by the
// application matches the commands the boot loader accepts.
void BootLoaderEmulator::useOldFormat() {
    boot.newFormat = false;
    emulator_.controller.information[1] = 0;
}

// Requests of a command are counted from 1 and both ends are included: nth 2 with times 3 spoils
// the second, third and fourth.
void BootLoaderEmulator::failCommand(uint8_t command, Fault fault, int nth, int times) {
    planned_[command].push_back({fault, nth, nth + times - 1});
}

std::vector<uint8_t> BootLoaderEmulator::bootCommands() const {
    return commands_;
}

int BootLoaderEmulator::count(uint8_t command) const {
    const auto it = seen_.find(command);
    return it == seen_.end() ? 0 : it->second;
}

// A read asks for a count and carries no data; every other command carries the data its count names.
std::optional<size_t> BootLoaderEmulator::requestLength(const Bytes& rx) const {
    // The count is the fourth byte, so no length can be told before it has arrived.
    if (rx.size() < 4)
        return std::nullopt;
    if (isRead(rx[0]))
        return 6;
    // Four header bytes, the data and two closing bytes: a count of 16 makes 22.
    return 4 + size_t(rx[3]) + 2;
}

// Relies on answer having already counted the present request. If several plans cover it, the
// first one added wins.
bool BootLoaderEmulator::faultDue(uint8_t command, Fault& fault) {
    const int nth = seen_[command];
    for (const PlannedFault& planned : planned_[command])
        if (nth >= planned.from && nth <= planned.to) {
            fault = planned.fault;
            return true;
        }
    return false;
}

std::optional<Bytes> BootLoaderEmulator::answer(const Bytes& request) {
    const uint8_t command = request[0];
    ++seen_[command];
    commands_.push_back(command);
    Fault fault = Fault::None;
    if (faultDue(command, fault)) {
        // A silenced command is counted but not carried out; with any other fault it still runs,
        // so memory may change although the fault is injected.
        if (fault == Fault::Silence)
            return std::nullopt;
        emulator_.injectFault(fault);
    }
    return answerCommand(request);
}

// Returns null for a command of the other format or an unknown one, which answerCommand turns into
// a refusal.
Bytes* BootLoaderEmulator::memoryFor(uint8_t command, bool& oldSpace) {
    oldSpace = command == OldWrite || command == OldRead || command == OldErase;
    if (oldSpace)
        return boot.newFormat ? nullptr : &boot.oldMemory;
    if (!boot.newFormat)
        return nullptr;
    for (const auto* table : {&NewErase, &NewWrite, &NewRead}) {
        const int area = indexIn(*table, command);
        if (area >= 0)
            return &boot.areas[size_t(area)];
    }
    return nullptr;
}

std::optional<Bytes> BootLoaderEmulator::answerCommand(const Bytes& request) {
    const uint8_t command = request[0];
    switch (command) {
    case CheckBootLoader:
        return Bytes{command, 0};
    case ProbeNew:
        // An old-format boot loader stays silent here instead of refusing, so the sender gets no
        // reply at all.
        if (!boot.newFormat)
            return std::nullopt;
        return Bytes{command, 0};
    case BootCompatibility: {
        if (!boot.knowsBootCompatibility)
            return Bytes{command, 16};
        Bytes reply{command, 0, 0, 4};
        reply.insert(reply.end(), boot.compatibility.begin(), boot.compatibility.end());
        return reply;
    }
    case Reboot:
        ++boot.reboots;
        boot.inBootLoader = false;
        return Bytes{command, 0};
    default:
        break;
    }
    bool oldSpace = false;
    Bytes* memory = memoryFor(command, oldSpace);
    if (!memory)
        return refused(command);
    // The address comes low byte first: 0x34, 0x12 means 0x1234.
    const size_t address = size_t(request[1] | (request[2] << 8));
    const size_t count = request[3];
    // Erasing ignores address and count and fills the whole area with 0xFF.
    if (command == OldErase || indexIn(NewErase, command) >= 0) {
        std::fill(memory->begin(), memory->end(), uint8_t(0xFF));
        ++boot.erases;
        return Bytes{command, 0};
    }
    // A range may end exactly at the end of the memory: with 256 bytes, 16 from 240 pass and 16
    // from 241 are refused.
    if (address + count > memory->size())
        return refused(command);
    if (isRead(command)) {
        // The reply still names the requested count while its data is longer or shorter: count 16
        // with a delta of -2 announces 16 and carries 14. Bytes past the end of the memory read as
        // 0xFF.
        const size_t carried = size_t(std::max(0, int(count) + boot.readBackLengthDelta));
        Bytes reply{command, uint8_t(count)};
        for (size_t i = 0; i < carried; ++i)
            reply.push_back(address + i < memory->size() ? (*memory)[address + i] : uint8_t(0xFF));
        // Flips one bit of the first data byte in the reply only; the memory keeps its value.
        // Without data there is no reply[2] to change.
        if (boot.corruptReadBack && carried > 0)
            reply[2] ^= 0x01;
        return reply;
    }
    std::copy_n(request.begin() + 4, count, memory->begin() + long(address));
    return Bytes{command, 0};
}

} // namespace testsupport
