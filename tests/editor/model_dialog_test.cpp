// The model selection dialog driven as a user drives it, through the frame's menu command, and what the
// windows show for each controller model.
#include "editor/model_dialog.h"
#include "model/app_state.h"
#include "model/model_ui.h"
#include "model/palette_state.h"
#include "model/program_file.h"
#include "model/program_model.h"
#include "model/run_time_error.h"
#include "model/window_links.h"
#include "runtime/check_cases.h"
#include "runtime/error_list.h"
#include "shell/frm_main.h"
#include "support/test_env.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace {

using model::program;

// What the palette was told, in order, and its last state.
struct PaletteLog {
    // Entries are pushed as calls arrive, so a test can compare the whole sequence. Category and
    // help context calls are kept apart in the fields below and leave no entry here.
    std::vector<QString> calls;
    std::map<QString, bool> categoryEnabled;
    // Starts at 0, so a test that expects 0 after a fresh log is expecting that no help context
    // was set.
    int helpContext = 0;
    QString label;
};

// The program, the window links and the error list are global, so each test builds them up afresh
// and puts them back afterwards. The frame is owned here; the model side is handed just its
// pointer.
class ModelDialog : public testing::Test {
  protected:
    void SetUp() override {
        checkcases::startCleanProgram();
        frame = std::make_unique<frmMain>();
        model::MainWindow() = frame.get();
        connectPalette();
    }
    void TearDown() override {
        // The frame goes first, while the program and links it was built with are still in place.
        frame.reset();
        model::appState() = model::AppState{};
        // The links hold lambdas that capture this fixture, so they must be dropped before the
        // fixture itself is destroyed.
        model::windowLinks() = model::WindowLinks{};
        runtime::errorList() = runtime::ErrorList{};
        model::program() = model::ProgramData{};
        model::ProgramModified() = false;
    }

    // Replaces the palette window with recorders. Each link either adds a line of text to the log
    // or stores the last value given, so the tests need no real palette.
    void connectPalette() {
        model::WindowLinks& links = model::windowLinks();
        links.FindHighlightedCell = [this] { palette.calls.push_back("FindHighlightedCell"); };
        links.SetModulePictureVisible = [this](int i, bool visible) {
            // The bool goes through arg as a number, so a shown picture reads "Visible=1" and a
            // hidden one "Visible=0".
            palette.calls.push_back(QStringLiteral("Picture5(%1).Visible=%2").arg(i).arg(visible));
        };
        links.SelectElementFamily = [this](int16_t family) {
            palette.calls.push_back(QStringLiteral("SelectElementFamily(%1)").arg(family));
        };
        links.OpenToolBar = [this] { palette.calls.push_back("OpenToolBar"); };
        links.SetModulePictureBackColour = [this](int i, uint32_t colour) {
            // The colour is written in hexadecimal without padding: 0xFFFFFF becomes "ffffff".
            palette.calls.push_back(QStringLiteral("Picture5(%1).BackColor=%2").arg(i).arg(colour, 0, 16));
        };
        links.Picture5_Click = [this](int i) {
            palette.calls.push_back(QStringLiteral("Picture5_Click(%1)").arg(i));
        };
        links.EnablePaletteCategory = [this](const QString& key, bool enabled) {
            palette.categoryEnabled[key] = enabled;
        };
        links.SetPaletteHelpContext = [this](int id) { palette.helpContext = id; };
        links.SetPaletteModelLabel = [this](const QString& text) {
            palette.label = text;
            // The text is kept in `label`; the fixed entry here records just when the label was
            // set relative to the other calls.
            palette.calls.push_back("Label7");
        };
        links.Diselect_NumberBar = [this] { palette.calls.push_back("Diselect_NumberBar"); };
        links.ReselectHighlightedCell = [this] { palette.calls.push_back("ReselectHighlightedCell"); };
    }

    // Opens the dialog from the Configuration menu and lets `user` act on it.
    void openDialog(const testsupport::ScriptedModals::Step& user) {
        // Must exist before the menu command is triggered, because trigger() runs the command at
        // once and the dialog is handled inside that call. The step shows the dialog itself, since
        // focus and visibility can be tested only on a shown window.
        testsupport::ScriptedModals modals;
        modals.then([&](QDialog& dialog) {
            dialog.show();
            return user(dialog);
        });
        frame->item(QStringLiteral("mnuConfigModel"))->trigger();
        // Comparing the whole list proves that the command opened exactly one dialog and that it
        // was the model dialog.
        EXPECT_EQ(modals.shown(), std::vector<QString>{QStringLiteral("config_form")});
    }

