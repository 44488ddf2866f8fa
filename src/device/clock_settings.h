#pragma once
// The device clock window: reads the connected controller's real-time clock, sets it from the values shown
// or from the PC's clock. A controller with clock registers takes the six values in one write; an older one
// takes its date and its time in two writes, and its clock counts as set only when both went.
#include <QDate>
#include <QDialog>
#include <QTime>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QLocale;
class QTimeEdit;

namespace device {

struct ClockMoment {
    QDate date;
    QTime time;
};
// The moment of a clock-register reply (day, month, year, hour, minute, second from byte `position` on),
// only when all six values form a valid moment of 2000 to 2099.
std::optional<ClockMoment> clockMomentOfReply(const std::vector<uint8_t>& reply, int position);
// The six clock registers in the order the controller keeps them.
std::vector<uint16_t> clockRegisterValues(const QDate& date, const QTime& time);
// An older controller's date text ('/' between the parts, in the order of the PC's short-date pattern) and
// time text (laid out by `locale` in `timePattern`, in any script's digits, with the locale's AM or PM text
// when the pattern has one); nothing when the text is no valid date or time of 2000 to 2099.
std::optional<QDate> dateOfDeviceText(const QString& text, const QString& shortDatePattern);
std::optional<QTime> timeOfDeviceText(const QString& text, const QLocale& locale, const QString& timePattern);

// The messages of a daylight-saving reply (the 13 register low bytes from byte 4 on) that the window cannot
// show, in the order shown: a rule half's date and time are both checked, so one half can give two, and the
// end half only when the begin half passed. 4307 stands alone for a reply that is short or holds a value
// without an entry; nothing when every value has its entry.
std::vector<int16_t> dstReplyMessages(const std::vector<uint8_t>& reply);
// The first of those, or 0.
int16_t invalidDstValue(const std::vector<uint8_t>& reply);

} // namespace device

class frmClockSettings : public QDialog {
    Q_OBJECT
  public:
    explicit frmClockSettings(QWidget* parent = nullptr);
    ~frmClockSettings() override;

    QGroupBox* frameClock;
    QLabel* Label2;
    QTimeEdit* dtpTime;
    QLabel* Label1;
    QDateEdit* dtpDate;
    QPushButton* cmdSetClock;
    QPushButton* cmdReadClock;
    QPushButton* cmdSetSystemClock;
    QPushButton* cmdSysClock;
    QPushButton* Command1;
    QPushButton* StopButton;
    QPushButton* cmdClose;

    // The daylight-saving rule: begin and end as week, weekday and month positions with a time, and the
    // offset.
    QCheckBox* CheckDST;
    QGroupBox* frmDst;
    // The column headings (0 to 5) and the time captions (6 and 7), and the offset's captions.
    std::array<QLabel*, 8> Label18{};
    QLabel* Label8;
    QLabel* Label10;
    QLabel* Label11;
    QComboBox* ComDSTDay[6];
    QTimeEdit* DSTSelectByDay_Time[2];
    QComboBox* cmbDSTOffHr;
    QComboBox* cmbDSTOffMin;
    QPushButton* CmdSetDst;
    QPushButton* CmdReadDst;

    void DstControl_EnableDisable(bool blnEnableFlag);
    int DST_ConfirmMsg();
    bool DST_DeviceStopQuery();
    bool DST_SendSaveQuery();
    bool SetDSTSettings(const std::vector<uint8_t>& RxBuff);
    void CmdReadDst_Click();
    void CmdSetDst_Click();

    void EnableControls(bool blnEnableCtrlFlag);
    void SetClockSettings(const std::vector<uint8_t>& RxBuff, int btmDataPosition);

    void cmdReadClock_Click();
    void cmdSetClock_Click();
    void cmdSysClock_Click();
    void cmdSetSystemClock_Click();
    void StopButton_Click();
    void Command1_Click();
    void done(int result) override;

  private:
    bool controllerReady();
    bool firmwareCheckPassed();
    bool passwordGatePassed();
    bool ReadClockFromDevice();
    bool WriteClockToDevice();
    bool readOlderClock();
    void closePortAndEnable();
    void buildDstControls();
    void FillDstLists();
    void RestoreDstState();
    void SaveDstState();
    bool CheckDstDatesDiffer() const;
    std::vector<uint16_t> dstRuleOfControls() const;
    void showCommunicationMessage();

    bool clockReplyShown_ = false;
};

namespace device {
// Transfer > Device Clock: the window shown modally and unloaded again.
void ShowClockSettings(QWidget* owner);
} // namespace device
