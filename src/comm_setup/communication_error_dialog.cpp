// The scan runs inside the Scan button's handler, itself inside this modal dialog shown from inside a
// link request; it lets events run once per address and during each reply wait, which is how the scan's
// own Cancel reaches it.
#include "comm_setup/communication_error_dialog.h"

#include "comm/comm_settings.h"
#include "comm/device_detection.h"
#include "comm/device_operation_links.h"
#include "comm/device_protocol.h"
#include "comm/link.h"
#include "comm/link_state.h"
#include "model/app_identity.h"
#include "model/lang_string.h"
#include "model/window_links.h"
#include "platform/form_scaling.h"
#include "platform/forms.h"
#include "platform/pictures.h"
#include "platform/screen.h"
#include "platform/screen_pointer.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

namespace {

// These sizes are in twips, 1440 to the inch. The dialog opens 3690 high for the message and drops
// to 3000 once the shorter scan group takes its place.
constexpr double kWidth = 6720, kHeight = 3690, kScanHeight = 3000;
// The device clock window, beside whose place the dialog opens.
constexpr double kClockWindowWidth = 5490, kClockWindowHeight = 8265;
constexpr double kBesideClockLeft = 180, kBesideClockTop = 230;
// This value must lie above kLastScanCounter, since the scan loop stops on that comparison. When
// Cancel arrives during a ping, the loop still adds one before it tests again; 254 then becomes
// 255, which still fits a byte and still ends the loop.
constexpr uint8_t kDialogClosed = 254;
constexpr uint8_t kLastScanCounter = 250;
constexpr uint8_t kLastModbusId = 247;
constexpr int kStringNoModbusId = 270;
constexpr int kStringCheckOtherSettings = 271;

const QString kMessage = QStringLiteral(
    "The communication with the device was unsuccessful because \n"
    "1. The communication cable may be faulty or not connected or \n"
    "2. The device may not be powered ON.\n"
    "\n"
    "Please verify the proper connection and try again. \n"
    "Please check Communication Parameters of both software as well as device. Press Scan Modbus ID \n"
    "to automatic scanning of ID (in case of Device Modbus ID is \n"
    "not matching with that which set at PC.)");

// The QPointer becomes null by itself when the dialog is destroyed, so the close hook can test it
// at any time. It is a function-local static, created on first use.
QPointer<frmCommunicationErrorMsg>& loadedDialog() {
    static QPointer<frmCommunicationErrorMsg> dialog;
    return dialog;
}

// The position is relative to the control's parent, and the control comes back with its own type
// so that creation, naming and placing fit in one assignment.
template <typename Control>
Control* placed(Control* control, const char* name, double left, double top, double width, double height) {
    control->setObjectName(QString::fromLatin1(name));
    platform::setGeometryTwips(*control, left, top, width, height);
    return control;
}

// This runs more than once on some ways out, first from a button and again from Form_Unload. It
// sets fixed values and leaves RetryRequested and CommCancelled alone, so the user's answer
// outlives the closing.
void endDetection(comm::LinkState& st) {
    st.FastProbe = false;
    st.ProbeMode = false;
    st.ScanCounter = kDialogClosed;
}

} // namespace