    QString statusText() const { return frame->sbPanels[0]->text(); }
    bool menuEnabled(const char* name) const { return frame->item(QString::fromLatin1(name))->isEnabled(); }
    // Reads the action's own flag, so the answer does not depend on the frame being on screen.
    bool menuVisible(const char* name) const { return frame->item(QString::fromLatin1(name))->isVisible(); }

    std::unique_ptr<frmMain> frame;
    PaletteLog palette;
};

// The cast is not checked at run time; it holds because the steps in these tests are passed to
// openDialog, which opens a config_form.
config_form& form(QDialog& dialog) {
    return static_cast<config_form&>(dialog);
}

// The arrow keys from the current row to `row`, then the boxes as wanted, then Enter.
testsupport::ScriptedModals::Step chooseWithKeys(int row, std::array<bool, 3> modules,
                                                 Qt::Key confirm = Qt::Key_Return) {
    // Captures by value, because the step runs after this function has returned and its parameters
    // are gone.
    return [=](QDialog& dialog) {
        config_form& f = form(dialog);
        EXPECT_EQ(dialog.focusWidget(), f.gd1) << "the grid takes the keyboard at once";
        // Row 0 holds the headings and the models are rows 1 to 4, so three presses are enough
        // between any two of them. The limit of four ends the loop if a key stops moving the row,
        // and the check below then reports it.
        for (int step = 0; step < 4 && f.gd1->currentRow() != row; ++step)
            QTest::keyClick(f.gd1, f.gd1->currentRow() < row ? Qt::Key_Down : Qt::Key_Up);
        EXPECT_EQ(f.gd1->currentRow(), row) << "the arrow keys reach every model";
        // A click toggles a box, so only boxes that differ from the wanted state are clicked.
        // Going from all ticked to {false, true, true} clicks the first box alone.
        for (std::size_t i = 0; i < modules.size(); ++i)
            if (f.Check1[i]->isChecked() != modules[i])
                QTest::mouseClick(f.Check1[i], Qt::LeftButton);
        // Sent to the dialog rather than the grid, so it is the dialog's own handling of Enter or
        // Esc that is tested.
        QTest::keyClick(&dialog, confirm);
        EXPECT_FALSE(dialog.isVisible()) << "OK unloads the dialog";
        return dialog.result();
    };
}

