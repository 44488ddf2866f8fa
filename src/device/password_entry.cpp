// The password entry: opening reads the controller's block to learn which passwords it has; Ok refuses an
// incomplete entry before it sends anything and compares the typed values with the block before it asks
// to leave run mode, so a wrong or incomplete entry never stops a running machine. The block's records
// and the typed digits live only as long as the operation that needs them.
#include "device/password_entry.h"

#include "comm/config_transfer.h"
#include "comm/device_detection.h"
#include "comm/device_gates.h"
#include "comm/device_identification.h"
#include "comm/link_check.h"
#include "comm/link_state.h"
#include "comm/secret_memory.h"
#include "device/device_settings.h"
#include "device/password_check.h"
#include "model/app_identity.h"
#include "model/lang_string.h"
#include "platform/forms.h"
#include "platform/screen_pointer.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <vector>

namespace device {

namespace {

// The validator pattern in passwordBox repeats this length as its upper limit, so the two have to
// change together.
constexpr int kPasswordLength = 4;
// Sizes are in twips, 1440 to the inch. At 96 dpi that is 15 twips a pixel, so a box of 1005 by
// 315 covers 67 by 21 pixels.
constexpr double kBoxWidth = 1005, kBoxHeight = 315, kLabelWidth = 2100, kLabelHeight = 255;
constexpr double kButtonWidth = 1815, kButtonHeight = 375;

// Ids below 200 are used by the two-level entry alone; the others serve the one-level entry or
// both kinds.
constexpr int16_t kStringLevel1New = 171;
constexpr int16_t kStringLevel1Confirm = 172;
constexpr int16_t kStringLevel1Old = 173;
constexpr int16_t kStringLevel1OldWrong = 174;
constexpr int16_t kStringLevel1ConfirmWrong = 175;
constexpr int16_t kStringLevel2OldWrong = 176;
constexpr int16_t kStringLevel2ConfirmWrong = 177;
constexpr int16_t kStringLevel1Incomplete = 178;
constexpr int16_t kStringLevel2Incomplete = 179;
constexpr int16_t kStringPasswordSet = 4232;
constexpr int16_t kStringPasswordRemoved = 4233;
constexpr int16_t kStringNotEnabled = 4234;
constexpr int16_t kStringOldWrong = 4235;
constexpr int16_t kStringConfirmWrong = 4236;
constexpr int16_t kStringUnableToSet = 4237;
constexpr int16_t kStringUnableToRemove = 4238;
constexpr int16_t kStringInvalidPassword = 4256;
constexpr int16_t kStringEnterFourDigits = 4301;

QPushButton* entryButton(QWidget& window, const char* name, const char* tagId, double left, double top) {
    auto* b = new QPushButton(QString::fromLatin1(tagId), &window);
    b->setObjectName(QString::fromLatin1(name));
    platform::setTag(*b, QString::fromLatin1(tagId));
    platform::setGeometryTwips(*b, left, top, kButtonWidth, kButtonHeight);
    // In a dialog a push button is auto-default unless told otherwise, and Enter in a password box
    // could then press it.
    b->setAutoDefault(false);
    return b;
}

// The label sits 30 twips below the row's top, which centres its 255 twips beside a box of 315:
// (315 - 255) / 2 = 30.
QLabel* entryLabel(QWidget& window, const char* name, const char* tagId, double left, double rowTop) {
    auto* label = new QLabel(QString::fromLatin1(tagId), &window);
    label->setObjectName(QString::fromLatin1(name));
    platform::setTag(*label, QString::fromLatin1(tagId));
    platform::setGeometryTwips(*label, left, rowTop + 30, kLabelWidth, kLabelHeight);
    label->setVisible(false);
    return label;
}

// The window owns the box and the box owns its validator, so neither is deleted by the entry. The
// box starts hidden and appears when an entry opens.
QLineEdit* passwordBox(QWidget& window, const char* name, double left, double rowTop) {
    auto* box = new QLineEdit(&window);
    box->setObjectName(QString::fromLatin1(name));
    platform::setGeometryTwips(*box, left, rowTop, kBoxWidth, kBoxHeight);
    box->setFont(platform::designFont(QStringLiteral("Arial"), 8.25, true));
    box->setEchoMode(QLineEdit::Password);
    // Each digit shows as "*" rather than the style's own mask character.
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    // Typing, pasting and dropping alike: nothing but up to four digits enters the box, and a longer
    // pasted number is refused whole instead of being cut to digits the user never sees.
    box->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9]{0,4}$")), box));
    box->setVisible(false);
    return box;
}

// The other bits of the flags byte are ignored; a stored value counts as a password only while
// this bit is set.
bool enabled(uint8_t flags) {
    return (flags & comm::kPasswordEnabledBit) != 0;
}

// The validator also accepts shorter text, even an empty box, so the length test is what turns
// "12" away. "0012" passes.
bool hasFourDigits(const QLineEdit* box) {
    return box->text().size() == kPasswordLength && box->hasAcceptableInput();
}

// The value is compared and stored as a number: "0012" gives 12 and an empty box gives 0. Four
// digits reach 9999 at most, which fits an int16_t.
int16_t typedValue(const QLineEdit* box) {
    return int16_t(box->text().toInt());
}

// The choice lives in the device settings, not in the entry. Opening settles it and Ok reads it
// again, so it must not change while the entry is open.
int16_t levelChoice() {
    return deviceSettings().PasswordLevelChoice;
}

// Choice 1 is level 1, 2 is level 2 and 3 is both; 0 selects neither.
bool choiceHasLevel1(int16_t choice) {
    return choice == 1 || choice == 3;
}

bool choiceHasLevel2(int16_t choice) {
    return choice == 2 || choice == 3;
}

void show(int16_t id, int icon) {
    platform::MsgBox(model::GetLangString(id), icon, model::AppTitle);
}

} // namespace