frmCommunicationErrorMsg::frmCommunicationErrorMsg(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("frmCommunicationErrorMsg"));

    frmError = placed(new QGroupBox(this), "frmError", 120, 60, 6480, 3060);
    lblCommunicationError = placed(new QLabel(frmError), "lblCommunicationError", 120, 240, 6240, 2040);
    lblCommunicationError->setTextFormat(Qt::PlainText);
    // A line longer than the label wraps at a word, as the label of the designed window did.
    lblCommunicationError->setFont(platform::designFont(QStringLiteral("MS Sans Serif"), 8.25));
    lblCommunicationError->setWordWrap(true);
    lblCommunicationError->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    btTryAgain =
        placed(new QPushButton(QStringLiteral("&Try Again"), frmError), "btTryAgain", 240, 2460, 1815, 435);
    btCancel =
        placed(new QPushButton(QStringLiteral("&Cancel"), frmError), "btCancel", 2333, 2460, 1815, 435);
    btScanModbusID = placed(new QPushButton(QStringLiteral("Scan &Modbus ID"), frmError), "btScanModbusID",
                            4425, 2460, 1815, 435);

    frmeModScan = placed(new QGroupBox(this), "frmeModScan", 120, 60, 6480, 2340);
    frmeModScan->setVisible(false);
    Label1 = placed(new QLabel(QStringLiteral("Modbus ID"), frmeModScan), "Label1", 240, 360, 1200, 300);
    txtModbusTrialID = placed(new QLineEdit(frmeModScan), "txtModbusTrialID", 1560, 300, 1095, 345);
    txtModbusTrialID->setEnabled(false);
    prgScan = placed(new QProgressBar(frmeModScan), "prgScan", 240, 960, 6000, 375);
    prgScan->setRange(0, 255);
    prgScan->setValue(0);
    prgScan->setTextVisible(false);
    gifScan = placed(new QLabel(frmeModScan), "gifScan", 5520, 180, 600, 600);
    gifScan->setPixmap(platform::picture(QStringLiteral("QUORVEL"), gifScan->size()));
    btScanCancel =
        placed(new QPushButton(QStringLiteral("Cancel"), frmeModScan), "btScanCancel", 2333, 1620, 1815, 435);

    // QDialog would otherwise make one of these push buttons the default that Enter presses.
    for (QPushButton* button : {btTryAgain, btCancel, btScanModbusID, btScanCancel})
        button->setAutoDefault(false);
    connect(btTryAgain, &QPushButton::clicked, this, &frmCommunicationErrorMsg::btTryAgain_Click);
    connect(btCancel, &QPushButton::clicked, this, &frmCommunicationErrorMsg::btCancel_Click);
    connect(btScanModbusID, &QPushButton::clicked, this, &frmCommunicationErrorMsg::btScanModbusID_Click);
    connect(btScanCancel, &QPushButton::clicked, this, &frmCommunicationErrorMsg::btScanCancel_Click);
    // Registered before Form_Load, so that the close hook can find the dialog from then on.
    loadedDialog() = this;
    Form_Load();
}

// The pointer is cleared only when it still names this dialog; one registered later keeps its
// entry.
frmCommunicationErrorMsg::~frmCommunicationErrorMsg() {
    if (loadedDialog() == this)
        loadedDialog() = nullptr;
}

// The dialog is placed where the clock window would stand if centred, plus a small offset: on a
// screen 28800 twips wide, (28800 - 5490) / 2 + 180 gives a left edge of 11835. The designed
// geometry has to be set before the two scaling calls, which work on it.
void frmCommunicationErrorMsg::Form_Load() {
    setWindowTitle(model::AppTitle);
    const platform::ScreenInfo screen = platform::screen();
    const double clockLeft = (platform::pixelsToTwips(screen.width) - kClockWindowWidth) / 2;
    const double clockTop = (platform::pixelsToTwips(screen.height) - kClockWindowHeight) / 2;
    platform::setGeometryTwips(*this, clockLeft + kBesideClockLeft, clockTop + kBesideClockTop, kWidth,
                               kHeight);
    lblCommunicationError->setText(kMessage);
    platform::showNormalPointer();
    platform::ScaleFormForResolution(*this);
    platform::ScaleFormForDpi(*this);
    comm::LinkState& st = comm::linkState();
    // Answers left from an earlier dialog are cleared here, so that what the flags hold after
    // closing comes from this one. ScanCounter is not reset; the scan needs to find it at 250 or
    // below.
    st.RetryRequested = false;
    st.CommCancelled = false;
    st.FastProbe = false;
}

// RetryRequested is the answer that the caller gets; closeDialog then ends the detection without
// touching it.
void frmCommunicationErrorMsg::btTryAgain_Click() {
    comm::LinkState& st = comm::linkState();
    st.RetryRequested = true;
    st.FastProbe = false;
    st.CommCancelled = false;
    closeDialog();
}

void frmCommunicationErrorMsg::btCancel_Click() {
    comm::LinkState& st = comm::linkState();
    endDetection(st);
    st.CommCancelled = true;
    platform::showHourglass();
    closeDialog();
}

// When the scan was cancelled the dialog has already been closed from within ScanModbusId, and
// this second close repeats the same state and result.
void frmCommunicationErrorMsg::btScanModbusID_Click() {
    ScanModbusId();
    closeDialog();
}

// The ping under way is stopped as well: left running outside the probe, it would end in the link's
// failure message about a scan the user has just cancelled.
void frmCommunicationErrorMsg::btScanCancel_Click() {
    comm::LinkState& st = comm::linkState();
    endDetection(st);
    st.CommCancelled = true;
    st.CommAbortFlag = true;
    closeDialog();
}

void frmCommunicationErrorMsg::Form_Unload() {
    endDetection(comm::linkState());
}

