#pragma once
// The 54 keys of the on-screen keyboard as one static table: name, kind, captions and designed place.
// Every other part of the control (captions, key codes, scaling) walks this table, so a key is described
// once. The table runs in the order the scaling visits the keys.
#include <QString>

#include <span>

namespace keyboard {

enum class KeyKind {
    Letter, // a01 .. z26: caption is its letter in either case
    Digit,  // n00 .. n09 and the grave-accent key s01: Caps plays no part
    Symbol, // s02 .. s11: Caps and Shift both choose the shifted code by the caption
    Space,  // s12: never reads or releases Shift
    Shift,
    Caps,
    Back,
    Enter,
    Tab,
};

// Positions and sizes in twips; a key's place is relative to the frame that holds it.
struct TwipsRect {
    double left = 0, top = 0, width = 0, height = 0;
};

struct KeyDefinition {
    const char* name;
    KeyKind kind;
    const char* plainCaption;   // caption at creation; a letter's is its lower-case letter
    const char* shiftedCaption; // caption while Shift is latched; empty where Shift changes nothing
    TwipsRect place;
};

std::span<const KeyDefinition> keyDefinitions();
const KeyDefinition* findKeyDefinition(const QString& name);

bool producesCharacter(KeyKind kind);
// The 21 digit-row and symbol keys that swap to a shifted caption.
bool hasShiftedCaption(const KeyDefinition& key);

// The control, and its frame inside it, as designed.
constexpr TwipsRect kDesignedControl{0, 0, 7245, 2295};
constexpr TwipsRect kDesignedFrame{120, 0, 6975, 2175};

} // namespace keyboard
