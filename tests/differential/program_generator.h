#pragma once
// Random well-formed programs for the agreement of the PC scan with the engine: drawn in the tool's model
// as a user would draw them, with every kind of element, and with block settings that the dialogs can
// store. Every program the generator makes passes the program check, unless it was asked for a text
// message with a reset coil, which the controller refuses.
//
// One idea shapes it: the elements are split in two sides. The block inputs (timer, counter and hour-meter
// coils, text-message enables) and the "clean" relays and outputs M1..M4, Q1, Q2 are driven only by
// contacts that both scans move on the same scan. Timer and hour-meter contacts, and the "timed" relays
// and outputs M5..M8, Q3, Q4 they may drive, form the other side, where the PC, which measures time after
// its network, may follow the engine a scan or two later; nothing on the clean side reads the timed side,
// so that delay stays where it is seen.
#include "model/block_fields.h"
#include "model/program_model.h"
#include "support/ladder_drawing.h"

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace differential {

constexpr int kTimersUsed = 4, kCountersUsed = 4, kComparesUsed = 4, kAnalogsUsed = 4, kTimeSwitchesUsed = 4,
              kHourMetersUsed = 2, kTextsUsed = 2;
constexpr int kCleanRelays = 4, kTimedRelays = 4, kCleanOutputs = 2;
// The input that resets timers and counters, and nothing else. An edge of a trigger or count rung that
// meets a reset coming or going is taken differently by the two sides (on the PC a timer pulses for one
// scan, a counter counts without waiting for its rung to fall first); the script moves this input only
// between quiet scans, so that no such edge falls on the same scan.
constexpr int kResetInput = 6;

// The 1-based relays and outputs of each side.
inline bool isTimedRelay(int n) {
    return n > kCleanRelays;
}
inline bool isTimedOutput(int n) {
    return n > kCleanOutputs;
}

struct GeneratorOptions {
    bool textResetCoil = false; // a text message gets a reset coil, which the controller refuses
};

class ProgramGenerator {
  public:
    ProgramGenerator(uint32_t seed, GeneratorOptions options) : random_(seed), options_(options) {}

    // Draws the program into model::program(), which must be fresh.
    void generate();

  private:
    using Contact = drawing::Contact;

    int pick(int lowest, int highest) { return std::uniform_int_distribution<int>(lowest, highest)(random_); }
    bool chance(int percent) { return pick(1, 100) <= percent; }

    Contact cleanContact();
    Contact anyContact();
    Contact maybeClosed(Contact c) { return chance(30) ? drawing::nc(c) : c; }
    void addRung(Contact coilElement, int16_t function, bool timedSide);
    void addBranchRung(Contact coilElement, int16_t function, bool timedSide);

    void drawTimers();
    void drawCounters();
    void drawCompareBlocks();
    void drawAnalogBlocks();
    void drawTimeSwitches();
    void drawHourMeters();
    void drawTextMessages();
    void drawRelaysAndOutputs();

    std::mt19937 random_;
    GeneratorOptions options_;
    int line_ = 0;
    int counters_ = 0;
    std::vector<Contact> clean_; // contacts both sides move on the same scan
    std::vector<Contact> timed_; // timer and hour-meter contacts and the elements they drive
};

// The program in memory as text: every drawn line and the settings of every used block.
std::string DumpProgram();

} // namespace differential
