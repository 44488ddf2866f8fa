// The designed keyboard: five rows on a 480-twip pitch inside the frame, character keys 375 x 325 twips.
#include "keyboard/key_layout.h"

#include <array>
#include <cstring>

namespace keyboard {
namespace {

// A character key's name doubles as the code KeyTable searches for in the table file, so names
// must stay unique. The character lies four places after the code's start: "a01" leaves one place
// between, while "sy&&" is followed directly. The ampersand is doubled because Qt takes a single
// one in button text as a mnemonic mark. A 375-twip key on the 480 pitch leaves a gap of 105: "a"
// ends at 840 + 375 = 1215 and "s" starts at 1320. An array size above the number of rows would
// leave entries with null names and captions.
constexpr std::array<KeyDefinition, 54> kKeys{{
    {"a01", KeyKind::Letter, "a", "", {840, 960, 375, 325}},
    {"b02", KeyKind::Letter, "b", "", {3000, 1320, 375, 325}},
    {"c03", KeyKind::Letter, "c", "", {2040, 1320, 375, 325}},
    {"d04", KeyKind::Letter, "d", "", {1800, 960, 375, 325}},
    {"e05", KeyKind::Letter, "e", "", {1680, 600, 375, 325}},
    {"f06", KeyKind::Letter, "f", "", {2280, 960, 375, 325}},
    {"g07", KeyKind::Letter, "g", "", {2760, 960, 375, 325}},
    {"h08", KeyKind::Letter, "h", "", {3240, 960, 375, 325}},
    {"i09", KeyKind::Letter, "i", "", {4080, 600, 375, 325}},
    {"j10", KeyKind::Letter, "j", "", {3720, 960, 375, 325}},
    {"k11", KeyKind::Letter, "k", "", {4200, 960, 375, 325}},
    {"l12", KeyKind::Letter, "l", "", {4680, 960, 375, 325}},
    {"m13", KeyKind::Letter, "m", "", {3960, 1320, 375, 325}},
    {"n14", KeyKind::Letter, "n", "", {3480, 1320, 375, 325}},
    {"o15", KeyKind::Letter, "o", "", {4560, 600, 375, 325}},
    {"p16", KeyKind::Letter, "p", "", {5040, 600, 375, 325}},
    {"q17", KeyKind::Letter, "q", "", {720, 600, 375, 325}},
    {"r18", KeyKind::Letter, "r", "", {2160, 600, 375, 325}},
    {"s19", KeyKind::Letter, "s", "", {1320, 960, 375, 325}},
    {"t20", KeyKind::Letter, "t", "", {2640, 600, 375, 325}},
    {"u21", KeyKind::Letter, "u", "", {3600, 600, 375, 325}},
    {"v22", KeyKind::Letter, "v", "", {2520, 1320, 375, 325}},
    {"w23", KeyKind::Letter, "w", "", {1200, 600, 375, 325}},
    {"x24", KeyKind::Letter, "x", "", {1560, 1320, 375, 325}},
    {"y25", KeyKind::Letter, "y", "", {3120, 600, 375, 325}},
    {"z26", KeyKind::Letter, "z", "", {1080, 1320, 375, 325}},
    {"n00", KeyKind::Digit, "0", ")", {4920, 240, 375, 325}},
    {"n01", KeyKind::Digit, "1", "!", {600, 240, 375, 325}},
    {"n02", KeyKind::Digit, "2", "@", {1080, 240, 375, 325}},
    {"n03", KeyKind::Digit, "3", "#", {1560, 240, 375, 325}},
    {"n04", KeyKind::Digit, "4", "$", {2040, 240, 375, 325}},
    {"n05", KeyKind::Digit, "5", "%", {2520, 240, 375, 325}},
    {"n06", KeyKind::Digit, "6", "^", {3000, 240, 375, 325}},
    {"n07", KeyKind::Digit, "7", "&&", {3480, 240, 375, 325}},
    {"n08", KeyKind::Digit, "8", "*", {3960, 240, 375, 325}},
    {"n09", KeyKind::Digit, "9", "(", {4440, 240, 375, 325}},
    {"s01", KeyKind::Digit, "`", "~", {120, 240, 375, 325}},
    {"s02", KeyKind::Symbol, "-", "_", {5400, 240, 375, 325}},
    {"s03", KeyKind::Symbol, "=", "+", {5880, 240, 375, 325}},
    {"s04", KeyKind::Symbol, "[", "{", {5520, 600, 375, 325}},
    {"s05", KeyKind::Symbol, "]", "}", {6000, 600, 375, 325}},
    {"s06", KeyKind::Symbol, "\\", "|", {6480, 600, 375, 325}},
    {"s07", KeyKind::Symbol, ";", ":", {5160, 960, 375, 325}},
    {"s08", KeyKind::Symbol, "'", "\"", {5640, 960, 375, 325}},
    {"s09", KeyKind::Symbol, ",", "<", {4440, 1320, 375, 325}},
    {"s10", KeyKind::Symbol, ".", ">", {4920, 1320, 375, 325}},
    {"s11", KeyKind::Symbol, "/", "?", {5400, 1320, 375, 325}},
    {"s12", KeyKind::Space, "", "", {960, 1680, 4935, 375}},
    {"cmdBack", KeyKind::Back, "Back", "", {6360, 240, 495, 325}},
    {"cmdCaps", KeyKind::Caps, "CAPS", "", {120, 960, 645, 325}},
    {"cmdShift", KeyKind::Shift, "Shift", "", {120, 1320, 885, 325}},
    {"cmdShift2", KeyKind::Shift, "Shift", "", {5910, 1320, 925, 325}},
    {"cmdTab", KeyKind::Tab, "Tab", "", {120, 600, 525, 325}},
    {"cmdEnter", KeyKind::Enter, "Enter", "", {6120, 960, 735, 325}},
}};

} // namespace

// The span views static storage, so it and references to its entries stay valid while the library
// is loaded; KeyButton relies on this by keeping a reference to its definition instead of a copy.
std::span<const KeyDefinition> keyDefinitions() {
    return kKeys;
}

// The match is exact and case-sensitive, and an unknown name gives null, so the result needs a
// check before use.
const KeyDefinition* findKeyDefinition(const QString& name) {
    for (const KeyDefinition& key : kKeys)
        if (name == QLatin1String(key.name))
            return &key;
    return nullptr;
}

// KeyButton greys only these kinds while pressed, and keyCodes emits codes only for them. A new
// character kind left out here would get no table entry and so type nothing, even if its click
// were connected.
bool producesCharacter(KeyKind kind) {
    return kind == KeyKind::Letter || kind == KeyKind::Digit || kind == KeyKind::Symbol ||
           kind == KeyKind::Space;
}

bool hasShiftedCaption(const KeyDefinition& key) {
    // strlen needs a real string, so a key without a shifted caption holds "" and not null. "&&"
    // has length 2 and counts; the space bar's "" does not.
    return std::strlen(key.shiftedCaption) > 0;
}

} // namespace keyboard
