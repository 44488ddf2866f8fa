/*
 * Lets the user choose the link to the controller (USB bridge, serial port or Ethernet) and read
 * or write its Modbus ID and serial parameters. The constructor builds the controls and Form_Load
 * fills them from the shared CommSettings; the first show runs Form_Activate, which selects the
 * stored link through the same handlers a click uses. CommPortNumber carries the kind of link. OK
 * and Connect write the choices back and save the configuration, while a parameter exchange
 * changes the settings in memory. The TCP side calls back through the settings dialog links, and
 * an event filter controls typing in the address boxes and the ID box.
 */
#include "comm_setup/ser_setting_form.h"

#include "comm/comm_parameters.h"
#include "comm/comm_settings.h"
#include "comm/device_operation_links.h"
#include "comm/link.h"
#include "comm/link_check.h"
#include "comm/link_events.h"
#include "comm/link_state.h"
#include "model/controller_models.h"
#include "model/form_translation.h"
#include "model/lang_string.h"
#include "model/program_model.h"
#include "model/window_links.h"
#include "platform/caption_fit.h"
#include "platform/form_scaling.h"
#include "platform/forms.h"
#include "platform/pictures.h"
#include "platform/screen.h"
#include "platform/serial_port.h"
#include "platform/tcp_socket.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>

namespace {

const QString kTitle = QStringLiteral("Quorvel Software");
// A stored address with this text counts as not set, and the boxes are then left unfilled.
const QString kUnsetAddress = QStringLiteral("1.1.1.1");
// CommPortNumber holds either a serial port number or one of these two marks, so 1000 cannot be
// used for a real serial port here.
constexpr int16_t kEthernetPort = 1000;
// As a signed 16-bit number this is -32768, which is why Form_Activate recognises the USB bridge
// by a negative port number.
constexpr int16_t kUsbBridgePort = int16_t(0x8000);
constexpr int kHelpContext = 290;
// Wide enough for the serial list to show a port with its device ("255 - /dev/ttyS254").
constexpr double kWidth = 7590;
constexpr double kFrameTop = 60;
// arrangeForModel uses the ratio of this height to kShortFrameHeight, so the two have to be
// changed together with the rows they make room for.
constexpr double kFrameHeight = 5460;
// The frame without the row of parameter buttons, for the controllers that have a display.
constexpr double kShortFrameHeight = 4860;
constexpr double kButtonHeight = 420;
constexpr double kButtonsGap = 120;
constexpr double kParameterCaptionWidth = 1515;
// Read and Write Parameters talk to the controller with these settings, whatever baud rate, parity
// and stop bits the lists show.
const QString kSerialLinkSettings = QStringLiteral("9600,n,8,1");

const QString kIdOutOfRange = QStringLiteral("Modbus ID should be within 1 to 247");
const QString kAddressOrPortZero = QStringLiteral("Please enter valid IP Address and/or Port Number");

// The numeric value of a box as the runtime's Val gives it: the leading digits, 0 for none.
long numericValue(const QLineEdit& box) {
    // Reading stops at the first character that is not a digit, so "12a" gives 12 and "a12" gives
    // 0. Callers therefore cannot tell an empty box from one that holds 0.
    const QString text = box.text().trimmed();
    qsizetype digits = 0;
    while (digits < text.size() && digits < 10 && text.at(digits).isDigit())
        ++digits;
    return text.left(digits).toLong();
}

// This is looser than numericValue at one end and stricter at the other: "1.5" and "-2" pass as
// numbers, while "12a" and an empty text do not.
bool isNumeric(const QString& text) {
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

QString notConnectedMessage(bool forWrite) {
    return QStringLiteral("Please check IP Address and/or Port Number may be wrong OR\r\n"
                          "May not be connected to Ethernet.\r\n") +
           (forWrite ? QStringLiteral("To connect to Ethernet click on Connect button.")
                     : QStringLiteral("To connect with Ethernet click on Connect button."));
}

// Asks the socket itself rather than the EthernetConnected flag, so a connection that has dropped
// since Connect is noticed.
bool socketConnected() {
    return comm::Winsock1().state() == platform::TcpSocket::sckConnected;
}

// The widget comes back with its own type, so that it can be created, named and assigned in one
// expression. Without a tagId no tag is set.
template <typename Widget> Widget* named(Widget* widget, const char* name, const char* tagId = nullptr) {
    widget->setObjectName(QString::fromLatin1(name));
    if (tagId)
        platform::setTag(*widget, QString::fromLatin1(tagId));
    return widget;
}

// The list cannot be typed into, so its current index can serve directly as the code of the chosen
// entry.
QComboBox* dropDownList(QWidget* parent, const char* name) {
    auto* list = named(new QComboBox(parent), name);
    list->setEditable(false);
    return list;
}

} // namespace

// Read and Write Parameters run inside their Click handlers while the event loop keeps going: the frame,
// Cancel and the Ethernet settings are disabled and the dialog refuses to close until the exchange ends,
// on every way out.
class ser_setting_form::BusyState {
  public:
    // The controls are disabled for exactly the lifetime of this object, so each early return in a
    // handler restores them through the destructor. A copy would restore them a second time, too
    // early, and copying is therefore deleted.
    explicit BusyState(ser_setting_form& form) : form_(form) { enter(); }
    ~BusyState() {
        if (exchanging_)
            endExchange();
        leave();
    }
    BusyState(const BusyState&) = delete;
    BusyState& operator=(const BusyState&) = delete;

    // The wait for the controller: busy pointer, OK disabled.
    void beginExchange() {
        // Override cursors stack up in Qt. A second call would push another one, and the single
        // restore in endExchange would leave the wait cursor showing.
        if (exchanging_)
            return;
        exchanging_ = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        form_.Command1->setEnabled(false);
    }
    void endExchange() {
        exchanging_ = false;
        form_.Command1->setEnabled(true);
        QApplication::restoreOverrideCursor();
    }

