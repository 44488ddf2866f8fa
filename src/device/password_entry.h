#pragma once
// The password entry that two windows hold: Set Password and Remove Password read the controller's
// configuration block and open the boxes the controller's passwords need; Ok checks what was typed and
// what the controller stores before it asks to leave run mode, stops the controller and writes the block.
// The windows differ only in where the entry's controls stand and what lies beside it: those are hooks.
#include "comm/config_block.h"

#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace device {

// How a controller keeps its passwords, by its model code.
enum class PasswordKind { Unknown, OneLevelShort, TwoLevels, OneLevelLong };
PasswordKind passwordKindOf(int16_t modelCode);

// The designer places of the entry in its window, in twips.
struct PasswordEntryPlaces {
    double labelLeft, boxLeft;
    double level2LabelLeft, level2BoxLeft;
    double rowTops[3]; // New, Confirm, Old
    double buttonTop, setLeft, removeLeft;
};

class PasswordEntry {
  public:
    PasswordEntry(QWidget& window, const PasswordEntryPlaces& places);
    virtual ~PasswordEntry() = default;
    PasswordEntry(const PasswordEntry&) = delete;
    PasswordEntry& operator=(const PasswordEntry&) = delete;

    QPushButton* SetPasswordButton;
    QPushButton* RemovePassswordButton;
    QPushButton* OKPasswordButton;
    QPushButton* CancelPasswordButton;
    QLabel* lblNewPassword;
    QLineEdit* txtNewPass;
    QLabel* lblConfirmPassword;
    QLineEdit* txtConfirmPass;
    QLabel* lblOldPassword;
    QLineEdit* txtOldPass;
    QLabel* lblNewPasslvl2;
    QLineEdit* txtNewPasslvl2;
    QLabel* lblConfirmPasslvl2;
    QLineEdit* txtConfirmPasslvl2;
    QLabel* lblOldPassLvl2;
    QLineEdit* txtOldPasslvl2;

    // -1 when the open entry sets a password, 0 when it removes one.
    int16_t blnSettingPassword = 0;
    // -1 while the entry is open.
    int16_t blnPasswordEntryOpen = 0;

    void SetPasswordButton_Click();
    void RemovePassswordButton_Click();
    void OKPasswordButton_Click();
    void CancelPasswordButton_Click();

  protected:
    virtual void EnableControls(bool blnEnabled) = 0;
    // Places the controls of a two-level entry for the level choice 1, 2 or 3.
    virtual void placePasswordEntry(int16_t choice) = 0;
    // The window's arrangement once the entry has closed.
    virtual void returnToRestingArrangement() = 0;
    // The window's other sections while the entry is shown.
    virtual void passwordEntryShown(bool /*blnVisible*/) {}
    // Setting a password takes the backlight choice back to Auto in a window that has one.
    virtual void settingPasswordResetsBacklight() {}

    void ShowPasswordEntry(bool blnVisible);
    void ArrangePasswordEntry(bool blnSetting);
    // The entry is closed with the window: nothing typed stays behind.
    void closePasswordEntryWithWindow();

    // The six boxes and the four buttons follow the window's enabled state.
    void enablePasswordControls(bool blnEnabled);
    std::array<QWidget*, 6> level2Controls() const;

  private:
    struct Level {
        QLabel* newLabel;
        QLineEdit* newBox;
        QLabel* confirmLabel;
        QLineEdit* confirmBox;
        QLabel* oldLabel;
        QLineEdit* oldBox;
    };
    Level level1() const;
    Level level2() const;
    std::array<QLineEdit*, 6> passwordBoxes() const;

    void openEntry(bool setting);
    bool openingReachesTheBlock();
    void openForSetting();
    void openForRemoving();
    bool typedEntryComplete();
    bool typedLevelComplete(const Level& level, bool setting, int16_t incompleteId);
    bool SetDevicePassword();
    bool RemoveDevicePassword();
    bool readBlockFor(int16_t& modelCode, int16_t unableId);
    bool storedMatches(int16_t stored, uint8_t flags, QLineEdit* oldBox, int16_t wrongId);
    bool confirmationMatches(QLineEdit* newBox, QLineEdit* confirmBox, int16_t wrongId);
    bool leaveRunModeAndWrite();
    bool TransferConfiguration(comm::ConfigShort& cfg8, bool bRead, comm::ConfigLong& cfg11);
    void forgetBlocks();
    void emptyBoxes();
    void refuse(int16_t id, int icon, QLineEdit* box);
    void endOperation();

    QWidget& window_;
    PasswordKind entryKind_ = PasswordKind::Unknown;
    QLineEdit* focusAfterOperation_ = nullptr;

    comm::ConfigShort ConfigShort;
    comm::ConfigLong ConfigLong;
    comm::ConfigShort NewConfigShort;
    comm::ConfigLong NewConfigLong;
};

} // namespace device