// The buttons and the close hook all end here, which is why the detection is ended in this
// override and not in the single handlers.
void frmCommunicationErrorMsg::done(int result) {
    Form_Unload();
    QDialog::done(result);
}

// QDialog also sends a window close request through reject, so with this empty body such a request
// leaves the dialog open.
void frmCommunicationErrorMsg::reject() {}

// The result code is the same for every button; the outcome travels in the LinkState flags
// instead.
void frmCommunicationErrorMsg::closeDialog() {
    done(QDialog::Rejected);
}

// Pings one address after another until a controller answers, the addresses run out or ScanCounter
// passes 250. The trial address starts at 1 and is raised before the ping, so the first one tried
// is 2. From a counter of 0, address 247 is pinged with the counter at 245, and the next round
// reaches 248 and shows the message.
void frmCommunicationErrorMsg::ScanModbusId() {
    comm::LinkState& st = comm::linkState();
    st.FastProbe = true;
    platform::showNormalPointer();
    frmError->setVisible(false);
    frmeModScan->move(frmeModScan->x(), frmError->y());
    frmeModScan->setVisible(true);
    st.ScanTrialId = 1;
    const platform::TwipsRect g = platform::geometryTwips(*this);
    platform::setGeometryTwips(*this, g.left, g.top, g.width, kScanHeight);
    if (prgScan->value() < prgScan->minimum())
        prgScan->setValue(prgScan->minimum());
    platform::showHourglass();
    while (st.ScanCounter <= kLastScanCounter) {
        // Cleared before events run, because a Cancel handled inside DoEvents sets this flag and
        // must not have it wiped afterwards.
        st.CommAbortFlag = false;
        platform::DoEvents();
        // Cancel may have raised the counter to 254 during DoEvents; without this second test one
        // more ping would go out after the dialog had closed.
        if (st.ScanCounter > kLastScanCounter)
            break;
        ++st.ScanTrialId;
        StepScanProgress();
        st.ModbusIdFound = false;
        if (st.ScanTrialId > kLastModbusId) {
            platform::MsgBox(model::GetLangString(kStringNoModbusId) + QStringLiteral("\r\n") +
                                 model::GetLangString(kStringCheckOtherSettings),
                             platform::vbExclamation, model::AppTitle);
            break;
        }
        txtModbusTrialID->setText(QString::number(st.ScanTrialId));
        if (comm::PingDevice(comm::kAreaTime, st.ScanTrialId) == QStringLiteral("Success")) {
            st.ModbusIdFound = true;
            break;
        }
        // The flag is looked at even when the ping did not return Success, so that setting it
        // while the ping waits also ends the scan.
        if (st.ModbusIdFound)
            break;
        ++st.ScanCounter;
    }
    platform::showNormalPointer();
    if (!st.ModbusIdFound)
        return;
    prgScan->setValue(prgScan->maximum());
    platform::MsgBox(QStringLiteral("ModBus ID modified\r\nDevice ModBus ID =") + txtModbusTrialID->text(),
                     platform::vbInformation, model::AppTitle);
    // The address is stored only after a controller has answered, and then saved through the hook,
    // so a cancelled or fruitless scan leaves the stored ModbusId as it was.
    comm::commSettings().ModbusId = st.ScanTrialId;
    model::callIfConnected(comm::deviceOperationLinks().WriteConfigFile);
}

// The bar starts over at 1 when it fills up before a controller is found: from 254 a step gives
// 255, the maximum, and the bar goes back to 1.
void frmCommunicationErrorMsg::StepScanProgress() {
    prgScan->setValue(std::min(prgScan->value() + 1, prgScan->maximum()));
    if (prgScan->value() == prgScan->maximum() && !comm::linkState().ModbusIdFound)
        prgScan->setValue(1);
}

namespace comm_setup {

void connectCommunicationErrorDialog() {
    comm::linkWindowLinks().ShowCommunicationErrorDialog = [] {
        // The dialog lives on the stack for as long as showModal runs, so its destructor has
        // cleared the registered pointer by the time the hook returns.
        frmCommunicationErrorMsg dialog;
        platform::showModal(dialog);
    };
    comm::linkWindowLinks().CloseCommunicationErrorDialog = [] {
        // With no dialog loaded the pointer is null and the hook does nothing.
        if (frmCommunicationErrorMsg* dialog = loadedDialog().data())
            dialog->done(QDialog::Rejected);
    };
}

} // namespace comm_setup
