/*
 * Builds the main frame and compares its menu captions, tool tips, shortcuts, visibility and
 * button order with tables of expected values. The language test runs once per offset: it sets the
 * global LanguageOffset, builds and registers the frame, translates it, then sets the tool tips,
 * and that order matters because the tips are compared with captions already translated. Captions
 * are checked against the string table first, so the tips can then be checked against the items
 * themselves. The remaining tests cover the button table on its own, one literal Spanish caption,
 * and a frame that has not been translated.
 */
#include "editor_menus/command_states.h"
#include "model/app_state.h"
#include "model/form_translation.h"
#include "platform/caption_fit.h"
#include "platform/string_table.h"
#include "shell/frm_main.h"
#include "support/test_env.h"
#include "support/text_fit.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every menu item of the frame with the string id of its caption. The id's text in the current language is
// what a user sees; an id that the language lacks shows the number itself.
struct MenuItemCase {
    // The lookup key passed to the frame's item(), so its spelling must match the frame's exactly,
    // index in brackets included.
    const char* name;
    // The id at offset 0; the test adds the language offset when it looks the text up.
    int id;
};

// An id may occur more than once: 4114 and 119 each caption three different items. A new menu item
// needs its own row here to be covered by the language test.
const MenuItemCase kMenuItems[] = {
    {"mnuFile", 101},
    {"mnuFileNew", 102},
    {"mnuFileOpen", 103},
    {"mnuFileSave", 104},
    {"mnuFileSaveAs", 105},
    {"mnuFileSaveAsBitmap", 106},
    {"mnuEditPrintFooter", 107},
    {"mnuPrint", 4200},
    {"mnuFilePrintShort", 4201},
    {"mnuFilePrintDetail", 4202},
    {"mnuPrintParameters", 4203},
    {"mnuPrintComments", 4204},
    {"mnuFileSend", 110},
    {"mnuFileMRU(1)", 111},
    {"mnuFileMRU(2)", 112},
    {"mnuFileMRU(3)", 113},
    {"mnuFileUpdateFirware", 4199},
    {"mnuFileExit", 114},
    {"mnuEdit", 121},
    {"mnuEditCut", 122},
    {"mnuEditCopy", 123},
    {"mnuEditPaste", 124},
    {"mnuEditUndo", 125},
    {"mnuEditRedo", 126},
    {"mnuEditFind", 127},
    {"mnuEditLevRetNonRet(0)", 4114},
    {"mnuEditLevRetNonRet(1)", 119},
    {"mnuEditSetRetNonRet(0)", 4114},
    {"mnuEditSetRetNonRet(1)", 119},
    {"mnuEditResetRetNonRet(0)", 4114},
    {"mnuEditResetRetNonRet(1)", 119},
    {"mnuView", 141},
    {"mnuViewProgramMode", 142},
    {"mnuViewFullScreen", 143},
    {"mnuViewErrors", 144},
    {"mnuViewFuncSelector", 145},
    {"mnuViewZKeys", 147},
    {"mnuViewTextDisplay", 325},
    {"mnuViewRefresh", 149},
    {"mnuViewEditModeMode(0)", 150},
    {"mnuViewEditModeMode(1)", 151},
    {"mnuViewEditModeMode(2)", 152},
    {"mnuViewProgram", 153},
    {"mnuViewParameters", 154},
    {"mnuViewComments", 155},
    {"mnuViewToolbar", 156},
    {"mnuConfig", 161},
    {"mnuConfigModel", 162},
    {"mnuConfigDeviceUtilities", 163},
    {"mnuSimulation", 181},
    {"mnuSimulateWithPLC", 182},
    {"mnuSimulateWithPC", 183},
    {"mnuSimulationEnd", 184},
    {"mnuTransfer", 201},
    {"mnuTransferProg", 202},
    {"mnuTransferDeviceClock", 203},
    {"mnuOptionS", 261},
    {"mnuOptionCommPort", 265},
    {"mnuOptionUSBDrv", 268},
    {"mnuOptionDevSim", 266},
    {"mnuLanguage", 262},
    {"mnuEnglish", 263},
    {"mnuPortugese", 264},
    {"mnuPolish", 267},
    {"mnuSpanish", 347},
    {"mnuAnalog", 343},
    {"mnuAnalogScalingConfig", 4321},
    {"mnuWhatNew", 344},
    {"mnuHelp", 241},
    {"mnuHelpContents", 242},
    {"mnuHelpAbout", 243},
    {"mnuOptionUSBDrvVideo", 269},
};

