#pragma once
// The time-switch dialog frmTimeswitchBlock: one of the 16 real-time-clock switches with its days (a
// From/To range, or a row of "On" and a row of "OFF" weekdays on the second-generation models), its on and
// off times, Locked and its comment; a weekly chart shows when it is on, and beside a run its output and
// the current time.
#include "blocks/block_dialog_frame.h"

#include <array>

class QLabel;

namespace blocks {

class NumberBox;
class TimeSwitchChart;
struct TimeSwitchEntry;

class frmTimeswitchBlock : public BlockDialogFrame {
    Q_OBJECT
  public:
    explicit frmTimeswitchBlock(QWidget* parent = nullptr);

    // The public members of the dialog, in their order.
    bool CheckIfStartAndEndDaySelected();
    void save_clock_params();
    void save_clock_settings();
    static uint8_t BinaryToDec(const QString& strbitString);
    static QString DecToBinary(uint8_t DecVal);
    void update_graph();
    void UpdateFieldsInRunTime();

    QComboBox*& Combo3 = blockList;
    QCheckBox*& Check1 = usedCheck;
    QGroupBox*& Frame2 = lockedFrame;
    std::array<QRadioButton*, 2>& Option1 = lockedOptions;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* frameNewTimeSwitch = nullptr;
    std::array<QLabel*, 7> lblDay{};
    std::array<QCheckBox*, 7> chkStartDay{};
    std::array<QCheckBox*, 7> chkSelectEndDay{};
    QGroupBox* frameOldTimeSwitch = nullptr;
    QComboBox* Combo1 = nullptr;
    QComboBox* Combo2 = nullptr;
    NumberBox* Text1 = nullptr;
    NumberBox* Text2 = nullptr;
    NumberBox* Text3 = nullptr;
    NumberBox* Text4 = nullptr;
    TimeSwitchChart* Picture1 = nullptr;
    QPushButton* Command3 = nullptr;
    QGroupBox*& clock_running = currentStatus;
    QLabel* Label6 = nullptr;
    QGroupBox*& Frame4 = commentFrame;
    CommentBox*& Text20 = commentBox;
    QPushButton*& Command2 = okButton;
    QPushButton*& Command1 = cancelButton;

  protected:
    void fillAtLoad() override;
    void loadBlockIntoControls() override { LoadClockIntoForm(); }
    void storeBlock() override { save_clock_params(); }
    void applyRunState(bool running) override;
    bool okAllowed() override { return CheckIfStartAndEndDaySelected(); }
    void updateRun() override { update_graph(); }

  private:
    void buildDayControls();
    void buildTimeControls();
    void layOutForm(bool weekdayMasks);

    void LoadClockIntoForm();
    void EnableUpdateByTimes();
    TimeSwitchEntry chosenEntry() const;
    bool weekdayMasks() const;
    void dayChoice_Click();
    void timeBox_Change(NumberBox* box, int limit);
    std::array<NumberBox*, 4> timeBoxes() const { return {Text1, Text2, Text3, Text4}; }

    QWidget* Frame1Times = nullptr;
};

} // namespace blocks
