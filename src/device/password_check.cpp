// The prompt takes exactly four digits, typed or pasted: its box accepts nothing else and OK refuses
// fewer, so only a number of four digits ever reaches a comparison.
#include "device/password_check.h"

#include "comm/secret_memory.h"
#include "device/device_settings.h"
#include "model/app_identity.h"
#include "model/form_translation.h"
#include "model/lang_string.h"
#include "platform/form_scaling.h"
#include "platform/forms.h"
#include "platform/pictures.h"
#include "platform/screen.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace {

constexpr double kCheckWidth = 3870, kCheckHeight = 1710;
constexpr double kSelectionWidth = 4890, kSelectionHeight = 2700;
// Must agree with the {0,4} in the prompt's validator. Raised alone, it would make OK refuse every
// entry, because the box could not hold enough digits.
constexpr int kPasswordLength = 4;
constexpr int kStringEnterFourDigits = 4301;
constexpr int kStringSetQuestion = 185;
constexpr int kStringRemoveQuestion = 186;
constexpr int kStringLevelOne = 187;
constexpr int kStringLevelTwo = 188;
constexpr int kStringBothLevels = 189;

// Returns the control with its own type, so one statement can create, name and place it and assign
// it to its member. Positions are in twips and relative to the control's parent, which for the
// radio buttons is the group box, not the window.
template <typename Control>
Control* named(Control* control, const char* name, double left, double top, double width, double height) {
    control->setObjectName(QString::fromLatin1(name));
    platform::setGeometryTwips(*control, left, top, width, height);
    return control;
}

QString languageText(int id) {
    return model::LanguageTextOrEmpty(id);
}

} // namespace

frmPasswordCheck::frmPasswordCheck(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("frmPasswordCheck"));
    platform::setTag(*this, QStringLiteral("4089"));
    setWindowTitle(QStringLiteral("4089"));

    Label1 = named(new QLabel(QStringLiteral("4075"), this), "Label1", 240, 330, 1095, 255);
    platform::setTag(*Label1, QStringLiteral("4075"));
    Text1 = named(new QLineEdit(this), "Text1", 1440, 270, 2055, 315);
    Text1->setEchoMode(QLineEdit::Password);
    // Each digit shows as "*" rather than the style's own mask character.
    Text1->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    // Covers typing, pasting and dropping alike: nothing but up to four digits enters the box. The
    // validator, not a length limit, keeps the box at four, so that a longer pasted number is refused
    // whole instead of being cut to digits the user never sees.
    Text1->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9]{0,4}$")), Text1));
    OKButton = named(new QPushButton(QStringLiteral("4084"), this), "OKButton", 600, 900, 1215, 375);
    platform::setTag(*OKButton, QStringLiteral("4084"));
    // Enter in the box presses OK. Cancel has auto-default switched off, so it does not take over
    // as the default button when it gets the focus.
    OKButton->setDefault(true);
    OKButton->setAutoDefault(true);
    CancelButton = named(new QPushButton(QStringLiteral("4085"), this), "CancelButton", 2040, 900, 1215, 375);
    platform::setTag(*CancelButton, QStringLiteral("4085"));
    CancelButton->setAutoDefault(false);

    connect(OKButton, &QPushButton::clicked, this, &frmPasswordCheck::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmPasswordCheck::CancelButton_Click);
    // Runs last because it translates and scales the finished form; a control created after it
    // would miss both.
    Form_Load();
}

void frmPasswordCheck::Form_Load() {
    setWindowIcon(platform::pictureIcon(QStringLiteral("QUORVEL")));
    model::TranslateForm(*this);
    // -1 lies outside 0 to 9999, so an entry of "0000", which becomes 0, stays distinct from no
    // entry at all.
    EnteredPassword = -1;
    const platform::ScreenInfo screen = platform::screen();
    platform::setGeometryTwips(*this, (platform::pixelsToTwips(screen.width) - kCheckWidth) / 2,
                               (platform::pixelsToTwips(screen.height) - kCheckHeight) / 2, kCheckWidth,
                               kCheckHeight);
    platform::ScaleFormForResolution(*this);
    platform::ScaleFormForDpi(*this);
    // The size is locked only after both scaling steps, as they may still change it.
    setFixedSize(size());
    OK_FLAG = 0;
    CANCLE_FLAG = 0;
}

void frmPasswordCheck::Form_Activate() {
    Text1->setFocus();
}

void frmPasswordCheck::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Form_Activate();
}

void frmPasswordCheck::OKButton_Click() {
    // The length test is what refuses a short entry: the validator's pattern also matches an empty
    // box or "12", so both count as acceptable input. After a refusal the window stays open and
    // EnteredPassword is still -1.
    if (Text1->text().size() < kPasswordLength || !Text1->hasAcceptableInput()) {
        platform::MsgBox(model::GetLangString(kStringEnterFourDigits), platform::vbExclamation,
                         model::AppTitle);
        return;
    }
    // The digits are kept as a number, so leading zeros drop out: "0042" becomes 42. The largest
    // entry, 9999, fits in int16_t.
    EnteredPassword = int16_t(Text1->text().toInt());
    // Has to be set before accept, which runs done and through it Form_Unload, where the flag
    // decides whether the prompt counts as cancelled.
    OK_FLAG = -1;
    accept();
}

