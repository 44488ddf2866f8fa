#pragma once
// frmDevSimulation, "Device Simulator": the chosen controller drawn with its modules and wiring, the
// program running on the engine library behind the picture's LCD. Inputs, voltages and keys go to the
// engine, its outputs light the relay pictures and LEDs, and on closing the image file, which the
// simulated keypad may have changed, comes back into the program.
#include "comm/program_image.h"
#include "simwindow/device_simulation_parts.h"
#include "simwindow/engine_host.h"

#include <QRect>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QScrollBar;
class QTimer;

namespace platform {
class LineControl;
}

namespace simwindow {

// One module column of the diagram: index 0 the base unit, 1 to 3 modules A to C.
struct ModuleControls {
    PicturePanel* picture = nullptr;
    std::array<PictureCheckBox*, 8> inputs{};
    std::array<PicturePanel*, 4> outputs{};
    std::array<QScrollBar*, 2> voltageBars{};
    std::array<QLabel*, 2> voltageLabels{};
    std::vector<QWidget*> wiring; // hidden with an absent module
};

class frmDevSimulation : public QWidget {
    Q_OBJECT
  public:
    explicit frmDevSimulation(QWidget* parent = nullptr);
    ~frmDevSimulation() override;

    // The main frame's menus, toolbar, grid and palette, disabled while the window is open.
    static void setMainFrameEnabler(std::function<void(bool enabled)> enabler);
    // The two pauses of opening and closing hold the whole program; tests shorten them.
    static void setEnginePauseMilliseconds(int milliseconds);

    // Runs the opening sequence; false when the window did not open (the user kept a foreign image file,
    // or the engine could not be bound) and has closed again.
    bool Form_Load();
    void Form_QueryUnload();
    bool isEngineRunning() const { return engine_ != nullptr; }

    // Handlers, as the window system calls them.
    void Timer1_Timer();
    void tmrInfinit_Timer();
    void tmrTimeDifferance_Timer();
    void chkInput_Click(int module, int index);
    void scrVolt_Change(int module);
    void chkSupply_Click();
    void picPelko_KeyDown(int keyCode);
    void picPelko_KeyUp(int keyCode);
    void picPelko_MouseDown(float x, float y);
    void picPelko_MouseUp(float x, float y);
    void RefreshOutputs();
    void ToggleRunState();

    void FitToScreen();
    void ShowModelPictures();
    void HideAbsentModules();
    void ResetInputPictures();
    void ShowSupplyPictures();
    void TrimCommonLines();
    void layoutWindowScrollBars();
    // The diagram stretched over the window, keeping its proportions and centred; a window smaller than
    // the diagram shows it at its designed size with the scroll bars.
    void fitDiagramToWindow();
    double diagramZoom() const { return zoom_; }

    // Controls, by the program's names.
    QWidget* picDeviceSimulation = nullptr;
    PicturePanel* picPelko = nullptr;
    std::array<ModuleControls, 4> modules{};
    PictureCheckBox* chkSupply = nullptr;
    PictureCheckBox* Check1 = nullptr;
    QScrollBar* hsbDeviceSimulation = nullptr;
    QScrollBar* vsbDeviceSimulation = nullptr;
    std::array<platform::LineControl*, 6> lnC1{}, lnC2{};
    std::array<platform::LineControl*, 4> lnC1Drop{}, lnC2Drop{}; // base unit, A, B, C

    QTimer* Timer1 = nullptr;
    QTimer* tmrInfinit = nullptr;
    QTimer* tmrBlinkingErrorLEDTimer = nullptr;
    QTimer* tmrBlinkingPowerLEDTimer = nullptr;
    QTimer* tmrBlinkingRunStopLEDTimer = nullptr;
    QTimer* tmrTimeDifferance = nullptr;

    // Window state, started afresh at every opening.
    std::array<uint8_t, 4> InputMask{};
    int16_t RunState = 0;
    double StartKeyHeldSeconds = 0;
    int16_t LongPressFlag = 0;
    int16_t StartupTicks = 0;
    std::array<uint8_t, 4> LastOutputs{};

    const EnginePlatform* enginePlatform() const { return platform_.get(); }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    void buildDiagram();
    void buildBaseUnit();
    void buildModule(int module);
    void buildWiring();
    void buildTimers();
    void scaleForScreenDpi();
    void setStartValues();
    void setLedsByModel();
    bool mayWriteImageFile() const;
    bool bindAndStartEngine();
    void closeAfterFailedOpening();
    void deleteImageFileOfSavedProgram();
    void readBackImageFile();
    void enableMainFrame(bool enabled);

    void collectLcdChanges();
    void keepDesignedDiagram();
    void showLcdChanges();
    void restartRunTick();
    void showInputLed(int module, int index, bool on);
    void showOutputLed(int module, int index, bool on);
    void setVoltageBar(int module, int bar, int value);
    void sendInputMask(int module);
    void resendVoltages();
    int voltageOf(int module, int bar) const;
    void rememberEngineAnalogBits(int module, int v7, int v8);

    void startPress();
    void startRelease();
    void restoreRestingKeyLook();
    const Shape* keyAt(float x, float y);
    int16_t model() const;

    std::unique_ptr<EnginePlatform> platform_;
    const EngineFunctions* engine_ = nullptr;
    // The key a mouse press went down on, released on mouse-up wherever the pointer is then.
    std::optional<uint8_t> mouseKey_;
    bool mouseOnStartKey_ = false;
    // Inputs 7 and 8 of each module as the engine derives them from the voltages.
    std::array<uint8_t, 4> engineAnalogBits_{};
    bool closed_ = false;
    // Every control of the diagram as the opening laid it out, which every fit scales from.
    struct DesignedControl {
        QWidget* control;
        QRect geometry;
        int fontPixels; // of a label, else 0
    };
    struct DesignedLine {
        platform::LineControl* line;
        QPoint start, end;
        int width;
    };
    std::vector<DesignedControl> designedControls_;
    std::vector<DesignedLine> designedLines_;
    QSize designedDiagram_;
    double zoom_ = 1;
    bool diagramFits_ = false;
    // The LCD's dots changed since it was last shown, and the timer that shows them.
    QRect lcdChanges_;
    QTimer* lcdFlush_ = nullptr;
    QString imageFile_;
    // What opening wrote into the image file, to tell an edit on the keypad from an untouched image.
    comm::DeviceImage writtenImage_{};
    uint8_t writtenExpansions_ = 0;
};

} // namespace simwindow
