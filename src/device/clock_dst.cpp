// The daylight-saving half of the device clock window: the rule's controls, Read DST that shows a reply
// only when every value has its entry, and Set DST that writes the rule (or only switches it off) and, when
// the user asked for it, has the controller keep it permanently. A controller of another compatibility
// class gets nothing written, and a failed save request is reported whether the rule is on or off.
#include "comm/comm_settings.h"
#include "comm/device_gates.h"
#include "comm/device_identification.h"
#include "comm/device_requests.h"
#include "comm/link.h"
#include "comm/link_check.h"
#include "comm/link_state.h"
#include "device/clock_settings.h"
#include "device/device_settings.h"
#include "model/app_identity.h"
#include "model/lang_string.h"
#include "platform/forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

namespace device {

namespace {

constexpr int16_t kStringSameDates = 111;
constexpr int16_t kStringSaveQuestion = 196;
constexpr int16_t kStringHourInvalid = 299;
constexpr int16_t kStringMinuteInvalid = 300;
constexpr int16_t kStringWeekInvalid = 301;
constexpr int16_t kStringDayInvalid = 302;
constexpr int16_t kStringMonthInvalid = 303;
constexpr int16_t kStringNotSupported = 304;
constexpr int16_t kStringWritten = 4298;
constexpr int16_t kStringNotWritten = 4299;
constexpr int16_t kStringRead = 4306;
constexpr int16_t kStringNotRead = 4307;
// String ids run on without a gap: the five week names take 305 to 309, and the twelve month names
// start at 310 and end at 321.
constexpr int16_t kFirstWeek = 305, kFirstMonth = 310;
// The position in this array is the weekday value exchanged with the controller, so the order
// matters: value 0 shows string 4188, value 1 shows 4182.
constexpr int16_t kWeekdays[7] = {4188, 4182, 4183, 4184, 4185, 4186, 4187};
// These sizes both fill the lists and bound the values of a reply, so a value that passes the
// check has an entry to select.
constexpr int kWeeks = 5, kMonths = 12, kOffsetHours = 4, kOffsetMinutes = 60;

// Only a serial port is closed here; on any other link the call does nothing, which lets the click
// handlers use it on their way out whatever the link.
void closePort() {
    if (comm::OnSerialLink())
        comm::CloseCommPort();
}

// Returns the message id of the first value out of range, or 0 when all three fit. The values are
// zero-based list positions, so week 4 is the last valid one and week 5 gives 301. A bad week
// hides a bad weekday or month.
int16_t invalidDate(uint8_t week, uint8_t weekday, uint8_t month) {
    if (week >= kWeeks)
        return kStringWeekInvalid;
    if (weekday >= 7)
        return kStringDayInvalid;
    if (month >= kMonths)
        return kStringMonthInvalid;
    return 0;
}

// Works like invalidDate: 0 means valid, and a bad hour is reported ahead of a bad minute. 24:00
// is refused with 299.
int16_t invalidTime(uint8_t hour, uint8_t minute) {
    if (hour >= 24)
        return kStringHourInvalid;
    if (minute >= 60)
        return kStringMinuteInvalid;
    return 0;
}

} // namespace

// An empty result means the reply can be shown. Value k sits at byte 4 + 2k: 0 is the on/off
// value, 1 to 3 the first week, weekday and month, 4 and 5 its hour and minute, 6 to 10 the same
// for the second date, 11 and 12 the offset's hours and minutes.
std::vector<int16_t> dstReplyMessages(const std::vector<uint8_t>& reply) {
    // The last byte used is value 12 at index 28, so 29 bytes are the least that may be indexed
    // below.
    if (reply.size() < std::size_t(4 + 2 * 12 + 1))
        return {kStringNotRead};
    auto v = [&](int k) { return reply[std::size_t(4 + 2 * k)]; };
    // Each half can give one date and one time message, and the first half with an error ends the
    // check. Week 5 with hour 24 in the first half gives 301 and 299, and the second half is not
    // looked at.
    for (int first : {1, 6}) {
        std::vector<int16_t> half;
        if (const int16_t id = invalidDate(v(first), v(first + 1), v(first + 2)))
            half.push_back(id);
        if (const int16_t id = invalidTime(v(first + 3), v(first + 4)))
            half.push_back(id);
        if (!half.empty())
            return half;
    }
    // An on/off value of 2 is a controller's other way of saying off; above that the value means nothing.
    if (v(0) > 2 || v(11) >= kOffsetHours || v(12) >= kOffsetMinutes)
        return {kStringNotRead};
    return {};
}

// Reduces the list to its first message id; 0 stands for a reply without errors.
int16_t invalidDstValue(const std::vector<uint8_t>& reply) {
    const std::vector<int16_t> messages = dstReplyMessages(reply);
    return messages.empty() ? 0 : messages.front();
}

} // namespace device

