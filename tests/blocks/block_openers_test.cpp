// The counter, compare, analog and time-switch dialogs opened the way a user opens them: the program
// started from the command line, a double-click on the element in the ladder window, an edit and OK; the
// stored bytes and comments survive File > Save, File > New and File > Open.
#include "dialogs_in_frame_fixture.h"

#include "block_fixture.h"

#include "blocks/analog_dialog.h"
#include "blocks/block_dialogs.h"
#include "blocks/compare_dialog.h"
#include "blocks/counter_dialog.h"
#include "blocks/number_box.h"
#include "blocks/time_switch_dialog.h"
#include "editor/current_blocks.h"
#include "model/program_file.h"
#include "platform/host.h"
#include "platform/screen.h"
#include "runtime/error_list.h"
#include "shell/frm_main.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace laddertest;
using blocktest::type;

// Line 0: I1 drives C3's count coil; line 1: P2 drives Q1; line 2: A1 drives Q2; line 3: the time switch
// Clock - 4 drives Q3; line 4: H1 drives Q4.
model::ProgramData blockProgram() {
    model::ProgramData p = testsupport::clearedProgram();
    auto at = [&p](int line, int column, int16_t value) { p.LadderGrid[line * 12 + column] = value; };
    at(0, 0, 73), at(0, 1, 210), at(0, 9, 67), at(0, 10, 67), at(0, 11, 212);
    at(1, 0, 80), at(1, 1, 211), at(1, 9, 148), at(1, 10, 81), at(1, 11, 210);
    at(2, 0, 65), at(2, 1, 210), at(2, 9, 148), at(2, 10, 81), at(2, 11, 211);
    at(3, 0, 146), at(3, 1, 213), at(3, 9, 148), at(3, 10, 81), at(3, 11, 212);
    at(4, 0, model::kHourMeterH), at(4, 1, 210), at(4, 9, 148), at(4, 10, 81), at(4, 11, 213);
    for (int line = 0; line < 5; ++line)
        for (int column = 2; column < 9; ++column)
            if (p.LadderGrid[line * 12 + column] == model::kEmptyCell)
                at(line, column, 133);
    return p;
}

class BlockDialogsFromTheLadder : public blocktest::BlockDialogsInFrame {
  protected:
    void SetUp() override { startWithProgram(blockProgram(), "blocks.h53"); }