  private:
    // Cancel and the Ethernet settings get back the state they had: a connected link keeps Cancel
    // disabled, the serial and USB choices keep the Ethernet settings disabled.
    void enter() {
        // Both states must be read before anything is disabled. isEnabled also answers false for a
        // child of a disabled parent, so reading frameEthernet after Frame1 had been disabled
        // would record false and leave the Ethernet settings disabled afterwards.
        cancelWasEnabled_ = form_.CancelButton->isEnabled();
        ethernetWasEnabled_ = form_.frameEthernet->isEnabled();
        form_.CancelButton->setEnabled(false);
        // Disabling Frame1 blocks everything inside it and is at the same time the mark that
        // isBusy reads.
        form_.Frame1->setEnabled(false);
        form_.frameEthernet->setEnabled(false);
    }
    void leave() {
        form_.CancelButton->setEnabled(cancelWasEnabled_);
        form_.Frame1->setEnabled(true);
        form_.frameEthernet->setEnabled(ethernetWasEnabled_);
    }

    ser_setting_form& form_;
    // Tells the destructor whether an override cursor is still to be restored; a handler that
    // returns before beginExchange has set none.
    bool exchanging_ = false;
    bool cancelWasEnabled_ = true;
    bool ethernetWasEnabled_ = true;
};

// The order matters: the controls must exist before the filters and Form_Load use them, and the
// size is fixed last because Form_Load still scales the dialog and may shorten it.
ser_setting_form::ser_setting_form(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("ser_setting_form"));
    setWindowTitle(QStringLiteral("COM Port settings"));
    platform::setTag(*this, QStringLiteral("4096"));

    Frame1 = named(new QGroupBox(this), "Frame1");
    platform::setGeometryTwips(*Frame1, 120, kFrameTop, kWidth - 240, kFrameHeight);
    buildLinkChoice();
    buildEthernetFrame();
    buildParameters();
    buildButtons();
    for (QLineEdit* box : addressBoxes())
        box->installEventFilter(this);
    txtModbusID->installEventFilter(this);
    connectSettingsDialogLinks();

    const platform::ScreenInfo screen = platform::screen();
    // In the designed size this is 60 + 5460 + 120 + 420 + 180 = 6240 twips: the frame, the gap,
    // the row of buttons and a margin below it.
    const double height = kFrameTop + kFrameHeight + kButtonsGap + kButtonHeight + 180;
    platform::setGeometryTwips(*this, (platform::pixelsToTwips(screen.width) - kWidth) / 2,
                               (platform::pixelsToTwips(screen.height) - height) / 2, kWidth, height);
    Form_Load();
    setFixedSize(size());
}

// A dialog opened from inside this one (the link check of Write Parameters asks for a link when none is
// stored) hands the links back when it closes.
ser_setting_form::~ser_setting_form() {
    comm::settingsDialogLinks() = previousLinks_;
}

void ser_setting_form::buildLinkChoice() {
    Label2 = named(new QLabel(Frame1), "Label2", "4289");
    platform::setGeometryTwips(*Label2, 120, 240, 6000, 255);
    optUSB = named(new QRadioButton(Frame1), "optUSB", "4290");
    platform::setGeometryTwips(*optUSB, 240, 600, 5000, 300);
    optUART = named(new QRadioButton(Frame1), "optUART", "4292");
    platform::setGeometryTwips(*optUART, 240, 960, 4900, 300);
    // Checked before the signals are connected, so optUART_Click does not run yet; it uses
    // frameEthernet and cmdConnect, which are built later.
    optUART->setChecked(true);
    cmbCommPort = dropDownList(Frame1, "cmbCommPort");
    platform::setGeometryTwips(*cmbCommPort, 5160, 930, 1980, 330);
    optEthernet = named(new QRadioButton(QStringLiteral("Device is connected to Ethernet Port"), Frame1),
                        "optEthernet", "132");
    platform::setGeometryTwips(*optEthernet, 240, 1320, 5000, 300);
    // Switching between radio buttons emits toggled twice, once for the button that goes off and
    // once for the one that goes on. The test for on keeps the effects to the option that was
    // chosen, here and in the two connections below.
    connect(optUSB, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optUSB_Click();
    });
    connect(optUART, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optUART_Click();
    });
    connect(optEthernet, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optEthernet_Click();
    });
}

void ser_setting_form::buildEthernetFrame() {
    frameEthernet = named(new QGroupBox(QStringLiteral("Ethernet Settings"), Frame1), "frameEthernet");
    platform::setGeometryTwips(*frameEthernet, 240, 1680, 6900, 1080);
    lblIpAddress = named(new QLabel(QStringLiteral("IP Address"), frameEthernet), "lblIpAddress");
    platform::setGeometryTwips(*lblIpAddress, 120, 330, 1260, 255);
    const std::array<const char*, 4> names{"txtIPAddress", "txtIPAddress1", "txtIPAddress2", "txtIPAddress3"};
    std::array<QLineEdit*, 4> boxes{};
    for (size_t i = 0; i < boxes.size(); ++i) {
        boxes[i] = named(new QLineEdit(frameEthernet), names[i]);
        boxes[i]->setMaxLength(3);
        boxes[i]->setAlignment(Qt::AlignCenter);
        // The boxes stand 660 twips apart and are 540 wide, so they start at 1420, 2080, 2740 and
        // 3400 with a gap of 120 between neighbours.
        platform::setGeometryTwips(*boxes[i], 1420 + 660 * double(i), 300, 540, 315);
    }
    txtIPAddress = boxes[0];
    txtIPAddress1 = boxes[1];
    txtIPAddress2 = boxes[2];
    txtIPAddress3 = boxes[3];
    lblPortNo = named(new QLabel(QStringLiteral("Port Number"), frameEthernet), "lblPortNo");
    platform::setGeometryTwips(*lblPortNo, 120, 720, 1260, 255);
    txtPortNumber = named(new QLineEdit(frameEthernet), "txtPortNumber");
    // Five characters are enough for the highest port, 65535; larger numbers of five digits are
    // left to ValidateIPAndPort.
    txtPortNumber->setMaxLength(5);
    txtPortNumber->setAlignment(Qt::AlignCenter);
    platform::setGeometryTwips(*txtPortNumber, 1420, 690, 1200, 315);
    cmdConnect = named(new QPushButton(QStringLiteral("Connect"), frameEthernet), "cmdConnect");
    cmdConnect->setAutoDefault(false);
    platform::setGeometryTwips(*cmdConnect, 4200, 630, 1560, 375);
    connect(cmdConnect, &QPushButton::clicked, this, &ser_setting_form::cmdConnect_Click);
}

