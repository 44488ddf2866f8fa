// The Device Utilities windows: Start, Stop, the backlight mode and the passwords of the connected
// controller. Set Mode checks everything that could refuse the operation (the chosen option, the link, the
// controller, its password, its display kind) before it asks to leave run mode and stops the controller,
// so a refusal never leaves a running machine stopped.
#include "device/device_utilities.h"

#include "comm/comm_settings.h"
#include "comm/config_transfer.h"
#include "comm/device_detection.h"
#include "comm/device_gates.h"
#include "comm/device_identification.h"
#include "comm/link.h"
#include "comm/link_check.h"
#include "comm/link_state.h"
#include "comm/secret_memory.h"
#include "comm_setup/ser_setting_form.h"
#include "device/password_configuration.h"
#include "model/app_identity.h"
#include "model/form_translation.h"
#include "model/lang_string.h"
#include "model/program_model.h"
#include "platform/caption_fit.h"
#include "platform/form_scaling.h"
#include "platform/forms.h"
#include "platform/line_control.h"
#include "platform/pictures.h"
#include "platform/screen.h"
#include "platform/screen_pointer.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace device {

namespace {

constexpr int kHelpContext = 370;
constexpr int16_t kStringBacklightSet = 4239;
constexpr int16_t kStringChooseBacklight = 4240;

QPushButton* button(QWidget* parent, const char* name, const char* tagId, double left, double top,
                    double width = 1455, double height = 375) {
    auto* b = new QPushButton(QString::fromLatin1(tagId), parent);
    b->setObjectName(QString::fromLatin1(name));
    platform::setTag(*b, QString::fromLatin1(tagId));
    platform::setGeometryTwips(*b, left, top, width, height);
    // Keeps Qt from turning the focused button into the dialog's default, which Enter would press.
    b->setAutoDefault(false);
    return b;
}

QLabel* heading(QWidget* parent, const char* name, const char* tagId, double left, double top) {
    auto* label = new QLabel(QString::fromLatin1(tagId), parent);
    label->setObjectName(QString::fromLatin1(name));
    platform::setTag(*label, QString::fromLatin1(tagId));
    platform::setGeometryTwips(*label, left, top, 1800, 255);
    return label;
}

QRadioButton* option(QWidget* parent, const char* name, const char* tagId, double left, double top) {
    auto* o = new QRadioButton(QString::fromLatin1(tagId), parent);
    o->setObjectName(QString::fromLatin1(name));
    platform::setTag(*o, QString::fromLatin1(tagId));
    // An option reaches to its section's edge for the longer translations.
    platform::setGeometryTwips(*o, left, top, 1695, 255);
    return o;
}

// Both ends get the same height, so the line is always horizontal.
platform::LineControl* line(QWidget* parent, const char* name, double x1, double y, double x2) {
    auto* l = new platform::LineControl(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setEnds(x1, y, x2, y);
    return l;
}

// The detection with the operation's end of it: false when no controller answered or a request of the
// detection failed, with no flag left set.
bool controllerDetected() {
    // Cleared first so that a failure left by an earlier operation is not taken for one of this
    // detection.
    comm::linkState().CommFailed = false;
    if (!comm::DetectDeviceForOperation())
        return false;
    comm::LinkState& st = comm::linkState();
    // The detection can report a controller and still leave this flag set, so both results are
    // tested.
    if (st.CommFailed) {
        st.CommFailed = false;
        return false;
    }
    return true;
}

} // namespace

// Builds what both Device Utilities windows share. Each derived constructor then adds or moves its
// own controls, sets the size and calls its Form_Load, which translates and scales the whole; that
// call has to come last to reach all the controls.
DeviceUtilitiesWindow::DeviceUtilitiesWindow(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
    Label3 = heading(this, "Label3", "4075", 120, 120);
    Line4 = line(this, "Line4", 120, 420, 4080);
    Label1 = heading(this, "Label1", "281", 120, 1440);
    Line3 = line(this, "Line3", 120, 1740, 1770);
    btnDeviceStart = button(this, "btnDeviceStart", "282", 120, 1860);
    btnDeviceStop = button(this, "btnDeviceStop", "283", 120, 2340);
    Label6 = heading(this, "Label6", "4079", 2760, 120);
    Line2 = line(this, "Line2", 2760, 420, 4410);
    OptAuto = option(this, "OptAuto", "4080", 2880, 540);
    optOn = option(this, "optOn", "4081", 2880, 900);
    optOff = option(this, "optOff", "4082", 2880, 1260);
    SetModeButton = button(this, "SetModeButton", "4083", 2760, 1740);
    Line5 = line(this, "Line5", 0, 3000, 4650);
    // The second line lies 15 twips below the first and is white, so the pair looks like an
    // engraved groove.
    Line6 = line(this, "Line6", 0, 3015, 4650);
    Line6->setBorderColor(Qt::white);
    // Comm Port Settings reaches into the free space before Close for the longer translations.
    Command1 = button(this, "Command1", "118", 120, 3180, 2700, 375);
    Command3 = button(this, "Command3", "4086", 2880, 3180, 1455, 375);
    // A mode is selected from the start. Radio buttons with the same parent exclude one another,
    // so chosenBacklightMode finds at most one checked.
    OptAuto->setChecked(true);

    connect(btnDeviceStart, &QPushButton::clicked, this, &DeviceUtilitiesWindow::btnDeviceStart_Click);
    connect(btnDeviceStop, &QPushButton::clicked, this, &DeviceUtilitiesWindow::btnDeviceStop_Click);
    connect(SetModeButton, &QPushButton::clicked, this, &DeviceUtilitiesWindow::SetModeButton_Click);
    connect(Command1, &QPushButton::clicked, this, &DeviceUtilitiesWindow::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &DeviceUtilitiesWindow::Command3_Click);
}

void DeviceUtilitiesWindow::centreOnScreen() {
    platform::CentreOnScreen(*this);
}

void DeviceUtilitiesWindow::EnableControls(bool blnEnabled) {
    Command3->setEnabled(blnEnabled);
    Command1->setEnabled(blnEnabled);
    // While deviceSectionsHeld says so, the backlight and run mode controls stay disabled even
    // when the window is enabled again; Close and Comm Port Settings do not depend on it.
    const bool deviceControls = blnEnabled && !deviceSectionsHeld();
    for (QWidget* w : std::initializer_list<QWidget*>{SetModeButton, OptAuto, optOn, optOff, btnDeviceStart,
                                                      btnDeviceStop})
        w->setEnabled(deviceControls);
}

// Has to be paired with endOperation on every way out, or the window would stay disabled under the
// hourglass.
void DeviceUtilitiesWindow::beginOperation() {
    platform::showHourglass();
    setEnabled(false);
    // The controls are disabled one by one as well as the window, because TransferConfiguration
    // enables the window again after each transfer. Between two transfers only these states keep
    // the buttons, and with them done, locked.
    EnableControls(false);
    comm::linkState().CommFailed = false;
}

void DeviceUtilitiesWindow::endOperation() {
    platform::showNormalPointer();
    setEnabled(true);
    EnableControls(true);
}

void DeviceUtilitiesWindow::btnDeviceStart_Click() {
    runModeCommand(true);
}

void DeviceUtilitiesWindow::btnDeviceStop_Click() {
    runModeCommand(false);
}

// The port is checked before the window goes busy, so a refusal there needs no clean-up. After
// that endOperation runs whether or not a controller was found.
void DeviceUtilitiesWindow::runModeCommand(bool start) {
    if (!comm::CheckCommPort())
        return;
    beginOperation();
    if (controllerDetected()) {
        if (start)
            comm::RunDevice();
        else
            comm::StopDevice();
    }
    endOperation();
}

// The numbers are the values that WriteBacklightMode stores in the controller's record: 0 for
// automatic, 1 for on and 2 for off.
int DeviceUtilitiesWindow::chosenBacklightMode() const {
    if (OptAuto->isChecked())
        return 0;
    if (optOn->isChecked())
        return 1;
    if (optOff->isChecked())
        return 2;
    return -1;
}

void DeviceUtilitiesWindow::SetModeButton_Click() {
    const int mode = chosenBacklightMode();
    // A missing choice must be caught here, since -1 would become 255 when the mode is narrowed to
    // a byte for the record.
    if (mode < 0) {
        platform::MsgBox(model::GetLangString(kStringChooseBacklight), platform::vbInformation,
                         model::AppTitle);
        return;
    }
    if (!comm::CheckCommPort()) {
        EnableControls(true);
        return;
    }
    beginOperation();
    // backlightGatesPassed fills this in; the value is used only after that call has succeeded.
    int16_t deviceType = comm::kUnknownDeviceType;
    // The conditions run from left to right and the first false one ends the chain, so their order
    // is what keeps the stop behind the checks and the user's consent.
    if (backlightGatesPassed(deviceType) && comm::ConfirmLeaveRunMode() && comm::StopDevice()) {
        WriteBacklightMode(deviceType, mode);
    }
    // A failure inside the steps above ends with this operation and is not left for the next one
    // to find.
    comm::linkState().CommFailed = false;
    endOperation();
}

// The controller is there, its password (models 0 to 7) was given and its display kind fits the program.
bool DeviceUtilitiesWindow::backlightGatesPassed(int16_t& deviceType) {
    if (!controllerDetected())
        return false;
    // The type goes back to the caller as well, which needs it to choose the record form to write.
    deviceType = comm::ReadDeviceType();
    if (deviceType == comm::kUnknownDeviceType)
        return false;
    // For types from 8 on the left side is false, so the password check is not called at all.
    if (deviceType < 8 && !comm::CheckDevicePassword())
        return false;
    return controllerFitsProgram();
}

// On a serial link the port is opened just for this check and closed again after it; on other
// links the check runs directly.
bool DeviceUtilitiesWindow::controllerFitsProgram() {
    if (!comm::OnSerialLink())
        return comm::CheckDeviceModel();
    const bool opened = comm::OpenCommPort();
    // With the port not opened the model check is skipped and fits becomes true, but the result is
    // still false because opened is part of it. This keeps a request from going to a closed port.
    const bool fits = !opened || comm::CheckDeviceModel();
    comm::CloseCommPort();
    return opened && fits;
}

// Passing true for bRead fills the records from the controller, and false sends them to it.
bool DeviceUtilitiesWindow::TransferConfiguration(comm::ConfigShort& cfg8, bool bRead,
                                                  comm::ConfigLong& cfg11) {
    setEnabled(false);
    const bool done = comm::TransferDeviceConfiguration(cfg8, bRead, cfg11);
    // This enables only the window itself. During an operation the single controls are still
    // disabled from beginOperation, so no button can be pressed yet.
    setEnabled(true);
    return done;
}

// The mode is one field of a whole configuration record, so the record is read, changed in a copy
// and sent back. The other fields return to the controller as they were read.
void DeviceUtilitiesWindow::WriteBacklightMode(int16_t deviceType, int mode) {
    // Types 8 to 11 use the long record and 0 to 7 the short one. Any other type returns before a
    // request is made, since neither form is known to fit it.
    const bool longForm = deviceType >= 8 && deviceType <= 11;
    if (!longForm && !(deviceType >= 0 && deviceType <= 7))
        return;
    const bool read = TransferConfiguration(ConfigShort, true, ConfigLong);
    // The copies are made and changed even after a failed read, but they are sent only when the
    // read succeeded, so a record that was not read never reaches the controller.
    NewConfigShort = ConfigShort;
    NewConfigLong = ConfigLong;
    (longForm ? NewConfigLong.BacklightMode : NewConfigShort.BacklightMode) = uint8_t(mode);
    bool written = false;
    if (read) {
        platform::pauseWithoutEvents(200);
        written = TransferConfiguration(NewConfigShort, false, NewConfigLong);
    }
    // The records carry the controller's passwords; none outlives the operation.
    for (comm::ConfigShort* r : {&ConfigShort, &NewConfigShort})
        comm::forgetSecret(*r);
    for (comm::ConfigLong* r : {&ConfigLong, &NewConfigLong})
        comm::forgetSecret(*r);
    // The message comes after the records have been wiped, so they do not stay in memory while it
    // waits for an answer. A failed read or write gives no message from here.
    if (written)
        platform::MsgBox(model::GetLangString(kStringBacklightSet), platform::vbInformation, model::AppTitle);
}

void DeviceUtilitiesWindow::Command1_Click() {
    ser_setting_form dialog(this);
    platform::showModal(dialog);
}

void DeviceUtilitiesWindow::Command3_Click() {
    done(QDialog::Rejected);
}

// Both states are tested because each covers a different moment: the window is disabled for most
// of an operation, and Close stays disabled even between two transfers. windowClosing runs only
// when the window really closes.
void DeviceUtilitiesWindow::done(int result) {
    if (!Command3->isEnabled() || !isEnabled())
        return;
    windowClosing();
    QDialog::done(result);
}

void DeviceUtilitiesWindow::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open while an operation runs. Otherwise QDialog turns
    // the event into a reject, which arrives in done, so windowClosing is reached on that way too.
    if (!Command3->isEnabled() || !isEnabled()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// This form serves program models 8 to 11. In place of password fields it has one button that
// opens a window of its own for them.
frmDeviceUtilities::frmDeviceUtilities(QWidget* parent) : DeviceUtilitiesWindow(parent) {
    setObjectName(QStringLiteral("frmDeviceUtilities"));
    platform::setTag(*this, QStringLiteral("4125"));
    setWindowTitle(QStringLiteral("4125"));
    cmdSetRstPassConf = button(this, "cmdSetRstPassConf", "", 120, 540, 1935, 375);
    cmdSetRstPassConf->setText(QStringLiteral("C&onfigure Password"));
    connect(cmdSetRstPassConf, &QPushButton::clicked, this, &frmDeviceUtilities::cmdSetRstPassConf_Click);
    // The line is shortened to end at 2520, clear of the backlight section, which starts at 2760.
    Line4->setEnds(120, Line4->Y1(), 2520, Line4->Y1());
    platform::setGeometryTwips(*this, 0, 0, 4650, 4155);
    Form_Load();
}

void frmDeviceUtilities::Form_Load() {
    setWindowIcon(platform::pictureIcon(QStringLiteral("QUORVEL")));
    model::TranslateForm(*this);
    // The caption is set again after the translation, because this button has an empty tag and its
    // text is fixed.
    cmdSetRstPassConf->setText(QStringLiteral("C&onfigure Password"));
    setProperty("HelpContextID", kHelpContext);
    centreOnScreen();
    // No model test is needed here: the models that lead to this form all count as having a
    // display in hasLcd.
    for (QWidget* w : std::initializer_list<QWidget*>{Label6, OptAuto, optOn, optOff, SetModeButton}) {
        w->setVisible(true);
        w->setEnabled(true);
    }
    platform::ScaleFormForResolution(*this);
    platform::ScaleFormForDpi(*this);
    platform::fitWindowCaptions(*this);
    // The size is fixed last, after the scaling and the fitting of the captions have settled it.
    setFixedSize(size());
}

void frmDeviceUtilities::EnableControls(bool blnEnabled) {
    DeviceUtilitiesWindow::EnableControls(blnEnabled);
    // The password button follows the plain flag and does not depend on deviceSectionsHeld.
    cmdSetRstPassConf->setEnabled(blnEnabled);
}

// The window is local to this call, so it is destroyed when the modal call returns.
void frmDeviceUtilities::cmdSetRstPassConf_Click() {
    frmSetRstPasswordConf window(this);
    platform::showModal(window);
}

// Escape goes through done, so during an operation it is ignored just as Close is.
void frmDeviceUtilities::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        done(QDialog::Rejected);
        return;
    }
    DeviceUtilitiesWindow::keyPressEvent(event);
}

