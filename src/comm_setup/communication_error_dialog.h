#pragma once
// The dialog that the link opens when the detection's last ping has given up on a serial link: the user
// tries again, cancels, or scans the addresses 2 to 247 for the controller. However it closes, it ends
// the detection that opened it; a scan that found the controller makes that detection succeed.
#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmCommunicationErrorMsg : public QDialog {
    Q_OBJECT
  public:
    explicit frmCommunicationErrorMsg(QWidget* parent = nullptr);
    ~frmCommunicationErrorMsg() override;

    QGroupBox* frmError;
    QLabel* lblCommunicationError;
    QPushButton* btTryAgain;
    QPushButton* btCancel;
    QPushButton* btScanModbusID;
    QGroupBox* frmeModScan;
    QLabel* Label1;
    QLineEdit* txtModbusTrialID;
    QProgressBar* prgScan;
    QLabel* gifScan;
    QPushButton* btScanCancel;

    void Form_Load();
    void btTryAgain_Click();
    void btCancel_Click();
    void btScanModbusID_Click();
    void btScanCancel_Click();
    void Form_Unload();

    void done(int result) override;
    // Esc closes nothing: the dialog has no control box and every way out is one of its buttons.
    void reject() override;

  private:
    void ScanModbusId();
    void StepScanProgress();
    void closeDialog();
};

namespace comm_setup {

// Fills the link's hooks for showing and closing the dialog.
void connectCommunicationErrorDialog();

} // namespace comm_setup