using namespace device;

void frmClockSettings::buildDstControls() {
    CheckDST = new QCheckBox(QStringLiteral("284"), frameClock);
    CheckDST->setObjectName(QStringLiteral("CheckDST"));
    platform::setTag(*CheckDST, QStringLiteral("284"));
    platform::setGeometryTwips(*CheckDST, 240, 2450, 3375, 400);
    frmDst = new QGroupBox(QStringLiteral("285"), frameClock);
    frmDst->setObjectName(QStringLiteral("frmDst"));
    platform::setTag(*frmDst, QStringLiteral("285"));
    platform::setGeometryTwips(*frmDst, 240, 2880, 4815, 4455);
    auto caption = [this](const QString& name, const char* id, double left, double top, double width) {
        auto* label = new QLabel(QString::fromLatin1(id), frmDst);
        label->setObjectName(name);
        platform::setTag(*label, QString::fromLatin1(id));
        platform::setGeometryTwips(*label, left, top, width, 255);
        return label;
    };
    const char* captions[] = {"286", "287", "288", "289", "290", "291"};
    // The second and third headings have swapped indexes: caption 287 in the middle column becomes
    // Label18[2], and 288 on the right becomes Label18[1].
    const int captionIndexes[] = {0, 2, 1, 3, 4, 5};
    const double lefts[] = {240, 1440, 3000}, widths[] = {1065, 1455, 1695};
    // A column's heading runs up to the next heading, the last one up to the frame's edge.
    const double captionLefts[] = {240, 1680, 3120}, captionWidths[] = {1380, 1380, 1575};
    // Lists 0 to 2 form the upper row for the first date and 3 to 5 the lower row for the second;
    // i % 3 picks the column of week, weekday or month. The other methods rely on this numbering.
    for (int i = 0; i < 6; ++i) {
        const int k = captionIndexes[i];
        Label18[std::size_t(k)] = caption(platform::controlName(QStringLiteral("Label18"), k), captions[i],
                                          captionLefts[i % 3], i < 3 ? 360 : 1650, captionWidths[i % 3]);
        ComDSTDay[i] = new QComboBox(frmDst);
        ComDSTDay[i]->setObjectName(platform::controlName(QStringLiteral("ComDSTDay"), i));
        platform::setGeometryTwips(*ComDSTDay[i], lefts[i % 3], i < 3 ? 660 : 2040, widths[i % 3], 315);
    }
    for (int i = 0; i < 2; ++i) {
        Label18[std::size_t(6 + i)] = caption(platform::controlName(QStringLiteral("Label18"), 6 + i),
                                              i == 0 ? "292" : "293", 240, i == 0 ? 1080 : 2520, 1170);
        DSTSelectByDay_Time[i] = new QTimeEdit(frmDst);
        DSTSelectByDay_Time[i]->setObjectName(
            platform::controlName(QStringLiteral("DSTSelectByDay_Time"), i));
        DSTSelectByDay_Time[i]->setDisplayFormat(QStringLiteral("HH:mm"));
        platform::setGeometryTwips(*DSTSelectByDay_Time[i], 1440, i == 0 ? 1080 : 2520, 1455, 345);
    }
    // Each caption ends before the list that follows it.
    Label8 = caption(QStringLiteral("Label8"), "294", 240, 3240, 945);
    Label10 = caption(QStringLiteral("Label10"), "295", 2205, 3240, 420);
    Label11 = caption(QStringLiteral("Label11"), "296", 3600, 3240, 975);
    cmbDSTOffHr = new QComboBox(frmDst);
    cmbDSTOffHr->setObjectName(QStringLiteral("cmbDSTOffHr"));
    platform::setGeometryTwips(*cmbDSTOffHr, 1200, 3210, 945, 315);
    cmbDSTOffMin = new QComboBox(frmDst);
    cmbDSTOffMin->setObjectName(QStringLiteral("cmbDSTOffMin"));
    platform::setGeometryTwips(*cmbDSTOffMin, 2640, 3210, 915, 315);
    // Each entry's text equals its position, so SetDSTSettings can select by value while saving
    // and writing read the text.
    for (int h = 0; h < kOffsetHours; ++h)
        cmbDSTOffHr->addItem(QString::number(h));
    for (int m = 0; m < kOffsetMinutes; ++m)
        cmbDSTOffMin->addItem(QString::number(m));
    CmdSetDst = new QPushButton(QStringLiteral("297"), frmDst);
    CmdSetDst->setObjectName(QStringLiteral("CmdSetDst"));
    platform::setTag(*CmdSetDst, QStringLiteral("297"));
    platform::setGeometryTwips(*CmdSetDst, 360, 3720, 1935, 495);
    CmdReadDst = new QPushButton(QStringLiteral("298"), frmDst);
    CmdReadDst->setObjectName(QStringLiteral("CmdReadDst"));
    platform::setTag(*CmdReadDst, QStringLiteral("298"));
    platform::setGeometryTwips(*CmdReadDst, 2484, 3720, 1935, 495);
    // In a Qt dialog, Enter can press an auto-default button; without this, a key press could
    // start an exchange with the controller.
    for (QPushButton* b : {CmdSetDst, CmdReadDst})
        b->setAutoDefault(false);

    // The toggled signal also fires when code changes the box, so RestoreDstState and
    // SetDSTSettings enable or disable the rule's controls without calling the slot. It does not
    // fire when the state stays the same.
    connect(CheckDST, &QCheckBox::toggled, this, &frmClockSettings::DstControl_EnableDisable);
    connect(CmdSetDst, &QPushButton::clicked, this, &frmClockSettings::CmdSetDst_Click);
    connect(CmdReadDst, &QPushButton::clicked, this, &frmClockSettings::CmdReadDst_Click);
    // The hooks let the communication code call back into this window. Each captures this, so it
    // may be called only while the window exists.
    comm::clockWindowLinks().SetDSTSettings = [this](const comm::Bytes& reply) {
        return SetDSTSettings(reply);
    };
    comm::compatibilityLinks().DST_ConfirmMsg = [this] { return DST_ConfirmMsg(); };
    comm::compatibilityLinks().DST_DeviceStopQuery = [this] { return DST_DeviceStopQuery(); };
}

