// Every window a user reaches, read as a user reads it, in each language and on a screen of 96 and of 144
// DPI, the latter once with the fonts at 96 DPI and once with the fonts drawn at 144 DPI too (a desktop
// that raises its font DPI without scaling the screen), and on a screen that Qt scales by 1.5; ctest runs
// the last two on offscreen screens of their own, and elsewhere they skip: the program is started from the
// command line with a program that uses every kind of block, every menu command and toolbar button is run,
// every block's properties are opened from its popup menu and by a double-click, and during a run on the PC
// the windows of the run are opened too. Each window is measured as it is shown (a modal one before it
// closes) and every text it does not show whole fails the test.
#include "editor/ladder_window_fixture.h"

#include "blocks/block_dialogs.h"
#include "editor/cell_commands.h"
#include "editor_menus/palette_form.h"
#include "model/app_state.h"
#include "model/program_file.h"
#include "platform/help.h"
#include "platform/host.h"
#include "platform/popup_menu.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "platform/string_table.h"
#include "support/text_fit.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>

#include <cmath>
#include <map>
#include <set>

namespace {

using namespace laddertest;

struct Language {
    const char* name;
    int16_t offset;
};

struct SweepCase {
    Language language;
    int dpi;
    // The DPI the platform draws the fonts at and the percentage Qt scales every pixel by: a case runs
    // only where the platform's screen has them.
    int fontDpi;
    int qtScalePercent;
    int screenWidth;
    int screenHeight;
};

void PrintTo(const SweepCase& c, std::ostream* os) {
    *os << c.language.name << " at " << c.dpi << " DPI, fonts at " << c.fontDpi << ", Qt scaling "
        << c.qtScalePercent << " %";
}

// A contact of each kind of block on a line of its own, driving a coil; the counter, timer and hour meter
// have coils of their own too.
model::ProgramData everyBlockProgram() {
    model::ProgramData p = testsupport::clearedProgram();
    auto at = [&p](int line, int column, int16_t value) { p.LadderGrid[line * 12 + column] = value; };
    const int16_t contacts[] = {model::kTimerT,   model::kCounterC,   model::kHourMeterH,   model::kAnalogA,
                                model::kCompareP, model::kTimeSwitch, model::kTextMessageX, model::kInputI};
    for (int line = 0; line < 8; ++line) {
        at(line, 0, contacts[line]);
        at(line, 1, 210);
        for (int column = 2; column < 9; ++column)
            at(line, column, model::kJoiningLink);
    }
    const int16_t coils[][3] = {{148, model::kOutputQ, 210},      {67, model::kCounterC, 210},
                                {148, model::kHourMeterH, 210},   {148, model::kOutputQ, 211},
                                {148, model::kTextMessageX, 210}, {148, model::kTimerT, 210},
                                {148, model::kOutputQ, 212},      {148, model::kAuxRelayM, 210}};
    for (int line = 0; line < 8; ++line)
        for (int f = 0; f < 3; ++f)
            at(line, 9 + f, coils[line][f]);
    return p;
}

class WindowTexts : public LadderInFrameTest, public testing::WithParamInterface<SweepCase> {
  protected:
    void SetUp() override {
        LadderInFrameTest::SetUp();
        const SweepCase& c = GetParam();
        const int qtScale = int(std::lround(qApp->devicePixelRatio() * 100));
        if (platform::fontDpi() != c.fontDpi || qtScale != c.qtScalePercent)
            GTEST_SKIP() << "the fonts are drawn at " << platform::fontDpi() << " DPI and Qt scales by "
                         << qtScale << " % here, this case needs " << c.fontDpi << " and "
                         << c.qtScalePercent;
        platform::setScreenOverride(
            platform::ScreenInfo{c.screenWidth, c.screenHeight, double(c.dpi), double(c.dpi)});
        platform::setProgramStarter([](const QString&, const QStringList&) { return true; });
        platform::setUrlOpener([](const QString&) { return true; });
        platform::setMissingEntryObserver([this](int number) { missingNumbers.insert(number); });
        writeLanguage(c.language.offset);
        const QString path = programPath("every block.h53");
        ASSERT_TRUE(model::saveProgramFile(everyBlockProgram(), path));
        {
            testsupport::ScriptedModals splash;
            splash.then(closeSplash);
            ASSERT_TRUE(shell::Main(path));
        }
        frame().show();
        QCoreApplication::processEvents();
        answerEverything();
    }
    void TearDown() override {
        platform::setMissingEntryObserver(nullptr);
        blocks::UnloadAllBlockDialogs();
        platform::setProgramStarter(nullptr);
        platform::setUrlOpener(nullptr);
        LadderInFrameTest::TearDown();
    }

