#pragma once
// The controller's boot loader, plugged into the controller emulator: the application firmware switches
// into it when asked while its key is held, and from then on the line speaks the boot-loader commands
// (check, probe, compatibility, erase, block write and read-back, reboot) until a reboot hands it back.
// Knobs make any step fail: a fault on the nth request of a command, a refused switch, a read-back that
// differs or carries the wrong length.
#include "support/controller_emulator.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace testsupport {

struct EmulatedBootLoader {
    bool newFormat = true;     // answers the new-format probe and knows the three areas
    bool inBootLoader = false; // the line speaks the boot-loader commands
    bool keyHeld = true;       // the switch into the boot loader happens only while the key is held
    bool knowsBootCompatibility = true;
    std::array<uint8_t, 4> compatibility{1, 1, 0, 0}; // what the compatibility answer names
    std::array<Bytes, 3> areas{Bytes(32768, 0), Bytes(32768, 0), Bytes(32768, 0)};
    Bytes oldMemory = Bytes(65624, 0);
    int erases = 0;
    int reboots = 0;
    bool corruptReadBack = false;
    int readBackLengthDelta = 0; // read-back replies carry this many data bytes more (or fewer)
};

class BootLoaderEmulator {
  public:
    explicit BootLoaderEmulator(ControllerEmulator& emulator);

    EmulatedBootLoader boot;

    // An old-format boot loader, which the application firmware reports in its information byte 1.
    void useOldFormat();

    // The nth request (1-based) of this boot-loader command and the `times - 1` after it meet the fault.
    void failCommand(uint8_t command, Fault fault, int nth = 1, int times = 1);
    // Commands of the boot-loader requests logged so far, in order.
    std::vector<uint8_t> bootCommands() const;
    // How many requests of each boot-loader command arrived.
    int count(uint8_t command) const;

  private:
    std::optional<size_t> requestLength(const Bytes& rx) const;
    std::optional<Bytes> answer(const Bytes& request);
    std::optional<Bytes> answerCommand(const Bytes& request);
    Bytes* memoryFor(uint8_t command, bool& oldSpace);
    bool faultDue(uint8_t command, Fault& fault);

    struct PlannedFault {
        Fault fault;
        int from;
        int to;
    };
    ControllerEmulator& emulator_;
    std::map<uint8_t, std::vector<PlannedFault>> planned_;
    std::map<uint8_t, int> seen_;
    std::vector<uint8_t> commands_;
};

} // namespace testsupport
