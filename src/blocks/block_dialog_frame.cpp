/*
 * Builds, loads and closes the window that the block dialogs derive from, and guards the edits
 * made in it. Form_Load runs before the window shows; the first show event then reaches
 * Form_Activate, which loads the current block. DataChanged ties the rest together: edits set it,
 * a switch of blocks or a store consults it, and a finished load clears it. The current block and
 * the open flag live in the shared editor::currentBlocks(), reached through member pointers in
 * values_. Cancel, Esc, the close box and a completed OK outside a run go through Unload.
 */
#include "blocks/block_dialog_frame.h"

#include "blocks/dialog_controls.h"
#include "blocks/ladder_use.h"
#include "blocks/number_box.h"
#include "model/app_identity.h"
#include "model/form_translation.h"
#include "model/lang_string.h"
#include "model/program_model.h"
#include "model/run_time_error.h"
#include "platform/form_scaling.h"
#include "platform/forms.h"
#include "platform/pictures.h"
#include "platform/window_placement.h"
#include "runtime/compiler.h"
#include "runtime/run_state.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace blocks {

// Index and number differ by one: a count of 3 puts number 1 at index 0 and number 3 at index 2. A
// count of 0 gives an empty list.
QStringList NumberedNames(const QString& pattern, int count) {
    QStringList names;
    for (int n = 1; n <= count; ++n)
        names << pattern.arg(n);
    return names;
}

namespace {

constexpr int kLockedId = 4000;
constexpr int kUsedId = 4016;
constexpr int kCommentsId = 155;
constexpr int kCurrentStatusId = 4003;
constexpr int kInputStatusId = 4112;
constexpr int kOkId = 4084;
constexpr int kCancelId = 4085;
constexpr int kUpdateId = 4105;
constexpr int kCloseId = 4086;
constexpr int kOutputActiveId = 4168;
constexpr int kOutputNotActiveId = 4169;

QString idTag(int id) {
    return QString::number(id);
}

} // namespace

QString InputStateText(int16_t source, const InputStateIds& ids) {
    // Tested before the range check, so that an unconnected input gets its caption and not the
    // subscript error.
    if (source == runtime::kNotConnected)
        return text(ids.unconnected);
    // Valid sources run from 0 to kSignals - 1. An error thrown inside a dialog's refresh is
    // caught and shown by refreshOpenDialog.
    if (source < 0 || source >= runtime::kSignals)
        throw model::RunTimeError(model::ErrorKind::SubscriptOutOfRange);
    return text(runtime::runState().Or3Result[std::size_t(source)] == 1 ? ids.active : ids.notActive);
}

// Just the value 1 reads as active. The slot indexes ElementState directly, so the caller must
// pass one that lies within it.
QString OutputStateText(int slot) {
    return text(runtime::runState().ElementState[std::size_t(slot)] == 1 ? kOutputActiveId
                                                                         : kOutputNotActiveId);
}