// The kind decides which record holds the password: ConfigShort for OneLevelShort, ConfigLong for
// the two others. Code 7 is still OneLevelShort, 8 is TwoLevels, 12 is OneLevelLong; a negative
// code or one above 15 is Unknown.
PasswordKind passwordKindOf(int16_t modelCode) {
    if (modelCode >= 0 && modelCode <= 7)
        return PasswordKind::OneLevelShort;
    if (modelCode >= 8 && modelCode <= 11)
        return PasswordKind::TwoLevels;
    if (modelCode >= 12 && modelCode <= 15)
        return PasswordKind::OneLevelLong;
    return PasswordKind::Unknown;
}

// The window must already be constructed, because each control becomes its child. Set and Ok share
// one place, as do Remove and Cancel, so only one pair may be visible at a time; ShowPasswordEntry
// swaps them.
PasswordEntry::PasswordEntry(QWidget& window, const PasswordEntryPlaces& p) : window_(window) {
    SetPasswordButton = entryButton(window, "SetPasswordButton", "4126", p.setLeft, p.buttonTop);
    RemovePassswordButton = entryButton(window, "RemovePassswordButton", "4127", p.removeLeft, p.buttonTop);
    OKPasswordButton = entryButton(window, "OKPasswordButton", "4084", p.setLeft, p.buttonTop);
    CancelPasswordButton = entryButton(window, "CancelPasswordButton", "4085", p.removeLeft, p.buttonTop);
    OKPasswordButton->setVisible(false);
    CancelPasswordButton->setVisible(false);
    lblNewPassword = entryLabel(window, "lblNewPassword", "4076", p.labelLeft, p.rowTops[0]);
    txtNewPass = passwordBox(window, "txtNewPass", p.boxLeft, p.rowTops[0]);
    lblConfirmPassword = entryLabel(window, "lblConfirmPassword", "4077", p.labelLeft, p.rowTops[1]);
    txtConfirmPass = passwordBox(window, "txtConfirmPass", p.boxLeft, p.rowTops[1]);
    lblOldPassword = entryLabel(window, "lblOldPassword", "4078", p.labelLeft, p.rowTops[2]);
    txtOldPass = passwordBox(window, "txtOldPass", p.boxLeft, p.rowTops[2]);
    // Level 2 uses the same row tops as level 1 and differs only in its left edges, which puts the
    // two levels side by side.
    lblNewPasslvl2 = entryLabel(window, "lblNewPasslvl2", "168", p.level2LabelLeft, p.rowTops[0]);
    txtNewPasslvl2 = passwordBox(window, "txtNewPasslvl2", p.level2BoxLeft, p.rowTops[0]);
    lblConfirmPasslvl2 = entryLabel(window, "lblConfirmPasslvl2", "169", p.level2LabelLeft, p.rowTops[1]);
    txtConfirmPasslvl2 = passwordBox(window, "txtConfirmPasslvl2", p.level2BoxLeft, p.rowTops[1]);
    lblOldPassLvl2 = entryLabel(window, "lblOldPassLvl2", "170", p.level2LabelLeft, p.rowTops[2]);
    txtOldPasslvl2 = passwordBox(window, "txtOldPasslvl2", p.level2BoxLeft, p.rowTops[2]);

    // The window is the context object of these connections, so they end with it. The handlers
    // capture this, so the entry must exist for as long as a click can arrive.
    QObject::connect(SetPasswordButton, &QPushButton::clicked, &window,
                     [this] { SetPasswordButton_Click(); });
    QObject::connect(RemovePassswordButton, &QPushButton::clicked, &window,
                     [this] { RemovePassswordButton_Click(); });
    QObject::connect(OKPasswordButton, &QPushButton::clicked, &window, [this] { OKPasswordButton_Click(); });
    QObject::connect(CancelPasswordButton, &QPushButton::clicked, &window,
                     [this] { CancelPasswordButton_Click(); });
}

