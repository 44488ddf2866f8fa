/*
 * Carries the checked view mode between the in-memory menu state and the settings store. Saving
 * turns the three flags into one digit; loading turns the stored text back into exactly one set
 * flag. Both sides use the same section and key, so they must change together.
 */
#include "model/view_mode.h"

#include "model/app_identity.h"
#include "model/number_text.h"
#include "model/run_time_error.h"
#include "platform/host.h"
#include "platform/settings_store.h"

namespace model {

ViewModeMenu& viewModeMenu() {
    static ViewModeMenu menu;
    return menu;
}

namespace {

const QString kSection = QStringLiteral("Startup");
const QString kKey = QStringLiteral("ViewMode");

int checkedViewMode() {
    const auto& checked = model::viewModeMenu().mnuViewEditModeModeChecked;
    if (checked[1])
        return 1;
    if (checked[2])
        return 2;
    return 0;
}

int storedViewMode() {
    const QString text =
        platform::GetSetting(model::SettingsApplication, kSection, kKey, QStringLiteral("0"));
    try {
        const std::optional<double> value = model::ParseNumber(text, platform::decimalSeparator());
        // Text that yields no number and a RunTimeError raised here both end as mode 0.
        return value ? model::ToInt16(*value) : 0;
    } catch (const model::RunTimeError&) {
        return 0;
    }
}

} // namespace

void SaveViewMode() {
    platform::SaveSetting(model::SettingsApplication, kSection, kKey, QString::number(checkedViewMode()));
}

void LoadViewMode() {
    const int mode = storedViewMode();
    auto& checked = model::viewModeMenu().mnuViewEditModeModeChecked;
    // Cleared first so that one item ends up checked: a stored "7" leaves only item 0 set.
    checked.fill(false);
    checked[(mode == 1 || mode == 2) ? mode : 0] = true;
}

} // namespace model
