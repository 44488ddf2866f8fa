/*
 * Builds the firmware update dialog, takes an image file from the user and runs one update at a
 * time. The constructor creates the controls, and Form_Load then translates, scales and partly
 * hides them. A pick through Browse checks the file, fills the version and date labels and enables
 * Start. Start inspects the file again, readies the link and hands it with the note and progress
 * widgets to UpdateFlows, which works inside that click handler until the update ends. Stop and
 * close therefore only leave requests, in link_ and closeAfterRun_, while running_ marks an update
 * under way.
 */
#include "firmware/update_firmware_window.h"

#include "comm/comm_settings.h"
#include "comm/link.h"
#include "comm/link_check.h"
#include "comm/link_events.h"
#include "comm/link_state.h"
#include "firmware/image_file.h"
#include "firmware/update_flows.h"
#include "model/app_identity.h"
#include "model/form_translation.h"
#include "platform/caption_fit.h"
#include "platform/file_dialogs.h"
#include "platform/folders.h"
#include "platform/form_scaling.h"
#include "platform/forms.h"
#include "platform/pictures.h"
#include "platform/screen.h"
#include "platform/serial_port.h"
#include "platform/tcp_socket.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>

namespace firmware {
namespace {

// Positions and sizes in this window are in twips and are turned into pixels by the platform
// helpers.
constexpr double DesignWidth = 7335;
constexpr double HelpPanelTop = 3510;
// The window first shows everything above the help panel; Help unfolds the panel below. Its designed
// folded height counts 400 twips of title bar and borders, which the window system adds around the client
// area given here, so the folded client area ends where the panel begins.
constexpr double DesignFrameHeight = 400;
// The two 400s cancel out: 3510 + 400 - 400 = 3510, which is exactly where the help panel starts.
constexpr double FoldedHeight = HelpPanelTop + 400 - DesignFrameHeight;
// Unfolding adds 3520 twips, giving a client height of 7030. The panel ends at 3510 + 3315 = 6825,
// so 205 twips of margin stay below it.
constexpr double HelpPanelStep = HelpPanelTop + 10;

// The Qt parent owns the label. Plain text format matters for labels filled from an image file,
// since markup in the file's text is then shown as characters. A null tagId leaves the label
// without a tag, as for the labels that carry run-time values.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const char* tagId, double left,
                  double top, double width, double height) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    if (tagId)
        platform::setTag(*label, QString::fromLatin1(tagId));
    platform::setGeometryTwips(*label, left, top, width, height);
    return label;
}

// Unlike makeLabel, this sets the tag without a null test, so callers pass a tag each time. An
// ampersand in the text marks the keyboard shortcut.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, const char* tagId,
                        double left, double top, double width, double height) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    platform::setTag(*button, QString::fromLatin1(tagId));
    platform::setGeometryTwips(*button, left, top, width, height);
    return button;
}

// Lays the operations out in two columns, with row counting from 0 across and then down: row 3
// puts its number at 120 + 3000 = 3120 and 300 + 400 = 700. The box is checked and disabled, so
// the user can see the operation but not switch it off.
QCheckBox* makeOperation(QGroupBox* frame, const char* name, const QString& text, int row) {
    auto* number = new QLabel(QStringLiteral("%1.").arg(row + 1), frame);
    platform::setGeometryTwips(*number, 120 + 3000 * (row % 2), 300 + 400 * (row / 2), 240, 255);
    auto* box = new QCheckBox(text, frame);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(true);
    box->setEnabled(false);
    platform::setGeometryTwips(*box, 400 + 3000 * (row % 2), 300 + 400 * (row / 2), 2400, 255);
    return box;
}

// The screen size comes in pixels and is converted first, so that the subtraction and halving work
// in twips throughout.
void placeCentred(QWidget& window, double widthTwips, double heightTwips) {
    const platform::ScreenInfo screen = platform::screen();
    platform::setGeometryTwips(window, (platform::pixelsToTwips(screen.width) - widthTwips) / 2,
                               (platform::pixelsToTwips(screen.height) - heightTwips) / 2, widthTwips,
                               heightTwips);
}