void ser_setting_form::buildParameters() {
    Label5 = named(new QLabel(QStringLiteral("Communication Parameters"), Frame1), "Label5", "205");
    QFont bold = Label5->font();
    bold.setBold(true);
    Label5->setFont(bold);
    platform::setGeometryTwips(*Label5, 120, 2940, 4000, 255);
    // The captions of the parameters run up to their boxes, for the longer translations.
    Label1 = named(new QLabel(Frame1), "Label1", "4293");
    platform::setGeometryTwips(*Label1, 240, 3330, kParameterCaptionWidth, 255);
    txtModbusID = named(new QLineEdit(Frame1), "txtModbusID");
    txtModbusID->setMaxLength(3);
    platform::setGeometryTwips(*txtModbusID, 1800, 3300, 900, 315);
    LblBaud = named(new QLabel(QStringLiteral("Baud Rate"), Frame1), "LblBaud", "133");
    platform::setGeometryTwips(*LblBaud, 240, 3720, kParameterCaptionWidth, 255);
    CmbBaud = dropDownList(Frame1, "CmbBaud");
    platform::setGeometryTwips(*CmbBaud, 1800, 3690, 1200, 330);
    LblPArity = named(new QLabel(QStringLiteral("Parity"), Frame1), "LblPArity", "134");
    platform::setGeometryTwips(*LblPArity, 240, 4110, kParameterCaptionWidth, 255);
    cmbParity = dropDownList(Frame1, "cmbParity");
    platform::setGeometryTwips(*cmbParity, 1800, 4080, 1200, 330);
    LblStop = named(new QLabel(QStringLiteral("Stop Bits"), Frame1), "LblStop");
    platform::setGeometryTwips(*LblStop, 240, 4500, kParameterCaptionWidth, 255);
    cmbStop = dropDownList(Frame1, "cmbStop");
    platform::setGeometryTwips(*cmbStop, 1800, 4470, 1200, 330);
    btnReadPara = named(new QPushButton(QStringLiteral("Read Parameters"), Frame1), "btnReadPara");
    btnReadPara->setAutoDefault(false);
    platform::setGeometryTwips(*btnReadPara, 1050, 4920, 2400, kButtonHeight);
    btnWritePara = named(new QPushButton(QStringLiteral("Write Parameters"), Frame1), "btnWritePara");
    btnWritePara->setAutoDefault(false);
    platform::setGeometryTwips(*btnWritePara, 3810, 4920, 2400, kButtonHeight);
    connect(btnReadPara, &QPushButton::clicked, this, &ser_setting_form::btnReadPara_Click);
    connect(btnWritePara, &QPushButton::clicked, this, &ser_setting_form::btnWritePara_Click);
}

void ser_setting_form::buildButtons() {
    // This gives 60 + 5460 + 120 = 5640 twips, below the tall frame; arrangeForModel moves both
    // buttons up when the frame is shortened.
    const double top = kFrameTop + kFrameHeight + kButtonsGap;
    Command1 = named(new QPushButton(QStringLiteral("&OK"), this), "Command1", "4084");
    Command1->setAutoDefault(false);
    platform::setGeometryTwips(*Command1, 2250, top, 1275, kButtonHeight);
    connect(Command1, &QPushButton::clicked, this, &ser_setting_form::Command1_Click);
    // Enter presses Cancel: a stray Enter never stores a half-edited choice.
    CancelButton = named(new QPushButton(QStringLiteral("Ca&ncel"), this), "CancelButton", "4085");
    CancelButton->setDefault(true);
    platform::setGeometryTwips(*CancelButton, 4050, top, 1275, kButtonHeight);
    connect(CancelButton, &QPushButton::clicked, this, &ser_setting_form::CancelButton_Click);
}

// The TCP side of the link reaches the dialog through these while it is loaded.
void ser_setting_form::connectSettingsDialogLinks() {
    comm::SettingsDialogLinks& links = comm::settingsDialogLinks();
    // The links found here are kept for the destructor to put back. The new ones capture this
    // dialog, so they must not stay in place after it is gone.
    previousLinks_ = links;
    links.ShowConnecting = [this](bool connecting) { showConnecting(connecting); };
    links.ResetAfterSocketError = [this] { resetAfterSocketError(); };
}

// The order is relied on elsewhere: indexes 0 to 3 are the parts of the address from left to
// right, and 4 is the port, which filterAddressKey treats differently.
std::array<QLineEdit*, 5> ser_setting_form::addressBoxes() const {
    return {txtIPAddress, txtIPAddress1, txtIPAddress2, txtIPAddress3, txtPortNumber};
}

// ---- Load and Activate ----------------------------------------------------------------------------------