void frmPasswordCheck::CancelButton_Click() {
    CANCLE_FLAG = -1;
    reject();
}

void frmPasswordCheck::Form_Unload() {
    // Only OK sets OK_FLAG to -1, so Cancel and the close box are both recorded as cancelled (-1),
    // and a confirmed entry as 0. The box is then emptied, while EnteredPassword keeps the number
    // for AskDevicePassword.
    device::deviceSettings().PasswordPromptCancelled = OK_FLAG == -1 ? 0 : -1;
    Text1->clear();
}

void frmPasswordCheck::done(int result) {
    // Accepting and rejecting both pass through here, so the result is in the device settings
    // before the modal call returns and AskDevicePassword reads it.
    Form_Unload();
    QDialog::done(result);
}

void frmPasswordCheck::keyPressEvent(QKeyEvent* event) {
    // QDialog would reject the window on Esc, so the key is consumed here. Other keys go on to the
    // base class, which lets Enter press OK.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

frmPasswordSelection::frmPasswordSelection(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("frmPasswordSelection"));
    setWindowTitle(QStringLiteral("Password Selection"));
    setWindowIcon(platform::pictureIcon(QStringLiteral("QUORVEL")));
    framePasswordSelection = named(new QGroupBox(QStringLiteral("Select Password Option"), this),
                                   "framePasswordSelection", 120, 60, 4560, 2070);
    Label1 = named(new QLabel(framePasswordSelection), "Label1", 120, 270, 4320, 480);
    Label1->setWordWrap(true);
    optOnlylvlOnePass =
        named(new QRadioButton(framePasswordSelection), "optOnlylvlOnePass", 240, 840, 4080, 300);
    optOnlylvlOnePass->setToolTip(QStringLiteral("This is the Master Password for the device."));
    optOnlylvlTwoPass =
        named(new QRadioButton(framePasswordSelection), "optOnlylvlTwoPass", 240, 1200, 4080, 300);
    optBothPass = named(new QRadioButton(framePasswordSelection), "optBothPass", 240, 1560, 4080, 300);
    btnOK = named(new QPushButton(QStringLiteral("OK"), this), "btnOK", 1800, 2190, 1215, 375);
    btnCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel", 3240, 2190, 1215, 375);
    // With auto-default off for both buttons the window has no default button, so pressing Enter
    // on a level option does not answer the question.
    btnOK->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, &frmPasswordSelection::btnOK_Click);
    connect(btnCancel, &QPushButton::clicked, this, &frmPasswordSelection::btnCancel_Click);
    platform::setGeometryTwips(*this, 0, 0, kSelectionWidth, kSelectionHeight);
    setFixedSize(size());
    // One option is checked from the start and a click can only move the choice to another, so
    // btnOK_Click can take "neither the first nor the second" to mean both levels.
    optOnlylvlOnePass->setChecked(true);
    if (parent)
        move(parent->geometry().center() - rect().center());
}

void frmPasswordSelection::ShowMessage(bool blnSetPassword) {
    Label1->setText(languageText(blnSetPassword ? kStringSetQuestion : kStringRemoveQuestion));
    optOnlylvlOnePass->setText(languageText(kStringLevelOne));
    optOnlylvlTwoPass->setText(languageText(kStringLevelTwo));
    optBothPass->setText(languageText(kStringBothLevels));
    // Cleared before each showing; left true from an earlier OK, it would keep reject from
    // recording a cancel.
    answered_ = false;
    platform::showModal(*this);
}

void frmPasswordSelection::btnOK_Click() {
    // The answer travels through the device settings, not the dialog result: AskPasswordLevel
    // reads it there once the window has closed.
    device::deviceSettings().PasswordLevelChoice = optOnlylvlOnePass->isChecked()   ? 1
                                                   : optOnlylvlTwoPass->isChecked() ? 2
                                                                                    : 3;
    answered_ = true;
    accept();
}

void frmPasswordSelection::btnCancel_Click() {
    reject();
}

// Cancel, the close box and Esc all answer "no level".
void frmPasswordSelection::reject() {
    // Overwrites the level left by an earlier question. Without this, cancelling after a previous
    // choice of 2 would return 2 again.
    if (!answered_)
        device::deviceSettings().PasswordLevelChoice = 0;
    QDialog::reject();
}

namespace device {

std::optional<int16_t> AskDevicePassword() {
    frmPasswordCheck prompt;
    platform::showModal(prompt);
    // Stays empty on a cancel, so callers can tell that from the password 0. The number is copied
    // out first and the window's copy wiped afterwards; the other way round the wiped value would
    // be returned.
    std::optional<int16_t> entered;
    if (deviceSettings().PasswordPromptCancelled != -1)
        entered = prompt.EnteredPassword;
    comm::forgetSecret(prompt.EnteredPassword);
    return entered;
}

int16_t AskPasswordLevel(bool blnSetPassword) {
    frmPasswordSelection selection;
    selection.ShowMessage(blnSetPassword);
    // Fresh for this question, because both ways out of the window write it: OK stores 1 to 3,
    // reject stores 0.
    return deviceSettings().PasswordLevelChoice;
}

} // namespace device