// Qt keeps override cursors on a stack. Busy pushes one, and not busy pops until none is left, so
// clearing twice is harmless: Stop clears the pointer during an update and the Start handler
// clears it again at the end.
void setBusyPointer(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
}

QString settingsMismatchText() {
    return QStringLiteral("Change Comm Port settings on both Device and Application Software to \n"
                          "Baud Rate <9600>, Parity <NONE>, Stop Bit <1> and then proceed.");
}

} // namespace

// Builds the help text from numbered items, with the key name filled into items 4 and 5. The
// caller decides the key through okKey, so the function needs no device state.
QString InstructionsHtml(bool okKey) {
    const QString key = okKey ? QStringLiteral("OK") : QStringLiteral("RUN/STOP");
    const QString indent = QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;");
    // Rich text would fold the double blanks after the item numbers.
    auto text = [](const QString& line) {
        // Escaping must come first. Done the other way round, the ampersand of the inserted
        // non-breaking space would itself be escaped and appear as text.
        return line.toHtmlEscaped().replace(QStringLiteral("  "), QStringLiteral("&nbsp; "));
    };
    // Joins the lines of one numbered item into a paragraph, indenting those after the first. The
    // list must hold at least one line, because front() is called without a test.
    auto item = [&indent, &text](const QStringList& lines) {
        QString html = text(lines.front());
        for (qsizetype i = 1; i < lines.size(); ++i)
            html += QStringLiteral("<br>") + indent + text(lines[i]);
        return QStringLiteral("<p>") + html + QStringLiteral("</p>");
    };
    QString html = QStringLiteral("<div style=\"font-family: Verdana;\">"
                                  "<p style=\"font-size: large;\"><b><u><span style=\"color: #800000;\">"
                                  "Updating Your Device</span></u></b></p>"
                                  "<p><b>Introduction:</b><br>"
                                  "You can update device firmware any time to the latest version by <br>"
                                  "downloading latest .QZVX file in your device.</p>"
                                  "<p><b>Procedure:</b></p>");
    html += item({QStringLiteral("1.  Connect the device to personal computer (PC) using"),
                  QStringLiteral("communication cable.")});
    html += item({QStringLiteral("2.  Browse for the updated version of .QZVX file. Confirm that the"),
                  QStringLiteral("QZVX file version is latest than that of device version.")});
    html += item({QStringLiteral("3.  Check communication port settings parameters.It should be"),
                  QStringLiteral("Baud Rate - 9600"), QStringLiteral("Parity  - NONE "),
                  QStringLiteral("Stop Bits - 1 ")});
    html += item({QStringLiteral("4.  Press %1 key on the device and then click Start button.").arg(key)});
    html += item({QStringLiteral("5.  Keep the %1 key pressed until connection is complete.").arg(key)});
    html += item({QStringLiteral("6.  After this, confirm downloading by click Yes button, else click"),
                  QStringLiteral("No to abort downloading.")});
    // This item is put together by hand because it contains markup of its own, the bold full stop,
    // which the text helper would escape.
    html += QStringLiteral("<p>7.&nbsp; If by any chance there is error in communication or power loss<br>") +
            indent +
            QStringLiteral("during&nbsp; downloading and device firmware is erased,then switch<br>") +
            indent + QStringLiteral("ON the device.LCD backlight starts blinking. Then follow the<br>") +
            indent + QStringLiteral("above procedure for downloading the new version<b>.</b></p></div>");
    return html;
}