namespace {

// The password section on the left; a second level's column stands to the right of the first.
constexpr PasswordEntryPlaces kOtherEntryPlaces{420, 2595, 3960, 6160, {560, 960, 1360}, 1740, 120, 2040};

} // namespace

// The base class comes first in the list, so the window and its shared controls exist before
// PasswordEntry receives the window.
frmDeviceUtilities_Other::frmDeviceUtilities_Other(QWidget* parent)
    : DeviceUtilitiesWindow(parent), PasswordEntry(*this, kOtherEntryPlaces) {
    setObjectName(QStringLiteral("frmDeviceUtilities_Other"));
    setWindowTitle(QStringLiteral("Device Utilities"));
    // The sections lie side by side, so the device section starts at the top as well.
    const double tops[] = {120, 540, 1020};
    QWidget* deviceSection[] = {Label1, btnDeviceStart, btnDeviceStop};
    // Only the top changes. Each control moves up by 1320, as the heading goes from 1440 to 120
    // and Stop from 2340 to 1020, so the spacing within the section is kept.
    for (int i = 0; i < 3; ++i) {
        const platform::TwipsRect r = platform::geometryTwips(*deviceSection[i]);
        platform::setGeometryTwips(*deviceSection[i], r.left, tops[i], r.width, r.height);
    }
    // The line moves up by the same 1320, from 1740 to 420, and then lies level with the lines of
    // the other sections.
    Line3->setEnds(Line3->X1(), 420, Line3->X2(), 420);
    platform::setGeometryTwips(*this, 0, 0, 11595, 3915);
    Form_Load();
}