// emptyBoxes and enablePasswordControls both work from this list; a box missing from it would keep
// its digits after the entry closes.
std::array<QLineEdit*, 6> PasswordEntry::passwordBoxes() const {
    return {txtNewPass, txtConfirmPass, txtOldPass, txtNewPasslvl2, txtConfirmPasslvl2, txtOldPasslvl2};
}

void PasswordEntry::enablePasswordControls(bool blnEnabled) {
    for (QWidget* w : passwordBoxes())
        w->setEnabled(blnEnabled);
    for (QWidget* w : std::initializer_list<QWidget*>{SetPasswordButton, RemovePassswordButton,
                                                      OKPasswordButton, CancelPasswordButton})
        w->setEnabled(blnEnabled);
}

std::array<QWidget*, 6> PasswordEntry::level2Controls() const {
    const Level l = level2();
    return {l.newLabel, l.newBox, l.confirmLabel, l.confirmBox, l.oldLabel, l.oldBox};
}

// Bundling a level's controls lets the same checks and visibility changes run on either level. The
// order must follow the fields of Level: new, confirm, old, each label before its box.
PasswordEntry::Level PasswordEntry::level1() const {
    return {lblNewPassword, txtNewPass, lblConfirmPassword, txtConfirmPass, lblOldPassword, txtOldPass};
}

PasswordEntry::Level PasswordEntry::level2() const {
    return {lblNewPasslvl2,     txtNewPasslvl2, lblConfirmPasslvl2,
            txtConfirmPasslvl2, lblOldPassLvl2, txtOldPasslvl2};
}

void PasswordEntry::SetPasswordButton_Click() {
    openEntry(true);
}

void PasswordEntry::RemovePassswordButton_Click() {
    openEntry(false);
}

