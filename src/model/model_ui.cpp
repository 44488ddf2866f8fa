/*
 * Maps a controller model code to what the windows show for it and pushes that out to them.
 * ApplyModelToUI looks up the current program's model, has the palette categories, the frame's
 * status bar, the palette label and the Analog menu set in that order, and then calls the
 * applyModelToUI hook. A code without a presentation skips the showing but still reaches the hook.
 */
#include "model/model_ui.h"

#include "model/main_frame.h"
#include "model/program_model.h"
#include "model/run_time_error.h"
#include "model/window_links.h"

#include <QAction>
#include <QLabel>

#include <algorithm>
#include <array>

namespace model {

ModelUiHooks& uiHooks() {
    static ModelUiHooks hooks;
    return hooks;
}

std::optional<ModelPresentation> presentationOf(int16_t controllerModel) {
    // The models without a display (AN, DN) have no text messages and no keys; the AC models have no
    // analog inputs. The texts are the same in every language.
    static const std::array<ModelPresentation, 4> kModels = {{
        {false, true, true, QStringLiteral("110-240 V AC - XR-120A")},
        {true, true, false, QStringLiteral("12-24 V DC - XR-120D")},
        {false, false, true, QStringLiteral("110-240 V AC - XR-120AN")},
        {true, false, false, QStringLiteral("12-24 V DC - XR-120DN")},
    }};
    // The code is the index into the table, so the order of the rows matters: code 2 gives the
    // third row. A negative code must be refused before the cast to an unsigned index.
    if (controllerModel < 0 || controllerModel >= int16_t(kModels.size()))
        return std::nullopt;
    return kModels[std::size_t(controllerModel)];
}

bool hasDeviceScreen(int16_t controllerModel) {
    // This list is separate from the table in presentationOf and goes beyond it: code 4 has a
    // screen here but no presentation there.
    static constexpr std::array<int16_t, 8> kDisplayModels = {0, 1, 4, 6, 8, 9, 10, 11};
    return std::find(kDisplayModels.begin(), kDisplayModels.end(), controllerModel) != kDisplayModels.end();
}

} // namespace model

namespace {

void showInFrame(const model::ModelPresentation& shown) {
    model::MainFrameItems* frame = model::MainWindow();
    if (!frame)
        return;
    // The panel pointers start out null, so a frame that has not filled them in is passed over.
    if (QLabel* panel = frame->sbPanels[0])
        panel->setText(shown.statusText);
}

void enableAnalogMenu(bool enabled) {
    if (model::MainFrameItems* frame = model::MainWindow())
        if (QAction* analog = frame->item(QStringLiteral("mnuAnalog")))
            analog->setEnabled(enabled);
}

void showModel(const model::ModelPresentation& shown) {
    const model::WindowLinks& links = model::windowLinks();
    model::callIfConnected(links.EnablePaletteCategory, QStringLiteral("Analog Functions"),
                           shown.analogFunctions);
    model::callIfConnected(links.EnablePaletteCategory, QStringLiteral("Text Display"), shown.textDisplay);
    model::callIfConnected(links.EnablePaletteCategory, QStringLiteral("Z Keys"), shown.textDisplay);
    // For codes 1 and 3 the palette keeps whatever help context it had, since no other one is set
    // here.
    if (shown.setsPaletteHelp)
        model::callIfConnected(links.SetPaletteHelpContext, model::kPaletteHelpContext);
    showInFrame(shown);
    model::callIfConnected(links.SetPaletteModelLabel, shown.statusText);
    enableAnalogMenu(shown.analogFunctions);
}

} // namespace

namespace model {

void ApplyModelToUI() {
    if (const auto shown = model::presentationOf(model::program().ControllerModel)) {
        // A failing window leaves the rest of the settings unmade; the error goes no further.
        try {
            showModel(*shown);
        } catch (const model::RunTimeError&) {
            // Leaving here also skips the hook, so the hook runs only after a complete showing or
            // for a code without a presentation.
            return;
        }
    }
    // Calling an empty std::function throws, hence the test.
    if (model::uiHooks().applyModelToUI)
        model::uiHooks().applyModelToUI();
}

} // namespace model
