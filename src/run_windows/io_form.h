#pragma once
// The simulated-I/O window: the controller's terminals during a run. One row per module (the base unit
// and the expansion modules A, B, C) with a check box per input, two voltage sliders for the analog-
// capable inputs 7 and 8 (DC models), and a lamp per output. The slider and the box of one input are
// coupled with a hysteresis, so that the box reads the slider as the controller's digital input would.
// The scan reaches it only through the model's window links.
#include <QWidget>

#include <array>
#include <cstdint>

class QCheckBox;
class QLabel;
class QScrollBar;

namespace run_windows {

// A lamp: a filled circle in a colour word (&HBBGGRR), repainted only when its colour changes.
class OutputLamp : public QWidget {
    Q_OBJECT
  public:
    explicit OutputLamp(QWidget* parent = nullptr);
    uint32_t FillColor() const { return fillColor_; }
    void setFillColor(uint32_t colour);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    uint32_t fillColor_ = 0xC0C0C0;
};

constexpr uint32_t LampOnColour = 0x0000FF;  // red
constexpr uint32_t LampOffColour = 0xC0C0C0; // light grey

// Colours the sixteen lamps of the open window from ElementState; nothing while the window is not open.
void ShowOutputLamps();

} // namespace run_windows

class I_O_form : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kRows = 4;
    static constexpr int kInputs = 32;
    static constexpr int kSliders = 8;
    static constexpr int kLamps = 16;

    // Creating the window loads it.
    explicit I_O_form(QWidget* owner = nullptr);
    ~I_O_form() override;

    void Form_Load();
    void Form_Activate();
    void Check1_Click(int index);
    void HScroll1_Change(int index);
    void Form_KeyDown(int KeyCode, int Shift);
    void Form_Unload();

    // The input boxes as bits: box i is bit i.
    uint32_t checkedInputs() const;
    void ShowOutputLamps();

    std::array<QWidget*, kRows> Picture1{};
    std::array<QCheckBox*, kInputs> Check1{};
    std::array<QScrollBar*, kSliders> HScroll1{};
    std::array<QLabel*, kSliders> Label1{};
    std::array<run_windows::OutputLamp*, kLamps> Shape1{};
    std::array<QLabel*, kLamps> Label2{};

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void buildRow(int m);
    void EnableInputRows();
    void showSliderValue(int k);
    bool handleKey(QKeyEvent* event);
    void finishUnload();

    bool activated_ = false;
    bool unloaded_ = false;
};

namespace run_windows {

// The window of the run in progress, null while none is open.
I_O_form* SimulatedIOWindow();

// The start of a run: loads the window owned by `owner`, places it along the owner's bottom edge above
// its status bar, and shows it; connects the links through which the scan reads its boxes and colours
// its lamps.
void ShowSimulatedIOWindow(QWidget* owner);
// The end of a run: unloads the window, which repaints the ladder page in the editor's colours and
// returns every slider to 0.
void UnloadSimulatedIOWindow();

} // namespace run_windows
