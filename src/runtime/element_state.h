#pragma once
// The element state image: every element's live on/off reading lives in ElementState at a fixed slot, one
// slot for its normally-open reading and one for its inverted reading, so that the compiled network reads
// a contact, normally open or closed, as one plain array read. This file fixes which slot is whose.
#include <array>
#include <cstdint>

namespace runtime {

// One family of elements in the image. Element n (counted from 0) has its normal reading at
// normalBase + n and its inverted reading right after the family's normal slots, at normalBase + count + n.
struct ElementFamily {
    int16_t openCode;   // code of a normally-open contact: the family letter (146 for time switches)
    int16_t closedCode; // code of a normally-closed contact: the letter + 26 (156 for time switches)
    int16_t count;
    int16_t normalBase;

    constexpr int16_t invertedBase() const { return int16_t(normalBase + count); }
};

inline constexpr std::array<ElementFamily, 17> kElementFamilies{{
    {73, 99, 8, 0},      // I, inputs of the base unit
    {74, 100, 8, 16},    // J, inputs of module A
    {75, 101, 8, 32},    // K, inputs of module B
    {76, 102, 8, 48},    // L, inputs of module C
    {90, 116, 4, 64},    // Z keys
    {84, 110, 16, 72},   // T, timers
    {67, 93, 16, 104},   // C, counters
    {146, 156, 16, 136}, // time switches
    {81, 107, 4, 176},   // Q, outputs of the base unit
    {85, 111, 4, 184},   // U, outputs of module A
    {86, 112, 4, 192},   // V, outputs of module B
    {87, 113, 4, 200},   // W, outputs of module C
    {88, 114, 16, 208},  // X, text messages
    {72, 98, 4, 240},    // H, hour meters
    {65, 91, 12, 256},   // A, analog function blocks
    {80, 106, 16, 280},  // P, compare blocks
    {77, 103, 64, 312},  // M, auxiliary relays
}};

// The slot of a joining link drawn in a contact position: the scan keeps it at 1, so a wire conducts.
inline constexpr int16_t kJoiningLinkSlot = 255;

// The family whose open or closed contact code this is.
const ElementFamily* familyOfCode(int16_t code);

// Where a contact reads the image. A code that names no element (an empty cell, a coil function) reads
// slot 0; a joining link reads kJoiningLinkSlot whatever its operand. A family code whose element number
// lies outside its family has no slot: `inRange` is false and `slot` is 0.
struct ContactSlot {
    int16_t slot = 0;
    bool inRange = true;
};
ContactSlot contactSlot(int16_t code, int16_t operand);

// The slot of the contact whose code cell is LadderGrid(gridIndex); its operand is the next cell. A
// grid index outside the grid, or an element number outside its family, gives 0.
int16_t ElementStateIndex(int16_t gridIndex);

// The value of slot base(code) + number, number being the element's 0-based number. A code outside the
// family table (an empty cell, a joining link) or a number outside its family gives 0.
int16_t GetElementState(int16_t code, int16_t number);

} // namespace runtime
