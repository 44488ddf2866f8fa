/*
 * Edits a compare block: two operands, an operator, and a reference number used when the second
 * operand is "Abs.Value". show_compare_params fills the controls from the program, chosenEntry
 * gathers them again, and save_compare_params writes them back after an edit. A counter compared
 * with itself is refused, by a message at OK while editing and by a disabled Update beside a run.
 * During a run UpdateFieldsInRealTime writes the live operands into the Current Status.
 */
#include "blocks/compare_dialog.h"

#include "blocks/compare_store.h"
#include "blocks/dialog_controls.h"
#include "blocks/number_box.h"
#include "model/block_fields.h"
#include "model/program_model.h"
#include "runtime/program_check.h"
#include "runtime/run_state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace blocks {
namespace {

constexpr int kWidth = 6600, kHeight = 4440;

enum StringId : int {
    kTitleId = 4068,
    kHelpContext = 100,
    kSavePromptId = 4219,
    kSameCounterId = 4220,
};

// Returns a reference into the program, so a store through it changes the program directly. The
// index is not checked here; callers first pass it through holdsBlock, takeEdit or refreshedBlock.
std::array<uint8_t, model::kCompareFields>& compareFields(int b) {
    return model::program().CompareParams[std::size_t(b)];
}

} // namespace

compare_form::compare_form(QWidget* parent)
    : BlockDialogFrame(FrameValues{QStringLiteral("compare_form"), kTitleId, QStringLiteral("Combo4"),
                                   NumberedNames(QStringLiteral("P%1"), model::kCompareBlocks),
                                   &editor::CurrentBlocks::CurrentCompare,
                                   &editor::CurrentBlocks::CompareFormOpen, kHelpContext, kSavePromptId,
                                   QStringLiteral("Command1(0)"), QStringLiteral("Command1(1)"),
                                   QStringLiteral("Text1"), QStringLiteral("Option"),
                                   QStringLiteral("Check1")},
                       parent) {
    nameFrameControls(QStringLiteral("Frame1"), QStringLiteral("Frame2"), QStringLiteral("Frame5"));
    fixDesignSize(kWidth, kHeight);
    Command1 = {okButton, cancelButton};
    Option1->setObjectName(QStringLiteral("Option1"));
    Option2->setObjectName(QStringLiteral("Option2"));
    placeBlockChoice({{120, 120, 2400, 660}, {2700, 300, 2100, 300}, {5040, 120, 1380, 315}});

    Frame3 = fromTable<QGroupBox>(kSelectionId, this, QStringLiteral("Frame3"));
    place(*Frame3, 120, 900, 6300, 960);
    const std::array<int, 3> labelIds = {kF1Id, kOperatorId, kF2Id};
    for (int i = 0; i < 3; ++i) {
        // Captions and lists share one grid: columns start at 240, 2280 and 4320, each 1500 wide.
        Label2[std::size_t(i)] =
            fromTable<QLabel>(labelIds[std::size_t(i)], Frame3, QStringLiteral("Label2"), i);
        place(*Label2[std::size_t(i)], 240 + 2040 * i, 270, 1500, 255);
    }
    Combo1 = named(new QComboBox(Frame3), QStringLiteral("Combo1"));
    Combo1->addItems(NumberedNames(QStringLiteral("C%1"), model::kCounters));
    Combo3 = named(new QComboBox(Frame3), QStringLiteral("Combo3"));
    Combo3->addItems(ComparisonOperators());
    // "Abs.Value" takes index 0, so the counters sit one place further down than in Combo1: C3 is
    // index 2 there and index 3 here.
    Combo2 = named(new QComboBox(Frame3), QStringLiteral("Combo2"));
    Combo2->addItems(QStringList{QStringLiteral("Abs.Value")} +
                     NumberedNames(QStringLiteral("C%1"), model::kCounters));
    for (int i = 0; i < 3; ++i) {
        // The order is that of the captions, F1, operator, F2, so Combo3 stands in the middle.
        QComboBox* list = std::array<QComboBox*, 3>{Combo1, Combo3, Combo2}[std::size_t(i)];
        place(*list, 240 + 2040 * i, 540, 1500, 315);
        connect(list, &QComboBox::activated, this, [this] { list_Click(); });
        // Each caption names the list below it, and its "&" is that list's access key.
        Label2[std::size_t(i)]->setBuddy(list);
    }

    Frame4 = fromTable<QGroupBox>(kReferenceId, this, QStringLiteral("Frame4"));
    place(*Frame4, 120, 1980, 2400, 720);
    Text2 = named(new NumberBox(Frame4), QStringLiteral("Text2"));
    Text2->setMaxLength(5);
    place(*Text2, 120, 300, 1200, 315);
    connect(Text2, &QLineEdit::textChanged, this, [this] { Text2_Change(); });
    connect(Text2, &NumberBox::Validate, this, [this] {
        if (Text2->text().isEmpty())
            Text2->setText(QStringLiteral("0"));
    });

    // The comment and the Current Status start at the same place, so just one of them may show;
    // applyRunState and showFrameForRun switch them in opposite directions. OK ends at 5100 and
    // Cancel at 6420, level with the right edge of the frames.
    placeFooter({{120, 2820, 6300, 720}, {120, 2820, 6300, 1020}, {3900, 3960, 1200, 390}, 5220});
    for (int i = 0; i < 2; ++i)
        Label3[std::size_t(i)] =
            named(liveValueLabel(Frame5, 240 + 3060 * i, 360, 2820, 375), QStringLiteral("Label3"), i);
}