// Both buttons come through here. The port is checked first, then the controller is identified,
// then its block is read, and the entry opens from the flags in that block. endOperation runs on
// every path, so the window is usable again whatever failed.
void PasswordEntry::openEntry(bool setting) {
    bool blockRequested = false;
    if (comm::CheckCommPort()) {
        platform::showHourglass();
        EnableControls(false);
        if (setting)
            settingPasswordResetsBacklight();
        // Tells two failures apart: if the controller was not identified the arrangement stays as
        // it was, while a failed block read closes the entry.
        blockRequested = openingReachesTheBlock();
        if (blockRequested && TransferConfiguration(ConfigShort, true, ConfigLong)) {
            if (setting)
                openForSetting();
            else
                openForRemoving();
        } else if (blockRequested) {
            ShowPasswordEntry(false);
        }
        // This has to follow the opening functions, which read the password flags from the block.
        // Ok reads the block afresh, so nothing needs to be kept until then.
        forgetBlocks();
    }
    endOperation();
    // The second call comes after the controls are enabled again, and happens even if the block
    // read failed, provided the model code was read.
    if (setting && blockRequested)
        settingPasswordResetsBacklight();
}

// The controller answered and told its model code: the entry's form follows from it.
bool PasswordEntry::openingReachesTheBlock() {
    // Cleared first, so that a flag found set after the detection belongs to this attempt and not
    // to an earlier one.
    comm::LinkState& st = comm::linkState();
    st.CommFailed = false;
    if (!comm::DetectDeviceForOperation())
        return false;
    // A true result from the detection is not enough; the failure flag is looked at too, and
    // cleared before leaving.
    if (st.CommFailed) {
        st.CommFailed = false;
        return false;
    }
    const int16_t modelCode = comm::ReadDeviceType();
    if (modelCode == comm::kUnknownDeviceType) {
        st.CommFailed = false;
        return false;
    }
    // Ok compares the controller it finds with this kind, so it is set only once a model code has
    // been read.
    entryKind_ = passwordKindOf(modelCode);
    platform::showNormalPointer();
    return true;
}

void PasswordEntry::openForSetting() {
    if (entryKind_ == PasswordKind::TwoLevels) {
        // The level is asked before anything is shown, so an answer of 0 leaves the entry closed.
        if (AskPasswordLevel(true) == 0)
            return;
        // ShowPasswordEntry shows all of level 1, and ArrangePasswordEntry then hides what the
        // choice leaves out. In the opposite order, choice 2 would end with level 1 visible as
        // well.
        ShowPasswordEntry(true);
        ArrangePasswordEntry(true);
        emptyBoxes();
        txtNewPass->setEnabled(true);
        blnSettingPassword = -1;
        // Must follow the arranging, which shows the old row of each chosen level. Hiding the row
        // also tells typedLevelComplete not to ask for an old password. With choice 3 and only
        // level 1 protected, level 1 keeps its old row and level 2 loses it.
        if (!enabled(ConfigLong.Password1Flags)) {
            lblOldPassword->setVisible(false);
            txtOldPass->setVisible(false);
        }
        if (!enabled(ConfigLong.Password2Flags)) {
            lblOldPassLvl2->setVisible(false);
            txtOldPasslvl2->setVisible(false);
        }
        blnPasswordEntryOpen = -1;
        return;
    }
    ShowPasswordEntry(true);
    emptyBoxes();
    // The captions are written each time because ArrangePasswordEntry puts the level 1 wording on
    // these same labels.
    lblNewPassword->setText(QStringLiteral("New Password :"));
    lblConfirmPassword->setText(QStringLiteral("Confirm Password :"));
    lblOldPassword->setText(QStringLiteral("Old Password :"));
    txtNewPass->setEnabled(true);
    txtNewPass->setFocus();
    blnSettingPassword = -1;
    const uint8_t flags =
        entryKind_ == PasswordKind::OneLevelShort ? ConfigShort.Password1Flags : ConfigLong.Password1Flags;
    // Without a password there is no old one to give.
    if (!enabled(flags)) {
        lblOldPassword->setVisible(false);
        txtOldPass->setVisible(false);
    }
    blnPasswordEntryOpen = -1;
}

