#pragma once
// The communication settings dialog: how the PC reaches the controller (serial port, USB bridge or a TCP
// connection), the controller's Modbus ID and serial parameters, and for the controllers without a display
// the reading and writing of the parameters the controller keeps itself. What it stores is the link state
// the whole program shares; Config.ini is rewritten on OK and on every Connect or Disconnect.
#include "comm/link_events.h"

#include <QDialog>

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class ser_setting_form : public QDialog {
    Q_OBJECT

  public:
    // Creating the dialog loads it (and lists the serial ports); each opening uses a fresh instance.
    explicit ser_setting_form(QWidget* parent = nullptr);
    ~ser_setting_form() override;

    QGroupBox* Frame1;
    QLabel* Label2;
    QRadioButton* optUSB;
    QRadioButton* optUART;
    QComboBox* cmbCommPort;
    QRadioButton* optEthernet;
    QGroupBox* frameEthernet;
    QLabel* lblIpAddress;
    QLineEdit* txtIPAddress;
    QLineEdit* txtIPAddress1;
    QLineEdit* txtIPAddress2;
    QLineEdit* txtIPAddress3;
    QLabel* lblPortNo;
    QLineEdit* txtPortNumber;
    QPushButton* cmdConnect;
    QLabel* Label5;
    QLabel* Label1;
    QLineEdit* txtModbusID;
    QLabel* LblBaud;
    QComboBox* CmbBaud;
    QLabel* LblPArity;
    QComboBox* cmbParity;
    QLabel* LblStop;
    QComboBox* cmbStop;
    QPushButton* btnReadPara;
    QPushButton* btnWritePara;
    QPushButton* Command1;
    QPushButton* CancelButton;

    void EnableCtrls(bool blnEnableCtrlFlag);
    void EnableDisableCtrls(bool blnEnableFlag);
    void EnableDisableCommParameters(bool blnEnableFlag);
    void DisplayIPAddress();
    bool ValidateIPAndPort();

    void Form_Load();
    void Form_Activate();
    void optUART_Click();
    void optUSB_Click();
    void optEthernet_Click();
    void cmdConnect_Click();
    void btnReadPara_Click();
    void btnWritePara_Click();
    void Command1_Click();
    void CancelButton_Click();

    // Escape and every other close request; refused while Read or Write Parameters runs.
    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    class BusyState;

    void buildLinkChoice();
    void buildEthernetFrame();
    void buildParameters();
    void buildButtons();
    void connectSettingsDialogLinks();
    void fillLists();
    void listSerialPorts();
    int16_t shownSerialPort() const;
    void arrangeForModel();
    void selectStoredSerialPort();
    void chooseOption(QRadioButton* option);
    bool takeLinkFromOptions(bool forWrite);
    bool passwordOfSlaveOneGiven();
    void showReadParameters();
    void adoptChosenParameters(uint8_t id);
    void disableAddressBoxes();
    void paintAddressControls(bool active);
    void showConnecting(bool connecting);
    void resetAfterSocketError();
    bool filterAddressKey(int box, QKeyEvent& key);
    void advanceAddressBox(int box);
    void focusAddressBox(int box);
    bool isBusy() const;

    // The four address boxes and the port box, in the order the focus moves through them.
    std::array<QLineEdit*, 5> addressBoxes() const;

    bool IpAutoAdvance = false;
    bool activated_ = false;
    comm::SettingsDialogLinks previousLinks_;
};
