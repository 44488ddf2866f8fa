#pragma once
// The model selection dialog: a table of the four controller models and the three expansion module
// boxes. OK writes the choice into the program model and refreshes everything that depends on the model;
// it is the dialog's default and its cancel button too, so both Enter and Esc confirm the choice.
#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QKeyEvent;
class QPushButton;
class QShowEvent;
class QTableWidget;

class config_form : public QDialog {
    Q_OBJECT

  public:
    // Creating the dialog loads it; it is meant to be shown once and then destroyed.
    explicit config_form(QWidget* parent = nullptr);

    QGroupBox* Frame1;
    QTableWidget* gd1;
    QGroupBox* Frame2;
    std::array<QCheckBox*, 3> Check1{};
    QPushButton* Command1;
    QPushButton* Command2;

    void Form_Load();
    void Form_Activate();
    void Command1_Click();
    void Command2_Click();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void buildGrid();
    void widenGrid();
    void fillGrid();
    void applyChoice();
};
