// Every way out of an operation goes through the close-out: the serial port closed, the pointers normal,
// the progress bar hidden and the buttons enabled. The configuration block read from the controller is
// written back as read but for the expansion modules, and the password in it is forgotten on every path.
#include "transfer/transfer_form.h"

#include "comm/area_transfer.h"
#include "comm/comm_settings.h"
#include "comm/device_detection.h"
#include "comm/device_gates.h"
#include "comm/device_identification.h"
#include "comm/device_requests.h"
#include "comm/image_conversion.h"
#include "comm/link.h"
#include "comm/link_check.h"
#include "comm/link_state.h"
#include "comm/program_image_file.h"
#include "comm/secret_memory.h"
#include "editor/editor_state.h"
#include "editor/program_open_save.h"
#include "model/app_identity.h"
#include "model/form_translation.h"
#include "model/lang_string.h"
#include "model/open_file_state.h"
#include "model/palette_state.h"
#include "model/program_model.h"
#include "model/run_time_error.h"
#include "model/window_links.h"
#include "platform/caption_fit.h"
#include "platform/form_scaling.h"
#include "platform/forms.h"
#include "platform/pictures.h"
#include "platform/screen.h"
#include "platform/screen_pointer.h"
#include "platform/serial_port.h"
#include "runtime/compile_gate.h"
#include "runtime/program_reset.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <cmath>
#include <exception>

namespace {

// Sizes and positions in this form are in twips. The right-hand widgets and the status frame share
// one right edge, 4665 + 1935 = 120 + 6480 = 6600, which leaves 180 up to the form's width of
// 6780; widening one widget means checking that edge.
constexpr double kWidth = 6780, kHeight = 2955;
constexpr int kHelpContext = 280;
constexpr uint8_t kScanEnded = 254;
// Numbers of language texts, looked up with GetLangString at the moment a message is shown.
constexpr int kStringWriting = 4297;
constexpr int kStringWritten = 4298;
constexpr int kStringWriteFailed = 4299;
constexpr int kStringDownloaded = 4300;
constexpr int kStringMoveToRunMode = 345;
constexpr int kStringDeviceDataRead = 4306;
constexpr int kStringReadFailed = 4307;

// The tag number doubles as the first caption, so a button shows that number until the form is
// translated. The parent owns the button, and the geometry is the unscaled one: scaling comes
// later, for the whole form at once.
QPushButton* button(QWidget* parent, const char* name, const char* tagId, double left, double top,
                    double width, double height) {
    auto* b = new QPushButton(QString::fromLatin1(tagId), parent);
    b->setObjectName(QString::fromLatin1(name));
    platform::setTag(*b, QString::fromLatin1(tagId));
    platform::setGeometryTwips(*b, left, top, width, height);
    return b;
}

// The records read from the controller hold its password: they are forgotten however the operation ends.
struct ControllerBlock {
    comm::ConfigShort cfg8;
    comm::ConfigLong cfg11;
    // Runs on early returns and during exception unwinding alike, because the block is a local of
    // the method that reads it. The helpers get its records by reference, so the records wiped
    // here are the ones they worked on.
    ~ControllerBlock() {
        comm::forgetSecret(cfg8);
        comm::forgetSecret(cfg11);
    }
    // Returns a reference into the record this model uses, so the byte can be read or changed in
    // place. writeAreasAndBlock makes the same choice between the two records, and the two must
    // agree.
    uint8_t& expansionsFor(int16_t modelCode) {
        return comm::usesLongConfiguration(modelCode) ? cfg11.Expansions : cfg8.Expansions;
    }
    // Applied once after the block is read. Before the block is written, writeAreasAndBlock makes
    // the same call a second time, so the password bytes go back in the order they came. Dropping
    // either call alone would break that pairing.
    void swapPasswords(int16_t modelCode) {
        comm::SwapConfigurationBytes(cfg8.Password1, cfg11, comm::commSettings().ConfigByteOrderFlag,
                                     modelCode);
    }
};

} // namespace