void PasswordEntry::openForRemoving() {
    bool somethingToRemove = false;
    if (entryKind_ == PasswordKind::TwoLevels) {
        const bool first = enabled(ConfigLong.Password1Flags), second = enabled(ConfigLong.Password2Flags);
        // The user is asked only when there is a real choice, that is, when both levels have a
        // password.
        if (first && second) {
            if (AskPasswordLevel(false) == 0)
                return;
        } else {
            // With one level protected the choice follows from the flags: level 1 alone gives 1,
            // level 2 alone gives 2, and none gives 0, which leads to the message below.
            deviceSettings().PasswordLevelChoice = first ? 1 : second ? 2 : 0;
        }
        somethingToRemove = first || second;
        if (somethingToRemove) {
            ShowPasswordEntry(true);
            ArrangePasswordEntry(false);
        }
    } else {
        const uint8_t flags = entryKind_ == PasswordKind::OneLevelShort ? ConfigShort.Password1Flags
                                                                        : ConfigLong.Password1Flags;
        somethingToRemove = enabled(flags);
        if (somethingToRemove)
            ShowPasswordEntry(true);
    }
    if (!somethingToRemove) {
        ShowPasswordEntry(false);
        show(kStringNotEnabled, platform::vbInformation);
        blnPasswordEntryOpen = 0;
        return;
    }
    // Removing needs only the old password, but ShowPasswordEntry has just shown the New and
    // Confirm rows of level 1 too. ArrangePasswordEntry(false) does not show those rows for level
    // 2.
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblNewPassword, txtNewPass, lblConfirmPassword, txtConfirmPass})
        w->setVisible(false);
    emptyBoxes();
    blnSettingPassword = 0;
    blnPasswordEntryOpen = -1;
}

// The typed entry is checked first, and only a complete one goes on to the controller. Any refusal
// or failure leaves the entry open for another try; success reports the result, closes the entry
// and restores the window's arrangement.
void PasswordEntry::OKPasswordButton_Click() {
    platform::showHourglass();
    EnableControls(false);
    // Cleared so that a failure without a refused box does not move the focus to one from an
    // earlier attempt.
    focusAfterOperation_ = nullptr;
    const bool written =
        typedEntryComplete() && (blnSettingPassword == -1 ? SetDevicePassword() : RemoveDevicePassword());
    // Runs after success and failure alike, before any message or focus change below.
    forgetBlocks();
    comm::linkState().CommFailed = false;
    if (!written) {
        endOperation();
        // The focus waits until endOperation has enabled the controls, since a disabled widget
        // does not take it. Selecting the text lets the next digit typed replace the refused
        // entry.
        if (focusAfterOperation_) {
            focusAfterOperation_->setFocus();
            focusAfterOperation_->selectAll();
        }
        return;
    }
    show(blnSettingPassword == -1 ? kStringPasswordSet : kStringPasswordRemoved, platform::vbInformation);
    blnPasswordEntryOpen = 0;
    ShowPasswordEntry(false);
    endOperation();
    returnToRestingArrangement();
}

// Only what was typed is looked at here, so an incomplete entry sends nothing to the controller. Level 2
// comes first because its boxes stand in the way of a user who chose both.
bool PasswordEntry::typedEntryComplete() {
    const bool setting = blnSettingPassword == -1;
    if (entryKind_ != PasswordKind::TwoLevels)
        return typedLevelComplete(level1(), setting, kStringEnterFourDigits);
    const int16_t choice = levelChoice();
    if (choiceHasLevel2(choice) && !typedLevelComplete(level2(), setting, kStringLevel2Incomplete))
        return false;
    if (choiceHasLevel1(choice) && !typedLevelComplete(level1(), setting, kStringLevel1Incomplete))
        return false;
    return true;
}

