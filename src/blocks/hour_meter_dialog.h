#pragma once
// The hour meter dialog HourMeterFrm: one of the four hour meters with its set point (the maintenance
// time at which its output comes on) in units of 36 s, 6 min or 1 h, Locked and its comment; beside a run
// it shows the live maintenance and operate times and the states of its inputs and output.
#include "blocks/block_dialog_frame.h"

#include <array>

class QLabel;

namespace blocks {

class NumberBox;

class HourMeterFrm : public BlockDialogFrame {
    Q_OBJECT
  public:
    explicit HourMeterFrm(QWidget* parent = nullptr);

    // The public members of the dialog, in their order.
    void save_hour_meter_params();
    // False, with nothing stored, when the set point text does not give five digits.
    bool save_HourMeterPreset_time();
    void UpdateFieldsInRunTime(int16_t flags);

    // The unit chosen in the set point frame, or -1.
    int chosenUnit() const;

    QComboBox*& Combo1 = blockList;
    std::array<QRadioButton*, 2>& Option1 = lockedOptions;
    std::array<QCheckBox*, 4> Check1{};
    std::array<QGroupBox*, 3> Frame2{};
    std::array<NumberBox*, 3> Text1{};
    std::array<QRadioButton*, 9> Option2{};
    QGroupBox* Frame3 = nullptr;
    CommentBox*& Text2 = commentBox;
    QGroupBox*& HourCounter_running = currentStatus;
    std::array<QLabel*, 4> Label6{};
    QPushButton*& Command3 = okButton;
    QPushButton*& Command4 = cancelButton;

  protected:
    void loadBlockIntoControls() override { showHourMeter(); }
    void storeBlock() override { save_hour_meter_params(); }
    void applyRunState(bool running) override;
    void updateRun() override;
    bool okAllowed() override;

  private:
    void buildSetPointControls();
    void buildInputStatus();
    void buildLiveControls();

    void showHourMeter();
    void fillInputStatus(int meter);
    void unitChosen(int unit);
    void setPointChanged();
    void normaliseSetPoint();
    void checkUpdateAllowed();
    void applyUnitLength(int unit);

    // Set while the dialog writes the set point box itself, so that only the user's edits count.
    bool writingSetPoint_ = false;
};

} // namespace blocks