void ser_setting_form::Form_Load() {
    const comm::CommSettings& settings = comm::commSettings();
    if (!settings.EthernetMode)
        frameEthernet->setEnabled(false);
    setWindowIcon(platform::pictureIcon(QStringLiteral("QUORVEL")));
    model::TranslateForm(*this);
    setProperty("HelpContextID", kHelpContext);
    // Set after TranslateForm, so that these four captions end up with the texts fetched here
    // whatever the general translation gave them.
    Label2->setText(model::GetLangString(4289));
    optUSB->setText(model::GetLangString(4290));
    optUART->setText(model::GetLangString(4292));
    Label1->setText(model::GetLangString(4293));
    // A serial port still open from earlier use is closed here; the parameter exchanges open the
    // port themselves when they need it.
    if (comm::Comm1().portOpen())
        comm::Comm1().close();
    if (settings.EthernetMode) {
        // With a connection up, the address boxes and the other two options are disabled, so the
        // link cannot be changed under it before Disconnect.
        EnableDisableCtrls(!comm::linkState().EthernetConnected);
        paintAddressControls(true);
    }
    if (settings.IpAddressText != kUnsetAddress)
        DisplayIPAddress();
    fillLists();
    listSerialPorts();
    // Scaling comes before arrangeForModel, which reads the scaled geometry back and shortens it
    // in proportion, and the captions are fitted last, when the widths no longer change.
    platform::ScaleFormForResolution(*this);
    platform::ScaleFormForDpi(*this);
    arrangeForModel();
    platform::fitWindowCaptions(*this);
}

// A code outside its list can only come from a hand-edited Config.ini; the list then shows its first entry,
// so that OK stores a code the controller knows.
void ser_setting_form::fillLists() {
    const comm::CommSettings& settings = comm::commSettings();
    const auto fill = [](QComboBox& list, const auto& texts, int index) {
        list.clear();
        for (const QString& text : texts)
            list.addItem(text);
        // For a list of three entries, an index of 2 is kept and an index of 3 falls back to 0.
        list.setCurrentIndex(index < list.count() ? index : 0);
    };
    fill(*CmbBaud, comm::kBaudRateTexts, settings.BaudIndex);
    fill(*cmbParity, comm::kParityTexts, settings.ParityIndex);
    fill(*cmbStop, comm::kStopBitsTexts, settings.StopBitsIndex);
}

// The ports come from the system's list; none is opened to find out whether it exists. Each entry shows
// its device, since a number alone names no device on this system; the number stays the stored value.
void ser_setting_form::listSerialPorts() {
    cmbCommPort->clear();
    // The port number is attached to the entry as its data, which is what shownSerialPort and
    // selectStoredSerialPort use; the visible text can change without affecting them.
    for (int number : platform::availableSerialPortNumbers())
        cmbCommPort->addItem(QStringLiteral("%1 - %2").arg(number).arg(platform::serialDevicePath(number)),
                             number);
    // QComboBox selects the first entry by itself when it is added to an empty list. Undoing that
    // lets a list without a choice be told apart from the first port.
    cmbCommPort->setCurrentIndex(-1);
}

// The number of the port the list shows, 0 when it shows none.
int16_t ser_setting_form::shownSerialPort() const {
    return int16_t(cmbCommPort->currentIndex() >= 0 ? cmbCommPort->currentData().toInt() : 0);
}

// LED-only models keep the two parameter buttons and the full frame. For the others the frame
// shrinks by 4860 / 5460: unscaled it becomes 4860 high, the buttons move to 60 + 4860 + 60 = 4980
// and the dialog becomes 5460 high. A frame scaled to 6825 becomes 6075.
void ser_setting_form::arrangeForModel() {
    const bool buttons = model::isLedOnlyModel(model::program().ControllerModel);
    btnReadPara->setVisible(buttons);
    btnWritePara->setVisible(buttons);
    if (buttons)
        return;
    const platform::TwipsRect frame = platform::geometryTwips(*Frame1);
    const double frameHeight = frame.height * kShortFrameHeight / kFrameHeight;
    platform::setGeometryTwips(*Frame1, frame.left, frame.top, frame.width, frameHeight);
    const double top = frame.top + frameHeight + kButtonsGap / 2;
    for (QPushButton* button : {Command1, CancelButton}) {
        const platform::TwipsRect r = platform::geometryTwips(*button);
        platform::setGeometryTwips(*button, r.left, top, r.width, r.height);
    }
    const platform::TwipsRect form = platform::geometryTwips(*this);
    platform::setGeometryTwips(*this, form.left, form.top, form.width, frameHeight + 600);
}

void ser_setting_form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The stored link is shown once; a message box of the dialog's own that closes does not put it back
    // over what the user has chosen since.
    if (!activated_) {
        // Set before Form_Activate runs, because its message boxes keep the event loop going and a
        // further show event in that time must not start it again.
        activated_ = true;
        Form_Activate();
    }
}

// Turns CommPortNumber back into an option: 1000 selects Ethernet, a negative number the USB
// bridge, and anything else the serial port. The chosen option's handler does the main work, and
// the steps after it correct what depends on the stored state.
void ser_setting_form::Form_Activate() {
    const comm::CommSettings& settings = comm::commSettings();
    const bool connected = comm::linkState().EthernetConnected;
    txtModbusID->setText(QString::number(settings.ModbusId));
    if (settings.CommPortNumber == kEthernetPort) {
        chooseOption(optEthernet);
        cmbCommPort->hide();
        if (connected) {
            cmdConnect->setText(QStringLiteral("Disconnect"));
            // CancelButton_Click closes the socket, so Cancel stays disabled while a connection is
            // up; Disconnect enables it again.
            CancelButton->setEnabled(false);
        }
        // optEthernet_Click has just enabled the address boxes and the other options, so with a
        // connection up they have to be disabled again after it.
        EnableDisableCtrls(!connected);
        if (settings.IpAddressText != kUnsetAddress)
            DisplayIPAddress();
        return;
    }
    if (settings.CommPortNumber < 0) {
        chooseOption(optUSB);
        if (optUSB->isEnabled())
            optUSB->setFocus();
        EnableCtrls(false);
        return;
    }
    chooseOption(optUART);
    if (optUART->isEnabled())
        optUART->setFocus();
    EnableCtrls(false);
    // Without any port there is nothing to select, and returning here spares
    // selectStoredSerialPort an empty list.
    if (cmbCommPort->count() == 0) {
        cmbCommPort->setEnabled(false);
        platform::MsgBox(model::GetLangString(4223), platform::vbExclamation, kTitle);
        return;
    }
    selectStoredSerialPort();
}