    // Double-clicks a cell of visible line `line` and lets the user act in the modal dialog it opens.
    template <typename Dialog>
    void editThrough(QWidget* cell, const QString& formName, const std::function<void(Dialog&)>& user) {
        testsupport::ScriptedModals modals;
        modals.then([&](QDialog& dialog) {
            dialog.show();
            user(static_cast<Dialog&>(dialog));
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(cell, Qt::LeftButton);
        QTest::mouseDClick(cell, Qt::LeftButton);
        EXPECT_EQ(modals.shown(), std::vector<QString>{formName});
    }
    QWidget* contact(int line) { return ladder().Lab_contact[std::size_t(3 * line)]; }
    QWidget* coil(int line) { return ladder().Lab_coil[std::size_t(line)]; }

};

TEST_F(BlockDialogsFromTheLadder, EachDialogOpensOnItsElementAndItsStoreSurvivesSaveAndOpen) {
    editThrough<blocks::counter_form>(coil(0), "counter_form", [](blocks::counter_form& f) {
        EXPECT_EQ(f.Combo1->currentIndex(), 2);
        EXPECT_TRUE(f.Check1[0]->isChecked()) << "the count coil";
        f.cboDecimalPos->setCurrentIndex(1);
        emit f.cboDecimalPos->activated(1);
        type(f.Text1, "12");
        type(f.txtSPFlotVal, "5");
        type(f.txtNumOfPulse, "10");
        f.Text2->insert("Bottles");
        f.Command2->click();
    });
    editThrough<blocks::compare_form>(contact(1), "compare_form", [](blocks::compare_form& f) {
        EXPECT_EQ(f.Combo4->currentIndex(), 1);
        EXPECT_TRUE(f.Check1->isChecked());
        f.Combo1->setCurrentIndex(2);
        emit f.Combo1->activated(2);
        f.Combo2->setCurrentIndex(0);
        emit f.Combo2->activated(0);
        type(f.Text2, "125");
        f.Command1[0]->click();
    });
    editThrough<blocks::analog_form>(contact(2), "analog_form", [](blocks::analog_form& f) {
        EXPECT_EQ(f.Combo4->currentIndex(), 0);
        f.Combo3->setCurrentIndex(3);
        emit f.Combo3->activated(3);
        type(f.Text1, "-250");
        f.Option1[0]->click();
        f.Command2->click();
    });
    editThrough<blocks::frmTimeswitchBlock>(contact(3), "frmTimeswitchBlock",
                                            [](blocks::frmTimeswitchBlock& f) {
                                                EXPECT_EQ(f.Combo3->currentIndex(), 3);
                                                f.Combo1->setCurrentIndex(0);
                                                emit f.Combo1->activated(0);
                                                f.Combo2->setCurrentIndex(4);
                                                emit f.Combo2->activated(4);
                                                type(f.Text1, "7");
                                                type(f.Text2, "30");
                                                type(f.Text3, "16");
                                                type(f.Text4, "45");
                                                f.Command2->click();
                                            });
    // The compare dialog's OK runs the program check, which marks every block in use.
    const std::array<uint8_t, 16> counter = {0x21, 0, 0, 1, 2, 5, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    const std::array<uint8_t, 7> compare = {0x09, 0, 0, 1, 2, 5, 2};
    const std::array<uint8_t, 6> analog = {0x03, 0, 250, 128, 3, 45};
    const std::array<uint8_t, 7> clock = {0x01, 1, 5, 7, 30, 16, 45};
    ASSERT_EQ(program().CounterParams[2], counter);
    ASSERT_EQ(program().CompareParams[1], compare);
    ASSERT_EQ(program().AnalogParams[0], analog);
    ASSERT_EQ(program().TimeSwitchParams[3], clock);

    const auto stored = [] {
        return std::make_tuple(program().CounterParams[2], program().CompareParams[1],
                               program().AnalogParams[0], program().TimeSwitchParams[3],
                               program().Comments.CounterComments[2]);
    };
    const auto before = stored();
    frame().item(QStringLiteral("mnuFileSave"))->trigger();
    ASSERT_FALSE(model::ProgramModified());
    frame().item(QStringLiteral("mnuFileNew"))->trigger();
    ASSERT_NE(program().CounterParams[2], counter);
    testsupport::ScriptedFileDialogs dialogs;
    dialogs.choose(path);
    frame().item(QStringLiteral("mnuFileOpen"))->trigger();
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(program().Comments.CounterComments[2], "Bottles");
}

// How the user leaves the compare dialog after choosing P2's two counters: the answers its message boxes
// get, and the clicks.
struct LeavingTheCompareDialog {
    const char* name; // the test's name
    std::vector<int> answers;
    std::function<void(blocks::compare_form&)> leave;
};

void choose(QComboBox* list, int index) {
    list->setCurrentIndex(index);
    emit list->activated(index);
}

class CompareCountersThroughSaveAndOpen : public BlockDialogsFromTheLadder,
                                          public testing::WithParamInterface<LeavingTheCompareDialog> {};

// P2 compares C3 with C10; whichever way the dialog stored that, File > Save and File > Open keep it, and
// the opened program raises no same-counter finding. A store through the block list's Yes leaves the used
// bit clear, and the open empties every block its file stores as unused: the program check that follows
// the dialog, even a cancelled one, marks the block again before anything can save it.
TEST_P(CompareCountersThroughSaveAndOpen, TheDialogShowsTheChosenCountersAfterSaveAndOpen) {
    const std::array<uint8_t, 7> compared = {0x01, 0, 0, 0, 0, 0, 2 + 16 * 9};
    {
        testsupport::ScriptedBoxes boxes;
        for (int answer : GetParam().answers)
            boxes.answer(answer);
        const auto& leave = GetParam().leave;
        editThrough<blocks::compare_form>(contact(1), "compare_form", [&leave](blocks::compare_form& f) {
            choose(f.Combo1, 2);
            choose(f.Combo2, 10);
            f.Text1->insert(QStringLiteral("Bottles left"));
            leave(f);
        });
    }
    ASSERT_EQ(program().CompareParams[1][6], compared[6]);

    frame().item(QStringLiteral("mnuFileSave"))->trigger();
    ASSERT_FALSE(model::ProgramModified());
    frame().item(QStringLiteral("mnuFileNew"))->trigger();
    ASSERT_NE(program().CompareParams[1], compared);
    testsupport::ScriptedFileDialogs dialogs;
    dialogs.choose(path);
    frame().item(QStringLiteral("mnuFileOpen"))->trigger();

    EXPECT_EQ(program().CompareParams[1], compared);
    EXPECT_EQ(program().Comments.CompareComments[1], "Bottles left");
    for (const runtime::ErrorRow& row : runtime::errorList().rows)
        EXPECT_FALSE(row.description.contains(QStringLiteral("must not be same")))
            << row.description.toStdString();
    // The ladder takes clicks again a moment after the open, as the user sees it.
    ASSERT_TRUE(QTest::qWaitFor([this] { return contact(1)->isEnabled(); }));
    editThrough<blocks::compare_form>(contact(1), "compare_form", [](blocks::compare_form& f) {
        EXPECT_EQ(f.Combo1->currentText(), "C3");
        EXPECT_EQ(f.Combo2->currentText(), "C10");
        EXPECT_EQ(f.Text1->text(), "Bottles left");
        f.Command1[1]->click();
    });
}

INSTANTIATE_TEST_SUITE_P(
    Leaving, CompareCountersThroughSaveAndOpen,
    testing::Values(
        LeavingTheCompareDialog{"OK", {}, [](blocks::compare_form& f) { f.Command1[0]->click(); }},
        LeavingTheCompareDialog{"YesToTheBlockListThenCancel",
                                {platform::vbYes},
                                [](blocks::compare_form& f) {
                                    choose(f.Combo4, 2);
                                    f.Command1[1]->click();
                                }}),
    [](const testing::TestParamInfo<LeavingTheCompareDialog>& info) { return std::string(info.param.name); });

// The dialogs designed to open in the middle of the screen do, at any DPI, instead of at its top left.
TEST_F(BlockDialogsFromTheLadder, TheAnalogTimeSwitchAndHourMeterDialogsOpenCentredOnTheScreen) {
    const platform::ScreenInfo screen = platform::screen();
    const QPoint screenCentre(screen.width / 2, screen.height / 2);
    const std::pair<int, const char*> rows[] = {
        {2, "analog_form"}, {3, "frmTimeswitchBlock"}, {4, "HourMeterFrm"}};
    for (const auto& [line, formName] : rows) {
        SCOPED_TRACE(formName);
        QRect placed;
        testsupport::ScriptedModals modals;
        modals.then([&placed](QDialog& dialog) {
            placed = dialog.geometry();
            return int(QDialog::Rejected);
        });
        QTest::mouseClick(contact(line), Qt::LeftButton);
        QTest::mouseDClick(contact(line), Qt::LeftButton);
        ASSERT_EQ(modals.shown(), std::vector<QString>{QString::fromLatin1(formName)});
        EXPECT_LE((placed.center() - screenCentre).manhattanLength(), 2)
            << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
        EXPECT_GT(placed.top(), 0);
    }
}

} // namespace

namespace {

class BlockDialogsBesideARun : public blocktest::BlockDialogTest {};

// Every open dialog is refreshed after a pass, and the end of the run unloads them all without storing.
TEST_F(BlockDialogsBesideARun, TheRunRefreshesEveryOpenDialogAndItsEndUnloadsThem) {
    runtime::runState().SimulationRunning = true;
    runtime::runState().ElementState[104 + 0] = 1;
    runtime::runState().ElementState[136 + 0] = 1;
    runtime::runState().ElementState[256 + 0] = 1;
    model::program().CompareParams[0] = {0x09, 0, 0, 0, 4, 2, 0};
    for (model::BlockDialog kind : {model::BlockDialog::counter_form, model::BlockDialog::compare_form,
                                    model::BlockDialog::analog_form, model::BlockDialog::frmTimeswitchBlock})
        blocks::ShowBlockDialog(kind, false, nullptr);
    ASSERT_TRUE(blocks::RefreshBlockDialogs());
    EXPECT_EQ(blocks::OpenCounterDialog()->Label2[3]->text(), "Output: Active");
    EXPECT_EQ(blocks::OpenCompareDialog()->Label3[1]->text(), "AbsVsl :-  00042");
    EXPECT_EQ(blocks::OpenAnalogDialog()->Label4->text(), "Output: Active");
    EXPECT_EQ(blocks::OpenTimeSwitchDialog()->Label6->text(), "Output: Active");
    blocktest::BlockDialogTest::type(blocks::OpenCounterDialog()->Text1, "99");
    blocks::UnloadAllBlockDialogs();
    const editor::CurrentBlocks& open = editor::currentBlocks();
    EXPECT_FALSE(open.CounterFormOpen || open.CompareFormOpen || open.AnalogFormOpen ||
                 open.TimeSwitchFormOpen);
    EXPECT_EQ(blocks::OpenCounterDialog(), nullptr);
    EXPECT_EQ(model::program().CounterParams[0][5], 0) << "the end of the run stores nothing";
    EXPECT_TRUE(blocks::RefreshBlockDialogs()) << "nothing is left to refresh";
}

} // namespace