// Setting needs the New and Confirm boxes, plus the old one if it is shown; removing needs only
// the old one. The first box that falls short gets the focus.
bool PasswordEntry::typedLevelComplete(const Level& level, bool setting, int16_t incompleteId) {
    std::vector<QLineEdit*> counted;
    if (setting)
        counted = {level.newBox, level.confirmBox};
    // Asks whether the box itself has been hidden within the window, whatever the state of the
    // window.
    if (level.oldBox->isVisibleTo(&window_))
        counted.push_back(level.oldBox);
    for (QLineEdit* box : counted)
        if (!hasFourDigits(box)) {
            refuse(incompleteId, platform::vbExclamation, box);
            return false;
        }
    if (!setting)
        return true;
    // "0000" has four digits but is refused as a new password. An old password of "0000" is not
    // tested here.
    for (QLineEdit* box : {level.newBox, level.confirmBox})
        if (typedValue(box) == 0) {
            refuse(kStringInvalidPassword, platform::vbExclamation, box);
            return false;
        }
    return true;
}

// Reads the block again, checks the old password and then the confirmation, and changes a copy of
// the record. The first failed check returns before the run mode question.
bool PasswordEntry::SetDevicePassword() {
    int16_t modelCode = comm::kUnknownDeviceType;
    if (!readBlockFor(modelCode, kStringUnableToSet))
        return false;
    switch (passwordKindOf(modelCode)) {
    case PasswordKind::OneLevelLong:
        if (!storedMatches(ConfigLong.Password1, ConfigLong.Password1Flags, txtOldPass, kStringOldWrong) ||
            !confirmationMatches(txtNewPass, txtConfirmPass, kStringConfirmWrong))
            return false;
        // The whole block is written back, so the copy carries the controller's other settings
        // through unchanged and only the password fields differ.
        NewConfigLong = ConfigLong;
        comm::setPassword(NewConfigLong.Password1, NewConfigLong.Password1Flags, typedValue(txtNewPass));
        break;
    case PasswordKind::OneLevelShort:
        if (!storedMatches(ConfigShort.Password1, ConfigShort.Password1Flags, txtOldPass, kStringOldWrong) ||
            !confirmationMatches(txtNewPass, txtConfirmPass, kStringConfirmWrong))
            return false;
        NewConfigShort = ConfigShort;
        comm::setPassword(NewConfigShort.Password1, NewConfigShort.Password1Flags, typedValue(txtNewPass));
        break;
    case PasswordKind::TwoLevels: {
        const int16_t choice = levelChoice();
        // Both chosen levels are checked before either is changed, so a wrong level 2 password
        // also keeps a correct level 1 change from being written.
        if (choiceHasLevel1(choice) &&
            (!storedMatches(ConfigLong.Password1, ConfigLong.Password1Flags, txtOldPass,
                            kStringLevel1OldWrong) ||
             !confirmationMatches(txtNewPass, txtConfirmPass, kStringLevel1ConfirmWrong)))
            return false;
        if (choiceHasLevel2(choice) &&
            (!storedMatches(ConfigLong.Password2, ConfigLong.Password2Flags, txtOldPasslvl2,
                            kStringLevel2OldWrong) ||
             !confirmationMatches(txtNewPasslvl2, txtConfirmPasslvl2, kStringLevel2ConfirmWrong)))
            return false;
        NewConfigLong = ConfigLong;
        if (choiceHasLevel1(choice))
            comm::setPassword(NewConfigLong.Password1, NewConfigLong.Password1Flags, typedValue(txtNewPass));
        if (choiceHasLevel2(choice))
            comm::setPassword(NewConfigLong.Password2, NewConfigLong.Password2Flags,
                              typedValue(txtNewPasslvl2));
        break;
    }
    // A model code outside 0 to 15 ends here: the block has been read, but the controller is
    // neither stopped nor written.
    case PasswordKind::Unknown:
        return false;
    }
    return leaveRunModeAndWrite();
}