// Clears before adding, so it can run again, but each run drops the selection back to the first
// entry. It has to come before RestoreDstState, because an index cannot be selected in an empty
// list.
void frmClockSettings::FillDstLists() {
    for (int i = 0; i < 6; ++i) {
        ComDSTDay[i]->clear();
        switch (i % 3) {
        case 0:
            for (int w = 0; w < kWeeks; ++w)
                ComDSTDay[i]->addItem(model::GetLangString(int16_t(kFirstWeek + w)));
            break;
        case 1:
            for (int16_t id : kWeekdays)
                ComDSTDay[i]->addItem(model::GetLangString(id));
            break;
        default:
            for (int m = 0; m < kMonths; ++m)
                ComDSTDay[i]->addItem(model::GetLangString(int16_t(kFirstMonth + m)));
        }
    }
    cmbDSTOffHr->setCurrentIndex(0);
    cmbDSTOffMin->setCurrentIndex(0);
}

// The saved order differs from the reply's: slot 0 is the on/off state, 1 to 6 the date lists in
// control order, 7 to 10 the two times, 11 and 12 the offset. Slot 4 is thus the second week,
// while value 4 of a reply is the first hour.
void frmClockSettings::RestoreDstState() {
    const auto& saved = deviceSettings().DstSettings;
    auto number = [&](int k) { return saved[std::size_t(k)].toInt(); };
    // An empty slot means nothing was saved, and the control keeps its present state; the same
    // holds for the date lists below.
    if (!saved[0].isEmpty())
        CheckDST->setChecked(number(0) != 0);
    for (int i = 0; i < 6; ++i)
        if (!saved[std::size_t(1 + i)].isEmpty())
            ComDSTDay[i]->setCurrentIndex(number(1 + i));
    for (int i = 0; i < 2; ++i)
        DSTSelectByDay_Time[i]->setTime(QTime(number(7 + 2 * i), number(8 + 2 * i)));
    // findText gives -1 for a text not in the list, and max turns that into the first entry: a
    // saved 7 hours falls back to 0.
    cmbDSTOffHr->setCurrentIndex(std::max(0, cmbDSTOffHr->findText(QString::number(number(11)))));
    cmbDSTOffMin->setCurrentIndex(std::max(0, cmbDSTOffMin->findText(QString::number(number(12)))));
}

// Must keep the slot order RestoreDstState reads. The date lists are stored by position,
// independent of the language of their names; hours go to slots 7 and 9, minutes to 8 and 10.
void frmClockSettings::SaveDstState() {
    auto& saved = deviceSettings().DstSettings;
    saved[0] = QString::number(CheckDST->isChecked() ? 1 : 0);
    for (int i = 0; i < 6; ++i)
        saved[std::size_t(1 + i)] = QString::number(ComDSTDay[i]->currentIndex());
    for (int i = 0; i < 2; ++i) {
        saved[std::size_t(7 + 2 * i)] = QString::number(DSTSelectByDay_Time[i]->time().hour());
        saved[std::size_t(8 + 2 * i)] = QString::number(DSTSelectByDay_Time[i]->time().minute());
    }
    saved[11] = cmbDSTOffHr->currentText();
    saved[12] = cmbDSTOffMin->currentText();
}