void ser_setting_form::selectStoredSerialPort() {
    // The mask removes the sign bit and leaves ordinary port numbers as they are. A port that is
    // no longer present falls back to the last entry: with ports 1, 4 and 7 listed and 5 stored, 7
    // is selected.
    const int found = cmbCommPort->findData(comm::commSettings().CommPortNumber & 0x7FFF);
    cmbCommPort->setCurrentIndex(found >= 0 ? found : cmbCommPort->count() - 1);
}

// Selecting an option runs its effects whether or not it was selected already.
void ser_setting_form::chooseOption(QRadioButton* option) {
    // setChecked emits no toggled signal when the button is checked already, as optUART is from
    // buildLinkChoice on, so the handler has to be called directly in that case.
    if (option->isChecked()) {
        if (option == optUSB)
            optUSB_Click();
        else if (option == optUART)
            optUART_Click();
        else
            optEthernet_Click();
        return;
    }
    option->setChecked(true);
}

// ---- Choosing a link ------------------------------------------------------------------------------------

void ser_setting_form::optUART_Click() {
    EnableCtrls(false);
    cmbCommPort->show();
    frameEthernet->setEnabled(false);
    cmdConnect->setEnabled(false);
    // Selects the first port only when nothing is shown, so a port picked earlier survives a
    // change to another option and back.
    if (cmbCommPort->count() > 0 && cmbCommPort->currentIndex() < 0)
        cmbCommPort->setCurrentIndex(0);
}

void ser_setting_form::optUSB_Click() {
    EnableCtrls(false);
    // The bridges are counted first, so that the test below judges the state at this click. With
    // none found the user gets a message, but the USB option stays chosen.
    comm::CountUsbBridges();
    if (comm::linkState().UsbDeviceCount == 0)
        platform::MsgBox(QStringLiteral("The USB cable is not connected. Please connect it and try again."),
                         platform::vbExclamation, kTitle);
    cmbCommPort->hide();
    frameEthernet->setEnabled(false);
    cmdConnect->setEnabled(false);
}

void ser_setting_form::optEthernet_Click() {
    cmbCommPort->hide();
    // The frame is enabled first, since its children stay disabled as long as it is, and setFocus
    // below has no effect on a disabled box.
    frameEthernet->setEnabled(true);
    EnableCtrls(true);
    EnableDisableCtrls(true);
    txtIPAddress->setFocus();
}

// ---- Public methods -------------------------------------------------------------------------------------

void ser_setting_form::EnableCtrls(bool blnEnableCtrlFlag) {
    paintAddressControls(blnEnableCtrlFlag);
    cmdConnect->setEnabled(blnEnableCtrlFlag);
}

void ser_setting_form::paintAddressControls(bool active) {
    const QColor colour = palette().color(active ? QPalette::WindowText : QPalette::Dark);
    const auto paint = [&colour](QWidget& widget) {
        QPalette p = widget.palette();
        // A line edit draws its content with the Text role and a label with WindowText, so both
        // are set and one function serves both kinds of widget. Without a colour group the colour
        // applies to the disabled state too.
        p.setColor(QPalette::Text, colour);
        p.setColor(QPalette::WindowText, colour);
        widget.setPalette(p);
    };
    for (QLineEdit* box : addressBoxes())
        paint(*box);
    paint(*lblIpAddress);
    paint(*lblPortNo);
}

// The USB and serial options go together with the address boxes, so that during a connection the
// user can reach neither another address nor another link.
void ser_setting_form::EnableDisableCtrls(bool blnEnableFlag) {
    for (QLineEdit* box : addressBoxes())
        box->setEnabled(blnEnableFlag);
    optUSB->setEnabled(blnEnableFlag);
    optUART->setEnabled(blnEnableFlag);
}

// Covers more than EnableDisableCtrls: the parameters and their two buttons as well. The Ethernet
// option and the Connect button are not included, and callers set the latter themselves.
void ser_setting_form::EnableDisableCommParameters(bool blnEnableFlag) {
    for (QLineEdit* box : addressBoxes())
        box->setEnabled(blnEnableFlag);
    for (QWidget* control : std::initializer_list<QWidget*>{txtModbusID, CmbBaud, cmbParity, cmbStop,
                                                            btnReadPara, btnWritePara, optUSB, optUART})
        control->setEnabled(blnEnableFlag);
}

void ser_setting_form::DisplayIPAddress() {
    const comm::CommSettings& settings = comm::commSettings();
    const QString address = settings.IpAddressText;
    // No address has been entered yet: there is nothing to show.
    if (address.isEmpty())
        return;
    qsizetype start = 0;
    const std::array<QLineEdit*, 3> leading{txtIPAddress, txtIPAddress1, txtIPAddress2};
    for (QLineEdit* box : leading) {
        const qsizetype dot = address.indexOf(u'.', start);
        if (dot < 0) {
            platform::MsgBox(QStringLiteral("Invalid procedure call or argument"), platform::vbCritical,
                             kTitle);
            return;
        }
        box->setText(address.mid(start, dot - start));
        start = dot + 1;
    }
    txtIPAddress3->setText(address.mid(start));
    txtPortNumber->setText(QString::number(settings.TcpPortNumber));
}