    static void writeLanguage(int16_t offset) {
        QDir().mkpath(QFileInfo(model::ConfigFilePath()).path());
        QFile file(model::ConfigFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[APPLICATION SETTINGS]\r\nLanguageDlg:= 1\r\nLanguage:= %1\r\n")
                       .arg(offset)
                       .toLatin1());
    }

    // Every box is answered as by a user who backs out; every modal window is measured as it shows and
    // then closed; every file dialog is cancelled.
    void answerEverything() {
        platform::setMsgBoxHandler(
            [](const platform::MsgBoxRequest& r) { return platform::closeResultOf(r.style); });
        platform::setModalHandler([this](QDialog& dialog) {
            dialog.show();
            QCoreApplication::processEvents();
            measure(dialog);
            dialog.hide();
            return int(QDialog::Rejected);
        });
        platform::setFileDialogHandler(
            [](const platform::FileDialogRequest&) { return platform::FileDialogAnswer{}; });
        platform::setPopupMenuHandler([](QMenu&, const QPoint&) {});
    }

    void measure(QWidget& window) {
        const QString name = window.objectName().isEmpty()
                                 ? QString::fromLatin1(window.metaObject()->className())
                                 : window.objectName();
        ++measured[name];
        const auto faults = testsupport::textFaults(window);
        for (const auto& f : faults)
            found.insert(testsupport::describe({f}, name));
    }

