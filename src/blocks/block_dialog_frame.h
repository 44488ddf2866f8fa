#pragma once
// The frame that every block parameter dialog shares: it opens on the block that the opener named, shows
// the block list, Locked, "Used In Program", the comment and OK/Cancel (Update/Close beside a run), asks
// before a switch of blocks drops an edit, and stores only after an edit. It also holds what the dialogs
// build alike: the design font and fixed size, the places of its controls, the Input Status boxes, the
// Current Status captions of inputs and outputs. A dialog built on it supplies its own controls, its load
// and store of one block, and what a run changes.
#include "editor/current_blocks.h"
#include "platform/forms.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace blocks {

class CommentBox;

// The names of a block list: `pattern` with %1 replaced by 1 .. count ("T%1" gives T1, T2, ...).
QStringList NumberedNames(const QString& pattern, int count);

// The values in which the dialogs' frames differ.
struct FrameValues {
    QString formName;
    int titleId = 0;
    QString blockListName;
    QStringList blockNames;
    int16_t editor::CurrentBlocks::*current = nullptr;
    bool editor::CurrentBlocks::*openFlag = nullptr;
    int helpContext = 0;
    int savePromptId = 0;
    QString okName;
    QString cancelName;
    QString commentBoxName;
    QString lockedOptionName;
    QString usedCheckName;
    bool centredOnScreen = false; // opens in the middle of the screen rather than over its owner
};

// Where a dialog puts Locked (its two answers `answersTop` down in it), "Used In Program" and the block
// list, in design twips.
struct BlockChoiceLayout {
    platform::TwipsRect locked;
    platform::TwipsRect used;
    platform::TwipsRect list;
    double answersTop = 270;
};

// Where a dialog puts the comment (its box fills the frame), the Current Status, and OK with Cancel beside
// it at `cancelLeft`, in design twips.
struct FooterLayout {
    platform::TwipsRect comment;
    platform::TwipsRect status;
    platform::TwipsRect ok;
    double cancelLeft = 0;
};

// The captions of an input's state in the Current Status: not connected, active and not active.
struct InputStateIds {
    int unconnected;
    int active;
    int notActive;
};
inline constexpr InputStateIds kResetStateIds{4175, 4173, 4174};

// The caption of a block input driven from OR3 group `source` in the run; a source beyond the run's
// groups is the run's error.
QString InputStateText(int16_t source, const InputStateIds& ids);
// The caption of the block output at `slot` of the run's element states.
QString OutputStateText(int slot);

class BlockDialogFrame : public QDialog {
    Q_OBJECT
  public:
    BlockDialogFrame(FrameValues values, QWidget* parent);
    ~BlockDialogFrame() override;

    // The events of the window's life. Load runs once, before the window shows; the first activation shows
    // the current block; unloading clears the open flag and stores nothing.
    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    // OK, Cancel, the close box, a reopening during a run and the end of a run: the window goes, once.
    void Unload();
    bool unloaded() const { return unloaded_; }
    // Set by the opener: a modal window ends its modal loop when it unloads, a modeless one is deleted.
    void setShownModal(bool modal) { shownModal_ = modal; }

    int16_t currentBlock() const;
    void setCurrentBlock(int16_t block);

    uint8_t DataChanged = 0;
    bool Activated = false;

    QComboBox* blockList = nullptr;
    QGroupBox* lockedFrame = nullptr;
    std::array<QRadioButton*, 2> lockedOptions{}; // 0 "Yes", 1 "No"
    QCheckBox* usedCheck = nullptr;
    QGroupBox* commentFrame = nullptr;
    CommentBox* commentBox = nullptr;
    QGroupBox* currentStatus = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

  protected:
    // What the dialog fills at load, after the open flag is set.
    virtual void fillAtLoad() {}
    virtual void loadBlockIntoControls() = 0;
    // The dialog's public store routine.
    virtual void storeBlock() = 0;
    // Enables and captions the dialog's controls for a run or for editing.
    virtual void applyRunState(bool running) = 0;
    // Around a switch of blocks through the list.
    virtual void beforeBlockSwitch() {}
    virtual void afterBlockSwitch() {}
    // What OK does after the store, and what Update does to bring a run up to date.
    virtual void afterOkStore() {}
    virtual void updateRun() {}
    // Checks that may keep OK or Update from storing (their message shown); the dialog stays open.
    virtual bool okAllowed() { return true; }
    // Checks that may refuse a switch of blocks before the save prompt; the dialog puts itself back.
    virtual bool blockSwitchAllowed() { return true; }
    // The store that Yes at the save prompt runs; false keeps the dialog on the block it shows, edits and
    // all.
    virtual bool storeBeforeSwitch() {
        storeBlock();
        return true;
    }

    // The block list's Click: the save prompt after an edit, then the chosen block.
    void blockListClicked();
    // The user's choice in the block list: the dialog's own checks, then the switch.
    void blockListChosen();
    // The frame's part of every dialog's activation; the dialog's own part follows in applyRunState.
    void activateOnCurrentBlock();
    bool lockedChosen() const;
    void showLocked(bool locked);
    void markChanged() { DataChanged = 1; }
    // Whether `block` is one of the list's blocks.
    bool holdsBlock(int block) const { return block >= 0 && block < values_.blockNames.size(); }
    // The block a store writes after an edit, the edit taken and the program modified; -1 with nothing
    // edited or no block current.
    int takeEdit();
    // The current block for a run's refresh; one beyond the list is the run's error.
    int refreshedBlock() const;

    // The names of the Locked and comment frames where they are not Frame1 and Frame5, and of the Current
    // Status.
    void nameFrameControls(const QString& lockedFrame, const QString& commentFrame, const QString& status);
    // The window at its designed size, which the user cannot change.
    void fixDesignSize(double width, double height);
    void placeBlockChoice(const BlockChoiceLayout& layout);
    void placeFooter(const FooterLayout& layout);
    // The Input Status frame, whose boxes show which of the block's inputs the ladder's coils drive.
    QGroupBox* addInputStatus(const QString& name, const platform::TwipsRect& at);
    // One box of the Input Status frame, which only the ladder ticks.
    static QCheckBox* inputStatusBox(QCheckBox* box, double left, double width);
    // Ticks each Input Status box whose coil function drives the block in the ladder, and "Used In Program"
    // when any contact or coil names it.
    void showLadderUse(int16_t openCode, int16_t closedCode, int block,
                       std::initializer_list<std::pair<QCheckBox*, int16_t>> inputBoxes = {});
    // Lists chosen with the mouse or the arrow keys only: typed characters are dropped, while Enter, Esc
    // and Tab act as in every other control.
    void chooseWithoutTyping(std::initializer_list<QComboBox*> lists);
    // Beside a run the block list and Locked are fixed, the Current Status shows, and OK and Cancel become
    // Update and Close, Update waiting for an edit.
    void showFrameForRun(bool running);

    void okClicked();
    void cancelClicked();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

    FrameValues values_;

  private:
    bool askToSaveBlock(int16_t leaving);

    bool unloaded_ = false;
    bool loaded_ = false;
    bool shownModal_ = true;
    std::vector<QObject*> untypedLists_;
};

} // namespace blocks