void frmDeviceUtilities_Other::Form_Load() {
    setWindowIcon(platform::pictureIcon(QStringLiteral("QUORVEL")));
    model::TranslateForm(*this);
    // The fixed title is set again after the translation has gone over the window.
    setWindowTitle(QStringLiteral("Device Utilities"));
    setProperty("HelpContextID", kHelpContext);
    centreOnScreen();
    if (hasLcd(model::program().ControllerModel))
        ArrangeCompact();
    else
        ArrangeForLedModel();
    platform::ScaleFormForResolution(*this);
    platform::ScaleFormForDpi(*this);
    // The width is taken from the device section's final place, so this has to follow both the
    // arrangement and the scaling.
    fitWidthToDeviceSection();
    platform::fitWindowCaptions(*this);
}

// A right margin of 600 beside the device section, whichever arrangement placed it.
void frmDeviceUtilities_Other::fitWidthToDeviceSection() {
    const platform::TwipsRect stop = platform::geometryTwips(*btnDeviceStop);
    // Before any scaling the compact arrangement gives 6840 + 1455 + 600 = 8895, and the one
    // without a display 4560 + 1455 + 600 = 6615.
    setWindowWidth(stop.left + stop.width + 600);
}

// Close stays at the right end of the window and the double line spans it.
void frmDeviceUtilities_Other::setWindowWidth(double width) {
    // An earlier call has fixed the size, and Qt would hold the window to it; the limits are
    // opened first and closed again at the end.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    platform::setWidthTwips(*this, width);
    // At a width of 8895 the Close button, 1455 wide, starts at 8895 - 1455 - 240 = 7200.
    platform::setLeftTwips(*Command3, width - platform::geometryTwips(*Command3).width - 240);
    for (platform::LineControl* l : {Line5, Line6})
        l->setEnds(0, l->Y1(), width, l->Y1());
    setFixedSize(size());
}