    // The frame and the windows inside it, as they stand.
    void measureOpenWindows() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && !qobject_cast<QMenu*>(top) && !top->inherits("QTipLabel"))
                measure(*top);
        for (QMdiSubWindow* sub : frame().findChildren<QMdiSubWindow*>())
            if (sub->isVisible() && sub->widget())
                measure(*sub->widget());
    }

    // The ladder's page is wider than its window and its lines run on below it: it is read at the far end
    // of its scroll bars too, where what they scroll must have come whole into view.
    void measureLadderScrolledToItsEnd() {
        QScrollBar* bars[] = {ladder().HScroll1, ladder().VScroll1};
        for (QScrollBar* bar : bars)
            bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        measure(ladder());
        for (QScrollBar* bar : bars)
            bar->setValue(bar->minimum());
        QCoreApplication::processEvents();
    }

    // Runs a command and measures every window it leaves open; windows it opened are closed again.
    void runAndMeasure(QAction& action) {
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        action.trigger();
        QCoreApplication::processEvents();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (!before.contains(top) && top->isVisible() && !qobject_cast<QMenu*>(top)) {
                measure(*top);
                top->close();
            }
    }

    // A menu sets its items' states as it opens.
    static void collectItems(QMenu& menu, std::vector<QAction*>& items) {
        emit menu.aboutToShow();
        for (QAction* action : menu.actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            if (action->menu())
                collectItems(*action->menu(), items);
            else
                items.push_back(action);
        }
    }

    // The commands that leave the program, change its language, need a controller, end what the sweep
    // opens or hand over to the mail program are not run.
    static bool isSwept(const QAction& action) {
        static const std::set<QString> skipped = {
            "mnuFileExit", "mnuEnglish",         "mnuPortugese",     "mnuPolish",
            "mnuSpanish",  "mnuSimulateWithPLC", "mnuSimulationEnd", "mnuSimulateWithPC",
            "mnuFileNew",  "mnuFileSend",        "mnuFileOpen"};
        return !skipped.count(action.objectName()) &&
               !action.objectName().startsWith(QLatin1String("mnuFileMRU")) &&
               !action.objectName().startsWith(QLatin1String("mnuEditProperties"));
    }

    void sweepMenusAndToolbar() {
        frame().resize(1024, 768);
        QCoreApplication::processEvents();
        std::vector<QAction*> items;
        for (QAction* top : frame().menuBar()->actions())
            if (top->menu())
                collectItems(*top->menu(), items);
        for (QAction* button : frame().toolbarMain->actions())
            if (!button->isSeparator())
                items.push_back(button);
        // Editing the print footer turns the ladder into the footer's editor until it is left: it comes last.
        std::stable_partition(items.begin(), items.end(), [](QAction* a) {
            return a->objectName() != QLatin1String("mnuEditPrintFooter");
        });
        for (QAction* item : items)
            if (item->isEnabled() && isSwept(*item) &&
                !QStringList{"toolbarMain.New", "toolbarMain.Open", "toolbarMain.SimulationWithPC",
                             "toolbarMain.SimulationEnd", "toolbarMain.SimulationWithPLC"}
                     .contains(item->objectName()))
                runAndMeasure(*item);
    }

    // Each block's properties, from the popup menu of its contact and of its coil, and by a double-click.
    void sweepBlockProperties() {
        platform::setPopupMenuHandler([](QMenu& menu, const QPoint&) {
            for (QAction* action : menu.actions())
                if (action->isEnabled() && action->isVisible() &&
                    editor::cellItemCommand(*action).command == editor::CellCommand::Properties)
                    action->trigger();
        });
        for (int line = 0; line < 8; ++line) {
            for (QWidget* cell : {static_cast<QWidget*>(ladder().Lab_contact[std::size_t(3 * line)]),
                                  static_cast<QWidget*>(ladder().Lab_coil[std::size_t(line)])}) {
                QTest::mouseClick(cell, Qt::LeftButton);
                QTest::mouseClick(cell, Qt::RightButton);
                QTest::mouseDClick(cell, Qt::LeftButton);
                QCoreApplication::processEvents();
                blocks::UnloadAllBlockDialogs();
            }
        }
        platform::setPopupMenuHandler([](QMenu&, const QPoint&) {});
    }

    // The controllers that switch on and off by weekday give the time switch window its other form.
    void sweepBlockPropertiesOfAWeekdayModel() {
        const int16_t was = model::program().ControllerModel;
        model::program().ControllerModel = 8;
        sweepBlockProperties();
        model::program().ControllerModel = was;
    }

    // Every family of the palette, its first element placed as a tool on the free line's contact and coil
    // as a user places it, and the detail panel closed and opened again.
    void sweepPalette() {
        Form2& palette = *editor_menus::PaletteWindow();
        const int freeLine = 9;
        for (QAction* button : palette.Buttons) {
            if (!button || button->isSeparator() || !button->isEnabled())
                continue;
            QTest::mouseClick(palette.toolBarIOFunction->widgetForAction(button), Qt::LeftButton);
            QCoreApplication::processEvents();
            measureOpenWindows();
            for (QWidget* cell : {static_cast<QWidget*>(ladder().Lab_contact[std::size_t(3 * freeLine)]),
                                  static_cast<QWidget*>(ladder().Lab_coil[std::size_t(freeLine)])}) {
                if (!palette.lblElement[0]->isVisible())
                    break;
                QTest::mouseClick(palette.lblElement[0], Qt::LeftButton);
                QTest::mouseClick(cell, Qt::LeftButton);
                QCoreApplication::processEvents();
                measureOpenWindows();
            }
        }
        EXPECT_NE(cellAt(freeLine, 0), model::kEmptyCell) << "no tool was placed from the palette";
        if (QAction* show = palette.buttonByKey(QStringLiteral("Show")))
            QTest::mouseClick(palette.toolBarIOFunction->widgetForAction(show), Qt::LeftButton);
        QCoreApplication::processEvents();
        measureOpenWindows();
    }

    void sweepPcRun() {
        frame().item("mnuSimulateWithPC")->trigger();
        QCoreApplication::processEvents();
        measureOpenWindows();
        for (const char* name : {"mnuViewParameters", "mnuViewTextDisplay", "mnuViewErrors"})
            if (QAction* item = frame().item(QString::fromLatin1(name)); item && item->isEnabled())
                runAndMeasure(*item);
        sweepBlockProperties();
        measureOpenWindows();
        frame().item("mnuSimulationEnd")->trigger();
        QCoreApplication::processEvents();
    }

    // The windows that depend on the program's controller, or that open only after a question is answered
    // Yes: the device utilities of a model with a display, of one without and of the models with their own
    // password configuration, and the firmware update with its help folded and unfolded.
    void sweepModelAndQuestionWindows() {
        for (int16_t controller : {8, 3, 0}) {
            model::program().ControllerModel = controller;
            runAndMeasure(*frame().item("mnuConfigDeviceUtilities"));
        }
        platform::setMsgBoxHandler([](const platform::MsgBoxRequest& r) {
            return r.buttons() == platform::vbYesNo ? platform::vbYes : platform::closeResultOf(r.style);
        });
        platform::setModalHandler([this](QDialog& dialog) {
            dialog.show();
            QCoreApplication::processEvents();
            measure(dialog);
            if (auto* help = dialog.findChild<QPushButton*>(QStringLiteral("Check1"));
                help && dialog.objectName() == QLatin1String("frmUpdateFirmware")) {
                help->click();
                QCoreApplication::processEvents();
                measure(dialog);
            }
            dialog.hide();
            return int(QDialog::Rejected);
        });
        runAndMeasure(*frame().item("mnuFileUpdateFirware"));
        answerEverything();
    }

    // The ids the windows asked for that the language lacks while another language has them. A number
    // beyond the language's bands is the English lookup that stands in for a lacking entry.
    QStringList idsTheLanguageLacks() const {
        const int offset = GetParam().language.offset;
        QStringList lacking;
        for (int number : missingNumbers) {
            const int id = number - offset;
            if (id <= 0 || (id >= model::kPortugueseOffset && id < 4000) ||
                id >= 4000 + model::kPortugueseOffset)
                continue;
            for (int16_t other : model::kInterfaceLanguageOffsets)
                if (platform::lookupString(id + other)) {
                    lacking << QString::number(id);
                    break;
                }
        }
        return lacking;
    }

    std::map<QString, int> measured;
    std::set<QString> found;
    std::set<int> missingNumbers;
};