// The check box and both buttons are left alone, so Set DST can still be pressed to switch the
// rule off.
void frmClockSettings::DstControl_EnableDisable(bool blnEnableFlag) {
    for (QComboBox* list : ComDSTDay)
        list->setEnabled(blnEnableFlag);
    for (QTimeEdit* picker : DSTSelectByDay_Time)
        picker->setEnabled(blnEnableFlag);
    cmbDSTOffHr->setEnabled(blnEnableFlag);
    cmbDSTOffMin->setEnabled(blnEnableFlag);
}

// Joins strings 196 to 198 into one question. The answer is returned and also kept in
// DstSaveAnswer, which CmdSetDst_Click reads after the compatibility check to decide whether to
// request the permanent save.
int frmClockSettings::DST_ConfirmMsg() {
    const QString question = model::GetLangString(kStringSaveQuestion) + QStringLiteral("\r\n") +
                             model::GetLangString(kStringSaveQuestion + 1) + QStringLiteral("\r\n") +
                             model::GetLangString(kStringSaveQuestion + 2);
    const int answer = platform::MsgBox(question, platform::vbYesNo + platform::vbQuestion, model::AppTitle);
    deviceSettings().DstSaveAnswer = answer == platform::vbYes;
    return answer;
}

bool frmClockSettings::DST_DeviceStopQuery() {
    return comm::StopDevice();
}

bool frmClockSettings::DST_SendSaveQuery() {
    return comm::SendSaveRequest();
}

// The whole reply is checked before a control changes, so a refused one leaves the window as it
// was. Returns whether the reply was accepted.
bool frmClockSettings::SetDSTSettings(const std::vector<uint8_t>& RxBuff) {
    const std::vector<int16_t> messages = dstReplyMessages(RxBuff);
    if (!messages.empty()) {
        for (const int16_t id : messages)
            if (id != kStringNotRead)
                platform::MsgBox(model::GetLangString(id), platform::vbExclamation, model::AppTitle);
        return false;
    }
    auto v = [&](int k) { return int(RxBuff[std::size_t(4 + 2 * k)]); };
    // Only 1 means on; 0 and 2 both clear the box.
    CheckDST->setChecked(v(0) == 1);
    // With the rule off, the dates, times and offset in the window stay as they are, and the reply
    // still counts as accepted.
    if (!CheckDST->isChecked())
        return true;
    for (int i = 0; i < 3; ++i) {
        ComDSTDay[i]->setCurrentIndex(v(1 + i));
        ComDSTDay[3 + i]->setCurrentIndex(v(6 + i));
    }
    DSTSelectByDay_Time[0]->setTime(QTime(v(4), v(5)));
    DSTSelectByDay_Time[1]->setTime(QTime(v(9), v(10)));
    cmbDSTOffHr->setCurrentIndex(v(11));
    cmbDSTOffMin->setCurrentIndex(v(12));
    return true;
}

// One differing week, weekday or month is enough. The times are not compared, so the same date at
// 02:00 and 03:00 still counts as equal.
bool frmClockSettings::CheckDstDatesDiffer() const {
    for (int i = 0; i < 3; ++i)
        if (ComDSTDay[i]->currentText() != ComDSTDay[3 + i]->currentText())
            return true;
    return false;
}

// Builds the 13 values in the order of a reply: 1 for on, five per date, then the offset. The
// lists must be filled, since an empty one has index -1, which would become 65535.
std::vector<uint16_t> frmClockSettings::dstRuleOfControls() const {
    std::vector<uint16_t> rule{1};
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < 3; ++i)
            rule.push_back(uint16_t(ComDSTDay[3 * side + i]->currentIndex()));
        rule.push_back(uint16_t(DSTSelectByDay_Time[side]->time().hour()));
        rule.push_back(uint16_t(DSTSelectByDay_Time[side]->time().minute()));
    }
    rule.push_back(uint16_t(cmbDSTOffHr->currentText().toInt()));
    rule.push_back(uint16_t(cmbDSTOffMin->currentText().toInt()));
    return rule;
}

