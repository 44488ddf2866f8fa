#pragma once
// The Device Utilities windows: start and stop the connected controller, set its LCD backlight mode and
// its passwords. Each button runs one short device operation; the window is disabled and shows the
// hourglass meanwhile, and refuses to close until the operation has ended.
#include "comm/config_block.h"
#include "device/password_entry.h"

#include <QDialog>

#include <cstdint>

class QLabel;
class QPushButton;
class QRadioButton;
namespace platform {
class LineControl;
}

namespace device {

// What both Device Utilities windows share: the device and backlight sections, the communication settings
// button and Close.
class DeviceUtilitiesWindow : public QDialog {
    Q_OBJECT
  public:
    explicit DeviceUtilitiesWindow(QWidget* parent = nullptr);

    QLabel* Label3;
    platform::LineControl* Line4;
    QLabel* Label1;
    platform::LineControl* Line3;
    QPushButton* btnDeviceStart;
    QPushButton* btnDeviceStop;
    QLabel* Label6;
    platform::LineControl* Line2;
    QRadioButton* OptAuto;
    QRadioButton* optOn;
    QRadioButton* optOff;
    QPushButton* SetModeButton;
    platform::LineControl* Line5;
    platform::LineControl* Line6;
    QPushButton* Command1;
    QPushButton* Command3;

    void btnDeviceStart_Click();
    void btnDeviceStop_Click();
    void SetModeButton_Click();
    void Command1_Click();
    void Command3_Click();
    virtual void EnableControls(bool blnEnabled);

    // Closing is refused while an operation runs, whatever asks for it.
    void done(int result) override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    // True while something else in the window keeps the backlight and device controls disabled.
    virtual bool deviceSectionsHeld() const { return false; }
    // Runs once the window has agreed to close.
    virtual void windowClosing() {}
    void centreOnScreen();
    // The backlight byte 0 Auto, 1 On, 2 Off, or -1 when no option is chosen.
    int chosenBacklightMode() const;

  private:
    void runModeCommand(bool start);
    bool backlightGatesPassed(int16_t& deviceType);
    bool controllerFitsProgram();
    bool TransferConfiguration(comm::ConfigShort& cfg8, bool bRead, comm::ConfigLong& cfg11);
    void WriteBacklightMode(int16_t deviceType, int mode);
    void beginOperation();
    void endOperation();

    comm::ConfigShort ConfigShort;
    comm::ConfigLong ConfigLong;
    comm::ConfigShort NewConfigShort;
    comm::ConfigLong NewConfigLong;
};

// For programs of the models 8 to 11: the password section holds the Configure Password button.
class frmDeviceUtilities : public DeviceUtilitiesWindow {
    Q_OBJECT
  public:
    explicit frmDeviceUtilities(QWidget* parent = nullptr);
    QPushButton* cmdSetRstPassConf;
    void Form_Load();
    void cmdSetRstPassConf_Click();
    void EnableControls(bool blnEnabled) override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// For every other program model: the password entry beside the other sections, and the backlight section
// only for programs of a model with a display. The entry widens the window for a second password level and
// moves the other sections along.
class frmDeviceUtilities_Other : public DeviceUtilitiesWindow, public PasswordEntry {
    Q_OBJECT
  public:
    explicit frmDeviceUtilities_Other(QWidget* parent = nullptr);
    void Form_Load();
    void ArrangeCompact();
    void ArrangeForLedModel();
    void EnableControls(bool blnEnabled) override;

  protected:
    bool deviceSectionsHeld() const override { return blnPasswordEntryOpen != 0; }
    void windowClosing() override { closePasswordEntryWithWindow(); }
    void placePasswordEntry(int16_t choice) override;
    void returnToRestingArrangement() override;
    void passwordEntryShown(bool blnVisible) override;
    void settingPasswordResetsBacklight() override;

  private:
    void placePasswordSectionCompact();
    void fitWidthToDeviceSection();
    void setWindowWidth(double width);
};

// Configuration > Device Utilities: the window that fits the program's model, shown modally.
void ShowDeviceUtilities(QWidget* owner);
// True for the program models whose controllers have a display.
bool hasLcd(int16_t controllerModel);

} // namespace device