// The values are positional, with the operator ahead of the two operands, unlike the order on
// screen. A list with nothing selected gives -1, which is raised to 0.
CompareEntry compare_form::chosenEntry() const {
    return {lockedChosen(), std::max(Combo3->currentIndex(), 0), std::max(Combo1->currentIndex(), 0),
            std::max(Combo2->currentIndex(), 0), Text2->text()};
}

void compare_form::show_compare_params() {
    const int b = currentBlock();
    if (!holdsBlock(b))
        return;
    const CompareEntry shown = ShownCompareEntry(compareFields(b));
    showLocked(shown.locked);
    Text1->setText(model::program().Comments.CompareComments[std::size_t(b)]);
    Text2->setText(shown.reference);
    Combo3->setCurrentIndex(shown.operatorCode);
    Combo1->setCurrentIndex(shown.f1);
    Combo2->setCurrentIndex(shown.f2);
    // Setting an index from code does not reach list_Click, so the visibility of the reference box
    // is set here too.
    Frame4->setVisible(shown.f2 == 0);
    // No input boxes are passed, so this sets just the "Used In Program" tick.
    showLadderUse(model::kCompareP, int16_t(model::kCompareP + model::kClosedOffset), b);
}

// While editing, any choice counts as an edit and the check waits for OK. Beside a run the check
// comes at once: C3 against C3 disables Update and marks nothing, and the next valid choice
// enables it again.
void compare_form::list_Click() {
    Frame4->setVisible(Combo2->currentIndex() == 0);
    if (!runtime::runState().SimulationRunning) {
        markChanged();
        return;
    }
    if (ComparesCounterWithItself(chosenEntry())) {
        Command1[0]->setEnabled(false);
        return;
    }
    Command1[0]->setEnabled(true);
    markChanged();
}

// Needs no check of the counters: the box can be typed in just while its frame shows, that is with
// "Abs.Value" as the second operand.
void compare_form::Text2_Change() {
    markChanged();
    if (runtime::runState().SimulationRunning)
        Command1[0]->setEnabled(true);
}

// Beside a run list_Click has already disabled Update for such a pair, so no message is needed.
bool compare_form::okAllowed() {
    if (runtime::runState().SimulationRunning || !ComparesCounterWithItself(chosenEntry()))
        return true;
    tell(text(kSameCounterId));
    return false;
}

// Comes after the store, so the check sees the new values. okClicked does not get here during a
// run.
void compare_form::afterOkStore() {
    runtime::CheckProgram();
}

void compare_form::save_compare_params() {
    const int b = takeEdit();
    if (b < 0)
        return;
    StoreCompareEntry(chosenEntry(), runtime::runState().SimulationRunning, compareFields(b));
    model::program().Comments.CompareComments[std::size_t(b)] = Text1->text();
}

// Locked matters just beside a run: while editing, a locked block stays open to change. The block
// must be loaded first, since lockedChosen reads the option buttons.
void compare_form::applyRunState(bool running) {
    Frame2->setVisible(!running);
    const bool editable = !running || !lockedChosen();
    for (QWidget* entry : std::initializer_list<QWidget*>{Text2, Combo1, Combo2, Combo3})
        entry->setEnabled(editable);
    showFrameForRun(running);
}

void compare_form::UpdateFieldsInRealTime() {
    const auto& fields = compareFields(refreshedBlock());
    // With bit 0 of the flags clear, the labels keep the text they had.
    if ((fields[model::CompareField::Flags] & 1) == 0)
        return;
    const runtime::RunState& run = runtime::runState();
    const auto counterText = [&run](int counter) {
        // The upper three bits of the flags hold the number of decimals: 0x43 >> 5 gives 2.
        const uint8_t decimals =
            model::program().CounterParams[std::size_t(counter)][model::CounterField::Flags] >> 5;
        return CounterValueText(counter, decimals, run.CounterValue[std::size_t(counter)]);
    };
    // One byte holds two counter indexes, the first operand in the low half: 0x52 gives counter 2
    // for the first label and counter 5 for the second. The high half is ignored when
    // ReferenceCountBit is set.
    const uint8_t counters = fields[model::CompareField::ComparedCounters];
    Label3[0]->setText(counterText(counters & 0x0F));
    if ((fields[model::CompareField::Flags] & model::CompareField::ReferenceCountBit) != 0)
        Label3[1]->setText(ReferenceCountText(fields));
    else
        Label3[1]->setText(counterText(counters >> 4));
}

} // namespace blocks