void frmClockSettings::showCommunicationMessage() {
    platform::MsgBox(
        QStringLiteral("The communication with the device was unsuccessful because \r\n1. The "
                       "communication cable may be faulty or not connected OR \r\n2. The device may "
                       "not be powered ON.\r\nPlease verify the proper connection and try again. "
                       "\r\n\r\nPlease also verify the MODBUS ID settings."),
        platform::vbExclamation, model::AppTitle);
}

// The controls stay disabled during the exchange, so each way out has to enable them again, and
// those after the first port check also close the serial port.
void frmClockSettings::CmdReadDst_Click() {
    EnableControls(false);
    if (!comm::CheckCommPort()) {
        EnableControls(true);
        return;
    }
    // The checks run left to right and stop at the first refusal: the password gate is reached
    // only after the firmware check, and the port is checked again only after both.
    if (!firmwareCheckPassed() || !passwordGatePassed() || !comm::CheckCommPort()) {
        closePort();
        EnableControls(true);
        return;
    }
    // Clears an abort left from an earlier exchange, so that it does not carry over into this one.
    comm::linkState().CommAbortFlag = false;
    if (comm::OnSerialLink() && !comm::OpenCommPort()) {
        closePort();
        EnableControls(true);
        return;
    }
    // Revision 0 is treated as a controller without daylight-saving support, and no registers are
    // read.
    if (comm::ReadDeviceRevision() == 0) {
        platform::MsgBox(model::GetLangString(kStringNotSupported), platform::vbExclamation, model::AppTitle);
    } else {
        const bool read = comm::ReadDstRegisters();
        platform::MsgBox(model::GetLangString(read ? kStringRead : kStringNotRead), platform::vbInformation,
                         model::AppTitle);
    }
    closePort();
    EnableControls(true);
}

void frmClockSettings::CmdSetDst_Click() {
    const bool on = CheckDST->isChecked();
    // Equal dates matter only when the rule is switched on. This comes before the controls are
    // disabled, so a plain return is enough.
    if (on && !CheckDstDatesDiffer()) {
        platform::MsgBox(model::GetLangString(kStringSameDates), platform::vbExclamation, model::AppTitle);
        return;
    }
    EnableControls(false);
    // The common way out once the first port check has passed. It returns nothing, which allows
    // the short form "return end()" in this void method.
    auto end = [this] {
        closePort();
        EnableControls(true);
    };
    if (!comm::CheckCommPort()) {
        EnableControls(true);
        return;
    }
    if (!firmwareCheckPassed())
        return end();
    // The rule is taken from the controls before the exchange begins. Switching off needs no
    // values, so the list stays empty.
    const std::vector<uint16_t> rule = on ? dstRuleOfControls() : std::vector<uint16_t>{};
    if (!comm::CheckCommPort())
        return end();
    comm::linkState().CommAbortFlag = false;
    if (!passwordGatePassed())
        return end();
    if (comm::OnSerialLink() && !comm::OpenCommPort())
        return end();
    const uint8_t revision = comm::ReadDeviceRevision();
    if (revision == 0) {
        platform::MsgBox(model::GetLangString(kStringNotSupported), platform::vbExclamation, model::AppTitle);
        return end();
    }
    const uint8_t compatibility = comm::CheckTransferCompatibility(revision);
    // Without an answer the cable message is shown, except on a serial link whose CommFailed flag
    // is set; there the method ends without a message of its own.
    if (compatibility == comm::kNoCompatibilityAnswer) {
        if (!comm::OnSerialLink() || !comm::linkState().CommFailed)
            showCommunicationMessage();
        return end();
    }
    // Another compatibility class: its message has been shown, and nothing is written to it.
    if (compatibility == comm::kNotCompatible)
        return end();
    if (comm::OnSerialLink() && !comm::OpenCommPort())
        return end();
    // 13 values of two bytes make the 26, matching what dstRuleOfControls builds. Switching off
    // writes a single value of 2 bytes and sends none of the rule.
    const bool written = on ? comm::WriteDstRegisters(13, 26, rule) : comm::ResetDstRegister(1, 2);
    if (!written) {
        platform::MsgBox(model::GetLangString(kStringNotWritten), platform::vbInformation, model::AppTitle);
        return end();
    }
    // The request goes out only if the compatibility class allows a permanent save and the user
    // agreed; the order of the conditions ensures that. If it fails, the rule has already been
    // written, but the success message is not shown.
    if (compatibility != comm::kNoPermanentDstSave && deviceSettings().DstSaveAnswer &&
        !DST_SendSaveQuery()) {
        showCommunicationMessage();
        return end();
    }
    platform::MsgBox(model::GetLangString(kStringWritten), platform::vbInformation, model::AppTitle);
    end();
}
