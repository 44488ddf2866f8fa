// The function selector palette: families and modules fill the rows, a row becomes the placing tool, the
// comment boxes edit the family's comments, the check marks follow the ladder, and the ladder window
// places the chosen element into the cell clicked.
#include "editor/ladder_window_fixture.h"
#include "editor_menus/palette_filling.h"
#include "editor_menus/palette_form.h"
#include "model/app_state.h"
#include "model/model_ui.h"
#include "platform/form_scaling.h"
#include "platform/input_codes.h"
#include "platform/string_table.h"
#include "runtime/palette_check_marks.h"
#include "runtime/program_check.h"
#include "shell/frm_main.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>

namespace {

using editor_menus::kChosenColour;
using editor_menus::kRowColour;
using model::kNoTool;
using model::paletteState;

void put(int line, int cell, int16_t code, int16_t operand) {
    model::program().LadderGrid[std::size_t(line * model::kCellsPerLine + cell)] = code;
    model::program().LadderGrid[std::size_t(line * model::kCellsPerLine + cell + 1)] = operand;
}

// The palette on its own, loaded and opened on the inputs as the start-up leaves it.
class PaletteTest : public testing::Test {
  protected:
    void SetUp() override {
        laddertest::resetEditorWorld();
        // A DC model with a display offers every family of the palette.
        model::program().ControllerModel = 1;
        // With the key emptied beforehand, the "073" that the opening test reads must come from
        // this palette's own opening.
        editor_menus::PaletteKey().clear();
        palette = std::make_unique<Form2>();
        palette->Form_Load();
        palette->show();
        palette->OpenToolBar();
    }
    void TearDown() override { palette.reset(); }

    // The last button answers to "Hide" while the details are open and to "Show" while they are
    // closed, so a key can be missing. The assertion then leaves only this helper, and the calling
    // test goes on.
    void click(const char* key) {
        QAction* button = palette->buttonByKey(QString::fromLatin1(key));
        ASSERT_NE(button, nullptr) << key;
        button->trigger();
    }
    // The family comes first, as the scroll bar is shown for the relays alone. A page holds 16
    // relays, so page 2 starts at 2 * 16 + 1 = M33.
    void showRelayPage(int page) {
        click("Auxilury Relay");
        palette->VScroll1->setValue(page);
    }
    // isVisibleTo() asks whether a label would show if the palette did, so the count does not
    // depend on the window really being on screen.
    int shownRows() const {
        int rows = 0;
        for (auto* label : palette->lblElement)
            rows += label->isVisibleTo(palette.get());
        return rows;
    }
    // Returns every coloured row in ascending order, not just the first, so a row that kept its
    // colour after another was chosen makes the comparison fail.
    std::vector<int> colouredRows() const {
        std::vector<int> rows;
        for (int i = 0; i < Form2::kRows; ++i)
            if (palette->Picture2[std::size_t(i)]->BackColor() == kChosenColour)
                rows.push_back(i);
        return rows;
    }

