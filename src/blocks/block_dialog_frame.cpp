#include "blocks/block_dialog_frame.h"

#include "blocks/number_box.h"
#include "model/app_identity.h"
#include "model/form_translation.h"
#include "model/lang_string.h"
#include "model/program_model.h"
#include "platform/form_scaling.h"
#include "platform/forms.h"
#include "platform/help.h"
#include "platform/pictures.h"
#include "runtime/run_state.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

namespace blocks {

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
constexpr int kOkId = 4084;
constexpr int kCancelId = 4085;

QString idTag(int id) {
    return QString::number(id);
}

} // namespace

BlockDialogFrame::BlockDialogFrame(FrameValues values, QWidget* parent)
    : QDialog(parent), values_(std::move(values)) {
    setObjectName(values_.formName);
    platform::setTag(*this, idTag(values_.titleId));
    setWindowTitle(idTag(values_.titleId));

    blockList = new QComboBox(this);
    blockList->setObjectName(values_.blockListName);
    blockList->addItems(values_.blockNames);
    blockList->setEditable(false);
    connect(blockList, &QComboBox::activated, this, [this] { blockListChosen(); });

    lockedFrame = new QGroupBox(idTag(kLockedId), this);
    lockedFrame->setObjectName(QStringLiteral("Frame1"));
    platform::setTag(*lockedFrame, idTag(kLockedId));
    const std::array<const char*, 2> answers = {"Yes", "No"};
    for (std::size_t i = 0; i < lockedOptions.size(); ++i) {
        lockedOptions[i] = new QRadioButton(QString::fromLatin1(answers[i]), lockedFrame);
        lockedOptions[i]->setObjectName(platform::controlName(values_.lockedOptionName, int(i)));
        connect(lockedOptions[i], &QRadioButton::clicked, this, [this] { markChanged(); });
    }
    lockedOptions[1]->setChecked(true);

    usedCheck = new QCheckBox(QStringLiteral("Used In Program:"), this);
    usedCheck->setObjectName(values_.usedCheckName);
    platform::setTag(*usedCheck, idTag(kUsedId));
    usedCheck->setEnabled(false);

    commentFrame = new QGroupBox(idTag(kCommentsId), this);
    commentFrame->setObjectName(QStringLiteral("Frame5"));
    platform::setTag(*commentFrame, idTag(kCommentsId));
    commentBox = new CommentBox(commentFrame);
    commentBox->setObjectName(values_.commentBoxName);
    connect(commentBox, &QLineEdit::textChanged, this, [this] { markChanged(); });

    currentStatus = new QGroupBox(idTag(kCurrentStatusId), this);
    platform::setTag(*currentStatus, idTag(kCurrentStatusId));
    currentStatus->hide();

    okButton = new QPushButton(idTag(kOkId), this);
    okButton->setObjectName(values_.okName);
    platform::setTag(*okButton, idTag(kOkId));
    okButton->setAutoDefault(false);
    // Enter in any box of the dialog presses OK (Update beside a run), with all that OK checks.
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &BlockDialogFrame::okClicked);
    cancelButton = new QPushButton(idTag(kCancelId), this);
    cancelButton->setObjectName(values_.cancelName);
    platform::setTag(*cancelButton, idTag(kCancelId));
    cancelButton->setAutoDefault(false);
    connect(cancelButton, &QPushButton::clicked, this, &BlockDialogFrame::cancelClicked);
}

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

void BlockDialogFrame::Form_Load() {
    setWindowIcon(platform::pictureIcon(QStringLiteral("QUORVEL")));
    model::TranslateForm(*this);
    setProperty("HelpContextID", values_.helpContext);
    editor::currentBlocks().*values_.openFlag = true;
    loaded_ = true;
    fillAtLoad();
    Activated = false;
    platform::ScaleFormForResolution(*this);
    platform::ScaleFormForDpi(*this);
    if (values_.centredOnScreen)
        platform::CentreOnScreen(*this);
}

void BlockDialogFrame::Form_Activate() {
    if (Activated)
        return;
    Activated = true;
    DataChanged = 0;
    activateOnCurrentBlock();
    applyRunState(runtime::runState().SimulationRunning);
    DataChanged = 0;
}

// The list shows the current block; choosing it loads it with nothing to ask, because nothing is edited.
void BlockDialogFrame::activateOnCurrentBlock() {
    const int16_t block = currentBlock();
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
    unloaded_ = true;
    Form_Unload();
    if (shownModal_) {
        done(QDialog::Rejected);
        return;
    }
    hide();
    deleteLater();
}

bool BlockDialogFrame::lockedChosen() const {
    return !lockedOptions[1]->isChecked();
}

void BlockDialogFrame::showLocked(bool locked) {
    lockedOptions[locked ? 0 : 1]->setChecked(true);
}

bool BlockDialogFrame::askToSaveBlock(int16_t leaving) {
    const QString prompt =
        model::GetLangString(int16_t(values_.savePromptId)) + QString::number(leaving + 1) + " ?";
    return platform::MsgBox(prompt, platform::vbYesNo, model::AppTitle) == platform::vbYes;
}

void BlockDialogFrame::blockListChosen() {
    if (blockSwitchAllowed())
        blockListClicked();
}

void BlockDialogFrame::blockListClicked() {
    beforeBlockSwitch();
    if (DataChanged == 1 && askToSaveBlock(currentBlock())) {
        if (!storeBeforeSwitch()) {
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

void BlockDialogFrame::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_F1) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (!platform::openHelp(values_.helpContext))
        platform::MsgBox(platform::lastHelpError(), platform::vbCritical, model::AppTitle);
}

void BlockDialogFrame::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Form_Activate();
}

void BlockDialogFrame::closeEvent(QCloseEvent* event) {
    Unload();
    event->accept();
}

void BlockDialogFrame::reject() {
    Unload();
}

} // namespace blocks
