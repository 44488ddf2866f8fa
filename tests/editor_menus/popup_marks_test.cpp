// Check marks of the ladder's popup menu as a user meets them: an item chosen from the menu of one cell,
// then the menu opened on another cell, whose marks must say only what that cell is.
#include "editor/ladder_window_fixture.h"

#include "blocks/block_dialogs.h"
#include "model/program_file.h"
#include "platform/popup_menu.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace laddertest;

// Line 0 empty; line 1: I1 to T1's trigger; line 2: I1 to Q1; line 3: I1 to C1's counting input; line 4:
// I1 to the relay M1, set.
model::ProgramData markedProgram() {
    model::ProgramData p = testsupport::clearedProgram();
    auto line = [&p](int l, int16_t function, int16_t coil) {
        const int16_t cells[12] = {
            model::kInputI, model::kOperandBase, 133, 133, 133, 133, 133, 133, 133, function,
            coil,           model::kOperandBase};
        std::copy(std::begin(cells), std::end(cells), p.LadderGrid.begin() + l * 12);
    };
    line(1, model::kCoilTrigger, model::kTimerT);
    line(2, model::kCoilStateChange, model::kOutputQ);
    line(3, model::kCoilCount, model::kCounterC);
    line(4, model::kCoilSetNonRetentive, model::kAuxRelayM);
    p.TimerParams[0] = {0x01, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    return p;
}

class PopupMarksInTheLadder : public LadderInFrameTest {
  protected:
    void SetUp() override {
        LadderInFrameTest::SetUp();
        const QString path = programPath("marks.h53");
        ASSERT_TRUE(model::saveProgramFile(markedProgram(), path));
        ASSERT_TRUE(startWith(path));
        frame().show();
        // From here on a menu about to pop up is handed to onPopup. The handler captures this
        // fixture, so it must be taken out again before the fixture goes.
        previous = platform::setPopupMenuHandler([this](QMenu& menu, const QPoint&) { onPopup(menu); });
    }
    void TearDown() override {
        // The earlier handler goes back first, so no popup during the rest of the teardown can
        // reach onPopup.
        platform::setPopupMenuHandler(previous);
        blocks::UnloadAllBlockDialogs();
        LadderInFrameTest::TearDown();
    }

    // The menu as the user sees it: its visible marks, and the chosen item clicked.
    void onPopup(QMenu& menu) {
        // Both lists describe the last menu opened, not the sum of all menus, so a test reads them
        // right after the click it wants to judge.
        marks.clear();
        emptyBoxes.clear();
        for (QAction* item : menu.actions()) {
            // Skipping a hidden item also skips its sub-menu, so a mark inside a sub-menu the user
            // cannot reach is not reported.
            if (!item->isVisible())
                continue;
            if (item->isChecked())
                marks.push_back(item->text().toStdString());
            else if (item->isCheckable())
                emptyBoxes.push_back(item->text().toStdString());
            if (QMenu* sub = item->menu())
                for (QAction* entry : sub->actions()) {
                    // A sub-menu entry is named by its path with the mnemonics kept, for example
                    // "Bistable: &Set > &Non Retentive", and expected lists must spell the
                    // ampersands too.
                    const std::string path = item->text().toStdString() + " > " + entry->text().toStdString();
                    if (entry->isChecked())
                        marks.push_back(path);
                    else if (entry->isCheckable())
                        emptyBoxes.push_back(path);
                }
        }
        // The marks are recorded before the choice is triggered, because the action may change the
        // cell and the menu. The effect of a chosen item therefore shows only at the next opening.
        if (!choice.empty())
            for (QAction* item : menu.actions())
                if (item->isVisible() && item->isEnabled() && item->text().toStdString() == choice) {
                    item->trigger();
                    break;
                }
        // With the choice emptied, the next popup records its marks and triggers nothing.
        choice.clear();
    }

  public:
    void rightClick(QWidget* cell) { QTest::mousePress(cell, Qt::RightButton, {}, QPoint(5, 5)); }
    QWidget* contact(int line, int position) {
        // Contacts are stored three to a line, so contact(2, 0) is entry 6.
        return ladder().Pict_contact[std::size_t(3 * line + position)];
    }
    QWidget* coil(int line) { return ladder().Pict_coil[std::size_t(line)]; }

    platform::PopupMenuHandler previous;
    std::string choice;
    std::vector<std::string> marks;
    std::vector<std::string> emptyBoxes; // items drawn beside a check box that is not marked
};

using Marks = std::vector<std::string>;

TEST_F(PopupMarksInTheLadder, AChosenItemLeavesNoMarkOnTheNextCellsMenu) {
    struct Row {
        const char* name;
        // Cells are given as functions of the fixture, so the widget of the second click is looked
        // up only after the first menu's item has run.
        std::function<QWidget*(PopupMarksInTheLadder&)> first;
        const char* chosen;
        std::function<QWidget*(PopupMarksInTheLadder&)> then;
        Marks expected;
        bool opensADialog = false;
    };
    const Row rows[] = {
        {"Joining Link, then another empty contact",
         [](auto& t) { return t.contact(0, 1); },
         "&Joining Link",
         [](auto& t) { return t.contact(0, 2); },
         {}},
        {"Properties of the timer coil, then the output coil",
         [](auto& t) { return t.coil(1); },
         "Pr&operties",
         [](auto& t) { return t.coil(2); },
         {"State C&hange: Contactor"},
         true},
        {"Properties of the counter coil, then the same cell",
         [](auto& t) { return t.coil(3); },
         "Pr&operties",
         [](auto& t) { return t.coil(3); },
         {"Co&unting Input"},
         true},
        {"Properties of the timer coil, then the relay coil",
         [](auto& t) { return t.coil(1); },
         "Pr&operties",
         [](auto& t) { return t.coil(4); },
         {"Bistable: &Set > &Non Retentive"},
         true},
        {"Line Delete of the empty line, then the output coil moved up into line 1",
         [](auto& t) { return t.coil(0); },
         "Line &Delete",
         [](auto& t) { return t.coil(1); },
         {"State C&hange: Contactor"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testsupport::ScriptedModals modals;
        // Properties opens a modal dialog while the click is still being handled, so the answer
        // has to be queued before the click.
        if (row.opensADialog)
            modals.then([](QDialog&) { return int(QDialog::Rejected); });
        choice = row.chosen;
        rightClick(row.first(*this));
        ASSERT_TRUE(choice.empty()) << "the item was on the first menu";
        rightClick(row.then(*this));
        EXPECT_EQ(marks, row.expected);
    }
}

// Only what the cell is carries a mark, and no other item is drawn beside an empty box, also after an
// item of the same menu was chosen.
TEST_F(PopupMarksInTheLadder, OnlyTheMarkedItemsAreDrawnWithACheckBox) {
    struct Row {
        const char* name;
        std::function<QWidget*(PopupMarksInTheLadder&)> cell;
        const char* chosenFirst;
        Marks expected;
    };
    // Each row has a cell of its own, so the items chosen in two of the rows cannot change what
    // another row expects.
    const Row rows[] = {
        {"an empty contact", [](auto& t) { return t.contact(0, 0); }, "", {}},
        {"a normally open contact", [](auto& t) { return t.contact(1, 0); }, "", {"Normall&y Open "}},
        {"the contact made normally closed from its menu",
         [](auto& t) { return t.contact(2, 0); },
         "Normally Clo&se",
         {"Normally Clo&se"}},
        {"an empty coil", [](auto& t) { return t.coil(0); }, "", {}},
        {"the timer's trigger", [](auto& t) { return t.coil(1); }, "", {"Tri&gger Input"}},
        {"the output made a reset from its menu",
         [](auto& t) { return t.coil(2); },
         "Bistable: R&eset",
         {"Bistable: R&eset"}},
        {"the counter's counting input", [](auto& t) { return t.coil(3); }, "", {"Co&unting Input"}},
        {"the relay's set", [](auto& t) { return t.coil(4); }, "", {"Bistable: &Set > &Non Retentive"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Only a row that names an item opens the menu twice; the opening after this block is the
        // one judged.
        if (*row.chosenFirst) {
            choice = row.chosenFirst;
            rightClick(row.cell(*this));
            ASSERT_TRUE(choice.empty()) << "the item was on the menu";
        }
        rightClick(row.cell(*this));
        EXPECT_EQ(marks, row.expected);
        EXPECT_EQ(emptyBoxes, Marks{});
    }
}

} // namespace