// The link is created before any control can trigger its use. Form_Load must follow
// createControls, since it works on the widgets through their member pointers.
frmUpdateFirmware::frmUpdateFirmware(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      link_(std::make_unique<UpdateLink>()) {
    setObjectName(QStringLiteral("frmUpdateFirmware"));
    setWindowTitle(QStringLiteral("Update Pelko Firmware"));
    platform::setTag(*this, QStringLiteral("4198"));
    createControls();
    Form_Load();
}

// Members are destroyed after this body runs, so link_ is still valid here and the port is closed
// even if the window goes away outside the normal end of an update.
frmUpdateFirmware::~frmUpdateFirmware() {
    link_->CloseUpdatePort();
}

// Creates the widgets as children of the window or of a group box, so Qt deletes them with their
// parent. Tags and object names are set here, ahead of the translation in Form_Load.
void frmUpdateFirmware::createControls() {
    // Wider than designed: the translated title is longer than the design-time one.
    Label8 = makeLabel(this, "Label8", QStringLiteral("QZV File :"), "4193", 120, 90, 2400, 225);
    txtBinFile = new QLineEdit(this);
    txtBinFile->setObjectName(QStringLiteral("txtBinFile"));
    // The path cannot be typed. It comes from the name that Form_Load offers or from a pick
    // through Browse, and startChecksPass reads it back from this box.
    txtBinFile->setReadOnly(true);
    platform::setGeometryTwips(*txtBinFile, 120, 360, 5625, 285);
    BrowseBinFile = makeButton(this, "BrowseBinFile", QStringLiteral("&..."), "326", 5850, 360, 1350, 375);

    Frame2 = new QGroupBox(QStringLiteral("QZVX File Information:"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    platform::setTag(*Frame2, QStringLiteral("4194"));
    platform::setGeometryTwips(*Frame2, 120, 840, 7125, 705);
    Label5 = makeLabel(Frame2, "Label5", QStringLiteral("Version :"), "4056", 180, 330, 855, 345);
    lblVersion = makeLabel(Frame2, "lblVersion", QString(), nullptr, 1200, 330, 1875, 225);
    Label6 = makeLabel(Frame2, "Label6", QStringLiteral("Date/Time :"), "4195", 3330, 330, 1125, 225);
    lblDateTime = makeLabel(Frame2, "lblDateTime", QString(), nullptr, 4680, 330, 2175, 225);

    // The note and the progress bar are hidden while idle. runUpdate shows them and lends them to
    // UpdateFlows.
    lblNote = makeLabel(this, "lblNote", QString(), nullptr, 120, 1620, 6975, 315);
    lblNote->setStyleSheet(QStringLiteral("color: blue;"));
    prgBar = new QProgressBar(this);
    prgBar->setObjectName(QStringLiteral("prgBar"));
    prgBar->setTextVisible(false);
    platform::setGeometryTwips(*prgBar, 360, 1920, 6645, 225);

    WriteHexFileButton =
        makeButton(this, "WriteHexFileButton", QStringLiteral("Start"), "4196", 360, 2280, 1692, 375);
    WriteHexFileButton->setIcon(platform::pictureIcon(QStringLiteral("Tick")));
    // Comm Port Settings reaches into the free space before Stop for the longer translations.
    Command1 =
        makeButton(this, "Command1", QStringLiteral("Comm &Port Settings"), "118", 2535, 2280, 2700, 375);
    StopButton = makeButton(this, "StopButton", QStringLiteral("Stop"), "4197", 5310, 2280, 1692, 375);
    StopButton->setIcon(platform::pictureIcon(QStringLiteral("Cross")));
    Check1 = makeButton(this, "Check1", QString(), "241", 6000, 2760, 1065, 615);
    // The button keeps its pressed state, and Check1_Click reads that state to tell unfolding from
    // folding.
    Check1->setCheckable(true);
    Check1->setIcon(platform::pictureIcon(QStringLiteral("Help")));
    platform::setControlTypeName(*Check1, QStringLiteral("CheckBox"));

    RichTextBox1 = new QTextEdit(this);
    RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
    RichTextBox1->setReadOnly(true);
    platform::setGeometryTwips(*RichTextBox1, 120, HelpPanelTop, 7095, 3315);

    // The frame covers part of the help panel's area and Form_Load hides it. Its boxes still count
    // while hidden: runUpdate takes the verify choice from chkVerify.
    Frame1 = new QGroupBox(QStringLiteral("Operations"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    platform::setGeometryTwips(*Frame1, 300, 4020, 6135, 1125);
    chkErase = makeOperation(Frame1, "chkErase", QStringLiteral("Erase code"), 0);
    chkProgram = makeOperation(Frame1, "chkProgram", QStringLiteral("Program"), 1);
    chkVerify = makeOperation(Frame1, "chkVerify", QStringLiteral("Verify"), 2);
    chkBlank = makeOperation(Frame1, "chkBlank", QStringLiteral("Blank Check"), 3);

    connect(BrowseBinFile, &QPushButton::clicked, this, &frmUpdateFirmware::BrowseBinFile_Click);
    connect(WriteHexFileButton, &QPushButton::clicked, this, &frmUpdateFirmware::WriteHexFileButton_Click);
    connect(StopButton, &QPushButton::clicked, this, &frmUpdateFirmware::StopButton_Click);
    connect(Command1, &QPushButton::clicked, this, &frmUpdateFirmware::Command1_Click);
    connect(Check1, &QPushButton::clicked, this, &frmUpdateFirmware::Check1_Click);
}

// Sets the idle state of the window. The folded size and centring come first, then translation,
// then scaling, and captions are fitted last, when both their text and their space are settled.
void frmUpdateFirmware::Form_Load() {
    setWindowIcon(platform::pictureIcon(QStringLiteral("QUORVEL")));
    heightTwips_ = FoldedHeight;
    placeCentred(*this, DesignWidth, heightTwips_);
    model::TranslateForm(*this);
    prgBar->setValue(0);
    prgBar->hide();
    lblNote->hide();
    Frame1->hide();
    // Folded, the panel lies wholly below the client area: hidden, it takes no focus and no wheel turns.
    RichTextBox1->hide();
    // Start stays disabled until BrowseBinFile_Click has accepted a file, even when a name is
    // offered below.
    WriteHexFileButton->setEnabled(false);
    StopButton->setEnabled(false);
    // The settings dialog is another window's; without it the button has nothing to open.
    Command1->setEnabled(bool(comm::linkCheckLinks().ShowCommSettings));
    // DeviceType is kept outside the window, so the text can already name the key of the
    // controller met in an earlier update.
    showInstructions();
    // A file beside the program is offered by name; only a pick through Browse checks it and enables Start.
    const QStringList found =
        QDir(platform::installFolder()).entryList({QStringLiteral("*.qzvx")}, QDir::Files, QDir::Name);
    // With several matches the first by name is taken, so "a.qzvx" is offered before "b.qzvx".
    // With none, the box stays empty.
    if (!found.isEmpty()) {
        FirmwareFilePath = found.front();
        txtBinFile->setText(found.front());
    }
    platform::MeasureScreenScaleFactor();
    platform::ScaleFormForResolution(*this);
    platform::MeasureScreenDpi();
    platform::ScaleFormForDpi(*this);
    platform::fitWindowCaptions(*this);
}

// Called at load and again after each run, because an update stores the type of the connected
// controller and that decides which key the text names.
void frmUpdateFirmware::showInstructions() {
    const uint8_t model = updateFlowState().DeviceType;
    RichTextBox1->setHtml(InstructionsHtml(HasOkKey(model)));
}

void frmUpdateFirmware::BrowseBinFile_Click() {
    platform::CommonDialog dialog;
    dialog.DefaultExt = QStringLiteral(".qzvx");
    dialog.Filter = QStringLiteral("(*.QZVX)|*.qzvx");
    dialog.Flags =
        platform::cdlOFNHideReadOnly + platform::cdlOFNPathMustExist + platform::cdlOFNFileMustExist;
    // A cancelled dialog leaves the earlier pick, its labels and the state of Start as they were.
    if (!dialog.ShowOpen())
        return;
    FirmwareFilePath = dialog.FileName;
    txtBinFile->setText(FirmwareFilePath);
    setBusyPointer(true);
    // Start is disabled and the old scratch file deleted before the new file is examined. If a
    // later step refuses the file, neither can remain from the previous pick.
    WriteHexFileButton->setEnabled(false);
    DeleteExtractedImage();
    lblVersion->clear();
    lblDateTime->clear();
    // The readers also remember values of the file in qzvFileState. The update flows later send
    // its compatibility bytes to the controller, so that state has to belong to the file picked
    // last.
    lblVersion->setText(ReadImageVersion(FirmwareFilePath));
    lblDateTime->setText(ReadImageDateTime(FirmwareFilePath));
    // Zero covers a refused file as well as an unreadable one. The path is cleared too, so nothing
    // on screen suggests that the file is still selected.
    if (CheckImageCompatibility(FirmwareFilePath) == 0) {
        txtBinFile->clear();
        lblVersion->clear();
        lblDateTime->clear();
    } else if (!lblVersion->text().isEmpty() && !lblDateTime->text().isEmpty() &&
               ExtractImagePayload(FirmwareFilePath)) {
        // Reached only when the version and date were both read and the whole file was verified
        // and extracted. If one of these fails, the path stays visible but Start remains disabled.
        WriteHexFileButton->setEnabled(true);
    }
    setBusyPointer(false);
}

// Everything a user can change is locked while an update runs; Stop is the one way to end it.
void frmUpdateFirmware::setIdle(bool idle) {
    WriteHexFileButton->setEnabled(idle);
    // Both conditions count: without a settings dialog to open, the end of an update must not
    // enable this button.
    Command1->setEnabled(idle && bool(comm::linkCheckLinks().ShowCommSettings));
    txtBinFile->setEnabled(idle);
    BrowseBinFile->setEnabled(idle);
    // Stop is the mirror of the other controls and is enabled only during an update.
    StopButton->setEnabled(!idle);
}

// Runs the checks in order and stops at the first failure: port, line settings, then the image
// file.
bool frmUpdateFirmware::startChecksPass() {
    if (!comm::CheckCommPort())
        return false;
    // The settings have to equal UpdatePortSettings as a whole, so one differing value is enough
    // to refuse the start.
    if (comm::commSettings().SerialPortSettings != UpdatePortSettings) {
        platform::MsgBox(settingsMismatchText(), platform::vbCritical, model::AppTitle);
        return false;
    }
    // The file is checked whole before the controller is asked anything.
    const ImageInspection inspection = InspectImageFile(txtBinFile->text());
    // The file may have changed since Browse, so it is inspected again. Either format passes here;
    // the flow chosen after talking to the controller demands its own format.
    if (!inspection.format) {
        platform::MsgBox(QStringLiteral("Invalid QZVX file selected.\n\n") + inspection.problem,
                         platform::vbCritical, model::AppTitle);
        return false;
    }
    return true;
}

// Over Ethernet the update needs the connection before its first request.
bool frmUpdateFirmware::connectLinkOrTell() {
    // An open connection is reused. Because of the short circuit, Connect is tried only when the
    // socket is not already connected.
    if (comm::Winsock1().state() == platform::TcpSocket::sckConnected || comm::Connect())
        return true;
    platform::MsgBox(EthernetCommunicationFailureText(), platform::vbCritical, model::AppTitle);
    return false;
}

// Runs a whole update before it returns. The test of running_ turns away a second start, and
// cleanup below is shared by the paths that succeed, fail or never reach runUpdate.
void frmUpdateFirmware::WriteHexFileButton_Click() {
    if (running_ || !startChecksPass())
        return;
    setBusyPointer(true);
    comm::linkState().ProbeMode = false;
    comm::linkState().ModbusIdFound = false;
    // The mode is read once, so the decision to close the port matches the decision to open it.
    const bool serial = !comm::commSettings().EthernetMode;
    if (serial && !link_->OpenUpdatePort()) {
        platform::MsgBox(QStringLiteral("The serial port could not be opened: ") +
                             link_->Comm1().errorString() + QStringLiteral("\n\n") +
                             SerialCommunicationFailureText(),
                         platform::vbCritical, model::AppTitle);
    } else if (serial || connectLinkOrTell()) {
        runUpdate();
    }
    // This also runs after a failed open, so no path leaves the serial port held by the update
    // link.
    if (serial)
        link_->CloseUpdatePort();
    setBusyPointer(false);
    if (closeAfterRun_) {
        // The flag is cleared before closing, or the next update in this window would close it as
        // well. Closing waits until here because the flow used the window's widgets and the port
        // until now.
        closeAfterRun_ = false;
        done(QDialog::Rejected);
    }
}

// Brackets one update: the window is locked, the flow runs to its end, and the idle state is
// restored in reverse.
void frmUpdateFirmware::runUpdate() {
    setIdle(false);
    running_ = true;
    // A Stop or abort left over from an earlier run would otherwise end this one at its first
    // check.
    link_->clearStop();
    comm::linkState().CommAbortFlag = false;
    prgBar->show();
    prgBar->setValue(1);
    lblNote->show();
    // The flows object holds references to the link, the label and the bar. It lives only for this
    // call, while the window owns them.
    UpdateFlows flows(*link_, *lblNote, *prgBar);
    // Only success is announced here. The flows report their failures themselves, and a user who
    // answered No needs no message.
    if (flows.RunFirmwareUpdate(chkVerify->isChecked(), txtBinFile->text(), lblVersion->text()))
        platform::MsgBox(QStringLiteral("Successful!"), platform::vbInformation, model::AppTitle);
    running_ = false;
    prgBar->setValue(1);
    prgBar->hide();
    lblNote->hide();
    setIdle(true);
    showInstructions();
}

// Only records the request; the update ends when the running flow notices it. The wait pointer
// goes at once, and the buttons change back when runUpdate finishes.
void frmUpdateFirmware::StopButton_Click() {
    link_->requestStop();
    setBusyPointer(false);
}

void frmUpdateFirmware::Command1_Click() {
    if (comm::linkCheckLinks().ShowCommSettings)
        comm::linkCheckLinks().ShowCommSettings();
}

void frmUpdateFirmware::Check1_Click() {
    // Adds or removes the same step, so the height swings between 3510 and 7030 twips without
    // drifting.
    heightTwips_ += Check1->isChecked() ? HelpPanelStep : -HelpPanelStep;
    // Position and width are taken from the window as it is now, so folding keeps it where the
    // user moved it.
    const platform::TwipsRect at = platform::geometryTwips(*this);
    platform::setGeometryTwips(*this, at.left, at.top, at.width, heightTwips_);
    RichTextBox1->setVisible(Check1->isChecked());
}

// An accidental close must not cut an update short: it asks, and a Yes stops the update and closes the
// window once the update has ended.
bool frmUpdateFirmware::Form_QueryUnload() {
    // With no update running, the close may go ahead without a question.
    if (!running_)
        return false;
    // No is the default button, so pressing Enter by habit keeps the update running.
    const int answer = platform::MsgBox(
        QStringLiteral("A firmware update is running.\n"
                       "Stopping it after the erase leaves the device without firmware until it is "
                       "updated again.\n\nDo you want to stop the update?"),
        platform::vbQuestion + platform::vbYesNo + platform::vbDefaultButton2, model::AppTitle);
    if (answer == platform::vbYes) {
        StopButton_Click();
        closeAfterRun_ = true;
    }
    // The close is cancelled after a Yes as well, because the flow is still running further up the
    // call stack and uses this window's widgets. WriteHexFileButton_Click closes the window later.
    return true;
}

// Esc arrives here and not in closeEvent, so the question has to be asked in both places.
void frmUpdateFirmware::reject() {
    if (!Form_QueryUnload())
        QDialog::reject();
}

// When the close is allowed, the base class calls reject in turn. That passes through
// Form_QueryUnload again, which answers false without asking because no update is running.
void frmUpdateFirmware::closeEvent(QCloseEvent* event) {
    if (Form_QueryUnload())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

} // namespace firmware