    std::unique_ptr<Form2> palette;
};

TEST_F(PaletteTest, OpensOnTheInputsOfTheBaseUnitWithTheDetailsShownAndNoTool) {
    // The key is the element code written with three digits: choosing an input row of the base
    // unit gives tool code 73.
    EXPECT_EQ(editor_menus::PaletteKey(), "073");
    EXPECT_EQ(shownRows(), 8);
    EXPECT_EQ(palette->lblElement[0]->text(), "I-1");
    EXPECT_EQ(palette->lblElement[7]->text(), "I-8");
    EXPECT_EQ(palette->Picture5[0]->BackColor(), kChosenColour);
    EXPECT_EQ(paletteState().SelectedTool, kNoTool);
    EXPECT_TRUE(palette->buttonByKey("Inputs")->isChecked());
    EXPECT_NE(palette->buttonByKey("Hide"), nullptr) << "the last button closes the open details next";
    EXPECT_TRUE(palette->picDetailControls->isVisibleTo(palette.get()));
    EXPECT_EQ(palette->property("HelpContextID").toInt(), 40);
}

TEST_F(PaletteTest, EachFamilyButtonFillsItsRowsAndShowsItsPickerScrollBarAndNote) {
    struct Case {
        const char* key;
        const char* paletteKey;
        int rows;
        const char* first;
        const char* last;
        bool picker, scrollBar, note;
        int helpId;
    };
    const Case cases[] = {
        {"Inputs", "073", 8, "I-1", "I-8", true, false, false, 40},
        {"Relay Outputs", "081", 4, "Q-1", "Q-4", true, false, false, 50},
        {"Auxilury Relay", "077", 16, "M-1", "M-16", false, true, false, 60},
        {"Counters", "067", 16, "C-1", "C-16", false, false, false, 80},
        {"Timers", "084", 16, "T-1", "T-16", false, false, false, 70},
        {"Real Time Clock", "146", 16, "\u00D8-1", "\u00D8-16", false, false, false, 90},
        {"Compare Counters", "080", 16, "P-1", "P-16", false, false, false, 100},
        {"Analog Functions", "065", 12, "A-1", "A-12", false, false, true, 110},
        {"Text Display", "088", 16, "X-1", "X-16", false, false, false, 119},
        {"Z Keys", "090", 4, "Z-1", "Z-4", false, false, true, 130},
        {"Hour Meter", "072", 4, "H-1", "H-4", false, false, false, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        click(c.key);
        EXPECT_EQ(editor_menus::PaletteKey(), c.paletteKey);
        EXPECT_EQ(shownRows(), c.rows);
        EXPECT_EQ(palette->lblElement[0]->text(), QString::fromUtf8(c.first));
        EXPECT_EQ(palette->lblElement[std::size_t(c.rows - 1)]->text(), QString::fromUtf8(c.last));
        EXPECT_EQ(palette->Picture6->isVisibleTo(palette.get()), c.picker);
        EXPECT_EQ(palette->VScroll1->isVisibleTo(palette.get()), c.scrollBar);
        EXPECT_EQ(palette->lblNote->isVisibleTo(palette.get()), c.note);
        // Hiding the label is not enough: the analog note must also be gone from it when Text
        // Display follows.
        EXPECT_EQ(palette->lblNote->text().isEmpty(), !c.note);
        EXPECT_EQ(palette->property("HelpContextID").toInt(), c.helpId);
        // Unused rows take no typing, and they must hold no text left by a longer family before
        // them. After the 8 inputs, the 4 outputs leave rows 4 to 7 to be cleared.
        for (int row = c.rows; row < Form2::kRows; ++row) {
            EXPECT_TRUE(palette->Text1[std::size_t(row)]->text().isEmpty()) << row;
            EXPECT_FALSE(palette->Text1[std::size_t(row)]->isEnabled()) << row;
            EXPECT_TRUE(palette->lblElement[std::size_t(row)]->text().isEmpty()) << row;
        }
    }
}

TEST_F(PaletteTest, TheFamilyNotesAreTheTranslatedStrings) {
    click("Z Keys");
    EXPECT_EQ(palette->lblNote->text(),
              "Two or more Z-keys cannot be used in series directly or indirectly. ");
    click("Analog Functions");
    EXPECT_EQ(palette->lblNote->text(),
              "It is not recommended to use an analog input and its associated digital "
              "input in the same program. ");
}

TEST_F(PaletteTest, TheModulePicturesShowTheConfiguredExpansionModulesOnly) {
    // Entry i describes module i + 1, because picture 0 is the base unit and needs no entry. {0,
    // 1, 0} therefore leaves pictures 0 and 2. Leaving the inputs and coming back makes the
    // palette read this configuration.
    model::program().ExpansionPresent = {0, 1, 0};
    click("Timers");
    click("Inputs");
    EXPECT_TRUE(palette->Picture5[0]->isVisibleTo(palette.get()));
    EXPECT_FALSE(palette->Picture5[1]->isVisibleTo(palette.get()));
    EXPECT_TRUE(palette->Picture5[2]->isVisibleTo(palette.get()));
    EXPECT_FALSE(palette->Picture5[3]->isVisibleTo(palette.get()));
    model::program().ExpansionPresent = {1, 1, 1};
    palette->Form_Activate();
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(palette->Picture5[std::size_t(i)]->isVisibleTo(palette.get())) << i;
}

TEST_F(PaletteTest, ChoosingAModuleColoursItsPictureAndListsItsElements) {
    struct Case {
        const char* family;
        int16_t module;
        const char* key;
        const char* first;
    };
    const Case cases[] = {{"Inputs", 1, "074", "J-1"},
                          {"Inputs", 3, "076", "L-1"},
                          {"Relay Outputs", 2, "086", "V-1"},
                          {"Relay Outputs", 0, "081", "Q-1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        click(c.family);
        // Gives the module click a tool to drop; without it the kNoTool check would already hold
        // from the family click.
        palette->p3_common(0);
        palette->Picture5_Click(c.module);
        EXPECT_EQ(editor_menus::PaletteKey(), c.key);
        EXPECT_EQ(palette->lblElement[0]->text(), c.first);
        EXPECT_EQ(paletteState().SelectedTool, kNoTool);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(palette->Picture5[std::size_t(i)]->BackColor(),
                      i == c.module ? kChosenColour : kRowColour);
    }
}

TEST_F(PaletteTest, ChoosingARowSetsTheToolCodeAndOperand) {
    struct Case {
        const char* family;
        int16_t module;
        int page;
        int16_t row;
        // The operand is 210 + 16 * page + row. Page 3, row 15 gives 210 + 48 + 15 = 273, and page
        // 0, row 2 gives 212. The code comes from the family and module: 73 for inputs on the base
        // unit, 75 on module 2.
        int16_t code, operand;
    };
    const Case cases[] = {
        {"Inputs", 0, 0, 0, 73, 210},           {"Inputs", 2, 0, 3, 75, 213},
        {"Auxilury Relay", 0, 3, 0, 77, 258},   {"Auxilury Relay", 0, 3, 15, 77, 273},
        {"Auxilury Relay", 0, 1, 0, 77, 226},   {"Auxilury Relay", 0, 0, 2, 77, 212},
        {"Real Time Clock", 0, 0, 4, 146, 214}, {"Hour Meter", 0, 0, 3, 72, 213},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " row " + std::to_string(c.row));
        // The row is chosen last, since a family click, a module click and a page change each drop
        // the tool. The module is set in every case because a family click keeps the last one.
        click(c.family);
        palette->Picture5_Click(c.module);
        if (palette->VScroll1->isVisibleTo(palette.get())) // only the relays can be paged
            palette->VScroll1->setValue(c.page);
        palette->p3_common(c.row);
        EXPECT_EQ(paletteState().SelectedTool, c.row);
        EXPECT_EQ(paletteState().ToolElementCode, c.code);
        EXPECT_EQ(paletteState().ToolOperand, c.operand);
        EXPECT_EQ(editor::editorState().SelCellKind, 100);
        EXPECT_EQ(colouredRows(), std::vector<int>{c.row});
    }
}

TEST_F(PaletteTest, ARowWithoutAnElementIsNoTool) {
    click("Z Keys");
    // The Z keys fill rows 0 to 3, so row 4 is the first empty one. Its picture can still be
    // clicked, but that neither colours the row nor sets a tool.
    palette->Picture2[4]->Click();
    EXPECT_EQ(paletteState().SelectedTool, kNoTool);
    EXPECT_TRUE(colouredRows().empty());
}

TEST_F(PaletteTest, ASecondRowReplacesTheFirstAndEveryClearingStepDropsTheTool) {
    palette->lblElement[1]->Click();
    palette->Picture2[5]->Click();
    EXPECT_EQ(colouredRows(), std::vector<int>{5});
    EXPECT_EQ(paletteState().SelectedTool, 5);

    palette->Command1->click();
    EXPECT_EQ(paletteState().SelectedTool, kNoTool);
    EXPECT_TRUE(colouredRows().empty());

    palette->p3_common(2);
    click("Inputs"); // the family already pressed
    EXPECT_EQ(paletteState().SelectedTool, kNoTool);
    EXPECT_TRUE(palette->picDetailControls->isVisibleTo(palette.get())) << "a family click never closes";

    showRelayPage(0);
    palette->p3_common(2);
    palette->VScroll1->setValue(2);
    EXPECT_EQ(paletteState().SelectedTool, kNoTool);
    EXPECT_EQ(palette->lblElement[0]->text(), "M-33");
}

TEST_F(PaletteTest, TheLastButtonClosesAndOpensTheDetailsAndKeepsTheFamily) {
    click("Timers");
    // One button serves both ways: clicking "Hide" turns its key into "Show" and back. The family,
    // 1 for the timers, is left as it was, so reopening has no need to choose it again.
    click("Hide");
    EXPECT_FALSE(palette->picDetailControls->isVisibleTo(palette.get()));
    EXPECT_NE(palette->buttonByKey("Show"), nullptr);
    EXPECT_EQ(paletteState().PaletteFamily, 1);
    click("Show");
    EXPECT_TRUE(palette->picDetailControls->isVisibleTo(palette.get()));
    EXPECT_EQ(paletteState().PaletteFamily, 1);
    click("Hide");
    click("Counters"); // a family click opens closed details
    EXPECT_TRUE(palette->picDetailControls->isVisibleTo(palette.get()));
    EXPECT_NE(palette->buttonByKey("Hide"), nullptr);
}

TEST_F(PaletteTest, TheCommentBoxesShowAndEditTheFamilyComments) {
    model::ElementComments& comments = model::program().Comments;
    // Index 37 is M38, shown on page 2, row 5, as 2 * 16 + 5 = 37. The comments are stored before
    // the page is shown because the boxes are filled at that moment.
    comments.AuxRelayComments[37] = "pump";
    comments.InputCommentsK[1] = "door";
    showRelayPage(2);
    EXPECT_EQ(palette->Text1[5]->text(), "pump");
    palette->Text1[5]->setText("fan");
    EXPECT_EQ(comments.AuxRelayComments[37], "fan") << "row 5 of page 2 is M38";

    click("Inputs");
    palette->Picture5_Click(2);
    EXPECT_EQ(palette->Text1[1]->text(), "door");
    palette->Text1[1]->setText("gate");
    EXPECT_EQ(comments.InputCommentsK[1], "gate");
    EXPECT_EQ(comments.InputCommentsI[1], "");

    // Changed directly in the program, while the box still shows "gate". The refill must not save
    // that old text over the new comment.
    comments.InputCommentsK[1] = "from the file";
    palette->Picture5_Click(2);
    EXPECT_EQ(comments.InputCommentsK[1], "from the file") << "the fill does not store back what it writes";
    EXPECT_EQ(palette->Text1[1]->maxLength(), 50);
}

TEST_F(PaletteTest, CommaAndAmpersandAreDroppedAndAnyOtherKeyMarksTheProgramModified) {
    QLineEdit* box = palette->Text1[0];
    for (const QString& typed : {QStringLiteral(","), QStringLiteral("&")}) {
        // The key code is 0, so the character can be recognised only by the event's text.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, typed);
        QCoreApplication::sendEvent(box, &press);
    }
    EXPECT_EQ(box->text(), "");
    EXPECT_FALSE(model::ProgramModified());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(box, &press);
    EXPECT_EQ(box->text(), "a");
    EXPECT_TRUE(model::ProgramModified());
    EXPECT_EQ(model::program().Comments.InputCommentsI[0], "a");
}

TEST_F(PaletteTest, CheckMarksFollowTheLadderForTheFamilyAndPageShown) {
    // I3 sits in row 2, as 212 - 210 = 2. The mark needs the element as well as the number: M3 has
    // the same operand but gets no mark on page 0 of the relays.
    put(0, 0, 99, 212);    // I3, normally closed
    put(1, 10, 77, 242);   // coil of M33
    put(249, 3, 103, 210); // M1, normally closed
    // put() bypasses the editor, so the marks need this explicit refresh. The page and family
    // changes below then bring them up to date without another call.
    runtime::RefreshPaletteCheckMarks();
    for (int row = 0; row < Form2::kRows; ++row)
        EXPECT_EQ(palette->hasCheckMark(row), row == 2) << row;
    showRelayPage(2);
    // M33 has operand 242, and 242 - 210 - 2 * 16 = 0 puts its mark in the first row.
    for (int row = 0; row < Form2::kRows; ++row)
        EXPECT_EQ(palette->hasCheckMark(row), row == 0) << "page 2 " << row;
    palette->VScroll1->setValue(0);
    for (int row = 0; row < Form2::kRows; ++row)
        EXPECT_EQ(palette->hasCheckMark(row), row == 0) << "page 0 " << row;
    click("Z Keys");
    for (int row = 0; row < Form2::kRows; ++row)
        EXPECT_FALSE(palette->hasCheckMark(row)) << row;
}

TEST_F(PaletteTest, TheLinksPressButtonsByPositionWriteBoxesAndClearComments) {
    const model::WindowLinks& links = model::windowLinks();
    // A link that is not set cannot be called, so the test stops here rather than fail inside the
    // first call.
    ASSERT_TRUE(links.PressPaletteButton && links.GetPressedPaletteButton && links.PaletteButtonPressed);
    EXPECT_EQ(links.GetPressedPaletteButton(), 1);
    EXPECT_EQ(links.PaletteButtonCount(), 13);
    palette->p3_common(1);
    links.PressPaletteButton(5); // Timers
    EXPECT_EQ(links.GetPressedPaletteButton(), 5);
    EXPECT_TRUE(links.PaletteButtonPressed(5));
    EXPECT_FALSE(links.PaletteButtonPressed(1));
    EXPECT_EQ(links.PaletteKey(), "084");
    EXPECT_EQ(paletteState().SelectedTool, kNoTool);

    // Writing a box through the link counts as an edit of the family shown, so the text lands in
    // the timer comments.
    links.SetPaletteCommentBox(3, "conveyor");
    EXPECT_EQ(model::program().Comments.TimerComments[3], "conveyor");
    links.SetPaletteRowBackColour(3, kChosenColour);
    EXPECT_EQ(palette->Picture2[3]->BackColor(), kChosenColour);

    showRelayPage(3);
    EXPECT_EQ(links.PaletteVScrollValue(), 3);
    model::uiHooks().clearPaletteComments();
    for (QLineEdit* box : palette->Text1)
        EXPECT_TRUE(box->text().isEmpty());
}

TEST_F(PaletteTest, TheModelDialogsLinksReachTheButtonsPicturesAndLabel) {
    const model::WindowLinks& links = model::windowLinks();
    links.EnablePaletteCategory("Z Keys", false);
    EXPECT_FALSE(palette->buttonByKey("Z Keys")->isEnabled());
    EXPECT_TRUE(palette->buttonByKey("Text Display")->isEnabled());
    links.SetModulePictureVisible(3, true);
    EXPECT_TRUE(palette->Picture5[3]->isVisibleTo(palette.get()));
    links.SetModulePictureBackColour(0, kRowColour);
    EXPECT_EQ(palette->Picture5[0]->BackColor(), kRowColour);
    links.SetPaletteModelLabel("model text");
    EXPECT_EQ(palette->Label7->text(), "model text");
    links.SetPaletteHelpContext(30);
    EXPECT_EQ(palette->property("HelpContextID").toInt(), 30);
    links.SelectElementFamily(2);
    EXPECT_EQ(editor_menus::PaletteKey(), "067");
    links.Picture5_Click(0);
    EXPECT_EQ(palette->Picture5[0]->BackColor(), kChosenColour);
    links.OpenToolBar();
    EXPECT_EQ(editor_menus::PaletteKey(), "073");
    EXPECT_TRUE(palette->buttonByKey("Inputs")->isChecked());
}

TEST_F(PaletteTest, ClosingOnlyHidesThePalette) {
    palette->close();
    EXPECT_FALSE(palette->isVisible());
    EXPECT_EQ(editor_menus::PaletteWindow(), palette.get()) << "closing hides, it does not unload";
}

TEST_F(PaletteTest, TheWindowTranslatesItsOwnIdsInEveryLanguage) {
    const struct {
        int16_t offset;
        const char* header;
    } languages[] = {{model::kEnglishOffset, "Comments"},
                     {model::kPortugueseOffset, nullptr},
                     {model::kPolishOffset, nullptr},
                     {model::kSpanishOffset, nullptr}};
    for (const auto& language : languages) {
        // Set before Form_Load(), because that is where the form takes its texts. A new form is
        // built for each language.
        model::appState().LanguageOffset = language.offset;
        auto translated = std::make_unique<Form2>();
        translated->Form_Load();
        // An id missing from the table yields "missing", so the comparison fails instead of
        // matching a label that is empty as well.
        auto text = [&](int id) { return platform::lookupString(id + language.offset).value_or("missing"); };
        EXPECT_EQ(translated->Label2->text(), text(4040)) << language.offset;
        EXPECT_EQ(translated->Command1->text(), text(4026)) << language.offset;
        EXPECT_EQ(translated->buttonByKey("Inputs")->toolTip(), text(4189)) << language.offset;
        EXPECT_EQ(translated->buttonByKey("Hour Meter")->toolTip(), text(4303)) << language.offset;
        EXPECT_EQ(translated->Picture5[0]->toolTip(), text(4191)) << language.offset;
        EXPECT_EQ(translated->Picture5[3]->toolTip(), text(4044)) << language.offset;
        EXPECT_FALSE(translated->Picture5[0]->pixmap().isNull()) << "the picture keeps its module picture";
        if (language.header) {
            EXPECT_EQ(translated->Label2->text(), language.header);
        }
    }
    // The language is shared by the whole program, so English is put back for the tests that
    // follow.
    model::appState().LanguageOffset = model::kEnglishOffset;
}

TEST_F(PaletteTest, AtAnotherDpiTheControlsScaleAndTheNoteIconKeepsItsSize) {
    // Scaling happens while the form loads, so the resolution is set first. 120 over 96 dots per
    // inch is 1.25, which brings the button from 1725 to 1380 twips. The icon keeps its 480.
    platform::scaleState().ScreenDpiX = 120;
    platform::scaleState().ScreenDpiY = 120;
    auto scaled = std::make_unique<Form2>();
    scaled->Form_Load();
    EXPECT_DOUBLE_EQ(platform::geometryTwips(*scaled->Command1).width, 1725 / 1.25);
    EXPECT_DOUBLE_EQ(platform::geometryTwips(*scaled->picNote).width, 480);
    EXPECT_EQ(scaled->lblElement[15]->size(), scaled->lblElement[0]->size());
    EXPECT_EQ(scaled->lblElement[7]->font().pointSize(), 8);
}

TEST_F(PaletteTest, SelectFunctionToolPressesTheFamilyOfAnElementCode) {
    // An element can have more than one code. M is 77 and, normally closed, 103, and both belong
    // to the relays. Inputs and outputs also have codes for each module, such as 76 for module 3
    // of the inputs.
    const struct {
        int16_t code;
        const char* key;
        int16_t family;
    } cases[] = {{65, "Analog Functions", model::kAnalogFamily},
                 {93, "Counters", model::kCountersFamily},
                 {98, "Hour Meter", model::kHourMetersFamily},
                 {76, "Inputs", model::kInputsFamily},
                 {102, "Inputs", model::kInputsFamily},
                 {103, "Auxilury Relay", model::kAuxRelaysFamily},
                 {106, "Compare Counters", model::kCompareFamily},
                 {86, "Relay Outputs", model::kOutputsFamily},
                 {113, "Relay Outputs", model::kOutputsFamily},
                 {110, "Timers", model::kTimersFamily},
                 {88, "Text Display", model::kTextMessagesFamily},
                 {116, "Z Keys", model::kZKeysFamily},
                 {156, "Real Time Clock", model::kTimeSwitchesFamily}};
    // Picks module 2 to show that only the family follows the code. Code 76 belongs to module 3 of
    // the inputs, yet module 2 stays chosen.
    palette->Picture5_Click(2);
    for (const auto& c : cases) {
        palette->SelectFunctionTool(c.code);
        EXPECT_TRUE(palette->buttonByKey(c.key)->isChecked()) << c.code;
        EXPECT_EQ(paletteState().PaletteFamily, c.family) << c.code;
        EXPECT_EQ(paletteState().PaletteModule, 2) << "the module stays";
    }
    // Codes outside the families change nothing, so the family is still that of the table's last
    // entry. A case added at the end of the table would have to change this expectation too.
    for (const int16_t noFamily : {0, 66, 82, 147, 200}) {
        palette->SelectFunctionTool(noFamily);
        EXPECT_EQ(paletteState().PaletteFamily, model::kTimeSwitchesFamily) << noFamily;
    }
}

TEST_F(PaletteTest, SelectFunctionToolLeavesAClosedPanelClosed) {
    palette->buttonByKey("Hide")->trigger();
    ASSERT_FALSE(palette->picDetailControls->isVisibleTo(palette.get()));
    // A family click would open the details at this point. This call presses the button and sets
    // the help number but leaves the panel closed.
    palette->SelectFunctionTool(84);
    EXPECT_TRUE(palette->buttonByKey("Timers")->isChecked());
    EXPECT_FALSE(palette->picDetailControls->isVisibleTo(palette.get()));
    EXPECT_EQ(palette->property("HelpContextID").toInt(), 70);
}

TEST_F(PaletteTest, TheRowLabelsShowThePropertiesPointer) {
    const QCursor pointer = palette->lblElement[3]->cursor();
    EXPECT_EQ(pointer.shape(), Qt::BitmapCursor);
    EXPECT_FALSE(pointer.pixmap().isNull());
    EXPECT_EQ(palette->Picture2[3]->cursor().shape(), Qt::ArrowCursor) << "only over the label";
}

TEST_F(PaletteTest, TheCommentBoxesKeepNoControlCharacters) {
    // setText() sends no key events, so the control characters must be caught when the text
    // changes, and not only in the key handling. The cleaned text is also what gets stored.
    palette->Text1[2]->setText("pump\r\non\t");
    EXPECT_EQ(palette->Text1[2]->text(), "pumpon");
    EXPECT_EQ(model::program().Comments.InputCommentsI[2], "pumpon");
    EXPECT_EQ(palette->Text1[2]->contextMenuPolicy(), Qt::NoContextMenu);
}

// Here the palette sits in a window inside the frame, which is why the tests below measure and
// move parentWidget() rather than the form.
class PaletteInFrameTest : public laddertest::LadderInFrameTest {};

TEST_F(PaletteInFrameTest, TheStartUpOpensThePaletteAndAChosenElementIsPlacedInTheCellClicked) {
    ASSERT_TRUE(startWith(QString()));
    Form2* palette = editor_menus::PaletteWindow();
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(palette->isVisible());
    EXPECT_EQ(editor_menus::PaletteKey(), "073");
    EXPECT_EQ(palette->lblElement[0]->text(), "I-1");

    palette->Picture5_Click(1);
    palette->p3_common(2); // J3
    ladder().Pict_contact_MouseDown(0, platform::vbLeftButton, 0, 1, 1);
    EXPECT_EQ(laddertest::cellAt(0, 0), 74);
    EXPECT_EQ(laddertest::cellAt(0, 1), 212);
    // A tool serves for one placing: it is dropped and its row loses the colour, so the coil below
    // needs a new choice.
    EXPECT_EQ(paletteState().SelectedTool, kNoTool);
    EXPECT_EQ(palette->Picture2[2]->BackColor(), kRowColour);
    EXPECT_TRUE(palette->hasCheckMark(2)) << "the check after placing marks the row";

    palette->buttonByKey("Relay Outputs")->trigger();
    // Module 1 outlives the change of family, so the outputs listed are U, code 85, and not Q,
    // code 81. Row 3 gives operand 213, and a coil goes into cells 10 and 11.
    palette->p3_common(3); // the module stays at A: U4
    ladder().Pict_coil_MouseDown(0, platform::vbLeftButton, 0, 1, 1);
    EXPECT_EQ(laddertest::cellAt(0, 10), 85);
    EXPECT_EQ(laddertest::cellAt(0, 11), 213);
}

TEST_F(PaletteInFrameTest, HidingThePaletteWidensTheLadderWindowByItsWidthLessAnEdge) {
    ASSERT_TRUE(startWith(QString()));
    QWidget* ladderWindow = ladder().parentWidget();
    QWidget* paletteWindow = editor_menus::PaletteWindow()->parentWidget();
    const double ladderWidth = platform::geometryTwips(*ladderWindow).width;
    const double paletteWidth = platform::pixelsToTwips(paletteWindow->width());
    // Both widths are read before the close, since the change is what is measured. The ladder
    // window's own limit may hold it back, so the checks give a range: wider than before, by at
    // most the palette's width less 120 twips.
    paletteWindow->close();
    EXPECT_FALSE(paletteWindow->isVisible());
    EXPECT_FALSE(frame().item("mnuViewFuncSelector")->isChecked());
    // The ladder window then keeps itself within its own largest width.
    const double widened = platform::geometryTwips(*ladderWindow).width;
    EXPECT_GT(widened, ladderWidth);
    EXPECT_LE(widened, ladderWidth + paletteWidth - 120);
    model::windowLinks().ShowPalette(true);
    EXPECT_TRUE(paletteWindow->isVisible());
}

TEST_F(PaletteInFrameTest, TheResizeKeepsItsLimitsAndTheLadderWindowBesideIt) {
    ASSERT_TRUE(startWith(QString()));
    Form2& palette = *editor_menus::PaletteWindow();
    QWidget* paletteWindow = palette.parentWidget();
    QWidget* ladderWindow = ladder().parentWidget();
    const double clientWidth = platform::pixelsToTwips(frame().mdiArea->width());
    // The size asked for is below the smallest allowed and becomes 720 by 480. The left edge lies
    // too far right and is drawn back to 600 twips short of the client width.
    platform::setGeometryTwips(*paletteWindow, 9000, 0, 450, 300);
    const platform::TwipsRect kept = platform::geometryTwips(*paletteWindow);
    EXPECT_DOUBLE_EQ(kept.width, 720);
    EXPECT_DOUBLE_EQ(kept.height, 480);
    EXPECT_DOUBLE_EQ(kept.left, clientWidth - 600);
    EXPECT_DOUBLE_EQ(platform::geometryTwips(*ladderWindow).width, kept.left)
        << "a narrow ladder window follows";
    EXPECT_DOUBLE_EQ(platform::geometryTwips(*ladderWindow).left, 0);

    ladderWindow->hide();
    // Measured after hiding and before the palette moves, so the comparison shows the effect of
    // the move alone.
    const platform::TwipsRect hidden = platform::geometryTwips(*ladderWindow);
    platform::setGeometryTwips(*paletteWindow, 6000, 0, 450, 300);
    EXPECT_DOUBLE_EQ(platform::geometryTwips(*ladderWindow).width, hidden.width)
        << "a hidden ladder window stays";
}

// The relay pager stands at the right edge of the rows; at the palette's narrowest it must still show
// whole, and on a wider palette it keeps its place beside the rows.
TEST_F(PaletteInFrameTest, TheRelayPagerShowsWholeAtThePalettesNarrowest) {
    ASSERT_TRUE(startWith(QString()));
    Form2& palette = *editor_menus::PaletteWindow();
    palette.buttonByKey("Auxilury Relay")->trigger();
    QWidget* paletteWindow = palette.parentWidget();
    const double clientWidth = platform::pixelsToTwips(frame().mdiArea->width());
    const int designLeft = platform::twipsToPixels(2950);
    for (double width : {3120.0, 4000.0}) {
        SCOPED_TRACE(width);
        platform::setGeometryTwips(*paletteWindow, clientWidth - width, 0, width, 6000);
        // Lets pending resize and layout events arrive before the pager's position is read.
        QCoreApplication::processEvents();
        const QRect pager = palette.VScroll1->geometry();
        EXPECT_TRUE(palette.rect().contains(pager)) << pager.right() << " beyond " << palette.width();
        EXPECT_GE(pager.left(), designLeft - 2) << "it moves no further than it must";
        // At 3120 the pager may give way to the left by up to two pixels, as long as all of it
        // shows. At 4000 there is room, and it must stand exactly at its design position.
        if (width > 3200) {
            EXPECT_EQ(pager.left(), designLeft);
        }
    }
}

TEST_F(PaletteInFrameTest, FileNewShowsTheClearedPaletteAtOnce) {
    ASSERT_TRUE(startWith(QString()));
    Form2& palette = *editor_menus::PaletteWindow();
    model::program().ExpansionPresent = {1, 1, 1};
    palette.Form_Activate();
    palette.Picture5_Click(3);
    put(0, 0, 73, 210); // I1
    runtime::CheckProgram();
    // Returning to the base unit lists I1 again, where the mark from CheckProgram() can be seen in
    // row 0. The two assertions make sure there is something for New to clear.
    palette.Picture5_Click(0);
    ASSERT_TRUE(palette.hasCheckMark(0));
    ASSERT_TRUE(palette.Picture5[3]->isVisibleTo(&palette));

    // New starts from a program without unsaved changes. The checks follow trigger() directly,
    // with no event processing asked for in between, so the palette must be up to date when it
    // returns.
    model::ProgramModified() = false;
    frame().item("mnuFileNew")->trigger();
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(palette.Picture5[std::size_t(i)]->isVisibleTo(&palette)) << i;
    EXPECT_EQ(palette.Picture5[0]->BackColor(), kChosenColour);
    EXPECT_EQ(palette.Picture5[3]->BackColor(), kRowColour);
    EXPECT_FALSE(palette.hasCheckMark(0)) << "the mark of the old program's I1";
    EXPECT_TRUE(palette.buttonByKey("Inputs")->isChecked());
}

TEST_F(PaletteInFrameTest, ClosingTheFrameUnloadsThePaletteAndUnchecksItsItem) {
    ASSERT_TRUE(startWith(QString()));
    // Fetched while the palette is open and still used after the frame has closed: the window is
    // hidden by then but must not yet be destroyed.
    QWidget* paletteWindow = editor_menus::PaletteWindow()->parentWidget();
    ASSERT_TRUE(frame().item("mnuViewFuncSelector")->isChecked());
    model::ProgramModified() = false;
    frame().close();
    EXPECT_FALSE(paletteWindow->isVisible());
    EXPECT_FALSE(frame().item("mnuViewFuncSelector")->isChecked());
    // The boxes have NoContextMenu while the palette is in use. Finding Qt's default policy again
    // shows that closing the frame does more than hide the form. The form object must outlive the
    // unloading for this to be read.
    EXPECT_EQ(editor_menus::PaletteWindow()->Text1[0]->contextMenuPolicy(), Qt::DefaultContextMenu);
}

} // namespace