// Builds the widgets, connects them and only then calls Form_Load, since translating, scaling and
// caption fitting work on children that must already exist. The window flags ask for a title bar
// without a close button, so the user leaves through Command2 or the Escape key.
transfer_form::transfer_form(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("transfer_form"));
    platform::setTag(*this, QStringLiteral("4032"));
    setWindowTitle(QStringLiteral("4032"));

    pc_to_leg = button(this, "pc_to_leg", "4028", 120, 120, 1935, 855);
    pc_to_leg->setIcon(platform::pictureIcon(QStringLiteral("Transfer")));
    leg_to_pc = button(this, "leg_to_pc", "4029", 2175, 120, 1935, 855);
    leg_to_pc->setIcon(platform::pictureIcon(QStringLiteral("Open")));
    for (QPushButton* b : {pc_to_leg, leg_to_pc})
        b->setIconSize(QSize(24, 24));
    cmd_stop = button(this, "cmd_stop", "4197", 4665, 120, 1935, 855);
    cmd_stop->setVisible(false);

    Frame1 = new QGroupBox(QStringLiteral("Status"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    platform::setGeometryTwips(*Frame1, 120, 1050, 6480, 1095);
    Label1 = new QLabel(Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    platform::setGeometryTwips(*Label1, 120, 270, 6240, 315);
    prgBar = new QProgressBar(Frame1);
    prgBar->setObjectName(QStringLiteral("prgBar"));
    prgBar->setTextVisible(false);
    platform::setGeometryTwips(*prgBar, 120, 645, 6240, 300);
    prgBar->setVisible(false);

    // Comm Port Settings reaches into the free space beside it for the longer translations.
    Command3 = button(this, "Command3", "118", 120, 2280, 2760, 420);
    Command2 = button(this, "Command2", "4031", 4665, 2280, 1935, 420);
    Command2->setDefault(true);
    // Push buttons in a dialog are auto-default unless told otherwise, and a focused one would
    // then take the Enter key. With that switched off here, Enter goes to Command2 and cannot
    // start a transfer by accident.
    for (QPushButton* b : {pc_to_leg, leg_to_pc, cmd_stop, Command3})
        b->setAutoDefault(false);

    connect(pc_to_leg, &QPushButton::clicked, this, &transfer_form::pc_to_leg_Click);
    connect(leg_to_pc, &QPushButton::clicked, this, &transfer_form::leg_to_pc_Click);
    connect(cmd_stop, &QPushButton::clicked, this, &transfer_form::cmd_stop_Click);
    connect(Command2, &QPushButton::clicked, this, &transfer_form::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &transfer_form::Command3_Click);
    Form_Load();
}

// Covers a form destroyed without passing through done: the shared progress and detection
// callbacks capture this object and would otherwise outlive it. After a normal close the flag is
// already false and nothing is undone twice.
transfer_form::~transfer_form() {
    if (comm::transferProgress().TransferFormOpen)
        Form_Unload();
}

void transfer_form::Form_Load() {
    comm::TransferProgress& progress = comm::transferProgress();
    progress.TransferFormOpen = true;
    // The transfer code reports through this shared hook and knows nothing of the form. The hook
    // holds a bare pointer to the form, which is why Form_Unload must clear it.
    progress.Changed = [this] { showProgress(); };
    // A controller that does not answer keeps the detection waiting for half a minute: the status says
    // what is being tried meanwhile.
    comm::detectionProgress().Trying = [this](uint8_t address, int attempt, int attempts) {
        showStatus(QStringLiteral("Looking for the device at address %1, attempt %2 of %3...")
                       .arg(address)
                       .arg(attempt)
                       .arg(attempts));
    };
    setWindowIcon(platform::pictureIcon(QStringLiteral("QUORVEL")));
    model::TranslateForm(*this);
    setProperty("HelpContextID", kHelpContext);
    const platform::ScreenInfo screen = platform::screen();
    // Centres the unscaled form: at 15 twips to a pixel a screen 1920 pixels wide has 28800 twips,
    // so the left edge is (28800 - 6780) / 2 = 11010. The two scaling steps start from this
    // geometry and so must come after it.
    platform::setGeometryTwips(*this, (platform::pixelsToTwips(screen.width) - kWidth) / 2,
                               (platform::pixelsToTwips(screen.height) - kHeight) / 2, kWidth, kHeight);
    platform::ScaleFormForResolution(*this);
    platform::ScaleFormForDpi(*this);
    platform::fitWindowCaptions(*this);
    // Freezes the size only once scaling and caption fitting are done; fixed any earlier, the form
    // could not take its final size.
    setFixedSize(size());
    EnableControls(true);
}

void transfer_form::Form_Activate() {
    Label1->clear();
}

void transfer_form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Form_Activate();
}

// Reached from done and, failing that, from the destructor. Clearing the flag first marks the form
// as closed, and clearing both hooks keeps later progress reports from calling into a dead object.
void transfer_form::Form_Unload() {
    comm::TransferProgress& progress = comm::transferProgress();
    progress.TransferFormOpen = false;
    progress.Changed = nullptr;
    comm::detectionProgress().Trying = nullptr;
    if (comm::Comm1().portOpen())
        comm::Comm1().close();
}

// Accepting and rejecting a dialog both end here, so this is the one place where the hooks and the
// port are released before the modal loop ends.
void transfer_form::done(int result) {
    Form_Unload();
    QDialog::done(result);
}

// Escape arrives here. Command2 is disabled while an operation runs, so the key is ignored then
// and the form cannot vanish under a transfer that is still using it.
void transfer_form::reject() {
    if (Command2->isEnabled())
        Command2_Click();
}

void transfer_form::Command2_Click() {
    done(QDialog::Rejected);
}

void transfer_form::Command3_Click() {
    if (comm::linkCheckLinks().ShowCommSettings)
        comm::linkCheckLinks().ShowCommSettings();
}

// True is the idle state, false a running operation. The stop button is visible exactly when the
// others are disabled, so each path that passes false must later lead to a call with true.
void transfer_form::EnableControls(bool bEnable) {
    cmd_stop->setVisible(!bEnable);
    for (QPushButton* b : {pc_to_leg, leg_to_pc, Command2})
        b->setEnabled(bEnable);
    // The settings dialog is a window of its own; without it the button has nothing to open.
    Command3->setEnabled(bEnable && bool(comm::linkCheckLinks().ShowCommSettings));
}

void transfer_form::showProgress() {
    const comm::TransferProgress& progress = comm::transferProgress();
    // The range is set before the value because a progress bar ignores a value outside its current
    // range. All three numbers are rounded to the nearest whole, so 49.5 is shown as 50.
    prgBar->setRange(int(std::lround(progress.Minimum)), int(std::lround(progress.Maximum)));
    prgBar->setValue(int(std::lround(progress.Value)));
}

void transfer_form::showStatus(const QString& text) {
    Label1->setText(text);
}

void transfer_form::showAreaProgress(const QString& status) {
    prgBar->setValue(prgBar->minimum());
    // The shared value is reset along with the bar: showProgress copies it to the bar, and a
    // leftover from the previous area would make the bar jump back to where that area ended.
    comm::transferProgress().Value = comm::transferProgress().Minimum;
    prgBar->setVisible(true);
    showStatus(status);
    platform::showHourglass();
}

// May run when the port is already closed, for example after identifyController has closed it,
// hence the test of portOpen. The status text is left alone, so callers can set it before or after
// and still read it from the label.
void transfer_form::closeOut() {
    if (comm::OnSerialLink() && comm::Comm1().portOpen())
        comm::CloseCommPort();
    unsetCursor();
    platform::showNormalPointer();
    prgBar->setVisible(false);
    EnableControls(true);
}

void transfer_form::cmd_stop_Click() {
    comm::LinkState& st = comm::linkState();
    // The abort flag is raised before the port is closed, so code that finds the port closed can
    // already see that the user stopped it. The flag stays set until the next operation clears it
    // in passGatesBeforeIdentification or receiveProgram.
    st.CommAbortFlag = true;
    st.ProbeMode = false;
    st.FastProbe = false;
    st.ScanCounter = kScanEnded;
    EnableControls(true);
    if (comm::OnSerialLink())
        comm::CloseCommPort();
    unsetCursor();
    platform::showNormalPointer();
}

// The detection and the password come before the stop command, and the stop before the identification,
// so that a protected controller is never stopped by someone who does not know its password.
bool transfer_form::passGatesBeforeIdentification() {
    comm::LinkState& st = comm::linkState();
    st.CommAbortFlag = false;
    platform::showHourglass();
    const bool detected = comm::DetectDeviceForOperation();
    showStatus(QString());
    if (!detected) {
        closeOut();
        return false;
    }
    // Detection can report success and still leave this flag set; that also ends the operation.
    // The flag is cleared so that the failure does not carry over into later work.
    if (st.CommFailed) {
        st.CommFailed = false;
        closeOut();
        return false;
    }
    if (!comm::CheckDevicePassword()) {
        closeOut();
        return false;
    }
    prgBar->setValue(prgBar->minimum());
    if (!comm::StopDevice()) {
        closeOut();
        return false;
    }
    platform::showHourglass();
    // On success the buttons stay disabled and the hourglass stays on: the close-out is now the
    // duty of whatever step ends the operation.
    return true;
}

// A serial port that does not open here ends the operation: nothing is written to or read from a
// controller whose model was not compared.
bool transfer_form::identifyController() {
    bool identified = false;
    if (!comm::OnSerialLink()) {
        identified = comm::IdentifyDevice();
    } else if (comm::OpenCommPort()) {
        identified = comm::IdentifyDevice();
        // On a serial link the port is open for the identification alone. Both callers open it
        // again for the transfer itself, after they have read the device type.
        comm::CloseCommPort();
    } else {
        comm::identificationState().ModelAdoptPending = 0;
        platform::MsgBox(comm::CommunicationFailureText(), platform::vbExclamation, model::AppTitle);
    }
    if (!identified)
        closeOut();
    return identified;
}

// The check that ended the operation has shown its own message when it found the firmware unsupported;
// a check that got no valid answer ends with the communication failure.
bool transfer_form::compatibleController() {
    const uint8_t result = comm::CheckTransferCompatibility(0);
    if (result == comm::kCompatible)
        return true;
    showStatus(QString());
    // Closing out comes before the message box, so the port is not held and the buttons are
    // already usable while the user reads it.
    closeOut();
    if (result != comm::kNotCompatible)
        platform::MsgBox(comm::CommunicationFailureText(), platform::vbCritical, model::AppTitle);
    return false;
}

void transfer_form::pc_to_leg_Click() {
    comm::linkState().CommFailed = false;
    EnableControls(false);
    showStatus(QString());
    prgBar->setValue(prgBar->minimum());
    prgBar->setVisible(false);
    try {
        if (sendProgram())
            reportWriteSuccess();
    } catch (const model::RunTimeError& error) {
        prgBar->setVisible(false);
        comm::StopResponseTimer();
        // This error carries a detail text, which is added below the general failure message;
        // other exceptions give the general message alone. The response timer is stopped first in
        // both cases.
        reportWriteFailure(error.detail());
    } catch (const std::exception&) {
        prgBar->setVisible(false);
        comm::StopResponseTimer();
        reportWriteFailure();
    }
}

// True when the program went to the controller; every other ending has closed out and said why.
bool transfer_form::sendProgram() {
    // A true result from CheckNoProgramErrors ends the operation, while for the three checks after
    // it false does. They run left to right and stop at the first failure, so a program with
    // errors is turned down before the run mode or the port is looked at. Only the buttons need
    // restoring here.
    if (runtime::CheckNoProgramErrors() || !comm::CheckImageValues() || !comm::ConfirmLeaveRunMode() ||
        !comm::CheckCommPort()) {
        EnableControls(true);
        return false;
    }
    // Both methods have closed out and shown what was needed when they return false, so a plain
    // return is enough; the same holds for their use in receiveProgram.
    if (!passGatesBeforeIdentification() || !identifyController())
        return false;
    const int16_t modelCode = comm::ReadDeviceType();
    if (modelCode == comm::kUnknownDeviceType) {
        closeOut();
        return false;
    }
    showStatus(model::GetLangString(kStringWriting));
    platform::showHourglass();
    if (comm::OnSerialLink() && !comm::OpenCommPort()) {
        comm::StopResponseTimer();
        reportWriteFailure();
        return false;
    }
    return writeImageAndBlock(modelCode);
}

bool transfer_form::writeImageAndBlock(int16_t modelCode) {
    // A program saved under the image file's own name would be overwritten by its image and then deleted.
    if (!model::program().ProgramFilePath.isEmpty() &&
        comm::LadImageFile() == model::program().ProgramFilePath) {
        reportWriteFailure();
        return false;
    }
    comm::DeviceImage image{};
    comm::WriteProgramImage(image, comm::commSettings().ConfigByteOrderFlag);
    ControllerBlock block;
    // The block is read before any area is written, so a controller that fails here has not
    // received part of the new program.
    if (!comm::ReadDeviceConfiguration(block.cfg8, block.cfg11)) {
        deleteImageFile();
        reportWriteFailure();
        return false;
    }
    block.swapPasswords(modelCode);
    if (!compatibleController())
        return false;
    bool written = false;
    try {
        written = writeAreasAndBlock(image, block.cfg8, block.cfg11, modelCode);
    } catch (...) {
        // The image file is removed before the exception travels on to pc_to_leg_Click, which does
        // the reporting.
        deleteImageFile();
        throw;
    }
    deleteImageFile();
    if (!written)
        reportWriteFailure();
    return written;
}

// Writes the ladder, then the SFB data, then the configuration block, and stops at the first
// failure. False can therefore mean that earlier areas were already written.
bool transfer_form::writeAreasAndBlock(const comm::DeviceImage& image, comm::ConfigShort& cfg8,
                                       comm::ConfigLong& cfg11, int16_t modelCode) {
    showAreaProgress(QStringLiteral("Writing Ladder into the device. Please wait..."));
    if (!comm::WriteLadderArea(image))
        return false;
    showAreaProgress(QStringLiteral("Writing SFB Data into the device. Please wait..."));
    if (!comm::WriteSfbArea(image))
        return false;
    uint8_t& expansions = comm::usesLongConfiguration(modelCode) ? cfg11.Expansions : cfg8.Expansions;
    // The new byte is built from the one read and the program's module flags, and this must happen
    // before the swap and the write below.
    expansions = comm::withExpansionModules(expansions, model::program().ExpansionPresent);
    comm::SwapConfigurationBytes(cfg8.Password1, cfg11, comm::commSettings().ConfigByteOrderFlag, modelCode);
    return comm::WriteDeviceConfiguration(cfg8, cfg11);
}

// Only a file the image was written into gets here, and removing a name needs no right on the file
// itself: its mode is left alone.
void transfer_form::deleteImageFile() {
    if (model::program().ProgramFilePath.isEmpty())
        return;
    // writeImageAndBlock has already turned down the case where this name is the program's own
    // file. Calling this ahead of that check could delete the user's program.
    QFile::remove(comm::LadImageFile());
}

void transfer_form::reportWriteSuccess() {
    comm::StopDevice();
    showStatus(model::GetLangString(kStringWritten));
    if (comm::OnSerialLink())
        comm::CloseCommPort();
    unsetCursor();
    platform::showNormalPointer();
    // The port is closed before the question, so it is not held while the user decides. Any answer
    // but Yes sends no run command.
    const QString question = model::GetLangString(kStringDownloaded) + QStringLiteral("\r\n\r\n\r\n") +
                             model::GetLangString(kStringMoveToRunMode);
    if (platform::MsgBox(question, platform::vbYesNo + platform::vbQuestion, model::AppTitle) ==
        platform::vbYes)
        comm::RunDevice();
    EnableControls(true);
    prgBar->setVisible(false);
}

void transfer_form::reportWriteFailure(const QString& detail) {
    // The status is set first because the message box takes its text from the label. With a
    // detail, the box shows the failure text, a blank line and then the detail.
    showStatus(model::GetLangString(kStringWriteFailed));
    closeOut();
    const QString text =
        detail.isEmpty() ? Label1->text() : Label1->text() + QStringLiteral("\r\n\r\n") + detail;
    platform::MsgBox(text, platform::vbCritical, model::AppTitle);
}

void transfer_form::leg_to_pc_Click() {
    comm::linkState().CommFailed = false;
    model::callIfConnected(model::windowLinks().FindHighlightedCell);
    showStatus(QString());
    prgBar->setValue(prgBar->minimum());
    EnableControls(false);
    try {
        receiveProgram();
    } catch (const std::exception&) {
        comm::StopResponseTimer();
        closeOut();
        showStatus(model::GetLangString(kStringReadFailed));
        platform::MsgBox(Label1->text(), platform::vbCritical, model::AppTitle);
    }
}

void transfer_form::receiveProgram() {
    if (!comm::CheckCommPort()) {
        EnableControls(true);
        return;
    }
    comm::linkState().CommAbortFlag = false;
    if (!comm::ConfirmLeaveRunMode()) {
        EnableControls(true);
        return;
    }
    if (!passGatesBeforeIdentification())
        return;
    // Set for this identification only, since sending a program does not raise it. It returns to 0
    // before the result is examined, so an identification that returns false does not leave it
    // pending.
    comm::identificationState().ModelAdoptPending = 1;
    const bool identified = identifyController();
    comm::identificationState().ModelAdoptPending = 0;
    if (!identified)
        return;
    showStatus(QStringLiteral("Reading from the device. Please wait..."));
    const int16_t modelCode = comm::ReadDeviceType();
    if (modelCode == comm::kUnknownDeviceType) {
        closeOut();
        return;
    }
    if (!comm::OnSerialLink()) {
        platform::showHourglass();
        prgBar->setValue(prgBar->minimum());
        prgBar->setVisible(true);
    } else if (!comm::OpenCommPort()) {
        comm::StopResponseTimer();
        closeOut();
        showStatus(model::GetLangString(kStringReadFailed));
        platform::MsgBox(Label1->text(), platform::vbCritical, model::AppTitle);
        return;
    }
    // Compatibility is checked first, so the user is not asked about unsaved changes for a
    // controller that cannot be read. Up to here the program in the editor is untouched.
    if (!compatibleController() || !savedOrDiscardedChanges())
        return;
    QString refusal;
    if (!readProgramIntoEditor(modelCode, refusal))
        reportReadFailure(refusal);
}

// The program in the editor is given up only when its changes were saved or the user chose to drop them.
bool transfer_form::savedOrDiscardedChanges() {
    if (!model::ProgramModified())
        return true;
    const int answer = platform::MsgBox(QStringLiteral("Do you want to save the changes you made?"),
                                        platform::vbYesNoCancel + platform::vbExclamation, model::AppTitle);
    if (answer == platform::vbNo)
        return true;
    // Yes counts only if the save was completed. A save that ended in another way is treated like
    // Cancel: the reading stops and the program stays in the editor.
    if (answer == platform::vbYes && editor::SaveProgram(false) == editor::kSaveDone)
        return true;
    showStatus(QString());
    closeOut();
    return false;
}

bool transfer_form::readProgramIntoEditor(int16_t modelCode, QString& refusal) {
    model::ProgramData& p = model::program();
    // Kept across InitialiseProgram and put back afterwards, so the new program keeps the model
    // that was in force after the identification.
    const int16_t controllerModel = p.ControllerModel;
    p.ProgramFileName = QStringLiteral("Untitled.h53");
    model::openFileState().ProgramFromDevice = true;
    editor::InitialiseProgram();
    model::program().ControllerModel = controllerModel;

    comm::DeviceImage image{};
    showAreaProgress(QStringLiteral("Reading Ladder from the device. Please wait..."));
    // The areas go into a local image first. A failed read returns with the refusal text still
    // empty, and reportReadFailure then shows the general message alone.
    if (!comm::ReadLadderArea(image))
        return false;
    showAreaProgress(QStringLiteral("Reading SFB Data from the device. Please wait..."));
    if (!comm::ReadSfbArea(image))
        return false;
    const bool swap = comm::commSettings().ConfigByteOrderFlag;
    model::WindowLinks& windows = model::windowLinks();
    // An image with a value the program cannot hold would leave cells no check can complete; it is
    // refused whole, before any of it reaches the program.
    refusal = comm::FindImageFault(image, swap);
    if (!refusal.isEmpty()) {
        runtime::ClearProgram();
        model::callIfConnected(windows.RefreshLadderPage, true);
        return false;
    }
    comm::ImageToProgram(image, swap);
    model::callIfConnected(windows.SelectElementFamily, model::paletteState().PaletteFamily);
    ControllerBlock block;
    // By now the ladder is already in the program, so a failure has to clear it again; otherwise
    // the editor would keep a program without the module settings that belong to it.
    if (!comm::ReadDeviceConfiguration(block.cfg8, block.cfg11)) {
        runtime::ClearProgram();
        model::callIfConnected(windows.RefreshLadderPage, true);
        return false;
    }
    block.swapPasswords(modelCode);
    model::program().ExpansionPresent = comm::expansionModulesOf(block.expansionsFor(modelCode));
    model::paletteState().PaletteModule = 0;
    model::callIfConnected(windows.RefreshLadderPage, true);
    model::callIfConnected(windows.SelectElementFamily, model::paletteState().PaletteFamily);
    showStatus(model::GetLangString(kStringDeviceDataRead));
    if (comm::OnSerialLink())
        comm::CloseCommPort();
    unsetCursor();
    platform::showNormalPointer();
    platform::MsgBox(QStringLiteral("The program has been read successfully."), platform::vbInformation,
                     model::AppTitle);
    selectFirstContactCell();
    prgBar->setVisible(false);
    EnableControls(true);
    // The program just read exists in no file the user saved, so it counts as changed, and the
    // next read asks before replacing it. It is set last, after the calls above have done their
    // work on the program.
    model::ProgramModified() = true;
    return true;
}

void transfer_form::reportReadFailure(const QString& reason) {
    showStatus(model::GetLangString(kStringReadFailed));
    closeOut();
    platform::MsgBox(reason.isEmpty() ? Label1->text() : Label1->text() + QStringLiteral("\r\n\r\n") + reason,
                     platform::vbCritical, model::AppTitle);
    selectFirstContactCell();
}

// Selects cell 0 after a read that succeeded or failed inside readProgramIntoEditor; an operation
// ended earlier leaves the selection alone. The editor state is set before the two window hooks
// run, so they find the new cell there.
void transfer_form::selectFirstContactCell() {
    editor::EditorState& editor = editor::editorState();
    editor.HighlightedCellKind = 1;
    editor.HighlightedCellIndex = 0;
    model::callIfConnected(model::windowLinks().show_new_contact_selection, int16_t(0));
    model::callIfConnected(model::windowLinks().Pict_contact_Click, 0);
}

namespace transfer {

void ShowTransferForm(QWidget* owner) {
    // The form lives only for this call: showModal returns when it is closed, and the destructor
    // then runs at the end of the scope.
    transfer_form form(owner);
    platform::showModal(form);
}

} // namespace transfer