// Opens the dialog on a stored choice, compares what it shows before anything is touched, and
// leaves by Cancel.
TEST_F(ModelDialog, LoadShowsTheModelTableTheChoiceAndTheTranslatedTexts) {
    // The grid row is the model code plus one because of the heading row, so code 2 must select
    // row 3, XR-120AN.
    program().ControllerModel = 2;
    // The three values map to the three boxes in order, so just the middle box may be ticked.
    program().ExpansionPresent = {0, 1, 0};
    openDialog([](QDialog& dialog) {
        config_form& f = form(dialog);
        const std::vector<std::vector<QString>> expected = {
            {"", "LCD", "Supply", "Digital Inputs", "Analog(/Digital) Inputs", "Prog Lines"},
            {"XR-120A", "YES", "110-240 V AC", "8 : 110-240 V AC", "None", "250"},
            {"XR-120D", "YES", "12-24 V DC", "6 : 12-24  V DC", "2 : 0-10 V DC", "250"},
            {"XR-120AN", "NO", "110-240 V AC", "8 : 110-240 V AC", "None", "250"},
            {"XR-120DN", "NO", "12-24 V DC", "6 : 12-24  V DC", "2 : 0-10 V DC", "250"},
        };
        EXPECT_EQ(f.gd1->rowCount(), 5);
        EXPECT_EQ(f.gd1->columnCount(), 6);
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 6; ++column) {
                const QTableWidgetItem* cell = f.gd1->item(row, column);
                // A missing cell gets a text that matches no expected entry, so it fails with its
                // row and column instead of being read through a null pointer.
                const QString text = cell ? cell->text() : QStringLiteral("<no cell>");
                EXPECT_EQ(text, expected[std::size_t(row)][std::size_t(column)])
                    << "cell " << row << "," << column;
                // The heading row is left out of the alignment check.
                if (cell && row > 0) {
                    EXPECT_EQ(cell->textAlignment(), int(Qt::AlignLeft | Qt::AlignTop));
                }
            }
        EXPECT_TRUE(f.gd1->item(1, 0)->font().bold());
        EXPECT_EQ(f.gd1->currentRow(), 3);
        EXPECT_EQ(f.gd1->currentColumn(), 1);
        EXPECT_GT(f.gd1->columnWidth(0), f.gd1->columnWidth(1)) << "the model column is widened";
        EXPECT_EQ(f.gd1->columnWidth(3), f.gd1->columnWidth(0));
        EXPECT_FALSE(f.Check1[0]->isChecked());
        EXPECT_TRUE(f.Check1[1]->isChecked());
        EXPECT_FALSE(f.Check1[2]->isChecked());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Model selection"));
        EXPECT_EQ(f.Frame2->title(), QStringLiteral("Extension modules"));
        EXPECT_EQ(f.Command1->text(), QStringLiteral("&OK"));
        EXPECT_EQ(f.Command2->text(), QStringLiteral("Ca&ncel"));
        EXPECT_EQ(dialog.property("HelpContextID").toInt(), 390);
        EXPECT_TRUE(f.Command1->isDefault());
        EXPECT_FALSE(f.Command2->isDefault());
        f.Command2->click();
        return dialog.result();
    });
}

// The names of the two models without a display are looked up with a language offset for which, as
// the test's title says, they are missing. The grid must fall back to the English names, and the
// empty list of boxes at the end shows that it does so without a message.
TEST_F(ModelDialog, ModelNamesMissingFromALanguageShowTheEnglishNames) {
    model::appState().LanguageOffset = 2700;
    testsupport::ScriptedBoxes boxes;
    openDialog([](QDialog& dialog) {
        config_form& f = form(dialog);
        EXPECT_EQ(f.gd1->item(3, 0)->text(), QStringLiteral("XR-120AN"));
        EXPECT_EQ(f.gd1->item(4, 0)->text(), QStringLiteral("XR-120DN"));
        f.Command2->click();
        return dialog.result();
    });
    EXPECT_TRUE(boxes.shown().empty());
}

// One run of the dialog: the stored choice before, what the user picks, and the program and
// windows after OK. `row` counts the heading row, so `modelAfter` is `row` minus one, and the
// ticked boxes come back as 1 and 0 in `modulesAfter`.
struct Choice {
    const char* name;
    int16_t modelBefore;
    std::array<int16_t, 3> modulesBefore;
    int row;
    std::array<bool, 3> modules;
    int16_t modelAfter;
    std::array<int16_t, 3> modulesAfter;
    // True when OK changes the model or a module; choosing what was already stored must leave the
    // flag alone.
    bool modified;
    QString status;
    // True for the DC models, codes 1 and 3.
    bool analogMenu;
    // True for the models with an LCD, codes 0 and 1; it covers both the text display and the
    // toolbar entries of the View menu.
    bool deviceScreen;
};

