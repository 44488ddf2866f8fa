#pragma once
// The timer dialog timer_form: one of the 16 timers with its mode (a grid of 14, each explained by a
// description and a timing diagram), one or two set points in SEC, MM:SS or HH:MM, Locked and its comment;
// beside a run it shows the timer's live interval and inputs and lets its set points change.
#include "blocks/block_dialog_frame.h"

#include <array>
#include <cstdint>

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTableWidget;
class QTextEdit;

namespace blocks {

class NumberBox;

class timer_form : public BlockDialogFrame {
    Q_OBJECT
  public:
    explicit timer_form(QWidget* parent = nullptr);

    // The public members of the dialog.
    void save_timer_params();
    void save_preset_time();
    void show_function_dia();
    void UpdateFieldsInRunTime(uint8_t unitsByte);

    // The grid row the user has chosen (1 to 14), whose mode a store writes.
    int modeRow() const;

    QComboBox*& Combo1 = blockList;
    std::array<QRadioButton*, 2>& Option1 = lockedOptions;
    std::array<QCheckBox*, 3> Check1{};
    QGroupBox* Frame4 = nullptr;
    QTableWidget* gd1 = nullptr;
    QLabel* imgTimingDiag = nullptr;
    QGroupBox* Frame6 = nullptr;
    QTextEdit* txtDescription = nullptr;
    std::array<QGroupBox*, 4> Frame2{};
    std::array<NumberBox*, 8> Text1{};
    std::array<QLabel*, 4> Label5{};
    std::array<QRadioButton*, 12> Option2{};
    QGroupBox* Frame3 = nullptr;
    CommentBox*& Text2 = commentBox;
    QGroupBox*& timer_running = currentStatus;
    std::array<QLabel*, 3> Label6{};
    QPushButton*& Command3 = okButton;
    QPushButton*& Command4 = cancelButton;

    bool LoadingBlock = false;
    bool ModeEdited = false;

  protected:
    void fillAtLoad() override;
    void loadBlockIntoControls() override;
    void storeBlock() override { save_timer_params(); }
    void applyRunState(bool running) override;
    void beforeBlockSwitch() override { LoadingBlock = true; }
    void afterBlockSwitch() override { LoadingBlock = false; }
    void afterOkStore() override;
    void updateRun() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildModeControls();
    void buildSetPointFrame(int frame, int first, int second, int colon, int firstOption, double left,
                            double top);
    void buildStatusControls();
    void fillModeGrid();

    void LoadTimerIntoForm();
    void NormalisePresetBoxes();
    void CheckUpdateAllowed();
    void ShowInputStates();

    void Option2_Click(int index);
    void gd1_Click();
    void gd1_RowColChange();
    void Text1_Change(int index);

    // The boxes and options of set point 1 or 2.
    struct SetPointControls {
        NumberBox* first;
        NumberBox* second;
        QLabel* colon;
        int firstOption;
    };
    SetPointControls setPointControls(int setPoint) const;
    SetPointControls statusControls(int interval) const;
    uint8_t chosenUnit(int setPoint) const;
    void layOutUnit(const SetPointControls& controls, uint8_t unit, double secondsWidth, double pairWidth);
    void showZero(const SetPointControls& controls, uint8_t unit);
    void showSeconds(const SetPointControls& controls, uint8_t unit, float seconds);
    void showSetPointFrames(int row);
    void resetSetPointsToSmallest();
    void selectModeRow(int row);
    void fillInputStatus(int timer);
};

} // namespace blocks
