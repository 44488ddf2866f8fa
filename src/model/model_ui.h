#pragma once
// The few places where the program model reaches into windows: showing the model in the frame and the
// palette, and emptying what the palette and the ladder window hold of a cleared program. The frame and
// the palette are reached through their links, so without them (and in headless tests) nothing is shown.
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace model {

struct ModelUiHooks {
    // Told after model::ApplyModelToUI has shown the model, so that a caller's order of steps can be
    // observed.
    std::function<void()> applyModelToUI;
    std::function<void()> clearPaletteComments;
    std::function<void()> resetLadderScroll;
    // The ladder window tells a value it cannot draw once per program; a cleared program is a new one.
    std::function<void()> forgetDrawingFaults;
};

ModelUiHooks& uiHooks();

// What the windows show for one selectable model code.
struct ModelPresentation {
    bool analogFunctions = false; // palette category "Analog Functions" and the Analog menu
    bool textDisplay = false;     // palette categories "Text Display" and "Z Keys"
    bool setsPaletteHelp = false; // the palette's help context becomes kPaletteHelpContext
    QString statusText;           // status bar panel 1 and the palette's Label7
};

constexpr int kPaletteHelpContext = 30;

// The presentation of codes 0 to 3; nothing for any other code.
std::optional<ModelPresentation> presentationOf(int16_t controllerModel);

// The codes of models with a display: the Device Screen command is offered only for them.
bool hasDeviceScreen(int16_t controllerModel);

// Shows the program's controller model in the status bar and the palette, and enables the categories
// and the menu that depend on it. Codes above 3 change nothing.
void ApplyModelToUI();

} // namespace model