// Puts three sections side by side: the password from 120, the backlight from about 4680 and the
// device section from 6840. It also undoes the hiding done by ArrangeForLedModel.
void frmDeviceUtilities_Other::ArrangeCompact() {
    for (QWidget* w : std::initializer_list<QWidget*>{Label6, OptAuto, optOn, optOff, SetModeButton}) {
        w->setVisible(true);
        w->setEnabled(true);
    }
    Line2->setVisible(true);
    placePasswordSectionCompact();
    for (QWidget* w : std::initializer_list<QWidget*>{Label6, SetModeButton})
        platform::setLeftTwips(*w, 4680);
    for (QWidget* w : std::initializer_list<QWidget*>{OptAuto, optOn, optOff})
        platform::setLeftTwips(*w, 4800);
    Line2->setEnds(4650, Line2->Y1(), 6500, Line2->Y1());
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, btnDeviceStart, btnDeviceStop})
        platform::setLeftTwips(*w, 6840);
    // Line3 takes its height from Line2, so the two headings are underlined at the same level.
    Line3->setEnds(6840, Line2->Y1(), 8490, Line2->Y1());
    setWindowWidth(8985);
}

// One level's column: Ok and Cancel under it, the second level hidden.
void frmDeviceUtilities_Other::placePasswordSectionCompact() {
    platform::setLeftTwips(*OKPasswordButton, 120);
    platform::setLeftTwips(*CancelPasswordButton, 2040);
    for (QWidget* w : std::initializer_list<QWidget*>{lblNewPassword, lblConfirmPassword, lblOldPassword})
        platform::setLeftTwips(*w, 420);
    for (QWidget* w : std::initializer_list<QWidget*>{txtNewPass, txtConfirmPass, txtOldPass})
        platform::setLeftTwips(*w, 2595);
    Line4->setEnds(120, Line4->Y1(), 4080, Line4->Y1());
    // These columns are only hidden here; placePasswordEntry gives them their places when an entry
    // needs them.
    for (QWidget* w : level2Controls())
        w->setVisible(false);
}