// Follows the same path as SetDevicePassword without a confirmation: the old password of each
// chosen level must match before the copy is changed and written.
bool PasswordEntry::RemoveDevicePassword() {
    int16_t modelCode = comm::kUnknownDeviceType;
    if (!readBlockFor(modelCode, kStringUnableToRemove))
        return false;
    switch (passwordKindOf(modelCode)) {
    case PasswordKind::TwoLevels: {
        const int16_t choice = levelChoice();
        if (choiceHasLevel1(choice) && !storedMatches(ConfigLong.Password1, ConfigLong.Password1Flags,
                                                      txtOldPass, kStringLevel1OldWrong))
            return false;
        if (choiceHasLevel2(choice) && !storedMatches(ConfigLong.Password2, ConfigLong.Password2Flags,
                                                      txtOldPasslvl2, kStringLevel2OldWrong))
            return false;
        NewConfigLong = ConfigLong;
        if (choiceHasLevel1(choice))
            comm::removePassword(NewConfigLong.Password1, NewConfigLong.Password1Flags);
        if (choiceHasLevel2(choice))
            comm::removePassword(NewConfigLong.Password2, NewConfigLong.Password2Flags);
        break;
    }
    case PasswordKind::OneLevelLong:
        if (!storedMatches(ConfigLong.Password1, ConfigLong.Password1Flags, txtOldPass, kStringOldWrong))
            return false;
        NewConfigLong = ConfigLong;
        comm::removePassword(NewConfigLong.Password1, NewConfigLong.Password1Flags);
        break;
    case PasswordKind::OneLevelShort:
        if (!storedMatches(ConfigShort.Password1, ConfigShort.Password1Flags, txtOldPass, kStringOldWrong))
            return false;
        NewConfigShort = ConfigShort;
        comm::removePassword(NewConfigShort.Password1, NewConfigShort.Password1Flags);
        break;
    case PasswordKind::Unknown:
        return false;
    }
    return leaveRunModeAndWrite();
}

// The boxes were laid out for the controller that answered when the entry opened; a controller that keeps
// its passwords another way has been connected since, and the typed values do not fit its block.
bool PasswordEntry::readBlockFor(int16_t& modelCode, int16_t unableId) {
    modelCode = comm::ReadDeviceType();
    if (modelCode == comm::kUnknownDeviceType)
        return false;
    // The kinds are compared, not the codes: a controller with code 8 may be replaced by one with
    // 11, but going from 7 to 8 is refused, and in that case the block is not read at all.
    if (passwordKindOf(modelCode) != entryKind_ || !TransferConfiguration(ConfigShort, true, ConfigLong)) {
        show(unableId, platform::vbExclamation);
        return false;
    }
    return true;
}

// Without an enabled password the old box is not looked at. The comparison is numeric, so a stored
// 12 is matched by typing "0012".
bool PasswordEntry::storedMatches(int16_t stored, uint8_t flags, QLineEdit* oldBox, int16_t wrongId) {
    if (!enabled(flags) || typedValue(oldBox) == stored)
        return true;
    refuse(wrongId, platform::vbInformation, oldBox);
    return false;
}

// Relies on typedEntryComplete having run: with exactly four digits in each box, equal numbers
// mean equal text, whereas two empty boxes would also match, as 0.
bool PasswordEntry::confirmationMatches(QLineEdit* newBox, QLineEdit* confirmBox, int16_t wrongId) {
    if (typedValue(newBox) == typedValue(confirmBox))
        return true;
    refuse(wrongId, platform::vbInformation, confirmBox);
    return false;
}

// The last step before the write: everything that could refuse the operation has been checked.
bool PasswordEntry::leaveRunModeAndWrite() {
    // The order matters: the controller is stopped only after the user has agreed, and the block
    // is written only once it has stopped.
    if (!comm::ConfirmLeaveRunMode() || !comm::StopDevice())
        return false;
    // Both records are passed, though the caller has filled only the one that fits the
    // controller's kind.
    return TransferConfiguration(NewConfigShort, false, NewConfigLong);
}

void PasswordEntry::CancelPasswordButton_Click() {
    blnPasswordEntryOpen = 0;
    ShowPasswordEntry(false);
    returnToRestingArrangement();
}

