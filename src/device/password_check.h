#pragma once
// The two small windows opened before a controller's passwords are touched: the prompt for the four
// digits of a protected controller, and the choice of the password level an operation concerns. Neither
// talks to the controller; the window that opens them compares and decides.
#include <QDialog>

#include <cstdint>
#include <optional>

class QCloseEvent;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmPasswordCheck : public QDialog {
    Q_OBJECT
  public:
    explicit frmPasswordCheck(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* Text1;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    // -1 until OK accepted four digits, then their value (0 to 9999).
    int16_t EnteredPassword = -1;
    int16_t OK_FLAG = 0;
    int16_t CANCLE_FLAG = 0;

    void Form_Load();
    void Form_Activate();
    void OKButton_Click();
    void CancelButton_Click();
    void Form_Unload();

    // Unloading, by any cause, records whether four digits were confirmed.
    void done(int result) override;

  protected:
    // Esc does nothing: the cancel button is not bound to it.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

class frmPasswordSelection : public QDialog {
    Q_OBJECT
  public:
    explicit frmPasswordSelection(QWidget* parent = nullptr);

    QGroupBox* framePasswordSelection;
    QLabel* Label1;
    QRadioButton* optOnlylvlOnePass;
    QRadioButton* optOnlylvlTwoPass;
    QRadioButton* optBothPass;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // Sets the question for setting (true) or removing (false) a password, shows the window modally and
    // returns when it has closed; the answer is in PasswordLevelChoice.
    void ShowMessage(bool blnSetPassword);
    void btnOK_Click();
    void btnCancel_Click();

    void reject() override;

  private:
    bool answered_ = false;
};

namespace device {

// The prompt shown modally and unloaded again: the typed number, or nothing when it was cancelled. The
// window's copy of the digits is gone when this returns.
std::optional<int16_t> AskDevicePassword();
// The level choice shown afresh: 1 level 1, 2 level 2, 3 both, 0 cancelled.
int16_t AskPasswordLevel(bool blnSetPassword);

} // namespace device
