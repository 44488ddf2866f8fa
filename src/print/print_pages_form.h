#pragma once
// "Print Pages": which of the program's ten-line pages the detail printout prints. Boxes of pages that
// exist are enabled and checked each time the dialog comes up; Ok and Cancel only hide it, and the caller
// reads PrintCancelled and the boxes afterwards.
#include <QDialog>

#include <array>
#include <cstdint>

class QCheckBox;
class QGroupBox;
class QPushButton;

class print_pages_form : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kPageBoxes = 25;

    explicit print_pages_form(QWidget* parent = nullptr);

    void Form_Load();
    // Runs every time the dialog is shown: the boxes of existing pages enabled and checked.
    void Form_Activate();
    void Command1_Click(); // Select All
    void Command4_Click(); // De-Select All
    void Command3_Click(); // Ok
    void Command2_Click(); // Cancel
    void Check1_Click(int index);

    QGroupBox* Frame1 = nullptr;
    std::array<QCheckBox*, kPageBoxes> Check1{};
    QPushButton* Command1 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command2 = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    void UpdateSelectButtons();
    void setExistingPages(bool checked);
};