// The cases share one frame, so each starts from the windows the previous one left. That makes the
// order matter: the last case follows XR-120DN, which hides the display entries, and proves that
// choosing an LCD model brings them back.
TEST_F(ModelDialog, OkWritesTheChoiceAndShowsTheModel) {
    const Choice cases[] = {
        {"XR-120A with no modules",
         1,
         {1, 1, 1},
         1,
         {false, false, false},
         0,
         {0, 0, 0},
         true,
         "110-240 V AC - XR-120A",
         false,
         true},
        {"XR-120D unchanged",
         1,
         {1, 1, 1},
         2,
         {true, true, true},
         1,
         {1, 1, 1},
         false,
         "12-24 V DC - XR-120D",
         true,
         true},
        {"XR-120AN with module A",
         0,
         {0, 0, 0},
         3,
         {true, false, false},
         2,
         {1, 0, 0},
         true,
         "110-240 V AC - XR-120AN",
         false,
         false},
        {"XR-120DN with modules B and C",
         0,
         {0, 0, 0},
         4,
         {false, true, true},
         3,
         {0, 1, 1},
         true,
         "12-24 V DC - XR-120DN",
         true,
         false},
        {"only module B ticked",
         1,
         {0, 0, 0},
         2,
         {false, true, false},
         1,
         {0, 1, 0},
         true,
         "12-24 V DC - XR-120D",
         true,
         true},
    };
    for (const Choice& c : cases) {
        SCOPED_TRACE(c.name);
        program().ControllerModel = c.modelBefore;
        program().ExpansionPresent = c.modulesBefore;
        // OK sets this flag but does not clear it, so a true left by the previous case would spoil
        // the unchanged one.
        model::ProgramModified() = false;
        openDialog(chooseWithKeys(c.row, c.modules));
        EXPECT_EQ(program().ControllerModel, c.modelAfter);
        EXPECT_EQ(program().ExpansionPresent, c.modulesAfter);
        EXPECT_EQ(model::ProgramModified(), c.modified);
        EXPECT_EQ(statusText(), c.status);
        EXPECT_EQ(palette.label, c.status);
        EXPECT_EQ(menuEnabled("mnuAnalog"), c.analogMenu);
        EXPECT_EQ(menuVisible("mnuViewTextDisplay"), c.deviceScreen);
        EXPECT_EQ(menuVisible("mnuViewBar3"), c.deviceScreen);
    }
}

// Checks the choice twice: as raw text in the file, which fixes the format, and by reading the
// file back.
TEST_F(ModelDialog, TheSavedProgramCarriesTheChosenModelAndModules) {
    const struct {
        int row;
        std::array<bool, 3> modules;
        // The model code, then one digit for each module, parted by two spaces. Row 2 with the
        // first and third boxes ticked gives "1  1  0  1".
        const char* modelLine;
    } cases[] = {{1, {false, false, false}, "0  0  0  0"},
                 {2, {true, false, true}, "1  1  0  1"},
                 {3, {false, true, false}, "2  0  1  0"},
                 {4, {true, true, true}, "3  1  1  1"}};
    const QString path = testsupport::homeFolder() + QStringLiteral("/model.h53");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        openDialog(chooseWithKeys(c.row, c.modules));
        ASSERT_TRUE(model::saveProgramFile(program(), path));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Skips the version line, so the next read returns the line with the model.
        file.readLine();
        EXPECT_EQ(QString::fromLatin1(file.readLine()).trimmed(), QString::fromLatin1(c.modelLine))
            << "the line after the version";
        // Read into a separate object, so the comparison below is between the file and the program
        // in memory and not of the program with itself.
        model::ProgramData reread;
        ASSERT_TRUE(model::loadProgramFile(reread, path));
        EXPECT_EQ(reread.ControllerModel, program().ControllerModel);
        EXPECT_EQ(reread.ExpansionPresent, program().ExpansionPresent);
    }
}

// The ticked boxes equal the stored modules, yet the full refresh is expected. The whole list is
// compared, so a missing, extra or moved call fails the test.
TEST_F(ModelDialog, OkRefreshesThePaletteInItsOrderEvenWithoutAChange) {
    // An unusual family number, so that its return in SelectElementFamily(7) shows the family is
    // taken from the palette's state.
    model::paletteState().PaletteFamily = 7;
    program().ExpansionPresent = {1, 0, 1};
    // Set before the dialog opens, so that a wrongly cleared flag would be noticed.
    model::ProgramModified() = true;
    openDialog(chooseWithKeys(2, {true, false, true}));
    EXPECT_TRUE(model::ProgramModified()) << "OK never clears the modified flag";
    // Pictures 1 to 3 follow the module boxes and picture 0 gets no visibility call. All four
    // backgrounds are then set to white before picture 0 is clicked, and the model label comes
    // after that.
    const std::vector<QString> expected = {
        "FindHighlightedCell",
        "Picture5(1).Visible=1",
        "Picture5(2).Visible=0",
        "Picture5(3).Visible=1",
        "SelectElementFamily(7)",
        "OpenToolBar",
        "Picture5(0).BackColor=ffffff",
        "Picture5(1).BackColor=ffffff",
        "Picture5(2).BackColor=ffffff",
        "Picture5(3).BackColor=ffffff",
        "Picture5_Click(0)",
        "Label7",
        "Diselect_NumberBar",
        "ReselectHighlightedCell",
    };
    EXPECT_EQ(palette.calls, expected);
    // TearDown does not reset the palette state, so family 7 would otherwise reach the tests that
    // follow.
    model::paletteState() = model::PaletteState{};
}