TEST_P(WindowTexts, EveryWindowShowsEveryTextWhole) {
    measureOpenWindows();
    measureLadderScrolledToItsEnd();
    sweepBlockProperties();
    sweepBlockPropertiesOfAWeekdayModel();
    sweepPcRun();
    sweepModelAndQuestionWindows();
    sweepPalette();
    sweepMenusAndToolbar();

    QStringList windows;
    for (const auto& [name, count] : measured)
        windows << name;
    for (const char* expected : {"frmMain",
                                 "Form1",
                                 "Form2",
                                 "error_form",
                                 "frmClockSettings",
                                 "ser_setting_form",
                                 "frmDeviceUtilities_Other",
                                 "frmDeviceUtilities",
                                 "frmUpdateFirmware",
                                 "transfer_form",
                                 "config_form",
                                 "frmFind",
                                 "frmAllComments",
                                 "about_form",
                                 "frmAnalogScaling",
                                 "run_parameters",
                                 "run_text_form",
                                 "timer_form",
                                 "counter_form",
                                 "compare_form",
                                 "analog_form",
                                 "frmTimeswitchBlock",
                                 "HourMeterFrm"})
        EXPECT_TRUE(measured.count(QString::fromLatin1(expected)))
            << expected << " was never reached; reached: " << windows.join(", ").toStdString();
    QStringList faults;
    for (const QString& f : found)
        faults << f;
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << faults.join(u'\n').toStdString();
    const QStringList lacking = idsTheLanguageLacks();
    EXPECT_TRUE(lacking.isEmpty()) << "asked for, and lacking in this language: "
                                   << lacking.join(u' ').toStdString();
}

constexpr Language kLanguages[] = {{"English", model::kEnglishOffset},
                                   {"Portuguese", model::kPortugueseOffset},
                                   {"Polish", model::kPolishOffset},
                                   {"Spanish", model::kSpanishOffset}};

std::vector<SweepCase> everyCase() {
    std::vector<SweepCase> cases;
    for (const Language& l : kLanguages) {
        cases.push_back({l, 96, 96, 100, 1280, 1024});
        cases.push_back({l, 144, 96, 100, 1280, 1024});
        cases.push_back({l, 144, 144, 100, 1920, 1080});
        // A 1920 x 1200 screen that Qt scales by 1.5 is 1280 x 800 to the program.
        cases.push_back({l, 96, 96, 150, 1280, 800});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndScreens, WindowTexts, testing::ValuesIn(everyCase()),
                         [](const testing::TestParamInfo<SweepCase>& info) {
                             const SweepCase& c = info.param;
                             std::string name = std::string(c.language.name) + "_" + std::to_string(c.dpi);
                             if (c.fontDpi != 96)
                                 name += "_fonts_" + std::to_string(c.fontDpi);
                             if (c.qtScalePercent != 100)
                                 name += "_scaled_" + std::to_string(c.qtScalePercent);
                             return name;
                         });

} // namespace