// The body reads values_, because values has already been moved from. None of the dialog's own
// hooks is called here, as the derived object does not exist yet; they wait for Form_Load and
// Form_Activate.
BlockDialogFrame::BlockDialogFrame(FrameValues values, QWidget* parent)
    : QDialog(parent), values_(std::move(values)) {
    setObjectName(values_.formName);
    platform::setTag(*this, idTag(values_.titleId));
    setWindowTitle(idTag(values_.titleId));

    blockList = named(new QComboBox(this), values_.blockListName);
    blockList->addItems(values_.blockNames);
    blockList->setEditable(false);
    // activated fires on the user's choice alone, so setCurrentIndex in this class never starts a
    // switch of blocks.
    connect(blockList, &QComboBox::activated, this, [this] { blockListChosen(); });

    lockedFrame = fromTable<QGroupBox>(kLockedId, this, QStringLiteral("Frame1"));
    const std::array<const char*, 2> answers = {"Yes", "No"};
    for (std::size_t i = 0; i < lockedOptions.size(); ++i) {
        lockedOptions[i] = named(new QRadioButton(QString::fromLatin1(answers[i]), lockedFrame),
                                 values_.lockedOptionName, int(i));
        connect(lockedOptions[i], &QRadioButton::clicked, this, [this] { markChanged(); });
    }
    // setChecked does not emit clicked, so this preset, like showLocked later, marks no edit.
    lockedOptions[1]->setChecked(true);

    usedCheck = named(new QCheckBox(QStringLiteral("Used In Program:"), this), values_.usedCheckName);
    captionFromTable(*usedCheck, kUsedId);
    usedCheck->setEnabled(false);

    commentFrame = fromTable<QGroupBox>(kCommentsId, this, QStringLiteral("Frame5"));
    commentBox = named(new CommentBox(commentFrame), values_.commentBoxName);
    // textChanged fires for setText too, so loading a block marks an edit. That is why DataChanged
    // is cleared after a load and not just before it.
    connect(commentBox, &QLineEdit::textChanged, this, [this] { markChanged(); });

    currentStatus = new QGroupBox(idTag(kCurrentStatusId), this);
    captionFromTable(*currentStatus, kCurrentStatusId);
    currentStatus->hide();

    // Enter in any box of the dialog presses OK (Update beside a run), with all that OK checks; on a button
    // that has the focus it presses that button, so that Enter on Cancel drops the edits.
    okButton = fromTable<QPushButton>(kOkId, this, values_.okName);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &BlockDialogFrame::okClicked);
    cancelButton = fromTable<QPushButton>(kCancelId, this, values_.cancelName);
    connect(cancelButton, &QPushButton::clicked, this, &BlockDialogFrame::cancelClicked);
    // Every block dialog is designed in the same font, which its controls take.
    setFont(platform::designFont(QStringLiteral("MS Sans Serif"), 8.25));
}

// Covers a window destroyed without Unload, for instance along with its parent: the open flag must
// not outlive it. A window that was never loaded has set no flag and clears none.
BlockDialogFrame::~BlockDialogFrame() {
    if (loaded_ && !unloaded_)
        Form_Unload();
}

int16_t BlockDialogFrame::currentBlock() const {
    return editor::currentBlocks().*values_.current;
}

void BlockDialogFrame::setCurrentBlock(int16_t block) {
    editor::currentBlocks().*values_.current = block;
}

// The open flag and loaded_ are set together before fillAtLoad, so that the destructor clears the
// flag even if filling throws. Activated is reset so that the next show event loads the block.
void BlockDialogFrame::Form_Load() {
    setWindowIcon(platform::pictureIcon(QStringLiteral("QUORVEL")));
    model::TranslateForm(*this);
    setProperty("HelpContextID", values_.helpContext);
    editor::currentBlocks().*values_.openFlag = true;
    loaded_ = true;
    fillAtLoad();
    Activated = false;
    // Scaling can change the window's size, so centring comes last.
    platform::ScaleFormForResolution(*this);
    platform::ScaleFormForDpi(*this);
    if (values_.centredOnScreen)
        platform::CentreOnScreen(*this);
    else
        platform::CentreOnOwner(*this);
}

// Show events can come more than once; Activated lets the first one through, so a later one does
// not overwrite edits. The first reset of DataChanged keeps blockListClicked from asking to save,
// the second drops the marks that filling the controls left.
void BlockDialogFrame::Form_Activate() {
    if (Activated)
        return;
    Activated = true;
    DataChanged = 0;
    activateOnCurrentBlock();
    // Follows the load because a dialog may read the loaded block here, as compare_form does with
    // Locked, and because text set by the load may have enabled OK, which showFrameForRun disables
    // beside a run.
    applyRunState(runtime::runState().SimulationRunning);
    DataChanged = 0;
}