// The toolbar buttons whose tool tip becomes the caption of their menu item; the items are the toolbar
// table's.
const char* const kToolTipsFromMenus[] = {
    "New",
    "Open",
    "Save",
    "Copy",
    "Cut",
    "Paste",
    "Undo",
    "Redo",
    "Find",
    "SimulationWithPC",
    "SimulationWithPLC",
    "SimulationEnd",
    "Parameters",
    "Transfer",
    "ClockTransfer",
};

// The fallback is the id without its offset. With id 101 and offset 900 the lookup uses 1001, and
// if that row is missing the expected text is "101", not "1001".
QString expectedText(int id, int offset) {
    return platform::lookupString(id + offset).value_or(QString::number(id));
}

// The parameter is the offset added to every string id, not an index of the language.
class FrameLanguages : public testing::TestWithParam<int> {};

TEST_P(FrameLanguages, EveryMenuItemAndToolTipShowsTheTextOfItsLanguage) {
    const int offset = GetParam();
    // Set before the frame is built and translated, since both may read it.
    model::appState().LanguageOffset = int16_t(offset);
    auto frame = std::make_unique<frmMain>();
    // SetToolbarToolTips takes no frame argument, so the frame is registered here before that
    // call.
    model::MainWindow() = frame.get();
    model::TranslateForm(*frame);
    editor_menus::SetToolbarToolTips();

    for (const MenuItemCase& c : kMenuItems) {
        QAction* action = frame->item(QString::fromLatin1(c.name));
        // A misspelt name ends the test here with the name in the message, instead of crashing on
        // the next line.
        ASSERT_NE(action, nullptr) << c.name;
        EXPECT_EQ(action->text(), expectedText(c.id, offset)) << c.name << " in band " << offset;
    }
    for (const char* key : kToolTipsFromMenus) {
        const editor_menus::ToolbarButton* button = editor_menus::toolbarButtonOfKey(key);
        ASSERT_NE(button, nullptr) << key;
        ASSERT_NE(button->menuItem, nullptr) << key;
        // Compares with the item's live text rather than the table. The loop above has already
        // checked that text, so a failure here points at the tip and not at the translation.
        EXPECT_EQ(frame->toolbarButton(QString::fromLatin1(key))->toolTip(),
                  platform::shownCaption(frame->item(QString::fromLatin1(button->menuItem))->text()))
            << key;
    }
    // Print and Help are not in the list above; their tips are checked against string ids. Help
    // shows 241, the caption of the Help menu, although its table entry names mnuHelpContents,
    // whose caption is 242.
    EXPECT_EQ(frame->toolbarButton("Print")->toolTip(), platform::shownCaption(expectedText(4200, offset)));
    EXPECT_EQ(frame->toolbarButton("Help")->toolTip(), platform::shownCaption(expectedText(241, offset)));
    // A tip marks no access key, so no button's tip shows the "&" of its item's caption.
    for (QAction* button : frame->findChild<QToolBar*>(QStringLiteral("toolbarMain"))->actions())
        EXPECT_FALSE(testsupport::showsMnemonicAmpersand(button->toolTip()))
            << button->objectName().toStdString() << ": " << button->toolTip().toStdString();
    // This tip is the same literal in all four languages.
    EXPECT_EQ(frame->toolbarButton("Delete")->toolTip(), "Delete");
    const auto printItems = frame->toolbarButton("Print")->menu()->actions();
    ASSERT_EQ(printItems.size(), 4);
    // The first two entries share their ids with mnuFilePrintShort and mnuFilePrintDetail. The
    // last two have ids of their own, 4144 and 4152, not the 4203 and 4204 of the menu bar's
    // items.
    const int printIds[] = {4201, 4202, 4144, 4152};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(printItems[i]->text(), expectedText(printIds[i], offset)) << i;
    // The frame is still alive here and dies at the end of the scope, so the global pointer is
    // cleared first.
    model::MainWindow() = nullptr;
}

// The bands lie 900 apart, so id 101 is looked up as 101, 1001, 1901 and 2801.
INSTANTIATE_TEST_SUITE_P(AllFourLanguages, FrameLanguages, testing::Values(0, 900, 1800, 2700));

