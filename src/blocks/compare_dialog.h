#pragma once
// The compare dialog compare_form: one of the 16 compare blocks, which compares a counter (F1) with
// another counter or a fixed reference count (F2) by one of six operators; beside a run it shows the two
// values compared.
#include "blocks/block_dialog_frame.h"

#include <array>

class QLabel;

namespace blocks {

class NumberBox;
struct CompareEntry;

class compare_form : public BlockDialogFrame {
    Q_OBJECT
  public:
    explicit compare_form(QWidget* parent = nullptr);

    // The public members of the dialog, in their order.
    void save_compare_params();
    void UpdateFieldsInRealTime();

    QComboBox*& Combo4 = blockList;
    QGroupBox*& Frame1 = lockedFrame;
    QRadioButton*& Option1 = lockedOptions[0];
    QRadioButton*& Option2 = lockedOptions[1];
    QCheckBox*& Check1 = usedCheck;
    QGroupBox* Frame3 = nullptr;
    std::array<QLabel*, 3> Label2{};
    QComboBox* Combo1 = nullptr;
    QComboBox* Combo3 = nullptr;
    QComboBox* Combo2 = nullptr;
    QGroupBox* Frame4 = nullptr;
    NumberBox* Text2 = nullptr;
    QGroupBox*& Frame2 = commentFrame;
    CommentBox*& Text1 = commentBox;
    QGroupBox*& Frame5 = currentStatus;
    std::array<QLabel*, 2> Label3{};
    std::array<QPushButton*, 2> Command1{};

  protected:
    void loadBlockIntoControls() override { show_compare_params(); }
    void storeBlock() override { save_compare_params(); }
    void applyRunState(bool running) override;
    bool okAllowed() override;
    void afterOkStore() override;

  private:
    void show_compare_params();
    CompareEntry chosenEntry() const;
    void list_Click();
    void Text2_Change();
};

} // namespace blocks