// A program without a display: the device section takes the backlight section's place.
void frmDeviceUtilities_Other::ArrangeForLedModel() {
    // The controls are hidden as well as disabled because EnableControls may enable them again
    // later; being hidden is what keeps them out of reach.
    for (QWidget* w : std::initializer_list<QWidget*>{Label6, OptAuto, optOn, optOff, SetModeButton}) {
        w->setEnabled(false);
        w->setVisible(false);
    }
    Line2->setVisible(false);
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, btnDeviceStart, btnDeviceStop})
        platform::setLeftTwips(*w, 4560);
    Line3->setEnds(4560, Line2->Y1(), 6210, Line2->Y1());
}

// The window returns to the arrangement and the width it opened with, so a widened two-level entry leaves
// no trace once it has closed.
void frmDeviceUtilities_Other::returnToRestingArrangement() {
    // ArrangeCompact places the password section itself, but ArrangeForLedModel does not, so the
    // call stands here for both.
    placePasswordSectionCompact();
    if (hasLcd(model::program().ControllerModel))
        ArrangeCompact();
    else
        ArrangeForLedModel();
    // This follows the arrangement because ArrangeCompact sets a width of its own, which is
    // replaced by the one the window opened with.
    fitWidthToDeviceSection();
}

// Both levels side by side push the backlight and device sections to the right; one level keeps the
// compact places, with a level-2 column standing where the level-1 one would.
void frmDeviceUtilities_Other::placePasswordEntry(int16_t choice) {
    // Choice 1 is level 1, 2 is level 2 and 3 is both. Only places change here, not what is
    // visible, and returnToRestingArrangement puts them back.
    const bool both = choice == 3;
    for (QWidget* w : std::initializer_list<QWidget*>{lblNewPasslvl2, lblConfirmPasslvl2, lblOldPassLvl2})
        platform::setLeftTwips(*w, both ? 3960 : 420);
    for (QWidget* w : std::initializer_list<QWidget*>{txtNewPasslvl2, txtConfirmPasslvl2, txtOldPasslvl2})
        platform::setLeftTwips(*w, both ? 6160 : 2595);
    // Only a level-1 entry needs its column put back at 420 and 2595; for both levels that column
    // is left where it stands.
    if (choice == 1) {
        for (QWidget* w : std::initializer_list<QWidget*>{lblNewPassword, lblConfirmPassword, lblOldPassword})
            platform::setLeftTwips(*w, 420);
        for (QWidget* w : std::initializer_list<QWidget*>{txtNewPass, txtConfirmPass, txtOldPass})
            platform::setLeftTwips(*w, 2595);
    }
    // With two columns the buttons move right by 1920 each, from 120 and 2040 to 2040 and 3960, so
    // they keep their distance from each other.
    platform::setLeftTwips(*OKPasswordButton, both ? 2040 : 120);
    platform::setLeftTwips(*CancelPasswordButton, both ? 3960 : 2040);
    Line4->setEnds(120, Line4->Y1(), both ? 7200 : 4080, Line4->Y1());
    platform::setLeftTwips(*Label6, both ? 7440 : 4680);
    for (QWidget* w : std::initializer_list<QWidget*>{OptAuto, optOn, optOff})
        platform::setLeftTwips(*w, both ? 7560 : 4800);
    Line2->setEnds(both ? 7440 : 4650, Line2->Y1(), both ? 8990 : 6500, Line2->Y1());
    platform::setLeftTwips(*SetModeButton, both ? 7320 : 4680);
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, btnDeviceStart, btnDeviceStop})
        platform::setLeftTwips(*w, both ? 9600 : 6840);
    Line3->setEnds(both ? 9600 : 6840, Line3->Y1(), both ? 11250 : 8490, Line3->Y1());
    // The width comes last: it moves Close to the new right end and stretches the double line.
    setWindowWidth(both ? 11925 : 8985);
}