bool ser_setting_form::ValidateIPAndPort() {
    struct Rule {
        QLineEdit* box;
        long lowest;
        long highest;
        const char* message;
    };
    // The rules are checked from top to bottom and the first one broken ends the check, so the
    // user sees one message at a time. The first part stops at 223 because IPv4 addresses from 224
    // upwards are multicast or reserved.
    const Rule rules[] = {
        {txtIPAddress, 1, 223, "Please enter a valid IP Address between 1 to 223."},
        {txtIPAddress1, 0, 255, "Please enter a valid IP Address between 0 to 255."},
        {txtIPAddress2, 0, 255, "Please enter a valid IP Address between 0 to 255."},
        {txtIPAddress3, 1, 254, "Please enter a valid IP Address between 1 to 254."},
        {txtPortNumber, 1, 65535, "Please enter a valid Port Number between 1 to 65535."},
    };
    for (const Rule& rule : rules) {
        const long value = numericValue(*rule.box);
        if (value >= rule.lowest && value <= rule.highest)
            continue;
        platform::MsgBox(QString::fromLatin1(rule.message), platform::vbInformation, kTitle);
        // The rejected box is emptied and given the focus, ready for the new number.
        rule.box->clear();
        rule.box->setFocus();
        return false;
    }
    return true;
}

// ---- Connect and the TCP link's events ------------------------------------------------------------------

void ser_setting_form::cmdConnect_Click() {
    if (numericValue(*txtIPAddress) == 0 || numericValue(*txtIPAddress3) == 0 ||
        numericValue(*txtPortNumber) == 0) {
        platform::MsgBox(kAddressOrPortZero, platform::vbExclamation, kTitle);
        return;
    }
    if (!ValidateIPAndPort())
        return;
    comm::CommSettings& settings = comm::commSettings();
    comm::LinkState& link = comm::linkState();
    settings.IpAddressText =
        QStringList{txtIPAddress->text(), txtIPAddress1->text(), txtIPAddress2->text(), txtIPAddress3->text()}
            .join(u'.');
    settings.TcpPortNumber = int32_t(numericValue(*txtPortNumber));
    // The button's caption is the state that decides the direction, so whoever changes the
    // connection must change the caption too; resetAfterSocketError does so for the same reason.
    if (cmdConnect->text() == QStringLiteral("Connect")) {
        if (comm::Connect()) {
            cmdConnect->setText(QStringLiteral("Disconnect"));
            settings.EthernetMode = true;
            link.EthernetConnected = true;
            // OK has to be enabled here as well as in the failure branch, because showConnecting
            // disables it at the start and does not enable it again at the end.
            Command1->setEnabled(true);
            CancelButton->setEnabled(false);
            EnableDisableCtrls(false);
        } else {
            // A connection that was never made leaves the dialog as it was before Connect.
            settings.EthernetMode = false;
            link.EthernetConnected = false;
            Command1->setEnabled(true);
            cmdConnect->setEnabled(true);
        }
    } else {
        comm::Winsock1().close();
        settings.EthernetMode = false;
        link.EthernetConnected = false;
        cmdConnect->setText(QStringLiteral("Connect"));
        CancelButton->setEnabled(true);
        EnableDisableCtrls(true);
    }
    // Saved after a connection, a failed attempt and a disconnection alike, so the file follows
    // EthernetMode and the address last entered.
    model::callIfConnected(comm::deviceOperationLinks().WriteConfigFile);
}

// At the end of the wait this opens all the parameters and address boxes again; after a successful
// connection cmdConnect_Click then disables the address boxes and the other options. OK stays
// disabled until the caller sets it.
void ser_setting_form::showConnecting(bool connecting) {
    EnableDisableCommParameters(!connecting);
    cmdConnect->setEnabled(!connecting);
    if (connecting) {
        Command1->setEnabled(false);
        // This cursor belongs to the dialog alone, unlike the application-wide override cursor of
        // BusyState, so the two can be undone independently.
        setCursor(Qt::WaitCursor);
    } else {
        unsetCursor();
    }
}

void ser_setting_form::resetAfterSocketError() {
    EnableDisableCommParameters(true);
    EnableDisableCtrls(true);
    // With this caption the next click makes a new connection instead of closing the one that
    // failed.
    cmdConnect->setText(QStringLiteral("Connect"));
    Command1->setEnabled(true);
    cmdConnect->setEnabled(true);
}

// ---- Read and Write Parameters ----------------------------------------------------------------------------

// Takes the link the options show into CommPortNumber; false after its message when that link cannot be
// used as it is.
bool ser_setting_form::takeLinkFromOptions(bool forWrite) {
    comm::CommSettings& settings = comm::commSettings();
    if (optUSB->isChecked()) {
        settings.CommPortNumber = kUsbBridgePort;
        return true;
    }
    if (optUART->isChecked()) {
        if (cmbCommPort->currentIndex() < 0) {
            // Two cases lead here and get different texts: ports are listed but none is selected,
            // or there is no port at all.
            platform::MsgBox(model::GetLangString(cmbCommPort->count() > 0 ? 4289 : 4223),
                             platform::vbExclamation, kTitle);
            return false;
        }
        settings.CommPortNumber = shownSerialPort();
        return true;
    }
    settings.CommPortNumber = kEthernetPort;
    if (!socketConnected()) {
        platform::MsgBox(notConnectedMessage(forWrite), platform::vbExclamation, kTitle);
        return false;
    }
    return true;
}