// The list shows the current block; choosing it loads it with nothing to ask, because nothing is edited.
void BlockDialogFrame::activateOnCurrentBlock() {
    const int16_t block = currentBlock();
    // With a current block outside the list the list keeps its own index, which blockListClicked
    // then makes current: -1 with the list at 0 becomes block 0.
    if (block >= 0 && block < blockList->count())
        blockList->setCurrentIndex(block);
    blockListClicked();
    loadBlockIntoControls();
}

void BlockDialogFrame::Form_Unload() {
    editor::currentBlocks().*values_.openFlag = false;
}

void BlockDialogFrame::Unload() {
    if (unloaded_)
        return;
    // Set before anything else, so that a call arriving while the window closes returns at once
    // and the open flag is cleared once.
    unloaded_ = true;
    Form_Unload();
    if (shownModal_) {
        // done is called directly, since reject is overridden to come back here. The opener still
        // owns a modal window and deletes it.
        done(QDialog::Rejected);
        return;
    }
    hide();
    // Deletion is deferred because Unload may be running inside one of this window's own slots or
    // events.
    deleteLater();
}

bool BlockDialogFrame::lockedChosen() const {
    return !lockedOptions[1]->isChecked();
}

void BlockDialogFrame::showLocked(bool locked) {
    lockedOptions[locked ? 0 : 1]->setChecked(true);
}

// Clears the edit mark before the caller writes, so the caller must store the block it gets; a
// second call without a new edit returns -1. When no valid block is current, the mark stays set.
int BlockDialogFrame::takeEdit() {
    if (DataChanged == 0)
        return -1;
    const int block = currentBlock();
    if (!holdsBlock(block))
        return -1;
    model::ProgramModified() = true;
    DataChanged = 0;
    return block;
}

int BlockDialogFrame::refreshedBlock() const {
    const int block = currentBlock();
    if (!holdsBlock(block))
        throw model::RunTimeError(model::ErrorKind::SubscriptOutOfRange);
    return block;
}

void BlockDialogFrame::nameFrameControls(const QString& lockedName, const QString& commentName,
                                         const QString& statusName) {
    lockedFrame->setObjectName(lockedName);
    commentFrame->setObjectName(commentName);
    currentStatus->setObjectName(statusName);
}

// The limits go first, so that a window laid out again for another form can take any size.
void BlockDialogFrame::fixDesignSize(double width, double height) {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    place(*this, 0, 0, width, height);
    // size() is read back after place, so the limits use the window's own units and not design
    // twips.
    setFixedSize(size());
}

void BlockDialogFrame::placeBlockChoice(const BlockChoiceLayout& layout) {
    place(*lockedFrame, layout.locked);
    place(*lockedOptions[0], 120, layout.answersTop, 800, 300);
    place(*lockedOptions[1], 1000, layout.answersTop, 800, 300);
    place(*usedCheck, layout.used);
    place(*blockList, layout.list);
}

// The comment box keeps 120 twips free on each side: a frame 6300 wide gives a box of 6060. Cancel
// shares the top, width and height of OK.
void BlockDialogFrame::placeFooter(const FooterLayout& layout) {
    place(*commentFrame, layout.comment);
    place(*commentBox, 120, 300, layout.comment.width - 240, 315);
    place(*currentStatus, layout.status);
    place(*okButton, layout.ok);
    place(*cancelButton, layout.cancelLeft, layout.ok.top, layout.ok.width, layout.ok.height);
}

QGroupBox* BlockDialogFrame::addInputStatus(const QString& name, const platform::TwipsRect& at) {
    QGroupBox* frame = fromTable<QGroupBox>(kInputStatusId, this, name);
    place(*frame, at);
    return frame;
}

QCheckBox* BlockDialogFrame::inputStatusBox(QCheckBox* box, double left, double width) {
    box->setEnabled(false);
    place(*box, left, 270, width, 300);
    return box;
}

// Each box is set either way, so ticks left from the block shown before disappear.
void BlockDialogFrame::showLadderUse(int16_t openCode, int16_t closedCode, int block,
                                     std::initializer_list<std::pair<QCheckBox*, int16_t>> inputBoxes) {
    const LadderUse use = LadderUseOf(openCode, closedCode, block);
    for (const auto& [box, function] : inputBoxes)
        box->setChecked(use.coils(function) != 0);
    usedCheck->setChecked(use.used);
}