// While a password entry is open the backlight and run mode controls are locked; Close and Comm
// Port Settings are left as they are.
void frmDeviceUtilities_Other::passwordEntryShown(bool blnVisible) {
    for (QWidget* w : std::initializer_list<QWidget*>{OptAuto, optOff, optOn, SetModeButton, btnDeviceStart,
                                                      btnDeviceStop})
        w->setEnabled(!blnVisible);
}

void frmDeviceUtilities_Other::settingPasswordResetsBacklight() {
    OptAuto->setChecked(true);
}

void frmDeviceUtilities_Other::EnableControls(bool blnEnabled) {
    // The base class handles the shared controls and the password fields follow, so beginOperation
    // and endOperation need no knowledge of them.
    DeviceUtilitiesWindow::EnableControls(blnEnabled);
    enablePasswordControls(blnEnabled);
}

// A model that is not listed counts as having no display, so its window opens without the
// backlight section.
bool hasLcd(int16_t controllerModel) {
    switch (controllerModel) {
    case 0:
    case 1:
    case 4:
    case 6:
    case 8:
    case 9:
    case 10:
    case 11:
        return true;
    default:
        return false;
    }
}

void ShowDeviceUtilities(QWidget* owner) {
    // The form is chosen by the model of the open program, not by the connected controller, whose
    // type is read only during an operation.
    const int16_t programModel = model::program().ControllerModel;
    if (programModel >= 8 && programModel <= 11) {
        frmDeviceUtilities window(owner);
        platform::showModal(window);
    } else {
        frmDeviceUtilities_Other window(owner);
        platform::showModal(window);
    }
}

} // namespace device