// The boxes are disabled one by one and not through their frame. BusyState gives the frame its
// earlier state back, but the boxes then stay disabled on their own account.
void ser_setting_form::disableAddressBoxes() {
    for (QLineEdit* box : addressBoxes())
        box->setEnabled(false);
}

// Called after a successful read. The codes in the settings choose the list entries, and the texts
// are then taken back from the lists, so that code and text in the settings agree.
void ser_setting_form::showReadParameters() {
    comm::CommSettings& settings = comm::commSettings();
    txtModbusID->setText(QString::number(settings.ModbusId));
    CmbBaud->setCurrentIndex(settings.BaudIndex);
    cmbParity->setCurrentIndex(settings.ParityIndex);
    cmbStop->setCurrentIndex(settings.StopBitsIndex);
    settings.BaudRateText = CmbBaud->currentText();
    settings.ParityText = cmbParity->currentText();
    settings.StopBitsText = cmbStop->currentText();
    platform::MsgBox(model::GetLangString(4306), platform::vbInformation, kTitle);
}

void ser_setting_form::btnReadPara_Click() {
    if (!takeLinkFromOptions(false))
        return;
    if (!comm::CheckCommPort())
        return;
    // Created after the two checks, so that their messages appear while the dialog is still in its
    // normal state; from here on each return goes through the destructor.
    BusyState busy(*this);
    busy.beginExchange();
    comm::commSettings().SerialPortSettings = kSerialLinkSettings;
    if (!comm::commSettings().EthernetMode) {
        // The port must open before anything is read, and the close follows whether the exchange
        // worked or not. The Ethernet way below uses the socket that is already connected and
        // leaves it open.
        if (comm::OpenCommPort() && comm::ReadCommParameters())
            showReadParameters();
        comm::CloseCommPort();
        return;
    }
    if (comm::ReadCommParameters()) {
        showReadParameters();
        disableAddressBoxes();
    }
}

// Called once the write has succeeded or OK has accepted the ID. The list positions are stored as
// the codes, with their texts beside them.
void ser_setting_form::adoptChosenParameters(uint8_t id) {
    comm::CommSettings& settings = comm::commSettings();
    settings.ModbusId = id;
    settings.BaudIndex = uint8_t(CmbBaud->currentIndex());
    settings.ParityIndex = uint8_t(cmbParity->currentIndex());
    settings.StopBitsIndex = uint8_t(cmbStop->currentIndex());
    settings.BaudRateText = CmbBaud->currentText();
    settings.ParityText = cmbParity->currentText();
    settings.StopBitsText = cmbStop->currentText();
}

// The password is asked of slave 1 like the parameters; the stored address comes back on every way out of
// the check, and the Modbus ID box keeps what the user typed.
bool ser_setting_form::passwordOfSlaveOneGiven() {
    // The initializer saves the address when kept is created, which has to happen before the
    // assignment below; the destructor puts it back after the gate has given its answer, on the
    // way out.
    struct KeptModbusId {
        uint8_t id = comm::commSettings().ModbusId;
        ~KeptModbusId() { comm::commSettings().ModbusId = id; }
    } kept;
    comm::commSettings().ModbusId = comm::kCommParamSlave;
    const auto& gate = comm::commSettingsLinks().CheckDevicePassword;
    // With no password check connected the answer is false, and nothing is written to the
    // controller.
    return gate && gate();
}

// The steps go from the link check through the password and the ID to the chosen link, and the
// exchange starts only when all have passed. The settings take over the new parameters after the
// controller has accepted them, so a failed write leaves the stored ones unchanged.
void ser_setting_form::btnWritePara_Click() {
    BusyState busy(*this);
    comm::CommSettings& settings = comm::commSettings();
    if (!settings.EthernetMode && !comm::CheckCommPort())
        return;
    settings.SerialPortSettings = kSerialLinkSettings;
    if (!passwordOfSlaveOneGiven())
        return;
    const long id = numericValue(*txtModbusID);
    // The whole number is checked before it is cut down to a byte: 300 would otherwise turn into
    // 44 and look like a usable address.
    if (!comm::isValidModbusId(int(id))) {
        platform::MsgBox(kIdOutOfRange, platform::vbInformation, kTitle);
        txtModbusID->setFocus();
        return;
    }
    // The link is checked again because takeLinkFromOptions may just have put another port into
    // CommPortNumber than the one checked at the start.
    if (!takeLinkFromOptions(true) || !comm::CheckCommPort())
        return;
    // The choices are read before the exchange. adoptChosenParameters reads the lists again
    // afterwards and finds the same entries, since Frame1 stays disabled in between.
    const uint8_t baud = uint8_t(CmbBaud->currentIndex());
    const uint8_t parity = uint8_t(cmbParity->currentIndex());
    const uint8_t stop = uint8_t(cmbStop->currentIndex());
    busy.beginExchange();
    if (!settings.EthernetMode) {
        if (comm::OpenCommPort() && comm::WriteCommParameters(uint8_t(id), baud, parity, stop)) {
            adoptChosenParameters(uint8_t(id));
            platform::MsgBox(model::GetLangString(4298), platform::vbInformation, kTitle);
        }
        comm::CloseCommPort();
        return;
    }
    if (comm::WriteCommParameters(uint8_t(id), baud, parity, stop)) {
        adoptChosenParameters(uint8_t(id));
        platform::MsgBox(model::GetLangString(4298), platform::vbInformation, kTitle);
        disableAddressBoxes();
    }
}

// ---- OK, Cancel and closing -----------------------------------------------------------------------------