// Switches between the Set and Remove pair and the Ok and Cancel pair with the level 1 rows. Level
// 2 controls are not touched here; ArrangePasswordEntry shows them. Hiding also empties all six
// boxes.
void PasswordEntry::ShowPasswordEntry(bool blnVisible) {
    SetPasswordButton->setVisible(!blnVisible);
    RemovePassswordButton->setVisible(!blnVisible);
    for (QWidget* w :
         std::initializer_list<QWidget*>{OKPasswordButton, CancelPasswordButton, lblNewPassword, txtNewPass,
                                         lblConfirmPassword, txtConfirmPass, lblOldPassword, txtOldPass})
        w->setVisible(blnVisible);
    passwordEntryShown(blnVisible);
    if (!blnVisible)
        emptyBoxes();
}

void PasswordEntry::ArrangePasswordEntry(bool blnSetting) {
    lblNewPassword->setText(model::GetLangString(kStringLevel1New));
    lblConfirmPassword->setText(model::GetLangString(kStringLevel1Confirm));
    lblOldPassword->setText(model::GetLangString(kStringLevel1Old));
    const int16_t choice = levelChoice();
    // Without a valid choice only the captions change; visibility, focus and places stay as they
    // are.
    if (choice < 1 || choice > 3)
        return;
    const Level one = level1(), two = level2();
    const auto showLevel = [](const Level& l, bool visible) {
        for (QWidget* w : std::initializer_list<QWidget*>{l.newLabel, l.newBox, l.confirmLabel, l.confirmBox,
                                                          l.oldLabel, l.oldBox})
            w->setVisible(visible);
    };
    const auto showOld = [](const Level& l, bool visible) {
        l.oldLabel->setVisible(visible);
        l.oldBox->setVisible(visible);
    };
    if (!blnSetting) {
        showOld(two, choiceHasLevel2(choice));
        // For choice 3 level 1 is left alone, because ShowPasswordEntry has already shown it.
        // Choice 1 shows it again and choice 2 hides it.
        if (choice != 3)
            showOld(one, choice == 1);
    } else {
        showLevel(two, choiceHasLevel2(choice));
        if (choice != 3)
            showLevel(one, choice == 1);
        // Typing starts in level 1 for choices 1 and 3, and in level 2 only when it stands alone.
        QLineEdit* first = choice == 2 ? txtNewPasslvl2 : txtNewPass;
        first->setEnabled(true);
        first->setFocus();
    }
    placePasswordEntry(choice);
}

// Sends nothing and leaves visibility alone; it only marks the entry closed and clears the digits.
void PasswordEntry::closePasswordEntryWithWindow() {
    blnPasswordEntryOpen = 0;
    emptyBoxes();
}

bool PasswordEntry::TransferConfiguration(comm::ConfigShort& cfg8, bool bRead, comm::ConfigLong& cfg11) {
    // The whole window is disabled during the transfer, so no click or key can start a second
    // operation in it. It is enabled again whether or not the transfer succeeded, while the
    // controls disabled by EnableControls wait for endOperation.
    window_.setEnabled(false);
    const bool done = comm::TransferDeviceConfiguration(cfg8, bRead, cfg11);
    window_.setEnabled(true);
    return done;
}

// The records carry the controller's passwords; none outlives the operation that read it.
void PasswordEntry::forgetBlocks() {
    // All four records are covered, the changed copies included, since those hold the new
    // password. Anything that needs the flags must read them before this.
    for (comm::ConfigShort* r : {&ConfigShort, &NewConfigShort})
        comm::forgetSecret(*r);
    for (comm::ConfigLong* r : {&ConfigLong, &NewConfigLong})
        comm::forgetSecret(*r);
}

// Runs on opening as well as on closing, so an entry never starts with digits from the one before.
void PasswordEntry::emptyBoxes() {
    for (QLineEdit* box : passwordBoxes())
        box->clear();
}

// Only notes the box: the controls are still disabled at this point, so OKPasswordButton_Click
// sets the focus later.
void PasswordEntry::refuse(int16_t id, int icon, QLineEdit* box) {
    show(id, icon);
    focusAfterOperation_ = box;
}

void PasswordEntry::endOperation() {
    platform::showNormalPointer();
    window_.setEnabled(true);
    EnableControls(true);
}

} // namespace device
