#pragma once
// The analog dialog analog_form: one of the 12 analog function blocks, a comparator of an analog input
// (F1) with another input or a signed reference value (F2) by one of six operators. It shows the
// hysteresis of the comparison, warns when the two sides are scaled differently, refuses inputs on absent
// modules, and beside a run shows the live values and the output.
#include "blocks/block_dialog_frame.h"

#include <array>

class QLabel;
class QToolButton;

namespace blocks {

class NumberBox;
struct AnalogEntry;

class analog_form : public BlockDialogFrame {
    Q_OBJECT
  public:
    explicit analog_form(QWidget* parent = nullptr);

    // The public members of the dialog, in their order.
    bool save_analog_params();
    void UpdateFieldsInRunTime();
    bool CheckSameScalingValues();
    bool CheckVRefScalingValues();
    void ShowHysterisisVal();

    QComboBox*& Combo4 = blockList;
    QGroupBox*& Frame2 = lockedFrame;
    std::array<QRadioButton*, 2>& Option1 = lockedOptions;
    QCheckBox*& Check1 = usedCheck;
    QGroupBox* Frame1 = nullptr;
    QComboBox* Combo1 = nullptr;
    QComboBox* Combo3 = nullptr;
    QComboBox* Combo2 = nullptr;
    QLabel* lblHysteresis = nullptr;
    QGroupBox* Frame3 = nullptr;
    NumberBox* Text1 = nullptr;
    QWidget* UpDown1 = nullptr;
    std::array<QToolButton*, 2> UpDown1Buttons{}; // up, down
    QLabel* lblDisplayValue = nullptr;
    QComboBox* cboDecimalPos = nullptr;
    QGroupBox*& analog_running = currentStatus;
    QLabel* Label4 = nullptr;
    std::array<QLabel*, 2> Label3{};
    QGroupBox*& Frame4 = commentFrame;
    CommentBox*& Text20 = commentBox;
    QPushButton*& Command2 = okButton;
    QPushButton*& Command1 = cancelButton;

  protected:
    void loadBlockIntoControls() override { LoadAnalogIntoForm(); }
    void storeBlock() override { save_analog_params(); }
    bool storeBeforeSwitch() override { return save_analog_params(); }
    void applyRunState(bool running) override;
    bool okAllowed() override;
    void updateRun() override;
    void beforeBlockSwitch() override { promptDue_ = DataChanged == 1; }
    void afterBlockSwitch() override;

  private:
    void buildComparator();
    void buildReference();
    void buildStatus();

    void LoadAnalogIntoForm();
    bool CheckExtensionChannel(int which);
    void ShowDisplayValue(bool blankWhenNoNumber);
    void ShowLiveValues();
    void ShowOutputState();

    AnalogEntry chosenEntry() const;
    bool running() const;
    void enableReferenceEntry();
    void Combo1_Click();
    void Combo3_Click();
    void Combo2_Click();
    void cboDecimalPos_Click();
    void Text1_Change();
    void Text1_Validate();
    void stepReference(int step);
    bool sameInputKeepsUpdateOff();

    // The block switch's prompt was due: whatever the answer, the program counts as modified.
    bool promptDue_ = false;
    // An error in the live values is shown once for this opening of the dialog.
    bool liveValuesErrorShown_ = false;
};

} // namespace blocks
