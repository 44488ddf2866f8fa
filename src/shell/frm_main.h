#pragma once
// The main frame: the menus, the toolbar, the status bar and the two timers that other subsystems use, and
// its own life: Initialize, Load, and the closing questions. Menu items and toolbar buttons are created from
// tables; every item is a QAction whose objectName is the program's control name ("mnuFileNew",
// "mnuEditProperties(3)") and whose design caption is its string id, replaced when the frame is translated.
#include "model/main_frame.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;
class opening_form;

class frmMain : public QMainWindow, public model::MainFrameItems {
    Q_OBJECT

  public:
    // Creating the frame runs its Initialize event.
    frmMain();
    ~frmMain() override;

    void Form_Load();
    // Closing: the questions, then the clean-up. QueryUnload answers whether the close is cancelled.
    bool Form_QueryUnload();
    void Form_Unload();
    // Whether the closing questions are being asked now.
    bool closing() const { return closing_; }
    void SetHelpContextIds();
    // Checks the edit-mode item that the view-mode setting names.
    void showViewMode();

    QAction* item(const QString& name, int index = -1) const override;
    QMenu* menu(const QString& name) const override;
    QAction* toolbarButton(const QString& key) const override;
    QMainWindow& window() override { return *this; }

    // The splash window, loaded by the frame's load when it first needs the version folder name and shown
    // by the start-up afterwards; the start-up releases it once it has closed.
    std::unique_ptr<opening_form> splash;

    // The keyboard-cues setting as it was when the frame loaded.
    bool blnMenuUStatus = false;

    std::array<QAction*, 3> mnuViewEditModeMode{};

    QToolBar* toolbarMain = nullptr;
    QToolButton* printButton = nullptr;
    QTimer* tmrPrint = nullptr;
    QTimer* tmrTimeOut = nullptr;

    // Commands of the frame's own.
    void mnuFileNew_Click();
    void mnuFileOpen_Click();
    void mnuFileSave_Click();
    void mnuFileSaveAs_Click();
    void mnuFileExit_Click();
    void mnuEditUndo_Click();
    void mnuEditRedo_Click();
    void mnuSimulateWithPC_Click();
    void mnuSimulateWithPLC_Click();
    void mnuSimulationEnd_Click();
    void mnuTransferProg_Click();
    void mnuEditProperties_Click(int index);
    void mnuEditLevRetNonRet_Click(int index);
    void mnuEditSetRetNonRet_Click(int index);
    void mnuEditResetRetNonRet_Click(int index);
    void mnuViewEditModeMode_Click(int index);
    void mnuViewToolbar_Click();
    void mnuViewErrors_Click();
    void mnuViewFuncSelector_Click();
    void mnuViewTextDisplay_Click();
    void mnuViewParameters_Click();
    void mnuHelpContents_Click();
    void mnuHelpAbout_Click();
    void mnuWhatNew_Click();
    void mnuOptionUSBDrv_Click();
    void mnuFileUpdateFirware_Click();
    void mnuOptionCommPort_Click();
    void mnuOptionUSBDrvVideo_Click();
    void mnuOptionDevSim_Click();
    void mnuLanguage_Click(int16_t offset);
    void toolbarMain_ButtonClick(const QString& key);
    void toolbarMain_ButtonMenuClick(const QString& key);
    void mnuFilePrintShort_Click();
    void mnuEditPrintFooter_Click();
    void mnuFilePrintDetail_Click();
    void mnuPrintParameters_Click();
    void mnuPrintComments_Click();
    void tmrPrint_Timer();
    void tmrTimeOut_Timer();

    void setCaptionForProgram();
    // Menus, toolbar, ladder grid and palette, all off while the device simulator runs.
    void EnableFrameForDeviceSimulator(bool enabled);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    void buildTimers();
    void connectCommands();
    void connectClipboardFindAndSend();
    void connectModelHooks();
    void connectDeviceRunHooks();
    void connectCommLinks();
    void connectDeviceLinks();
    void applyStoredPlacement();
    void storePlacement();
    void SetKeyboardCues(bool on);
    void writeRetentiveCoilFunction(int16_t code, QAction* clicked);
    void refreshClock();
    void showHelp(int contextId);
    void showEditorPanels(bool visible);
    void loadDeviceScreen();
    void showParametersOpen(bool open);

    QAction* addItem(QMenu* parent, const QString& name, const QString& caption,
                     const QString& shortcut = {});
    QAction* addSeparator(QMenu* parent, const QString& name);

    int16_t ToolbarHiddenFlag = 0;
    bool unloaded_ = false;
    bool closing_ = false;
};

namespace shell {

// The one main frame as the shell knows it; null until start-up creates it.
frmMain* mainFrame();

} // namespace shell
