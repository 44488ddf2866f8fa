/*
 * Checks the way of the view mode between the checked menu items and the ViewMode setting. The
 * helpers reach the setting and the menu directly, so saving and loading are each tested without
 * the other before the last test joins them. The menu state is shared, so the table cases set it
 * before each call.
 */
#include "model/app_identity.h"
#include "model/view_mode.h"
#include "platform/settings_store.h"

#include <gtest/gtest.h>

namespace {

using Checked = std::array<bool, model::kViewModes>;

QString storedViewMode() {
    // The default is a text no case expects, so a missing setting cannot pass for a stored "0".
    return platform::GetSetting(model::SettingsApplication, QStringLiteral("Startup"),
                                QStringLiteral("ViewMode"), QStringLiteral("absent"));
}

void storeViewMode(const QString& text) {
    platform::SaveSetting(model::SettingsApplication, QStringLiteral("Startup"), QStringLiteral("ViewMode"),
                          text);
}

Checked& checkedItems() {
    return model::viewModeMenu().mnuViewEditModeModeChecked;
}

TEST(ViewMode, SaveStoresTheCheckedItem) {
    // With several items checked, 1 goes before 2 and 2 before 0; none checked also stores 0.
    const struct {
        Checked checked;
        const char* stored;
    } cases[] = {
        {{true, false, false}, "0"},  {{false, true, false}, "1"}, {{false, false, true}, "2"},
        {{false, false, false}, "0"}, {{false, true, true}, "1"},  {{true, false, true}, "2"},
    };
    for (const auto& c : cases) {
        checkedItems() = c.checked;
        model::SaveViewMode();
        EXPECT_EQ(storedViewMode(), QString::fromLatin1(c.stored))
            << c.checked[0] << c.checked[1] << c.checked[2];
    }
}

TEST(ViewMode, LoadChecksExactlyTheItemOfTheStoredMode) {
    const struct {
        const char* stored; // nullptr: nothing stored
        Checked checked;
    } cases[] = {
        {"1", {false, true, false}}, {"2", {false, false, true}},     {"0", {true, false, false}},
        {"5", {true, false, false}}, {"-1", {true, false, false}},    {"abc", {true, false, false}},
        {"", {true, false, false}},  {"99999", {true, false, false}}, {nullptr, {true, false, false}},
    };
    for (const auto& c : cases) {
        if (c.stored)
            storeViewMode(QString::fromLatin1(c.stored));
        // Starting with all items checked shows that loading also clears the others.
        checkedItems() = {true, true, true};

        model::LoadViewMode();

        EXPECT_EQ(checkedItems(), c.checked) << "stored '" << (c.stored ? c.stored : "(nothing)") << "'";
    }
}

TEST(ViewMode, AStoredFiveIsSavedBackAsZero) {
    storeViewMode(QStringLiteral("5"));
    // Loading turns the 5 into item 0, and saving reads only the menu.
    model::LoadViewMode();
    model::SaveViewMode();
    EXPECT_EQ(storedViewMode(), QStringLiteral("0"));
}

} // namespace
