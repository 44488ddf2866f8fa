#pragma once
// The few places where the program model reaches into windows: showing the model in the frame and the
// palette, and emptying what the palette and the ladder window hold of a cleared program. The windows
// connect these when they exist; before that (and in headless tests) there is nothing to update.
#include <functional>

namespace model {

struct ModelUiHooks {
    std::function<void()> applyModelToUI;
    std::function<void()> clearPaletteComments;
    std::function<void()> resetLadderScroll;
};

ModelUiHooks& uiHooks();

} // namespace model

namespace Module1 {

// Shows the program's controller model in the windows.
void ApplyModelToUI();

} // namespace Module1