TEST_F(ModelDialog, OkRunsTheProgramCheckForTheNewModel) {
    checkcases::rung(1, {{checkcases::A, 1}}, checkcases::Contactor, {checkcases::Q, 1});
    openDialog(chooseWithKeys(1, {true, true, true}));
    ASSERT_EQ(runtime::errorList().rows.size(), 1u);
    EXPECT_EQ(runtime::errorList().rows[0].line, QStringLiteral("001"));
    EXPECT_EQ(runtime::errorList().rows[0].description,
              QStringLiteral("Analog functions are not permitted in AC model"));

    openDialog(chooseWithKeys(2, {true, true, true}));
    EXPECT_TRUE(runtime::errorList().rows.empty()) << "a DC model allows the analog block";
}

// A QDialog normally rejects on Esc, but this one must accept. Code 1 opens on row 2, one Down
// reaches row 3, and Esc then stores code 2.
TEST_F(ModelDialog, EscPressesOk) {
    program().ControllerModel = 1;
    openDialog(chooseWithKeys(3, {true, true, true}, Qt::Key_Escape));
    EXPECT_EQ(program().ControllerModel, 2);
    EXPECT_TRUE(model::ProgramModified());
    EXPECT_EQ(statusText(), QStringLiteral("110-240 V AC - XR-120AN"));
}

// Both endings are tried after the row and a box have been altered, so there is a pending choice
// that must be thrown away.
TEST_F(ModelDialog, CancelAndTheCloseBoxChangeNothing) {
    const std::pair<const char*, std::function<void(config_form&)>> endings[] = {
        {"Cancel", [](config_form& f) { f.Command2->click(); }},
        {"close box", [](config_form& f) { f.close(); }},
    };
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        program().ControllerModel = 1;
        program().ExpansionPresent = {1, 1, 1};
        // A marker text: any refresh of the model display would overwrite it with the voltage and
        // model name.
        frame->sbPanels[0]->setText(QStringLiteral("Status"));
        palette.calls.clear();
        openDialog([&end](QDialog& dialog) {
            config_form& f = form(dialog);
            QTest::keyClick(f.gd1, Qt::Key_Up);
            QTest::mouseClick(f.Check1[0], Qt::LeftButton);
            end(f);
            EXPECT_FALSE(dialog.isVisible());
            return dialog.result();
        });
        EXPECT_EQ(program().ControllerModel, 1);
        EXPECT_EQ(program().ExpansionPresent, (std::array<int16_t, 3>{1, 1, 1}));
        EXPECT_FALSE(model::ProgramModified());
        EXPECT_EQ(statusText(), QStringLiteral("Status"));
        EXPECT_TRUE(palette.calls.empty());
        EXPECT_TRUE(runtime::errorList().rows.empty()) << "no program check";
    }
}

// The code is corrected while the dialog loads, not by OK, so it stays 0 even after Cancel. The
// correction does not count as an edit, and OK then finds the first model unchanged, so the
// modified flag stays false both ways.
TEST_F(ModelDialog, ACodeAboveThreeBecomesTheFirstModelWhenTheDialogOpens) {
    const std::pair<const char*, bool> endings[] = {{"Cancel", false}, {"OK", true}};
    for (const auto& [name, ok] : endings) {
        SCOPED_TRACE(name);
        program().ControllerModel = 5;
        model::ProgramModified() = false;
        openDialog([ok = ok](QDialog& dialog) {
            config_form& f = form(dialog);
            // Checked before a button is pressed, which ties the change to the opening of the
            // dialog.
            EXPECT_EQ(program().ControllerModel, 0);
            EXPECT_EQ(f.gd1->currentRow(), 1);
            (ok ? f.Command1 : f.Command2)->click();
            return dialog.result();
        });
        EXPECT_EQ(program().ControllerModel, 0);
        EXPECT_FALSE(model::ProgramModified());
    }
}