// Exactly the fifteen buttons follow their items, and each follows the item whose command it runs.
TEST(FrameToolbar, TheButtonsThatFollowTheirItemsAreTheFifteenAndShareTheirCommands) {
    std::vector<std::string> following;
    for (const editor_menus::ToolbarButton& button : editor_menus::toolbarButtons())
        if (button.tipFollowsItem)
            following.emplace_back(button.key);
    // Both lists are sorted before the comparison, so the order of the button table is free, while
    // a missing, extra or repeated key still fails.
    std::vector<std::string> expected(std::begin(kToolTipsFromMenus), std::end(kToolTipsFromMenus));
    std::sort(following.begin(), following.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(following, expected);
    EXPECT_STREQ(editor_menus::toolbarButtonOfKey("ClockTransfer")->menuItem, "mnuTransferDeviceClock");
    EXPECT_STREQ(editor_menus::toolbarButtonOfKey("SimulationEnd")->menuItem, "mnuSimulationEnd");
    EXPECT_STREQ(editor_menus::toolbarButtonOfKey("Help")->menuItem, "mnuHelpContents");
    // The Print button has no click action of its own; the language test finds its four choices in
    // the attached menu.
    EXPECT_EQ(editor_menus::toolbarButtonOfKey("Print")->click, editor_menus::ButtonClick::Nothing);
    // An unknown key yields null rather than a default entry, so callers have to check before they
    // use the result.
    EXPECT_EQ(editor_menus::toolbarButtonOfKey("NoSuchKey"), nullptr);
}

// The literal pins the real wording. The language test alone would also pass if the band lacked
// the row, because the expected text would then fall back to the number as well.
TEST(FrameMenus, SpanishNamesTheScalingItemInSpanish) {
    model::appState().LanguageOffset = 2700;
    frmMain frame;
    model::TranslateForm(frame);
    EXPECT_EQ(frame.item("mnuAnalogScalingConfig")->text(),
              QString::fromUtf8("&Configuración de escala analógica"));
    // The offset is global, so it goes back to 0 for the tests that follow.
    model::appState().LanguageOffset = 0;
}

// No translation and no registered main window: the values checked here come from the frame's
// constructor alone.
TEST(FrameMenus, InitialStatesShortcutsAndToolbarOrder) {
    frmMain frame;
    struct State {
        const char* name;
        // The enabled value is compared for visible items only; in the rows of hidden items it has
        // no effect on the result.
        bool visible, enabled, checked;
    };
    const State states[] = {
        {"mnuFileSaveAsBitmap", false, false, false},
        {"mnuFileMRU(1)", false, true, false},
        {"mnuFileBar5", false, true, false},
        {"mnuEditBar3", false, true, false},
        {"mnuViewProgramMode", false, true, false},
        {"mnuViewFullScreen", false, true, false},
        {"mnuViewErrors", true, true, true},
        {"mnuViewZKeys", false, false, false},
        {"mnuViewTextDisplay", true, false, false},
        {"mnuViewToolbar", true, true, true},
        {"mnuSimulationEnd", true, false, false},
        {"mnuLanguage", false, true, false},
        {"mnuPortugese", false, true, false},
        {"mnuPolish", false, true, false},
        {"mnuEnglish", true, true, false},
        {"mnuSpanish", true, true, false},
    };
    for (const State& s : states) {
        SCOPED_TRACE(s.name);
        QAction* a = frame.item(QString::fromLatin1(s.name));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->isVisible(), s.visible) << s.name;
        if (s.visible) { // Qt reports every hidden action as disabled
            EXPECT_EQ(a->isEnabled(), s.enabled) << s.name;
        }
        EXPECT_EQ(a->isChecked(), s.checked) << s.name;
    }
    // Both sides are compared as QKeySequence values, so the spelling of the text matters only as
    // far as Qt parses it.
    const std::pair<const char*, const char*> shortcuts[] = {
        {"mnuFileNew", "Ctrl+N"},         {"mnuFileOpen", "Ctrl+O"},         {"mnuFileSave", "Ctrl+S"},
        {"mnuFileExit", "Ctrl+Q"},        {"mnuEditCut", "Ctrl+X"},          {"mnuEditCopy", "Ctrl+C"},
        {"mnuEditPaste", "Ctrl+V"},       {"mnuEditUndo", "Ctrl+Z"},         {"mnuEditRedo", "Ctrl+Y"},
        {"mnuEditFind", "Ctrl+F"},        {"mnuSimulateWithPLC", "Ctrl+F5"}, {"mnuSimulateWithPC", "F5"},
        {"mnuSimulationEnd", "Shift+F5"},
    };
    for (const auto& [name, keys] : shortcuts)
        EXPECT_EQ(frame.item(QString::fromLatin1(name))->shortcut(), QKeySequence(QString::fromLatin1(keys)))
            << name;

    QStringList order;
    // Separators become "|" and buttons their Key property, so New, Open, Save and a separator
    // give "New Open Save |". One string then checks order, grouping and completeness together.
    for (QAction* a : frame.toolbarMain->actions())
        order << (a->isSeparator() ? QStringLiteral("|") : a->property("Key").toString());
    EXPECT_EQ(order.join(u' '), "New Open Save | Print | Cut Copy Paste | Delete | Undo Redo | Find | "
                                "SimulationWithPC SimulationWithPLC SimulationEnd | Parameters | Transfer "
                                "ClockTransfer | Help");
}

} // namespace
