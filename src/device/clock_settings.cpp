// The device clock window. Every operation is one click: the link check, the detection, the firmware
// check, the password of a protected controller of models 0 to 7, then the clock requests; the window is
// busy meanwhile and only Stop can be pressed. A read shows the controller's date and time only when they
// form a valid moment; otherwise the pickers keep what they showed and the read has failed.
#include "device/clock_settings.h"

#include "comm/comm_settings.h"
#include "comm/config_transfer.h"
#include "comm/device_detection.h"
#include "comm/device_identification.h"
#include "comm/device_requests.h"
#include "comm/link.h"
#include "comm/link_check.h"
#include "comm/link_state.h"
#include "comm/secret_memory.h"
#include "comm_setup/ser_setting_form.h"
#include "device/device_settings.h"
#include "device/password_check.h"
#include "model/app_identity.h"
#include "model/device_date.h"
#include "model/form_translation.h"
#include "model/lang_string.h"
#include "platform/caption_fit.h"
#include "platform/form_scaling.h"
#include "platform/forms.h"
#include "platform/host.h"
#include "platform/pictures.h"
#include "platform/screen.h"
#include "platform/screen_pointer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimeEdit>

#include <algorithm>

namespace device {

namespace {

constexpr int kHelpContext = 280;
constexpr int kFirmwareHelpContext = 15;
constexpr int16_t kStringInvalidClock = 4244;
constexpr int16_t kStringInvalidPassword = 4256;
constexpr int16_t kStringWritten = 4298;
constexpr int16_t kStringNotWritten = 4299;
constexpr int16_t kStringRead = 4306;
constexpr int16_t kStringNotRead = 4307;
// These two numbers are used only with controllers of revision 0, which take and give the date and
// the time in separate requests.
constexpr uint8_t kAreaDate = 5;
constexpr uint8_t kAreaTime = 6;

// The same years bound the dtpDate picker, so a date accepted here is one that picker can show
// unchanged.
bool inClockRange(const QDate& date) {
    return date.isValid() && date.year() >= 2000 && date.year() <= 2099;
}

void showMessage(int16_t id, int style) {
    platform::MsgBox(model::GetLangString(id), style, model::AppTitle);
}

} // namespace

// The position is that of the day's low byte. The registers follow two bytes apart, high byte
// first, and only the year uses its high byte; the other values are taken from their low bytes at
// offsets 0, 2, 6, 8 and 10.
std::optional<ClockMoment> clockMomentOfReply(const std::vector<uint8_t>& reply, int position) {
    const std::size_t p = std::size_t(position);
    // The sign is tested first: a negative position becomes a huge unsigned p, and adding 11 can
    // wrap it to a small number, as -1 gives 10. The last byte read is p + 10, so p + 11 bytes are
    // needed.
    if (position < 0 || reply.size() < p + 11)
        return std::nullopt;
    // The year joins two bytes: 7 and 232 give 7 * 256 + 232 = 2024.
    const QDate date(int(reply[p + 3]) << 8 | reply[p + 4], reply[p + 2], reply[p]);
    const QTime time(reply[p + 6], reply[p + 8], reply[p + 10]);
    // Qt makes an invalid date or time of values that fit no calendar or clock, such as month 13
    // or hour 24, so this one test covers all six values.
    if (!inClockRange(date) || !time.isValid())
        return std::nullopt;
    return ClockMoment{date, time};
}

// The order is day, month, year, hour, minute, second, the same in which clockMomentOfReply takes
// a reply apart. A change to one needs the same change to the other.
std::vector<uint16_t> clockRegisterValues(const QDate& date, const QTime& time) {
    return {uint16_t(date.day()),  uint16_t(date.month()),  uint16_t(date.year()),
            uint16_t(time.hour()), uint16_t(time.minute()), uint16_t(time.second())};
}

// The order of the parts comes from the pattern, not from the text: "3/7/2024" is 7 March when the
// month stands first and 3 July when the day does.
std::optional<QDate> dateOfDeviceText(const QString& text, const QString& shortDatePattern) {
    const QStringList parts = text.split(u'/');
    // Exactly three parts are accepted. An empty part, as in "3//2024", passes this count but
    // fails the conversion to a number below.
    if (parts.size() != 3)
        return std::nullopt;
    int n[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        n[i] = parts[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    QDate date;
    switch (model::DateOrderOfPattern(shortDatePattern)) {
    case model::DateOrder::MonthDayYear:
        date = QDate(n[2], n[0], n[1]);
        break;
    case model::DateOrder::YearMonthDay:
        date = QDate(n[0], n[1], n[2]);
        break;
    case model::DateOrder::DayMonthYear:
    // A pattern whose order cannot be told is read with the day first.
    case model::DateOrder::Unknown:
        date = QDate(n[2], n[1], n[0]);
        break;
    }
    // This refuses impossible days such as 31/2/2024 and also years written with two digits, since
    // 24 is taken as the year 24 and not as 2024.
    if (!inClockRange(date))
        return std::nullopt;
    return date;
}

namespace {

// The numbers of a text, read in whatever script's digits the locale writes them.
QList<int> numbersOf(const QString& text) {
    // A value of -1 means that no number is open, which keeps a real 0 apart from a gap between
    // numbers.
    QList<int> numbers;
    int current = -1;
    // Whole code points are walked, because some scripts have digits that take two UTF-16 units.
    for (char32_t c : text.toUcs4()) {
        const int digit = QChar::digitValue(c);
        if (digit >= 0) {
            // The cap keeps a long run of digits from overflowing the int, and 1000 is still too
            // large for an hour, a minute or a second. "99999" grows 9, 99, 999 and then stays at
            // 1000.
            current = std::min((current < 0 ? 0 : current) * 10 + digit, 1000);
        } else if (current >= 0) {
            numbers.append(current);
            current = -1;
        }
    }
    // A text that ends in a digit has no separator to close its last number, so it is added here.
    if (current >= 0)
        numbers.append(current);
    return numbers;
}

// Quoted parts of a pattern are literal text, so they are removed before the search; an "a" within
// quotes does not make the clock a 12-hour one.
bool showsDayHalf(const QString& timePattern) {
    static const QRegularExpression quoted(QStringLiteral("'[^']*'"));
    return QString(timePattern).remove(quoted).contains(QRegularExpression(QStringLiteral("[aA]")));
}

// Whether a 12-hour text is of the afternoon; nothing when it names neither half. Where one half's text
// holds the other's, the longer one that the text holds is the half.
std::optional<bool> isAfternoon(const QString& text, const QLocale& locale) {
    const QString am = locale.amText(), pm = locale.pmText();
    const bool hasAm = !am.isEmpty() && text.contains(am, Qt::CaseInsensitive);
    const bool hasPm = !pm.isEmpty() && text.contains(pm, Qt::CaseInsensitive);
    if (hasAm && hasPm)
        return pm.size() > am.size();
    if (hasAm || hasPm)
        return hasPm;
    return std::nullopt;
}

} // namespace

// The numbers are taken in the order hour, minute, second, whatever separators stand between them.
// The AM or PM text is looked at only when the pattern calls for one.
std::optional<QTime> timeOfDeviceText(const QString& text, const QLocale& locale,
                                      const QString& timePattern) {
    const QList<int> n = numbersOf(text);
    if (n.size() != 3)
        return std::nullopt;
    int hour = n[0];
    if (showsDayHalf(timePattern)) {
        const std::optional<bool> afternoon = isAfternoon(text, locale);
        // A 12-hour clock has no hour 0 or 13, so such a text is refused rather than converted.
        if (!afternoon || hour < 1 || hour > 12)
            return std::nullopt;
        // The remainder turns 12 into 0 before the afternoon's 12 is added: 12 AM gives 0, 12 PM
        // gives 12 and 3 PM gives 15.
        hour = hour % 12 + (*afternoon ? 12 : 0);
    }
    const QTime time(hour, n[1], n[2]);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

void ShowClockSettings(QWidget* owner) {
    // The window lives on the stack, so its destructor runs as soon as the modal call returns and
    // takes its handlers out of the comm code.
    frmClockSettings window(owner);
    platform::showModal(window);
}

} // namespace device

using namespace device;

namespace {

// The tag number serves as the first caption; the constructor calls TranslateForm once the
// controls exist.
QPushButton* button(QWidget* parent, const char* name, const char* tagId, double left, double top,
                    double width, double height = 495) {
    auto* b = new QPushButton(QString::fromLatin1(tagId), parent);
    b->setObjectName(QString::fromLatin1(name));
    platform::setTag(*b, QString::fromLatin1(tagId));
    platform::setGeometryTwips(*b, left, top, width, height);
    // Without this Qt would make whichever button has the focus the dialog's default, and Enter
    // would press it instead of Close.
    b->setAutoDefault(false);
    return b;
}

QLabel* label(QWidget* parent, const char* name, const char* tagId, double left, double top) {
    auto* l = new QLabel(QString::fromLatin1(tagId), parent);
    l->setObjectName(QString::fromLatin1(name));
    platform::setTag(*l, QString::fromLatin1(tagId));
    platform::setGeometryTwips(*l, left, top, 1800, 255);
    return l;
}

// Qt's pickers move on by themselves once a part is full, and then take a typed separator as a move to the
// part after it; a date typed in the locale's layout ("3/7/24", "23.11.31") would land in the wrong parts.
// So the separators typed after a move, before the next digit, are dropped.
class TypedSeparators : public QObject {
  public:
    // The picker is the parent, so the filter is deleted together with it.
    explicit TypedSeparators(QDateTimeEdit* picker) : QObject(picker) { picker->installEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The part noted during an earlier visit says nothing about the first key of a new one, so
        // it is forgotten.
        if (event->type() == QEvent::FocusIn)
            sectionAtLastKey_ = -1;
        if (event->type() != QEvent::KeyPress)
            return false;
        // The filter sees a key before the picker does, so this is the part in which the previous
        // key left the picker. If it differs from the part noted at that key, the previous key
        // caused the move. With the month first, "3" fills the month and moves on to the day, so
        // the "/" after it arrives in another part and is dropped.
        const int section = static_cast<QDateTimeEdit*>(watched)->currentSectionIndex();
        if (sectionAtLastKey_ >= 0 && section != sectionAtLastKey_)
            movedOn_ = true;
        sectionAtLastKey_ = section;
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Arrow keys carry no text and Backspace no printable character, so neither counts as a
        // separator.
        const bool separator = !text.isEmpty() && text[0].isPrint() && !text[0].isLetterOrNumber();
        // Returning true swallows the key. When the picker has not moved, as after a "1" that
        // could still become 12, the separator goes through and makes the move itself.
        if (separator)
            return movedOn_;
        // A digit or other key ends the dropping, so the next separator is judged afresh.
        movedOn_ = false;
        return false;
    }

  private:
    int sectionAtLastKey_ = -1;
    bool movedOn_ = false;
};

constexpr double kWidth = 5490;
constexpr double kHeight = 8265;
constexpr double kClockButtonWidth = 2175;

} // namespace

// The order matters: the controls are built before they are translated, the lists are filled
// before the stored state is put into them, and the scaling comes before the captions are fitted
// and the size is fixed.
frmClockSettings::frmClockSettings(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("frmClockSettings"));
    platform::setTag(*this, QStringLiteral("4074"));
    frameClock = new QGroupBox(QStringLiteral("4073"), this);
    frameClock->setObjectName(QStringLiteral("frameClock"));
    platform::setTag(*frameClock, QStringLiteral("4073"));
    platform::setGeometryTwips(*frameClock, 119, 0, 5295, 7335);
    Label2 = label(frameClock, "Label2", "4051", 360, 270);
    dtpTime = new QTimeEdit(frameClock);
    dtpTime->setObjectName(QStringLiteral("dtpTime"));
    dtpTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    platform::setGeometryTwips(*dtpTime, 240, 600, 1935, 350);
    Label1 = label(frameClock, "Label1", "4050", 360, 1050);
    dtpDate = new QDateEdit(frameClock);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    // The limits match inClockRange, so the picker cannot offer a date that a later read would
    // refuse.
    dtpDate->setDateRange(QDate(2000, 1, 1), QDate(2099, 12, 31));
    dtpDate->setCalendarPopup(true);
    platform::setGeometryTwips(*dtpDate, 240, 1410, 1935, 350);
    // The clock buttons reach into the free space on their right (up to the other column and to the
    // daylight-saving frame's edge), and Comm Port Settings into the free space on both sides of it, short
    // of Stop's place, for the longer translations.
    cmdSetClock = button(frameClock, "cmdSetClock", "4017", 2640, 480, kClockButtonWidth);
    cmdReadClock = button(frameClock, "cmdReadClock", "4018", 2640, 1200, kClockButtonWidth);
    cmdSetSystemClock = button(frameClock, "cmdSetSystemClock", "4192", 240, 1860, kClockButtonWidth);
    cmdSysClock = button(frameClock, "cmdSysClock", "4019", 2640, 1860, kClockButtonWidth);
    Command1 = button(this, "Command1", "118", 119, 7440, 2312);
    StopButton = button(this, "StopButton", "4030", 2491, 7440, 1212);
    cmdClose = button(this, "cmdClose", "4086", 3960, 7440, 1212);
    buildDstControls();
    cmdClose->setDefault(true);

    connect(cmdReadClock, &QPushButton::clicked, this, &frmClockSettings::cmdReadClock_Click);
    connect(cmdSetClock, &QPushButton::clicked, this, &frmClockSettings::cmdSetClock_Click);
    connect(cmdSysClock, &QPushButton::clicked, this, &frmClockSettings::cmdSysClock_Click);
    connect(cmdSetSystemClock, &QPushButton::clicked, this, &frmClockSettings::cmdSetSystemClock_Click);
    connect(StopButton, &QPushButton::clicked, this, &frmClockSettings::StopButton_Click);
    connect(Command1, &QPushButton::clicked, this, &frmClockSettings::Command1_Click);
    connect(cmdClose, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

    // SetClockSettings returns nothing to the comm code; it leaves its result in clockReplyShown_,
    // where ReadClockFromDevice looks for it. The handler holds a pointer to this window, so the
    // destructor has to remove it.
    comm::clockWindowLinks().SetClockSettings = [this](const comm::Bytes& reply, int position) {
        SetClockSettings(reply, position);
    };
    setWindowIcon(platform::pictureIcon(QStringLiteral("QUORVEL")));
    model::TranslateForm(*this);
    setProperty("HelpContextID", kHelpContext);
    const platform::ScreenInfo screen = platform::screen();
    platform::setGeometryTwips(*this, (platform::pixelsToTwips(screen.width) - kWidth) / 2,
                               (platform::pixelsToTwips(screen.height) - kHeight) / 2, kWidth, kHeight);
    FillDstLists();
    RestoreDstState();
    // This runs after RestoreDstState, so on the first opening these entries replace the restored
    // ones. Lists 0 to 2 get their first entry and lists 3 to 5 their second.
    if (!deviceSettings().ClockWindowOpened) {
        deviceSettings().ClockWindowOpened = true;
        for (int i = 0; i < 6; ++i)
            ComDSTDay[i]->setCurrentIndex(i < 3 ? 0 : 1);
    }
    DstControl_EnableDisable(CheckDST->isChecked());
    cmdSysClock_Click();
    platform::ScaleFormForResolution(*this);
    platform::ScaleFormForDpi(*this);
    platform::fitWindowCaptions(*this);
    setFixedSize(size());
    // The search reaches into the frames as well, and it has to follow the building of the
    // controls to find their pickers.
    for (QDateTimeEdit* picker : findChildren<QDateTimeEdit*>())
        new TypedSeparators(picker);
    EnableControls(true);
}

// The handler set by the constructor points at this window; left in place, it could be called
// after the window is gone.
frmClockSettings::~frmClockSettings() {
    comm::clockWindowLinks() = comm::ClockWindowLinks{};
    comm::compatibilityLinks() = comm::CompatibilityLinks{};
}

// Qt sends Escape through here as well as the Close button. Close is disabled during an operation,
// so testing it keeps the window open until the operation has ended.
void frmClockSettings::done(int result) {
    if (!cmdClose->isEnabled())
        return;
    SaveDstState();
    // The flag stays set after the window has closed; the read and set handlers clear it before
    // their clock requests.
    comm::linkState().CommAbortFlag = true;
    QDialog::done(result);
}

void frmClockSettings::EnableControls(bool blnEnableCtrlFlag) {
    StopButton->setVisible(!blnEnableCtrlFlag);
    for (QWidget* w : std::initializer_list<QWidget*>{dtpDate, dtpTime, cmdClose, cmdSetClock, cmdReadClock,
                                                      cmdSysClock, cmdSetSystemClock, Command1, CheckDST})
        w->setEnabled(blnEnableCtrlFlag);
    // With daylight saving unchecked its controls are already disabled and must stay so, even when
    // the rest of the window is enabled again.
    if (CheckDST->isChecked())
        DstControl_EnableDisable(blnEnableCtrlFlag);
    CmdSetDst->setEnabled(blnEnableCtrlFlag);
    CmdReadDst->setEnabled(blnEnableCtrlFlag);
    if (blnEnableCtrlFlag)
        platform::showNormalPointer();
    else
        platform::showHourglass();
}

// An invalid reply returns before either picker is touched, so the date and the time change
// together or not at all.
void frmClockSettings::SetClockSettings(const std::vector<uint8_t>& RxBuff, int btmDataPosition) {
    const std::optional<device::ClockMoment> moment = device::clockMomentOfReply(RxBuff, btmDataPosition);
    clockReplyShown_ = moment.has_value();
    if (!moment)
        return;
    dtpDate->setDate(moment->date);
    dtpTime->setTime(moment->time);
}

void frmClockSettings::closePortAndEnable() {
    if (comm::OnSerialLink())
        comm::CloseCommPort();
    EnableControls(true);
}

// Detection with Try Again handled; false when the operation must end.
bool frmClockSettings::controllerReady() {
    // The flag is cleared before the detection so that an earlier failure is not taken for this
    // one, and again after a failure so that it does not reach the next operation.
    comm::linkState().CommFailed = false;
    if (!comm::DetectDeviceForOperation())
        return false;
    if (comm::linkState().CommFailed) {
        comm::linkState().CommFailed = false;
        return false;
    }
    return true;
}

// An empty version ends the operation without a message from here, while a version that was read
// but does not begin with "06" is explained to the user.
bool frmClockSettings::firmwareCheckPassed() {
    const QString firmware = comm::ReadFirmwareVersion();
    if (firmware.isEmpty())
        return false;
    if (firmware.left(2) == QStringLiteral("06"))
        return true;
    // The controls and the normal pointer come back before the message, so it does not appear
    // under an hourglass. The caller enables them again, which changes nothing.
    EnableControls(true);
    platform::MsgBox(QStringLiteral("The current software version does not support the connected device's "
                                    "firmware version.\r\n\r\nSee help for more detail."),
                     platform::vbCritical + platform::vbMsgBoxHelpButton, model::AppTitle,
                     kFirmwareHelpContext);
    return false;
}

// Controllers of models 0 to 7 whose block marks a password ask for it; the block and the typed digits
// are forgotten before this returns.
bool frmClockSettings::passwordGatePassed() {
    const int16_t deviceType = comm::ReadDeviceType();
    if (deviceType == comm::kUnknownDeviceType)
        return false;
    comm::ConfigShort cfg8;
    comm::ConfigLong cfg11;
    if (!comm::TransferDeviceConfiguration(cfg8, true, cfg11))
        return false;
    const bool asks = deviceType < 8 && (cfg8.Password1Flags & comm::kPasswordEnabledBit) != 0;
    bool passed = true;
    if (asks) {
        std::optional<int16_t> entered = device::AskDevicePassword();
        // No entry counts as not passed, but only a wrong entry gets the message; a prompt that
        // was closed ends the operation quietly.
        passed = entered && *entered == cfg8.Password1;
        if (entered && !passed)
            showMessage(kStringInvalidPassword, platform::vbExclamation);
        if (entered)
            comm::forgetSecret(*entered);
    }
    // The records are wiped only now, because the comparison above still needs the stored
    // password.
    comm::forgetSecret(cfg8);
    comm::forgetSecret(cfg11);
    return passed;
}

// Unlike setting the clock, a read passes no password gate. Each way out after the window has gone
// busy enables the controls again.
void frmClockSettings::cmdReadClock_Click() {
    if (comm::OnSerialLink() && !comm::CheckCommPort()) {
        EnableControls(true);
        return;
    }
    EnableControls(false);
    if (!controllerReady() || !firmwareCheckPassed()) {
        EnableControls(true);
        return;
    }
    if (comm::OnSerialLink() && (!comm::CheckCommPort() || !comm::OpenCommPort())) {
        closePortAndEnable();
        return;
    }
    // Stop and the closing of the window leave this flag set, so it has to be cleared before the
    // clock is requested.
    comm::linkState().CommAbortFlag = false;
    const bool read = ReadClockFromDevice();
    showMessage(read ? kStringRead : kStringNotRead, platform::vbInformation);
    closePortAndEnable();
}

// Revision 0 means a controller read as two texts. For the others the reply arrives through
// SetClockSettings while the register request runs.
bool frmClockSettings::ReadClockFromDevice() {
    const uint8_t revision = comm::ReadDeviceRevision();
    if (revision == 0)
        return readOlderClock();
    // Cleared first, or a valid reply from an earlier read would make this one look successful.
    clockReplyShown_ = false;
    if (!comm::ReadClockRegisters())
        return false;
    // The request went through here, so the message is about values that form no valid moment, not
    // about the link.
    if (!clockReplyShown_)
        showMessage(kStringInvalidClock, platform::vbExclamation);
    return clockReplyShown_;
}

// The date area, then the time area. Both are shown only when both were read and form a valid moment:
// an unread time (the link or the conversion has already said why) is a failed read, not a date alone.
bool frmClockSettings::readOlderClock() {
    const QString dateText = comm::ReadDeviceClock(kAreaDate);
    if (dateText.isEmpty())
        return false;
    const std::optional<QDate> date = device::dateOfDeviceText(dateText, platform::shortDatePattern());
    if (!date) {
        showMessage(kStringInvalidClock, platform::vbExclamation);
        return false;
    }
    // The time is asked for only after the date has proved valid, and the pickers wait until both
    // are known.
    const QString timeText = comm::ReadDeviceClock(kAreaTime);
    if (timeText.isEmpty())
        return false;
    const std::optional<QTime> time = device::timeOfDeviceText(timeText, QLocale(), comm::ClockTimePattern());
    if (!time) {
        showMessage(kStringInvalidClock, platform::vbExclamation);
        return false;
    }
    dtpDate->setDate(*date);
    dtpTime->setTime(*time);
    return true;
}

void frmClockSettings::cmdSetClock_Click() {
    EnableControls(false);
    if (comm::OnSerialLink() && !comm::CheckCommPort()) {
        EnableControls(true);
        return;
    }
    if (!controllerReady() || !firmwareCheckPassed()) {
        EnableControls(true);
        return;
    }
    // The password is settled before the port is opened for the clock requests, so a refusal
    // writes nothing.
    if (!passwordGatePassed()) {
        closePortAndEnable();
        return;
    }
    if (!comm::CheckCommPort()) {
        EnableControls(true);
        return;
    }
    comm::linkState().CommAbortFlag = false;
    if (comm::OnSerialLink() && !comm::OpenCommPort()) {
        closePortAndEnable();
        return;
    }
    const bool written = WriteClockToDevice();
    showMessage(written ? kStringWritten : kStringNotWritten, platform::vbInformation);
    closePortAndEnable();
}

bool frmClockSettings::WriteClockToDevice() {
    // Both values are taken before the first request, so the two writes to an older controller
    // come from one reading of the pickers.
    const QDate date = dtpDate->date();
    const QTime time = dtpTime->time();
    const uint8_t revision = comm::ReadDeviceRevision();
    if (revision >= 1)
        return comm::WriteClockRegisters(6, 12, device::clockRegisterValues(date, time));
    const bool dateWritten = comm::WriteDeviceClock(QDateTime(date, QTime(0, 0)), kAreaDate);
    platform::pauseWithoutEvents(20);
    // The time is sent even when the date was refused; the result is still a failure, since both
    // must succeed.
    const bool timeWritten = comm::WriteDeviceClock(QDateTime(date, time), kAreaTime);
    return dateWritten && timeWritten;
}

void frmClockSettings::cmdSysClock_Click() {
    // One reading serves both pickers. Two readings around midnight could pair the old day with
    // the new day's time.
    const QDateTime now = QDateTime::currentDateTime();
    dtpDate->setDate(now.date());
    dtpTime->setTime(now.time());
}

void frmClockSettings::cmdSetSystemClock_Click() {
    // The pickers are filled first because WriteClockToDevice sends what they show.
    cmdSysClock_Click();
    cmdSetClock_Click();
}

// The controls are enabled here at once; the handler of the interrupted operation enables them
// again when it reaches its own end.
void frmClockSettings::StopButton_Click() {
    comm::LinkState& st = comm::linkState();
    st.FastProbe = false;
    st.ProbeMode = false;
    st.ScanCounter = 254;
    st.CommAbortFlag = true;
    EnableControls(true);
    if (comm::OnSerialLink())
        comm::CloseCommPort();
}

void frmClockSettings::Command1_Click() {
    ser_setting_form dialog(this);
    platform::showModal(dialog);
}