// OK works through its steps without undoing them. The failure is placed at OpenToolBar, after the
// program check and the storing of the choice but before the model is shown in the status bar.
TEST_F(ModelDialog, AFailingStepOfOkKeepsWhatIsDoneAndTheDialogOpen) {
    checkcases::rung(1, {{checkcases::A, 1}}, checkcases::Contactor, {checkcases::Q, 1});
    frame->sbPanels[0]->setText(QStringLiteral("Status"));
    // Takes the place of the recorder the fixture installed; TearDown discards it with the other
    // links.
    model::windowLinks().OpenToolBar = [] { throw model::RunTimeError(model::ErrorKind::InvalidCall); };
    testsupport::ScriptedBoxes boxes;
    openDialog([](QDialog& dialog) {
        config_form& f = form(dialog);
        // Leaves row 1 current, the AC model XR-120A with code 0, for which the rung above gives
        // one error.
        QTest::keyClick(f.gd1, Qt::Key_Up);
        f.Command1->click();
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        // The failed OK left the dialog open, so the step has to end it. Cancel does not take back
        // what OK had already stored: the code below is still 0.
        f.Command2->click();
        return dialog.result();
    });
    EXPECT_TRUE(boxes.shown().empty()) << "no message";
    EXPECT_EQ(program().ControllerModel, 0);
    EXPECT_TRUE(model::ProgramModified());
    EXPECT_EQ(runtime::errorList().rows.size(), 1u) << "the check before the failing step ran";
    EXPECT_EQ(statusText(), QStringLiteral("Status")) << "the steps after it did not";
}

// ApplyModelToUI goes through its settings in a fixed order: analog functions, text display, Z
// keys, then the status text and the label. A throw at the third keeps the first two and skips the
// rest, and the error does not reach the caller.
TEST_F(ModelDialog, AFailingSettingOfApplyModelToUILeavesTheLaterOnesUnmade) {
    frame->sbPanels[0]->setText(QStringLiteral("Status"));
    model::windowLinks().EnablePaletteCategory = [this](const QString& key, bool enabled) {
        if (key == QLatin1String("Z Keys"))
            throw model::RunTimeError(model::ErrorKind::ElementNotFound);
        palette.categoryEnabled[key] = enabled;
    };
    program().ControllerModel = 3;
    model::ApplyModelToUI();
    EXPECT_TRUE(palette.categoryEnabled["Analog Functions"]);
    EXPECT_FALSE(palette.categoryEnabled["Text Display"]);
    EXPECT_EQ(statusText(), QStringLiteral("Status"));
    EXPECT_TRUE(palette.label.isEmpty());
}

// What the windows must show for one model code. The supply decides `analog` and `helpContext`;
// the display type decides `text` and `zKeys`.
struct Shown {
    int16_t code;
    bool analog, text, zKeys;
    int helpContext;
    QString status;
};

TEST_F(ModelDialog, ApplyModelToUIShowsEachModelGroup) {
    const Shown cases[] = {
        {0, false, true, true, 30, "110-240 V AC - XR-120A"},    // LCD, AC
        {1, true, true, true, 0, "12-24 V DC - XR-120D"},        // LCD, DC
        {2, false, false, false, 30, "110-240 V AC - XR-120AN"}, // LED, AC
        {3, true, false, false, 0, "12-24 V DC - XR-120DN"},     // LED, DC
    };
    for (const Shown& c : cases) {
        SCOPED_TRACE(c.code);
        // A fresh log for each model. Without it the help context 30 of the AC model before would
        // still be there when a DC model is expected to leave it at 0.
        palette = PaletteLog{};
        program().ControllerModel = c.code;
        model::ApplyModelToUI();
        EXPECT_EQ(palette.categoryEnabled["Analog Functions"], c.analog);
        EXPECT_EQ(palette.categoryEnabled["Text Display"], c.text);
        EXPECT_EQ(palette.categoryEnabled["Z Keys"], c.zKeys);
        EXPECT_EQ(palette.helpContext, c.helpContext) << "only the AC models set the palette's help";
        EXPECT_EQ(statusText(), c.status);
        EXPECT_EQ(palette.label, c.status);
        EXPECT_EQ(menuEnabled("mnuAnalog"), c.analog);
    }
}

