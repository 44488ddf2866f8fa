#pragma once
// The counter dialog counter_form: one of the 16 up/down counters with its preset (five digits, the
// decimal point at one of five positions), retentive choice, scaling of pulses to display units, Locked
// and its comment; beside a run it shows the counter's live value and input states.
#include "blocks/block_dialog_frame.h"

#include <array>

class QLabel;
class QWidget;

namespace blocks {

class NumberBox;

class counter_form : public BlockDialogFrame {
    Q_OBJECT
  public:
    explicit counter_form(QWidget* parent = nullptr);

    // The public members of the dialog, in their order.
    void save_counter_params();
    void save_counter_preset();
    void save_counter_NumPulse();
    void save_counter_DisplyUnit();
    void UpdateFieldsInRunTime();

    QComboBox*& Combo1 = blockList;
    std::array<QRadioButton*, 2>& Option1 = lockedOptions;
    QGroupBox*& Frame2 = lockedFrame;
    std::array<QCheckBox*, 4> Check1{};
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame3 = nullptr;
    NumberBox* Text1 = nullptr;
    QWidget* Shape1 = nullptr;
    NumberBox* txtSPFlotVal = nullptr;
    QGroupBox* Frame5 = nullptr;
    NumberBox* txtDesireUnit = nullptr;
    NumberBox* txtNumOfPulse = nullptr;
    QComboBox* cboDecimalPos = nullptr;
    QCheckBox* chkRetentive = nullptr;
    QGroupBox*& Frame4 = commentFrame;
    CommentBox*& Text2 = commentBox;
    QGroupBox*& counter_running = currentStatus;
    std::array<QLabel*, 4> Label2{};
    QLabel* Label4 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton*& Command2 = okButton;
    QPushButton*& Command1 = cancelButton;

  protected:
    void loadBlockIntoControls() override { show_counter_params(); }
    void storeBlock() override { save_counter_params(); }
    void applyRunState(bool running) override;
    void updateRun() override;
    bool okAllowed() override;
    bool blockSwitchAllowed() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildPresetControls();
    void buildScalingControls();
    void buildStatusControls();

    void show_counter_params();
    void arrange_counter_preset();
    bool check_pulse_limit();

    int decimalPosition() const;
    void showPresetBoxes(const QString& wholeText, const QString& fractionText, int n);
    void enableFraction(bool enabled);
    void normalisePresetBoxes();
    void limitScalingBoxesAtMost65535();
    bool scalingIsNonZero();
    // A scaling box as leaving it leaves it, into its five digit fields from `firstField`.
    void storeScalingBox(NumberBox& box, int firstField);
    void fillInputStatus(int counter);

    void cboDecimalPos_Click();
    void presetBox_Change();
    void scalingBox_Change(NumberBox* box);

    // The counter the controls show, to which a refused switch of blocks returns.
    int shownCounter_ = 0;
    // The decimal position for which the preset boxes are split; beside a run it stays until Update.
    int arrangedPosition_ = 0;
};

} // namespace blocks
