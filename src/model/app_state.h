#pragma once
// Process-wide state of the application that code of every layer reads: the interface language, whether
// its first-run question was answered, and the room the frame's status bar takes.
#include <array>
#include <cstdint>

namespace model {

// String-table offsets of the interface languages: a text's id plus the offset is its id in that language.
enum LanguageOffsets : int16_t {
    kEnglishOffset = 0,
    kPortugueseOffset = 900, // Brazilian
    kPolishOffset = 1800,
    kSpanishOffset = 2700,
};

// The languages the program offers, English first.
inline constexpr std::array<int16_t, 4> kInterfaceLanguageOffsets = {kEnglishOffset, kPortugueseOffset,
                                                                     kPolishOffset, kSpanishOffset};

struct AppState {
    // One of the LanguageOffsets.
    int16_t LanguageOffset = kEnglishOffset;
    // 1 once the first-run language dialog has been answered.
    uint8_t LanguageDialogDone = 0;
    // Height of the frame's status bar plus 100 twips: the simulated-I/O window stays above it.
    int32_t StatusBarReserve = 0;
};

AppState& appState();

} // namespace model