// Code 3 is applied first to give the windows a known state. Codes just above the range, far above
// it and below zero must then send nothing to the palette and leave that state standing.
TEST_F(ModelDialog, ApplyModelToUILeavesEverythingForOtherCodes) {
    program().ControllerModel = 3;
    model::ApplyModelToUI();
    for (int16_t code : {int16_t(4), int16_t(9), int16_t(-1)}) {
        SCOPED_TRACE(code);
        // Clears what code 3 recorded, so anything found after the next call was sent for the
        // unknown code.
        palette.categoryEnabled.clear();
        palette.label.clear();
        program().ControllerModel = code;
        model::ApplyModelToUI();
        EXPECT_TRUE(palette.categoryEnabled.empty());
        EXPECT_TRUE(palette.label.isEmpty());
        EXPECT_EQ(statusText(), QStringLiteral("12-24 V DC - XR-120DN"));
        EXPECT_TRUE(menuEnabled("mnuAnalog"));
    }
}

// With the frame gone and the links empty there is nothing to update, but the observer in uiHooks
// is separate from the links and must still be called, exactly once.
TEST_F(ModelDialog, ApplyModelToUIWithoutWindowsStillTellsItsObserver) {
    frame.reset();
    model::windowLinks() = model::WindowLinks{};
    int told = 0;
    model::uiHooks().applyModelToUI = [&] { ++told; };
    program().ControllerModel = 2;
    model::ApplyModelToUI();
    EXPECT_EQ(told, 1);
    // The hook refers to the local counter and TearDown does not reset the hooks, so it has to be
    // removed before the test returns.
    model::uiHooks() = model::ModelUiHooks{};
}

} // namespace

namespace {

// At its own size the dialog shows every model row and the whole of every text, as a user sees it without
// scrolling, in each language; a header too long for its column wraps onto its second line.
// QUORVEL_SCREENSHOT=<file> keeps the English picture.
TEST_F(ModelDialog, EveryRowAndWholeTextsShowAtTheDialogsSize) {
    constexpr int kTextMargin = 3; // the grid's own padding on each side of a cell's text
    for (int16_t offset : {0, 900, 1800, 2700}) {
        model::appState().LanguageOffset = offset;
        openDialog([offset](QDialog& dialog) {
            auto& f = form(dialog);
            // Lets the event loop run briefly, so that layout is done before sizes are measured.
            QTest::qWait(10);
            if (const char* keep = std::getenv("QUORVEL_SCREENSHOT"); keep && offset == 0)
                f.grab().save(QString::fromLocal8Bit(keep));
            QTableWidget& grid = *f.gd1;
            EXPECT_FALSE(grid.verticalScrollBar()->isVisible()) << offset;
            // The visible part of the grid in the coordinates visualItemRect uses, so a cell cut
            // off at any edge fails the test below.
            const QRect shown = grid.viewport()->rect();
            for (int row = 0; row < grid.rowCount(); ++row)
                for (int column = 0; column < grid.columnCount(); ++column) {
                    const QTableWidgetItem* item = grid.item(row, column);
                    const QRect cell = grid.visualItemRect(item);
                    EXPECT_TRUE(shown.contains(cell)) << offset << ": row " << row << " column " << column;
                    const QRect room = cell.adjusted(kTextMargin, 0, -kTextMargin, 0);
                    // An item without a font of its own would return the default font, not the
                    // grid's. Taking the grid's font in that case measures the text as it is
                    // drawn, and bold cells are measured in bold.
                    const QFont font = item->data(Qt::FontRole).isValid() ? item->font() : grid.font();
                    // Wraps the text at the width of the cell. A single word that is too long
                    // shows up as too much width, and too many lines as too much height.
                    const QRect needed = QFontMetrics(font).boundingRect(
                        room, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, item->text());
                    EXPECT_LE(needed.width(), room.width()) << offset << ": " << item->text().toStdString();
                    EXPECT_LE(needed.height(), room.height()) << offset << ": " << item->text().toStdString();
                }
            // The dialog is only measured, so the result is given directly without pressing a
            // button.
            return int(QDialog::Rejected);
        });
    }
}

} // namespace