void ser_setting_form::Command1_Click() {
    const long id = numericValue(*txtModbusID);
    if (!comm::isLinkModbusId(int(id))) {
        platform::MsgBox(kIdOutOfRange, platform::vbInformation, kTitle);
        txtModbusID->setFocus();
        return;
    }
    comm::CommSettings& settings = comm::commSettings();
    if (optUSB->isChecked()) {
        // Choosing USB or a serial port also ends Ethernet mode. In the Ethernet branch below the
        // mode is not touched, as cmdConnect_Click sets it when a connection is made or closed.
        settings.EthernetMode = false;
        settings.CommPortNumber = kUsbBridgePort;
    } else if (optUART->isChecked()) {
        settings.EthernetMode = false;
        // No port shown stores 0, so that the next device operation asks for the link again.
        settings.CommPortNumber = shownSerialPort();
    } else {
        settings.CommPortNumber = kEthernetPort;
        if (numericValue(*txtIPAddress) == 0 || numericValue(*txtPortNumber) == 0)
            platform::MsgBox(kAddressOrPortZero, platform::vbExclamation, kTitle);
    }
    adoptChosenParameters(uint8_t(id));
    model::callIfConnected(comm::deviceOperationLinks().WriteConfigFile);
    done(QDialog::Accepted);
}

void ser_setting_form::CancelButton_Click() {
    if (isBusy())
        return;
    comm::Winsock1().close();
    done(QDialog::Rejected);
}

// Frame1 as a whole is disabled by BusyState and nowhere else in the dialog. Other code that
// disabled it would also stop the dialog from closing.
bool ser_setting_form::isBusy() const {
    return !Frame1->isEnabled();
}

// Escape arrives here without passing the Cancel button, so disabling that button alone would not
// keep the dialog open during an exchange.
void ser_setting_form::reject() {
    if (isBusy())
        return;
    QDialog::reject();
}

// A close request from the window system needs its own refusal; ignoring the event keeps the
// window, and with it the objects the running handler still uses.
void ser_setting_form::closeEvent(QCloseEvent* event) {
    if (isBusy()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// ---- The address boxes and the Modbus ID box --------------------------------------------------------------

bool ser_setting_form::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtModbusID) {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto& key = static_cast<QKeyEvent&>(*event);
        const QString text = key.text();
        if (text.isEmpty() || key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Return ||
            key.key() == Qt::Key_Enter || key.key() == Qt::Key_Escape || key.key() == Qt::Key_Tab)
            return false;
        // isDigit also accepts the digits of other scripts; the limit of 128 keeps the ID to plain
        // 0 to 9.
        return !(text.size() == 1 && text.at(0).isDigit() && text.at(0).unicode() < 128);
    }
    const std::array<QLineEdit*, 5> boxes = addressBoxes();
    const auto found = std::find(boxes.begin(), boxes.end(), watched);
    if (found == boxes.end())
        return false;
    const int box = int(found - boxes.begin());
    QLineEdit& edit = **found;
    switch (event->type()) {
    case QEvent::FocusIn:
        // After the mouse has placed the cursor, so that a click selects the whole text as well.
        QTimer::singleShot(0, &edit, [&edit] { edit.selectAll(); });
        return false;
    case QEvent::FocusOut:
        // Clears what is not a number as soon as the box is left, for instance pasted text like
        // "12a". The event itself still goes on to the box, which needs it to end its editing
        // state.
        if (!isNumeric(edit.text()))
            edit.clear();
        return false;
    case QEvent::KeyPress:
        return filterAddressKey(box, static_cast<QKeyEvent&>(*event));
    default:
        return false;
    }
}

// True when the key is dropped. Keys that type no character (Tab, the arrows, Enter, Escape) keep their
// usual meaning.
bool ser_setting_form::filterAddressKey(int box, QKeyEvent& key) {
    const bool backspace = key.key() == Qt::Key_Backspace;
    const QString text = key.text();
    if (!backspace) {
        if (text.isEmpty() || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter ||
            key.key() == Qt::Key_Escape || key.key() == Qt::Key_Tab)
            return false;
        if (!(text.size() == 1 && text.at(0).isDigit() && text.at(0).unicode() < 128))
            return true;
    }
    QLineEdit& edit = *addressBoxes()[size_t(box)];
    const bool portBox = box == 4;
    // Backspace in an empty box steps back to the one before it, from the port to the last part of
    // the address too. The key itself then reaches the empty box, so nothing is deleted in the box
    // stepped into.
    if (backspace && box > 0 && edit.text().isEmpty()) {
        focusAddressBox(box - 1);
        return false;
    }
    // The port box is the end of the chain and hands the focus to no further box.
    if (!portBox && (box == 0 || !backspace))
        advanceAddressBox(box);
    return false;
}

// Runs before the key goes into its box: a box that reaches three digits hands the focus on, and a full
// box that was entered without typing starts again from its first digit.
void ser_setting_form::advanceAddressBox(int box) {
    QLineEdit& edit = *addressBoxes()[size_t(box)];
    const qsizetype length = edit.text().size();
    if (length < 2) {
        IpAutoAdvance = true;
    } else if (length == 3) {
        if (IpAutoAdvance) {
            focusAddressBox(box + 1);
            IpAutoAdvance = false;
        } else {
            // The flag is off here because nothing short has been typed since the last advance;
            // the old three digits go, and the key about to arrive becomes the first of the new
            // number.
            edit.clear();
        }
    }
    // The length is read again because the box may just have been cleared; it then holds nothing
    // and the focus stays.
    if (edit.text().size() == 2 && IpAutoAdvance) {
        focusAddressBox(box + 1);
        IpAutoAdvance = false;
    }
}

// Takes an index into addressBoxes, from 0 to 4. If the target cannot take the focus it stays
// where it is, and automatic advancing is switched off until a short box is typed into again.
void ser_setting_form::focusAddressBox(int box) {
    QLineEdit& next = *addressBoxes()[size_t(box)];
    if (!next.isEnabled() || !next.isVisibleTo(this)) {
        IpAutoAdvance = false;
        return;
    }
    next.setFocus();
}