void BlockDialogFrame::chooseWithoutTyping(std::initializer_list<QComboBox*> lists) {
    for (QComboBox* list : lists) {
        list->installEventFilter(this);
        untypedLists_.push_back(list);
    }
}

namespace {

// A key that types a character. Enter, Esc, Tab and Backspace carry a control character as their text and
// are no typing: they go on to act as they do everywhere else in the dialog.
bool typesACharacter(const QKeyEvent& key) {
    const QString typed = key.text();
    return !typed.isEmpty() && std::any_of(typed.begin(), typed.end(), [](QChar c) { return c.isPrint(); });
}

} // namespace

bool BlockDialogFrame::eventFilter(QObject* watched, QEvent* event) {
    // The event type is tested first, which makes the cast valid. Returning true drops the key
    // before the list sees it; a space counts as printable and is dropped too.
    if (event->type() == QEvent::KeyPress && typesACharacter(*static_cast<QKeyEvent*>(event)) &&
        std::find(untypedLists_.begin(), untypedLists_.end(), watched) != untypedLists_.end())
        return true;
    return QDialog::eventFilter(watched, event);
}

void BlockDialogFrame::showFrameForRun(bool running) {
    blockList->setEnabled(!running);
    for (QRadioButton* option : lockedOptions)
        option->setEnabled(!running);
    currentStatus->setVisible(running);
    okButton->setText(text(running ? kUpdateId : kOkId));
    cancelButton->setText(text(running ? kCloseId : kCancelId));
    // Nothing in the frame enables the button again during a run; the dialog does so on an edit,
    // as compare_form::Text2_Change does.
    okButton->setEnabled(!running);
}

bool BlockDialogFrame::askToSaveBlock(int16_t leaving) {
    // Blocks are counted from 0 but named from 1, so leaving block 2 asks about 3.
    const QString prompt = text(values_.savePromptId) + QString::number(leaving + 1) + " ?";
    return tell(prompt, platform::vbYesNo) == platform::vbYes;
}

void BlockDialogFrame::blockListChosen() {
    if (blockSwitchAllowed())
        blockListClicked();
}

// While this runs the list already shows the new block, but currentBlock() is still the old one,
// and the prompt and the store depend on that. Going from block 2 to 4 stores 2 on Yes, then makes
// 4 current and loads it. On No the load overwrites the edits.
void BlockDialogFrame::blockListClicked() {
    beforeBlockSwitch();
    if (DataChanged == 1 && askToSaveBlock(currentBlock())) {
        if (!storeBeforeSwitch()) {
            // The store was refused: the list goes back to the block still shown, and nothing is
            // loaded over its edits.
            blockList->setCurrentIndex(currentBlock());
            afterBlockSwitch();
            return;
        }
        model::ProgramModified() = true;
    }
    if (blockList->currentIndex() >= 0)
        setCurrentBlock(int16_t(blockList->currentIndex()));
    loadBlockIntoControls();
    DataChanged = 0;
    afterBlockSwitch();
}

// The store runs even with nothing edited; takeEdit is what turns it into no change. Beside a run
// the window stays open and the run is updated instead.
void BlockDialogFrame::okClicked() {
    if (!okAllowed())
        return;
    storeBlock();
    if (runtime::runState().SimulationRunning) {
        updateRun();
        return;
    }
    afterOkStore();
    Unload();
}

void BlockDialogFrame::cancelClicked() {
    Unload();
}

void BlockDialogFrame::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Form_Activate();
}

void BlockDialogFrame::closeEvent(QCloseEvent* event) {
    Unload();
    event->accept();
}

// Esc arrives here, so it must take the same way out as Cancel to clear the open flag.
void BlockDialogFrame::reject() {
    Unload();
}

} // namespace blocks
