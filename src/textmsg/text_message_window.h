#pragma once
// The text-message window. Outside a run it edits one message: 36 character cells like the controller's
// LCD, a blinking cursor, embedded fields under white overlays, and the on-screen keyboard below the
// visible part until the user asks for it. During a run on the PC it is the simulated device screen with
// the Z keys (device_screen.cpp). The mode is chosen from SimulationRunning when the window loads.
#include "textmsg/message_cells.h"
#include "textmsg/message_display.h"

#include <QColor>
#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

namespace textmsg {

class run_text_form : public QDialog {
    Q_OBJECT

  public:
    explicit run_text_form(QWidget* parent = nullptr);
    ~run_text_form() override;

    // The embedded-data token the picker returns; "" when nothing was chosen.
    QString gstrEmbeddedChar;
    // The Z-key mode of the device screen is on.
    bool gblnAllowZKeys = false;
    void ZKeyButton_MouseDown(int16_t Index, int16_t Button = 0, int16_t Shift = 0, float X = 0, float Y = 0);
    void ZKeyButton_MouseUp(int16_t Index, int16_t Button = 0, int16_t Shift = 0, float X = 0, float Y = 0);

    void Form_Load();
    void Form_Activate();
    // The editing keys (KeyDown) and the typed characters (KeyPress, an ANSI code).
    void Form_KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void Form_KeyPress(int keyAscii);
    void Label1_Click(int index);
    void Label2_Click(int index);
    void Timer1_Timer();
    void Command4_Click();
    void Command5_Click();
    void Command1_Click();
    void Command3_Click();
    void Command2_Click();
    void chkVirtualKeyboard_Click();
    void KeyboardControl1_Click();
    void KeyboardControl1_Back();

    // Run mode.
    void HideKeyWndButton_Click();
    void ZKeyTimer_Timer();
    // Ten seconds after the last change of the position the display goes back to the first message.
    void TimerSoftTextBox_Timer();
    void ScrollMsg_Change();
    // Refreshes the device screen from the run state; false ends the run.
    bool ShowTextMessages();
    // One of the controller's keys as an exchange during a run with a connected controller reports it,
    // every pass: only a change since the last report presses or releases its button, so a held key
    // acts once.
    void MirrorDeviceKey(int16_t key, bool pressed);
    // Shows the window of a run with a connected controller: narrowed to the display, since the
    // controller's own keys press the window's keys, and its toggle button shut.
    void showForDeviceRun();

    // What a test and the scan read of the window.
    bool runMode() const { return runMode_; }
    int cursorRow() const { return CursorRow; }
    int cursorColumn() const { return CursorColumn; }
    const EditorCells& cells() const { return cells_; }
    bool isFieldCell(int index) const;
    QColor cellColour(int index) const { return cellColour_[index]; }
    DeviceScreen& deviceScreen() { return screen_; }
    bool messageEdited() const { return MessageEdited; }

    QFrame* Picture1 = nullptr;
    std::array<QLabel*, kCells> Label1{};
    std::array<QLabel*, 6> Label2{};
    QLabel* lblMessageNum = nullptr;
    QTimer* Timer1 = nullptr;
    QGroupBox* frameCommandButtons = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* chkVirtualKeyboard = nullptr;
    QWidget* KeyboardControl1 = nullptr;
    QLabel* Picture2 = nullptr;
    QFrame* Line3 = nullptr;
    QFrame* Line4 = nullptr;
    QFrame* Line6 = nullptr;
    // Run mode.
    QGroupBox* frameKeys = nullptr;
    std::array<QPushButton*, 8> ZKeyButton{};
    std::array<QLabel*, 8> lblKeys{};
    QFrame* frameZKeysPics = nullptr;
    std::array<QLabel*, 4> picZKeys{};
    std::array<QLabel*, 4> lblZKeysPic{};
    QTimer* ZKeyTimer = nullptr;
    QTimer* TimerSoftTextBox = nullptr;
    QPushButton* HideKeyWndButton = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private slots:
    void onKeyboardClick() { KeyboardControl1_Click(); }
    void onKeyboardBack() { KeyboardControl1_Back(); }

  private:
    void createEditorControls();
    void createRunControls();
    void connectHandlers();
    void loadEditorMode();
    void loadRunMode();
    void activateRunMode();

    void LoadMessage();
    void StoreMessage();
    bool CanPlaceCursor(int column, int row);
    void MoveCursor(int column, int row);
    void PlaceCursorAtFirstFreeCell();

    void setCellText(int index, const QString& text);
    void setCellColour(int index, const QColor& colour);
    void showCell(int index);
    void hideOverlays();
    void whitenOverlays();
    int overlayForLine(int line) const;
    void placeOverlay(int overlay, int cell, int width);
    QString overlayCaption(int cell, bool afterInsertion) const;
    int overlayOverMarker(int cell) const;
    void deleteFieldAt(int column, int row);
    void moveCursorAfterInsertion(int start, int width);
    void typeCharacter(const QString& character);
    void markEdited();
    void stepCursorBy(int offset);
    void clearMessageDisplay();
    void showDeviceScreen();
    void SetZKeyState(int k, int pressed, int released);
    void SetZKeyMode(bool on);
    void endRunFromKeyboard();

    bool runMode_ = false;
    bool loaded_ = false;
    EditorCells cells_{};
    std::array<QColor, kCells> cellColour_{};
    DeviceScreen screen_;
    int16_t CursorRow = 0;
    int16_t CursorColumn = 0;
    int16_t OverlayInUse = 0;
    int SelectedOverlay = -1;
    int16_t FieldStartColumn = 0;
    bool ReturningFromPicker = false;
    bool MessageEdited = false;
    bool Command5Enabled = false;
    uint8_t lastDeviceKeys_ = 0;
};

// The window while it is loaded (the editor or the device screen), else nullptr.
run_text_form* loadedTextWindow();
// Shows the window: modal as the editor of CurrentTextMessage (returning when it has closed), modeless
// beside a run as the device screen.
void ShowTextMessageWindow(bool modal, QWidget* owner);
// Unloads the window so that the next showing loads afresh.
void UnloadTextMessageWindow();

namespace EvaluateSoftTextBlocks {

// The last step of a simulation scan: refreshes the device screen while it is loaded, for the scans the
// run shows. False ends the run (an analog field on an expansion module that is not configured).
bool ShowTextMessages();

} // namespace EvaluateSoftTextBlocks

} // namespace textmsg
