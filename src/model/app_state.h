#pragma once
// Process-wide state of the application that code of every layer reads: the interface language, whether
// its first-run question was answered, and the room the frame's status bar takes.
#include <cstdint>

namespace model {

struct AppState {
    // String-table offset of the interface language: 0 English, 900 Portuguese (BR), 1800 Polish, 2700
    // Spanish.
    int16_t LanguageOffset = 0;
    // 1 once the first-run language dialog has been answered.
    uint8_t LanguageDialogDone = 0;
    // Height of the frame's status bar plus 100 twips: the simulated-I/O window stays above it.
    int32_t StatusBarReserve = 0;
};

AppState& appState();

} // namespace model
