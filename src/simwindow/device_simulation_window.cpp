/*
 * Runs a device engine inside a window that draws a base unit and up to three expansion modules
 * with switches, outputs, wiring and voltage bars. Form_Load writes the current program to an
 * image file, binds the engine for the model and starts Timer1, which hands over to the run tick
 * tmrInfinit. A tick lets the engine pass once or twice, gathers LCD changes and, on a zero
 * result, copies the outputs to the pictures; clicks, keys and bar moves go to the engine from
 * their own handlers. Closing stops the engine before its platform goes, then may bring keypad
 * edits back into the program.
 */
#include "simwindow/device_simulation_window.h"

#include "comm/image_conversion.h"
#include "comm/program_image_file.h"
#include "editor/undo_commands.h"
#include "model/app_identity.h"
#include "model/form_translation.h"
#include "model/program_model.h"
#include "model/run_time_error.h"
#include "model/window_links.h"
#include "platform/form_scaling.h"
#include "platform/forms.h"
#include "platform/line_control.h"
#include "platform/pictures.h"
#include "platform/regular_file.h"
#include "platform/string_table.h"
#include "runtime/run_state.h"

#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

namespace simwindow {
namespace {

constexpr int kHelpContextId = 270;
constexpr int kCaptionId = 4087;
constexpr double kBarThickness = 250;
// Positions and sizes from here to the label table are in twips. In the tables with four rows or
// entries, index 0 is the base unit and 1 to 3 are the expansion modules, the same index that
// modules, InputMask and the engine's per-module functions use.
constexpr double kContainerWidth = 15255, kContainerHeight = 11055;
constexpr double kUnitTop = 3660, kSwitchTop = 1950, kOutputTop = 8730;
constexpr double kLiveTop = 540, kNeutralTop = 1140, kOutputLiveTop = 9420, kOutputReturnTop = 10020;
constexpr double kBusC1 = 3180, kBusC2 = 3330;
constexpr double kModuleLeft[4] = {90, 3870, 7680, 11490};
constexpr double kUnitWidth[4] = {3645, 3660, 3660, 3660};
constexpr double kUnitHeight[4] = {4620, 4665, 4665, 4665};
constexpr double kSwitchLeft[4][8] = {
    {795, 1085, 1375, 1665, 1955, 2245, 2535, 2828},
    {4530, 4825, 5119, 5414, 5708, 6003, 6297, 6592},
    {8310, 8600, 8891, 9181, 9472, 9762, 10053, 10343},
    {12150, 12436, 12722, 13008, 13295, 13581, 13867, 14153},
};
constexpr double kOutputLeft[4][4] = {{600, 1380, 2160, 2940},
                                      {4410, 5190, 5970, 6750},
                                      {8220, 9000, 9780, 10560},
                                      {12030, 12810, 13590, 14370}};
// Voltage bars (left, top) of inputs 7 and 8, and their labels' lefts; the tops are shared.
constexpr double kBarLeft[4][2] = {{2970, 3280}, {6690, 6990}, {10470, 10770}, {14320, 14620}};
constexpr double kBarTop[2] = {2760, 1560};
constexpr double kLabelLeft[4][2] = {{2520, 2820}, {6240, 6540}, {10020, 10320}, {13860, 14160}};

// Endings of the control names, by module index. The LED shapes use the differently spelled table
// below, so a name built from the wrong table finds no shape.
const char* const kModuleSuffix[4] = {"Base", "_ExtA", "_ExtB", "_ExtC"};
const char* const kLedSuffix[4] = {"Base", "EXTA", "EXTB", "EXTC"};

const QColor kLightGreen(192, 255, 192);
const QColor kKeyGrey(192, 192, 192), kKeyBorder(128, 128, 128);

// The keypad: the engine's code of each key shape and its place on the base unit's picture, in the
// order the mouse tests them.
struct KeyPlace {
    const char* name;
    uint8_t code;
    double left, top;
    bool green;
};
constexpr KeyPlace kKeypad[8] = {
    {"DelKey", 3, 166, 100, false}, {"AltKey", 4, 210, 100, false}, {"OkKey", 6, 210, 201, false},
    {"EscKey", 1, 166, 201, false}, {"Z1Key", 5, 168, 151, true},   {"Z2Key", 7, 189, 176, true},
    {"Z3Key", 0, 208, 151, true},   {"Z4Key", 2, 189, 126, true},
};
constexpr double kKeySize = 17;
constexpr uint8_t kOkCode = 6;

// PC keys of the keypad, by virtual-key number.
std::optional<uint8_t> engineCodeOfKey(int keyCode) {
    switch (keyCode) {
    case 39:
        return 0;
    case 27:
        return 1;
    case 38:
        return 2;
    case 46:
        return 3;
    case 45:
        return 4;
    case 37:
        return 5;
    case 13:
        return 6;
    case 40:
        return 7;
    default:
        return std::nullopt;
    }
}

// Start-key release codes, which the engine turns into its commands 1, 2 and 3.
constexpr uint8_t kStartShort = 9, kStartHeld = 10, kStartLong = 11;

// The engine derives inputs 7 and 8 of a DC module from the voltages with these thresholds, keeping the
// bit in between.
constexpr int kEngineInputOff = 150, kEngineInputOn = 235;

struct ModelPictures {
    const char* base;
    const char* module;
};
// Picks the picture names by model number; models that look alike share a case, and any number not
// listed falls to the last pair.
ModelPictures picturesOf(int16_t model) {
    switch (model) {
    case 0:
    case 8:
        return {"Kestra_ACModelBase1", "Kestra_ACModelExt1"};
    case 2:
    case 12:
        return {"LED_ACModelBase", "Kestra_ACModelExt1"};
    case 4:
    case 10:
        return {"LCD_ACDCModelBase", "Pelko_ACDC_Ext1"};
    case 5:
    case 14:
        return {"LED_ACDC_ModelBase", "Pelko_ACDC_Ext1"};
    case 1:
    case 9:
        return {"Kestra_DCModelBase1", "Kestra_DCModelExt1"};
    case 3:
    case 13:
        return {"LED_DCModelBase", "Kestra_DCModelExt1"};
    case 6:
    case 11:
        return {"24VACDC_Analog_DCBase1", "24VACDC_Analog_DCExt1"};
    default:
        return {"24VACDC_Analog_LED_DCBase", "24VACDC_Analog_DCExt1"};
    }
}

// Holds the one callback shared by the windows of this class. A function-local static is built at
// first use, so it can be set before any window exists; until then it is empty and enableMainFrame
// does nothing.
std::function<void(bool)>& mainFrameEnabler() {
    static std::function<void(bool)> enabler;
    return enabler;
}

// Length of the blocking pause made once while opening and once while closing, 1000 ms unless
// setEnginePauseMilliseconds changes it.
int& enginePause() {
    static int milliseconds = 1000;
    return milliseconds;
}

QString indexed(const QString& name, int index) {
    return platform::controlName(name, index);
}

// A place on a unit's picture, designed in twips, in the picture's design pixels.
QRectF designRect(double left, double top, double width, double height) {
    const double k = platform::kDesignTwipsPerPixel;
    return QRectF(left / k, top / k, width / k, height / k);
}

QSizeF designSizeOfUnit(int m) {
    return QSizeF(kUnitWidth[m] / platform::kDesignTwipsPerPixel,
                  kUnitHeight[m] / platform::kDesignTwipsPerPixel);
}

// How long the screen shows one picture: the LCD is drawn again at most this often.
int displayPeriodMilliseconds(const QWidget& widget) {
    const QScreen* screen = widget.screen();
    const double hz = screen ? screen->refreshRate() : 0;
    // A 60 Hz screen gives int(16.67) = 16 ms and a 144 Hz one 6 ms. With no screen, or a reported
    // rate outside 20 to 500 Hz, the period falls back to 16 ms, which also keeps the division
    // away from zero.
    return hz >= 20 && hz <= 500 ? std::max(1, int(1000 / hz)) : 16;
}

platform::LineControl* line(QWidget* parent, const QString& name, double x1, double y1, double x2, double y2,
                            const QColor& colour) {
    auto* l = new platform::LineControl(parent);
    l->setObjectName(name);
    l->setBorderColor(colour);
    l->setBorderWidth(2);
    l->setEnds(x1, y1, x2, y2);
    return l;
}

// Stops the run tick for one input or voltage handler and starts it again on every way out.
class RunTickPause {
  public:
    // Pending events are handled before the tick is stopped, so the engine may still make a pass
    // during DoEvents but none from this timer afterwards. The decision to restart is taken by the
    // caller at construction; the handlers pass !closed_, so that a closing window does not revive
    // its tick.
    RunTickPause(QTimer* tick, bool restart) : tick_(tick), restart_(restart) {
        platform::DoEvents();
        tick_->stop();
    }
    ~RunTickPause() {
        if (restart_)
            tick_->start();
    }

  private:
    QTimer* tick_;
    bool restart_;
};

} // namespace

void frmDevSimulation::setMainFrameEnabler(std::function<void(bool)> enabler) {
    mainFrameEnabler() = std::move(enabler);
}

void frmDevSimulation::setEnginePauseMilliseconds(int milliseconds) {
    enginePause() = milliseconds;
}

// Builds the controls and timers but starts nothing: the engine, the image file and the timers
// wait for Form_Load. Since WA_DeleteOnClose is set, closing the window also ends the object, so a
// caller must not go on using it after Form_Load has returned false.
frmDevSimulation::frmDevSimulation(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmDevSimulation"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(platform::lookupString(kCaptionId).value_or(QStringLiteral("Device Simulator")));
    // The caption's id, which the translation at loading turns into the current language's text.
    platform::setTag(*this, QString::number(kCaptionId));
    setProperty("HelpContextID", kHelpContextId);
    buildDiagram();
    buildTimers();
}

// A window destroyed without being closed (its frame went first) still stops the engine, which would
// otherwise call into a platform that no longer exists; the frame is not touched any more.
frmDevSimulation::~frmDevSimulation() {
    // closed_ means that Form_QueryUnload has run or that the opening failed, and a null engine_
    // that none was started; in both cases nothing is left to stop here.
    if (closed_ || !engine_)
        return;
    tmrInfinit->stop();
    Timer1->stop();
    engine_->EndDLLTimer();
    engine_->SetPlatform(nullptr);
}

// Read from the shared program at each call and not kept, so the handlers follow whatever the
// program says at that moment.
int16_t frmDevSimulation::model() const {
    return model::program().ControllerModel;
}

void frmDevSimulation::buildDiagram() {
    // Around a diagram stretched over the window the window shows the diagram's own white.
    QPalette window = palette();
    window.setColor(QPalette::Window, Qt::white);
    setPalette(window);
    setAutoFillBackground(true);
    picDeviceSimulation = new QWidget(this);
    picDeviceSimulation->setObjectName(QStringLiteral("picDeviceSimulation"));
    picDeviceSimulation->setAutoFillBackground(true);
    QPalette pal = picDeviceSimulation->palette();
    pal.setColor(QPalette::Window, Qt::white);
    picDeviceSimulation->setPalette(pal);
    platform::setControlTypeName(*picDeviceSimulation, QStringLiteral("PictureBox"));
    platform::setGeometryTwips(*picDeviceSimulation, 0, 0, kContainerWidth, kContainerHeight);
    // The wiring is built first because Qt stacks later siblings on top: a switch's line runs
    // unbroken from the live rail to the unit, and the switch, created afterwards, covers its
    // middle.
    buildWiring();
    buildBaseUnit();
    for (int m = 1; m < 4; ++m)
        buildModule(m);
    chkSupply = new PictureCheckBox(QStringLiteral("chkSupply"), picDeviceSimulation);
    platform::setGeometryTwips(*chkSupply, 14550, 690, 315, 315);
    chkSupply->setChecked(true);
    // clicked reports the user's own clicks, unlike toggled, which the input boxes use so that a
    // change made by code is handled too.
    connect(chkSupply, &QAbstractButton::clicked, this, [this] { chkSupply_Click(); });
    Check1 = new PictureCheckBox(QStringLiteral("Check1"), picDeviceSimulation);
    platform::setGeometryTwips(*Check1, 14670, 9570, 315, 315);
    Check1->setChecked(true);
    Check1->setEnabled(false);

    hsbDeviceSimulation = new QScrollBar(Qt::Horizontal, this);
    hsbDeviceSimulation->setObjectName(QStringLiteral("hsbDeviceSimulation"));
    platform::setGeometryTwips(*hsbDeviceSimulation, 0, 4320, 15000, kBarThickness);
    hsbDeviceSimulation->hide();
    // The bars move a diagram larger than the window; a stretched one stays centred.
    connect(hsbDeviceSimulation, &QScrollBar::valueChanged, this, [this](int v) {
        if (!diagramFits_)
            picDeviceSimulation->move(-platform::twipsToPixels(v), picDeviceSimulation->y());
    });
    vsbDeviceSimulation = new QScrollBar(Qt::Vertical, this);
    vsbDeviceSimulation->setObjectName(QStringLiteral("vsbDeviceSimulation"));
    platform::setGeometryTwips(*vsbDeviceSimulation, 8760, 0, kBarThickness, 11000);
    vsbDeviceSimulation->hide();
    connect(vsbDeviceSimulation, &QScrollBar::valueChanged, this, [this](int v) {
        if (!diagramFits_)
            picDeviceSimulation->move(picDeviceSimulation->x(), -platform::twipsToPixels(v));
    });
    // The bars take no arrow keys across their direction, and none of them reaches the keypad by mistake.
    hsbDeviceSimulation->setFocusPolicy(Qt::NoFocus);
    vsbDeviceSimulation->setFocusPolicy(Qt::NoFocus);
}

void frmDevSimulation::buildBaseUnit() {
    ModuleControls& base = modules[0];
    picPelko = new PicturePanel(QStringLiteral("picPelko"), picDeviceSimulation);
    platform::setGeometryTwips(*picPelko, kModuleLeft[0], kUnitTop, kUnitWidth[0], kUnitHeight[0]);
    // The base unit takes the keyboard focus, and the handlers give it back after a click
    // elsewhere, so that the keypad keeps receiving keys.
    picPelko->setFocusPolicy(Qt::StrongFocus);
    // Shapes are placed in the coordinates of this design size, so it has to match the size the
    // unit was drawn at.
    picPelko->setDesignSize(designSizeOfUnit(0));
    base.picture = picPelko;
    for (const KeyPlace& k : kKeypad)
        picPelko->addShape(QString::fromLatin1(k.name), QRectF(k.left, k.top, kKeySize, kKeySize),
                           k.green ? kLightGreen : kKeyGrey, k.green ? kLightGreen : kKeyBorder, true);
    picPelko->addShape(QStringLiteral("StartKey"), QRectF(105, 166, kKeySize, kKeySize), kLightGreen,
                       kLightGreen, false);
    // The LED-only units show their state where the LCD units have their glass.
    picPelko->addShape(QStringLiteral("Power_LED"), QRectF(40, 150, 10, 10), QColor(0, 200, 0),
                       QColor(0, 120, 0), false);
    picPelko->addShape(QStringLiteral("Run_LED"), QRectF(75, 150, 10, 10), QColor(0, 200, 0),
                       QColor(0, 120, 0), false);
    picPelko->addShape(QStringLiteral("Error_LED"), QRectF(110, 150, 10, 10), QColor(230, 0, 0),
                       QColor(140, 0, 0), false);
    // The lamps stand 16 pixels apart from 26, so input 7 has its lamp at 26 + 112 = 138.
    for (int i = 0; i < 8; ++i)
        picPelko->addShape(indexed(QStringLiteral("InputLED_Base"), i), QRectF(26 + 16 * i, 30, 7, 7),
                           QColor(255, 60, 60), QColor(140, 0, 0), false);
    for (int i = 0; i < 4; ++i)
        picPelko->addShape(indexed(QStringLiteral("OutputLED_Base"), i), QRectF(44 + 52 * i, 258, 7, 7),
                           QColor(255, 60, 60), QColor(140, 0, 0), false);
    picPelko->onKeyDown = [this](int key) { picPelko_KeyDown(key); };
    picPelko->onKeyUp = [this](int key) { picPelko_KeyUp(key); };
    picPelko->onMouseDown = [this](float x, float y) { picPelko_MouseDown(x, y); };
    picPelko->onMouseUp = [this](float x, float y) { picPelko_MouseUp(x, y); };

    for (int i = 0; i < 8; ++i) {
        auto* box = new PictureCheckBox(indexed(QStringLiteral("chkInputBase"), i), picDeviceSimulation);
        platform::setGeometryTwips(*box, kSwitchLeft[0][i], kSwitchTop, 285, 645);
        // toggled also fires when scrVolt_Change sets the box by code, so chkInput_Click runs for
        // a change made by a voltage as well as for one made by the mouse.
        connect(box, &QAbstractButton::toggled, this, [this, i] { chkInput_Click(0, i); });
        base.inputs[i] = box;
    }
    for (int i = 0; i < 4; ++i) {
        auto* out = new PicturePanel(indexed(QStringLiteral("picBaseOuput"), i), picDeviceSimulation);
        platform::setGeometryTwips(*out, kOutputLeft[0][i], kOutputTop, 510, 510);
        base.outputs[i] = out;
    }
}

// Builds expansion module m, 1 to 3. Unlike on the base unit, the switches and outputs are also
// listed in module.wiring, because HideAbsentModules hides everything in that list when the module
// is not fitted.
void frmDevSimulation::buildModule(int m) {
    ModuleControls& module = modules[m];
    const QString suffix = QLatin1String(kModuleSuffix[m]);
    const QString led = QLatin1String(kLedSuffix[m]);
    // The last letter of the suffix names the picture: "_ExtA" gives "picExtA".
    module.picture = new PicturePanel(QStringLiteral("picExt") + suffix.right(1), picDeviceSimulation);
    platform::setGeometryTwips(*module.picture, kModuleLeft[m], kUnitTop, kUnitWidth[m], kUnitHeight[m]);
    module.picture->setDesignSize(designSizeOfUnit(m));
    for (int i = 0; i < 8; ++i)
        module.picture->addShape(indexed(QStringLiteral("InputLED_") + led, i),
                                 designRect(390 + 240 * i, 1800, 105, 105), QColor(255, 60, 60),
                                 QColor(140, 0, 0), false);
    for (int i = 0; i < 4; ++i)
        module.picture->addShape(indexed(QStringLiteral("OutputLED_") + led, i),
                                 designRect(630 + 720 * i, 2580, 105, 105), QColor(255, 60, 60),
                                 QColor(140, 0, 0), false);
    module.picture->addShape(QStringLiteral("Shape1"), designRect(3150, 3900, 150, 150), QColor(0, 200, 0),
                             QColor(0, 120, 0), true);
    for (int i = 0; i < 8; ++i) {
        auto* box = new PictureCheckBox(indexed(QStringLiteral("chkInput") + suffix, i), picDeviceSimulation);
        platform::setGeometryTwips(*box, kSwitchLeft[m][i], kSwitchTop, 285, 645);
        connect(box, &QAbstractButton::toggled, this, [this, m, i] { chkInput_Click(m, i); });
        module.inputs[i] = box;
        module.wiring.push_back(box);
    }
    for (int i = 0; i < 4; ++i) {
        auto* out = new PicturePanel(indexed(QStringLiteral("picOutputs") + suffix, i), picDeviceSimulation);
        platform::setGeometryTwips(*out, kOutputLeft[m][i], kOutputTop, 510, 510);
        module.outputs[i] = out;
        module.wiring.push_back(out);
    }
}

// Draws the rails, the lines of each unit and the C1 and C2 buses, then creates the voltage bars
// and their labels. Lines that belong to one unit go into its wiring list; the bus parts are kept
// in lnC1, lnC2 and the drop arrays, because whether they show depends on the neighbouring modules
// too.
void frmDevSimulation::buildWiring() {
    const QColor red(220, 0, 0), black(0, 0, 0), blue(0, 0, 220);
    auto* c = picDeviceSimulation;
    line(c, QStringLiteral("Line13"), 90, kLiveTop, 14707, kLiveTop, red);
    line(c, QStringLiteral("Line14"), 90, kNeutralTop, 14707, kNeutralTop, black);
    line(c, QStringLiteral("Line15"), 14707, kLiveTop, 14707, 690, red);
    line(c, QStringLiteral("Line16"), 14707, 1005, 14707, kNeutralTop, black);
    line(c, QStringLiteral("Line58"), 90, kOutputLiveTop, 14827, kOutputLiveTop, red);
    line(c, QStringLiteral("Line57"), 90, kOutputReturnTop, 14827, kOutputReturnTop, black);
    line(c, QStringLiteral("Line55"), 14827, kOutputLiveTop, 14827, 9570, red);
    line(c, QStringLiteral("Line56"), 14827, 9885, 14827, kOutputReturnTop, black);
    for (int m = 0; m < 4; ++m) {
        ModuleControls& module = modules[m];
        const QString suffix = QLatin1String(kModuleSuffix[m]);
        const bool base = m == 0;
        const double left = kModuleLeft[m], bottom = kUnitTop + kUnitHeight[m];
        for (int i = 0; i < 8; ++i) {
            // Half of the switch's width of 285, rounded down, puts the line through its middle:
            // the first base switch at 795 gets its line at 937.
            const double x = kSwitchLeft[m][i] + 142;
            module.wiring.push_back(line(c,
                                         base ? QStringLiteral("Line%1").arg(i + 1)
                                              : indexed(QStringLiteral("lnInput") + suffix, i),
                                         x, kLiveTop, x, kUnitTop, red));
        }
        module.wiring.push_back(line(c, base ? QStringLiteral("Line9") : QStringLiteral("lnLive") + suffix,
                                     left + 150, kLiveTop, left + 150, kUnitTop, red));
        module.wiring.push_back(line(c,
                                     base ? QStringLiteral("Line10") : QStringLiteral("lnNeutral") + suffix,
                                     left + 420, kNeutralTop, left + 420, kUnitTop, black));
        for (int i = 0; i < 4; ++i) {
            const double out = kOutputLeft[m][i];
            // Names on the base unit run in threes: output 0 has Line59 to Line61 and output 3 has
            // Line68 to Line70. On a module the supply and the feed share one control array, even
            // indices for supplies and odd ones for feeds.
            const QString supplyName = base ? QStringLiteral("Line%1").arg(59 + 3 * i)
                                            : indexed(QStringLiteral("lnLive1") + suffix, 2 * i);
            const QString feedName = base ? QStringLiteral("Line%1").arg(60 + 3 * i)
                                          : indexed(QStringLiteral("lnLive1") + suffix, 2 * i + 1);
            const QString returnName = base ? QStringLiteral("Line%1").arg(61 + 3 * i)
                                            : indexed(QStringLiteral("lnNeutral1") + suffix, i);
            module.wiring.push_back(line(c, supplyName, out - 60, bottom, out - 60, kOutputLiveTop, red));
            module.wiring.push_back(line(c, feedName, out + 255, bottom, out + 255, kOutputTop, red));
            module.wiring.push_back(
                line(c, returnName, out + 255, kOutputTop + 510, out + 255, kOutputReturnTop, black));
        }
        const double c1 = left + 3000, c2 = left + 3300;
        lnC1Drop[m] = line(c, base ? QStringLiteral("lnC1Base") : QStringLiteral("lnC1") + suffix, c1, kBusC1,
                           c1, kUnitTop, blue);
        lnC2Drop[m] = line(c, base ? QStringLiteral("lnC2Base") : QStringLiteral("lnC2") + suffix, c2, kBusC2,
                           c2, kUnitTop, blue);
    }
    // Each gap between neighbouring units is bridged by two halves, stored at 2 * s and 2 * s + 1,
    // an order that TrimCommonLines relies on. For s = 0 the C1 bus runs from 90 + 3000 = 3090 to
    // 3870 + 3000 = 6870 and is split at 4980.
    for (int s = 0; s < 3; ++s) {
        const double from1 = kModuleLeft[s] + 3000, to1 = kModuleLeft[s + 1] + 3000;
        const double from2 = kModuleLeft[s] + 3300, to2 = kModuleLeft[s + 1] + 3300;
        const double mid1 = (from1 + to1) / 2, mid2 = (from2 + to2) / 2;
        lnC1[2 * s] = line(c, indexed(QStringLiteral("lnC1"), 2 * s), from1, kBusC1, mid1, kBusC1, blue);
        lnC1[2 * s + 1] =
            line(c, indexed(QStringLiteral("lnC1"), 2 * s + 1), mid1, kBusC1, to1, kBusC1, blue);
        lnC2[2 * s] = line(c, indexed(QStringLiteral("lnC2"), 2 * s), from2, kBusC2, mid2, kBusC2, blue);
        lnC2[2 * s + 1] =
            line(c, indexed(QStringLiteral("lnC2"), 2 * s + 1), mid2, kBusC2, to2, kBusC2, blue);
    }
    for (int m = 0; m < 4; ++m) {
        const QString suffix = QLatin1String(kModuleSuffix[m]);
        for (int b = 0; b < 2; ++b) {
            auto* bar = new QScrollBar(Qt::Vertical, c);
            bar->setObjectName(
                indexed(QStringLiteral("scrVolt") + (m == 0 ? QStringLiteral("_Base") : suffix), b));
            platform::setGeometryTwips(*bar, kBarLeft[m][b], kBarTop[b], 285, 255);
            // The bar counts from the top, so its lowest position, 1000, stands for voltage 0;
            // voltageOf turns the value round. The start value is set before the signal is
            // connected, so that it does not run the handler.
            bar->setRange(0, 1000);
            bar->setSingleStep(1);
            bar->setPageStep(1);
            bar->setValue(1000);
            bar->hide();
            connect(bar, &QScrollBar::valueChanged, this, [this, m] { scrVolt_Change(m); });
            modules[m].voltageBars[b] = bar;
            auto* label = new QLabel(voltageText(0), c);
            label->setObjectName(
                indexed(QStringLiteral("lblVolt") + (m == 0 ? QStringLiteral("_Base") : suffix), b));
            label->setFrameShape(QFrame::Box);
            label->setAlignment(Qt::AlignCenter);
            label->setAutoFillBackground(true);
            QFont small = label->font();
            small.setPixelSize(9); // "10.00" fits the narrow label
            label->setFont(small);
            platform::setGeometryTwips(*label, kLabelLeft[m][b], kBarTop[b], 450, 255);
            label->hide();
            modules[m].voltageLabels[b] = label;
        }
    }
}

void frmDevSimulation::buildTimers() {
    // Makes a repeating timer tied to one handler. None of the timers starts here: Form_Load, the
    // start key and the tick itself switch them on when their turn comes.
    auto timer = [this](const char* name, int interval, void (frmDevSimulation::*handler)()) {
        auto* t = new QTimer(this);
        t->setObjectName(QLatin1String(name));
        t->setInterval(interval);
        connect(t, &QTimer::timeout, this, handler);
        return t;
    };
    Timer1 = timer("Timer1", 20, &frmDevSimulation::Timer1_Timer);
    tmrInfinit = timer("tmrInfinit", 1, &frmDevSimulation::tmrInfinit_Timer);
    tmrTimeDifferance = timer("tmrTimeDifferance", 1000, &frmDevSimulation::tmrTimeDifferance_Timer);
    lcdFlush_ = new QTimer(this);
    // Single shot, so one run of the timer covers one batch of LCD changes, and collectLcdChanges
    // starts it again for the next batch.
    lcdFlush_->setSingleShot(true);
    connect(lcdFlush_, &QTimer::timeout, this, &frmDevSimulation::showLcdChanges);
    tmrBlinkingErrorLEDTimer = new QTimer(this);
    tmrBlinkingPowerLEDTimer = new QTimer(this);
    tmrBlinkingRunStopLEDTimer = new QTimer(this);
    const std::pair<QTimer*, const char*> blinkers[] = {{tmrBlinkingErrorLEDTimer, "Error_LED"},
                                                        {tmrBlinkingPowerLEDTimer, "Power_LED"},
                                                        {tmrBlinkingRunStopLEDTimer, "Run_LED"}};
    // Each blinker flips the visibility of its lamp at every timeout. Stopping one leaves the lamp
    // in whichever state it had, so code that stops a blinker and cares about the lamp has to set
    // its visibility as well.
    for (const auto& [t, led] : blinkers) {
        t->setInterval(t == tmrBlinkingErrorLEDTimer ? 200 : 500);
        const QString name = QLatin1String(led);
        connect(t, &QTimer::timeout, this,
                [this, name] { picPelko->setShapeVisible(name, !picPelko->isShapeVisible(name)); });
    }
    tmrBlinkingErrorLEDTimer->setObjectName(QStringLiteral("tmrBlinkingErrorLEDTimer"));
    tmrBlinkingPowerLEDTimer->setObjectName(QStringLiteral("tmrBlinkingPowerLEDTimer"));
    tmrBlinkingRunStopLEDTimer->setObjectName(QStringLiteral("tmrBlinkingRunStopLEDTimer"));
}

// ---- Opening ------------------------------------------------------------------------------------------

bool frmDevSimulation::Form_Load() {
    setWindowIcon(platform::pictureIcon(QStringLiteral("QUORVEL")));
    if (Shape* start = picPelko->shape(QStringLiteral("StartKey")))
        start->fill = start->border = kLightGreen;
    setStartValues();
    setLedsByModel();
    FitToScreen();
    model::TranslateForm(*this);
    // From here on the main frame is disabled, so each failing way out goes through
    // closeAfterFailedOpening, which enables it again.
    enableMainFrame(false);
    imageFile_ = comm::LadImageFile();
    if (!mayWriteImageFile()) {
        closeAfterFailedOpening();
        return false;
    }
    try {
        // This copy and the expansions byte below are what readBackImageFile compares the file
        // with at closing; without them it could not tell an edit made on the keypad from an
        // untouched image.
        writtenImage_ = comm::DeviceImage{};
        comm::WriteProgramImage(writtenImage_, false);
        writtenExpansions_ = uint8_t(comm::imageFileHeader(model(), model::program().ExpansionPresent)[4]);
    } catch (const model::RunTimeError& e) {
        platform::MsgBox(e.description(), platform::vbCritical, model::AppTitle);
        closeAfterFailedOpening();
        return false;
    }
    platform::pauseWithoutEvents(enginePause());
    ShowModelPictures();
    // Has to follow ShowModelPictures, which shows the voltage bars of all four units on a DC
    // model; this call hides those of the modules that are not fitted.
    HideAbsentModules();
    ResetInputPictures();
    ShowSupplyPictures();
    TrimCommonLines();
    scaleForScreenDpi();
    if (!bindAndStartEngine()) {
        // The image has been written by now, so a failed start removes it before closing;
        // closeAfterFailedOpening itself leaves files alone.
        deleteImageFileOfSavedProgram();
        closeAfterFailedOpening();
        return false;
    }
    // Recorded only after scaling for the screen's DPI, since these pixel sizes are the ones that
    // every later zoom starts from.
    keepDesignedDiagram();
    fitDiagramToWindow();
    Timer1->start();
    return true;
}

void frmDevSimulation::scaleForScreenDpi() {
    platform::ScaleFormForDpi(*this);
}

// LastOutputs starts at zero to agree with the Q_OFF pictures set by ResetInputPictures;
// RefreshOutputs repaints differences only, so the two must start out equal.
void frmDevSimulation::setStartValues() {
    InputMask = {};
    RunState = 0;
    StartKeyHeldSeconds = 0;
    LongPressFlag = 0;
    StartupTicks = 0;
    LastOutputs = {};
    engineAnalogBits_ = {};
}

// Puts the lamps into the stopped state. A model with an LCD shows neither lamps nor start key;
// the others get a steady power lamp and a blinking run lamp, which is how ToggleRunState shows
// RunState 0.
void frmDevSimulation::setLedsByModel() {
    tmrBlinkingErrorLEDTimer->stop();
    tmrBlinkingPowerLEDTimer->stop();
    tmrTimeDifferance->stop();
    if (isLcdModel(model())) {
        for (const char* name : {"StartKey", "Power_LED", "Run_LED", "Error_LED"})
            picPelko->setShapeVisible(QLatin1String(name), false);
        tmrBlinkingRunStopLEDTimer->stop();
    } else {
        tmrBlinkingRunStopLEDTimer->start();
        picPelko->setShapeVisible(QStringLiteral("Power_LED"), true);
    }
}

// The image file of a saved program lies beside it under the program's name. One that is already there
// was not written by this window, which deletes its own at closing: it may be the user's own file. The
// image and the engine's retentive file are the program's own: a link or a FIFO under either name is
// refused before the engine is started, which would otherwise pass it over without a word.
bool frmDevSimulation::mayWriteImageFile() const {
    for (const QString& path : {imageFile_, comm::RetentiveFileOf(imageFile_)})
        if (const std::optional<platform::FileProblem> problem = platform::ownFileProblem(path)) {
            platform::MsgBox(QStringLiteral("The device simulator cannot use ") +
                                 platform::problemText(path, *problem),
                             platform::vbCritical, model::AppTitle);
            return false;
        }
    // A program that has not been saved has no path, and its image is written without a question
    // even if a file of that name is there.
    if (model::program().ProgramFilePath.isEmpty() || !QFile::exists(imageFile_))
        return true;
    const QString prompt =
        QStringLiteral("The file %1 already exists. The device simulator writes the program's image into "
                       "it and deletes it when it closes. Overwrite it?")
            .arg(imageFile_);
    // The second button is the default, so pressing Enter without reading answers No and keeps the
    // existing file.
    return platform::MsgBox(prompt, platform::vbYesNo + platform::vbExclamation + platform::vbDefaultButton2,
                            model::AppTitle) == platform::vbYes;
}

// Connects the engine in a fixed order: its platform table first, then the image file, then its
// timer. On failure engine_ stays null, and the handlers that would call the engine test for that
// and return.
bool frmDevSimulation::bindAndStartEngine() {
    QString error;
    const EngineFunctions* engine = bindEngine(model(), error);
    if (!engine) {
        platform::MsgBox(error, platform::vbCritical, model::AppTitle);
        return false;
    }
    engine_ = engine;
    // The engine gets a pointer into this object, so platform_ has to live until
    // SetPlatform(nullptr) has been called; the LCD surface is sized to the unit's picture and
    // shown over it.
    platform_ = std::make_unique<EnginePlatform>(picPelko->designSize().toSize());
    picPelko->setOverlay(&platform_->surface());
    engine_->SetPlatform(&platform_->table());
    // The encoded file name is a temporary that lasts only until this call returns.
    engine_->InitialiseDLL(QFile::encodeName(imageFile_).constData(), engineVariant(model()));
    engine_->StartDLLTimer();
    return true;
}

void frmDevSimulation::closeAfterFailedOpening() {
    enableMainFrame(true);
    // Set before close() so that closeEvent skips Form_QueryUnload. That function would read back
    // and delete the image file, which at this point may be a user's file that was not to be
    // overwritten.
    closed_ = true;
    close();
}

void frmDevSimulation::enableMainFrame(bool enabled) {
    if (mainFrameEnabler())
        mainFrameEnabler()(enabled);
}

void frmDevSimulation::Timer1_Timer() {
    // The first four ticks, 20 ms apart, only repaint the unit; the fifth stops this timer and
    // starts the run tick, about 100 ms after the opening.
    if (StartupTicks < 4) {
        picPelko->repaint();
    } else {
        Timer1->stop();
        tmrInfinit->start();
    }
    ++StartupTicks;
}

// ---- Run tick -----------------------------------------------------------------------------------------

void frmDevSimulation::tmrInfinit_Timer() {
    if (!engine_)
        return;
    uint8_t result = engine_->RunInfiniteLoopFunction(platform_->deviceContext());
    collectLcdChanges();
    if (result == 0) {
        RefreshOutputs();
        tmrBlinkingErrorLEDTimer->stop();
        picPelko->setShapeVisible(QStringLiteral("Error_LED"), false);
        return;
    }
    result = engine_->RunInfiniteLoopFunction(platform_->deviceContext());
    collectLcdChanges();
    // A long press of the start key holds the error display back through LongPressFlag, because
    // the lamps are then showing the press itself; an LCD model has no lamps to show it with.
    if (result == 1 && LongPressFlag == 0 && !isLcdModel(model())) {
        picPelko->setShapeVisible(QStringLiteral("Run_LED"), false);
        if (!tmrBlinkingErrorLEDTimer->isActive())
            tmrBlinkingErrorLEDTimer->start();
        tmrBlinkingRunStopLEDTimer->stop();
        tmrBlinkingPowerLEDTimer->stop();
        // The error ends the run state, so the next release of the start key counts as a start
        // again and not as a stop.
        if (RunState == -1)
            RunState = 0;
    }
}

// The engine changes a few dots at nearly every pass; the screen shows them once a display period, so the
// changes gather until then and go to the screen together, at the latest one period after the first.
void frmDevSimulation::collectLcdChanges() {
    const QRect changed = platform_->takeChanged();
    if (changed.isEmpty())
        return;
    lcdChanges_ |= changed;
    // A timer already running is not restarted; otherwise a steady stream of changes would keep
    // pushing the repaint back and the screen would not update.
    if (!lcdFlush_->isActive())
        lcdFlush_->start(displayPeriodMilliseconds(*this));
}

void frmDevSimulation::showLcdChanges() {
    // The gathered area is emptied as it is handed over, so that changes arriving later start a
    // new batch.
    picPelko->overlayChanged(std::exchange(lcdChanges_, QRect()));
}

// Focus given to the window is passed on to the base unit, whose handlers read the keypad's PC
// keys.
void frmDevSimulation::focusInEvent(QFocusEvent*) {
    picPelko->setFocus();
}

// ---- Closing ------------------------------------------------------------------------------------------

void frmDevSimulation::closeEvent(QCloseEvent* event) {
    // After a failed opening, or on a second close event, closed_ is already set and the shutdown
    // is not run again.
    if (!closed_)
        Form_QueryUnload();
    event->accept();
}

// Shuts the simulation down: ticks first, then the engine, then the main frame and the files.
// closed_ is set at the very start so that an input handler running from now on does not restart
// the tick.
void frmDevSimulation::Form_QueryUnload() {
    closed_ = true;
    tmrInfinit->stop();
    Timer1->stop();
    try {
        if (engine_) {
            engine_->EndDLLTimer();
            // Detaches the engine from the platform table before this window, which owns it, is
            // deleted.
            engine_->SetPlatform(nullptr);
        }
        platform::pauseWithoutEvents(enginePause());
        enableMainFrame(true);
        // Edits are not read back while the shared run state reports a running simulation.
        if (!runtime::runState().SimulationRunning)
            readBackImageFile();
        deleteImageFileOfSavedProgram();
        tmrBlinkingRunStopLEDTimer->stop();
        tmrBlinkingErrorLEDTimer->stop();
    } catch (const model::RunTimeError& e) {
        platform::MsgBox(e.description(), platform::vbCritical, model::AppTitle);
    }
    // With a null engine the input handlers and the destructor return early, should any of them
    // still run before the window is gone.
    engine_ = nullptr;
}

// Edits made on the simulated keypad come back as an edit of the program: the program as it was goes
// into the history and the program is marked changed, so that no edit is lost without the save question.
// An image the engine left as it was written brings nothing back, so that closing never changes the
// program behind the user's back.
void frmDevSimulation::readBackImageFile() {
    const std::optional<comm::ImageFileContent> content = comm::readProgramImageFile(imageFile_, model());
    // The caller, Form_QueryUnload, catches this and shows its text.
    if (!content)
        throw model::RunTimeError(model::ErrorKind::FileNotFound);
    if (content->image == writtenImage_ && content->expansions == writtenExpansions_)
        return;
    model::ProgramData& program = model::program();
    const model::ProgramData before = program;
    for (int i = 0; i < 3; ++i)
        program.ExpansionPresent[i] = (content->expansions >> i) & 1;
    comm::ImageToProgram(content->image, false);
    if (!(program == before)) {
        // The history records the program as it stands, so the old version is put back for the
        // moment of recording and the edited one is moved in afterwards. Recording without this
        // swap would store the edited program as the state to return to.
        model::ProgramData after = program;
        program = before;
        editor::RecordUndo();
        program = std::move(after);
        model::ProgramModified() = true;
    }
    // Runs whenever the image differed, even if the program came out equal after the conversion.
    model::callIfConnected(model::windowLinks().RefreshLadderPage, true);
}

void frmDevSimulation::deleteImageFileOfSavedProgram() {
    // The file of a program without a path is left where it is.
    if (!model::program().ProgramFilePath.isEmpty())
        QFile::remove(imageFile_);
}

// ---- Inputs, voltages and outputs ---------------------------------------------------------------------

void frmDevSimulation::showInputLed(int m, int index, bool on) {
    // The base unit of an LCD model has no lamps to show, but its expansion modules do, so the
    // test is limited to module 0.
    if (m == 0 && isLcdModel(model()))
        return;
    modules[m].picture->setShapeVisible(
        indexed(QStringLiteral("InputLED_") + QLatin1String(kLedSuffix[m]), index), on);
}

void frmDevSimulation::showOutputLed(int m, int index, bool on) {
    if (m == 0 && isLcdModel(model()))
        return;
    modules[m].picture->setShapeVisible(
        indexed(QStringLiteral("OutputLED_") + QLatin1String(kLedSuffix[m]), index), on);
}

int frmDevSimulation::voltageOf(int m, int bar) const {
    const QScrollBar* b = modules[m].voltageBars[bar];
    // Turns the bar round: value 1000 at the bottom is voltage 0, and value 0 at the top is 1000.
    return b->maximum() - b->value();
}

// Takes a bar position and not a voltage, so 0 means full voltage. A real change of value runs
// scrVolt_Change before this returns.
void frmDevSimulation::setVoltageBar(int m, int bar, int value) {
    modules[m].voltageBars[bar]->setValue(value);
}

// Repeats the engine's own reading of inputs 7 and 8 (bits 0x40 and 0x80) so that sendInputMask
// can send it back unchanged. A voltage of 100 clears the bit and 240 sets it; from 150 to 235,
// both included, the bit keeps its former value.
void frmDevSimulation::rememberEngineAnalogBits(int m, int v7, int v8) {
    uint8_t& bits = engineAnalogBits_[m];
    const std::pair<int, uint8_t> inputs[2] = {{v7, 0x40}, {v8, 0x80}};
    for (const auto& [v, bit] : inputs) {
        if (v < kEngineInputOff)
            bits &= uint8_t(~bit);
        else if (v > kEngineInputOn)
            bits |= bit;
    }
}

// On DC models inputs 7 and 8 are what the engine computed from the voltages; the mask keeps them so that
// a click on another box never switches them.
void frmDevSimulation::sendInputMask(int m) {
    uint8_t mask = InputMask[m];
    if (isDcModel(model()))
        mask = uint8_t((mask & 0x3F) | engineAnalogBits_[m]);
    engine_->UpdateInputs[m](mask);
}

// Handles a change of switch i on unit m, made by the mouse or by scrVolt_Change: it updates the
// picture, the mask and the lamp, and then sends the whole mask. On a DC model the last two
// switches also drive their voltage bars.
void frmDevSimulation::chkInput_Click(int m, int i) {
    if (!engine_)
        return;
    RunTickPause pause(tmrInfinit, !closed_);
    PictureCheckBox* box = modules[m].inputs[i];
    const bool analog = i >= 6 && isDcModel(model());
    if (box->isChecked()) {
        box->setPictureKey(QStringLiteral("I_ON"));
        InputMask[m] |= uint8_t(1u << i);
        showInputLed(m, i, true);
        // The limit is a bar position: above 205 means a voltage below 795, and the bar then jumps
        // to full. When scrVolt_Change turned the box on, at a voltage of 819 or more, the bar
        // stands at 181 or less and stays where the user put it.
        if (analog && modules[m].voltageBars[i - 6]->value() > 205)
            setVoltageBar(m, i - 6, 0);
    } else {
        box->setPictureKey(QStringLiteral("I_OFF"));
        InputMask[m] &= uint8_t(~(1u << i));
        showInputLed(m, i, false);
        if (analog && modules[m].voltageBars[i - 6]->value() < 614)
            setVoltageBar(m, i - 6, 1000);
    }
    // Sent last because moving a bar above has already run scrVolt_Change, so engineAnalogBits_
    // matches the new voltage by now.
    sendInputMask(m);
    picPelko->setFocus();
}

// Sends both voltages of unit m to the engine and brings the boxes of inputs 7 and 8 into line
// with them. The engine function takes the pair, so both bars are read whichever of them moved.
void frmDevSimulation::scrVolt_Change(int m) {
    if (!engine_)
        return;
    RunTickPause pause(tmrInfinit, !closed_);
    const int v1 = voltageOf(m, 0), v2 = voltageOf(m, 1);
    modules[m].voltageLabels[0]->setText(voltageText(v1));
    modules[m].voltageLabels[1]->setText(voltageText(v2));
    engine_->UpdateVoltage[m](uint16_t(v1), uint16_t(v2));
    rememberEngineAnalogBits(m, v1, v2);
    const std::pair<int, int> inputs[2] = {{v1, 6}, {v2, 7}};
    for (const auto& [v, index] : inputs) {
        const uint8_t bit = uint8_t(1u << index);
        // These limits for the boxes are wider than the engine's own: below 409 the box goes off
        // and above 818 on, while a voltage such as 600 leaves it as it was. The gap keeps a box
        // from flapping while the bar is dragged near one limit.
        if (v < 409) {
            InputMask[m] &= uint8_t(~bit);
            modules[m].inputs[index]->setChecked(false);
            if (m > 0)
                showInputLed(m, index, false);
        } else if (v > 818) {
            InputMask[m] |= bit;
            // setChecked signals only a real change, and chkInput_Click then runs inside this
            // call; that is why the mask bit is set first.
            modules[m].inputs[index]->setChecked(true);
            if (m > 0)
                showInputLed(m, index, true);
        }
    }
    picPelko->setFocus();
}

// A click leaves the supply drawn as on and sends nothing to the engine; it just redraws the
// picture and returns the focus to the keypad.
void frmDevSimulation::chkSupply_Click() {
    chkSupply->setPictureKey(isDcModel(model()) ? QStringLiteral("DC_ON") : QStringLiteral("AC_ON"));
    picPelko->setFocus();
}

void frmDevSimulation::RefreshOutputs() {
    // All four units are read before anything is drawn, so the pictures of one refresh belong to
    // the same moment.
    std::array<uint8_t, 4> now{};
    for (int m = 0; m < 4; ++m)
        now[m] = uint8_t(engine_->UpdateOutputs[m]() & 0xFF);
    for (int i = 0; i < 4; ++i) {
        for (int m = 0; m < 4; ++m) {
            const bool on = (now[m] >> i) & 1;
            // Only changed outputs are drawn again, which matters at a tick of 1 ms: with 0x04
            // before and 0x05 now, just output 0 is touched.
            if (on == bool((LastOutputs[m] >> i) & 1))
                continue;
            const QString key = on ? QStringLiteral("Q_ON") : QStringLiteral("Q_OFF");
            if (modules[m].outputs[i]->pictureKey() != key)
                modules[m].outputs[i]->setPictureKey(key);
            showOutputLed(m, i, on);
        }
    }
    LastOutputs = now;
}

// RunState is -1 while running, shown by a steady run lamp, and 0 while stopped, shown by a
// blinking one.
void frmDevSimulation::ToggleRunState() {
    if (RunState == -1) {
        RunState = 0;
        tmrBlinkingRunStopLEDTimer->start();
    } else if (RunState == 0) {
        RunState = -1;
        tmrBlinkingRunStopLEDTimer->stop();
        // The blinker may have stopped in its dark half, so the lamp is switched on explicitly.
        picPelko->setShapeVisible(QStringLiteral("Run_LED"), true);
    }
}

// ---- Keypad -------------------------------------------------------------------------------------------

const Shape* frmDevSimulation::keyAt(float x, float y) {
    for (const KeyPlace& k : kKeypad) {
        const Shape* s = picPelko->shape(QLatin1String(k.name));
        if (s && shapeHolds(*s, x, y))
            return s;
    }
    return nullptr;
}

void frmDevSimulation::picPelko_KeyDown(int keyCode) {
    if (!engine_)
        return;
    // An LCD model gets the whole keypad; a model without one reacts to Enter alone, which acts as
    // its start key.
    if (isLcdModel(model())) {
        if (const auto code = engineCodeOfKey(keyCode))
            engine_->SetNewKeyCode(*code);
    } else if (keyCode == 13) {
        startPress();
    }
}

void frmDevSimulation::picPelko_KeyUp(int keyCode) {
    if (!engine_)
        return;
    if (isLcdModel(model())) {
        if (const auto code = engineCodeOfKey(keyCode)) {
            engine_->ResetNewKeyCode(*code);
            // On a DC model a release of the OK key is followed by sending the voltages again, the
            // same for a PC key as for the mouse.
            if (*code == kOkCode && isDcModel(model()))
                resendVoltages();
        }
    } else if (keyCode == 13) {
        picPelko->setShapeVisible(QStringLiteral("StartKey"), true);
        startRelease();
    }
}

void frmDevSimulation::picPelko_MouseDown(float x, float y) {
    if (!engine_)
        return;
    if (isLcdModel(model())) {
        if (const Shape* key = keyAt(x, y)) {
            for (const KeyPlace& k : kKeypad) {
                // The shape carries no engine code, so the table is searched again by name to find
                // it.
                if (key->name == QLatin1String(k.name)) {
                    picPelko->setShapeVisible(key->name, false);
                    engine_->SetNewKeyCode(k.code);
                    // Kept for the release: picPelko_MouseUp sends this code and does not look at
                    // where the pointer is by then.
                    mouseKey_ = k.code;
                    break;
                }
            }
        }
    } else if (const Shape* start = picPelko->shape(QStringLiteral("StartKey"));
               start && shapeHolds(*start, x, y)) {
        startPress();
        mouseOnStartKey_ = true;
    }
}

// A key pressed with the mouse comes up on the same key, wherever the pointer is at the release: a key
// the engine never hears released would stay down.
void frmDevSimulation::picPelko_MouseUp(float, float) {
    // Comes before the engine test, so a key hidden by the press is shown again even if the engine
    // has stopped in between.
    restoreRestingKeyLook();
    if (!engine_)
        return;
    if (isLcdModel(model())) {
        // The exchange also forgets the key, so a release with no press before it sends nothing.
        if (const std::optional<uint8_t> code = std::exchange(mouseKey_, std::nullopt)) {
            engine_->ResetNewKeyCode(*code);
            if (*code == kOkCode && isDcModel(model()))
                resendVoltages();
        }
    } else if (std::exchange(mouseOnStartKey_, false)) {
        startRelease();
    }
}

void frmDevSimulation::restoreRestingKeyLook() {
    const bool lcd = isLcdModel(model());
    for (const KeyPlace& k : kKeypad)
        picPelko->setShapeVisible(QLatin1String(k.name), lcd);
    // The start key and the eight keypad keys exclude each other: a unit shows one or the other,
    // depending on its model.
    picPelko->setShapeVisible(QStringLiteral("StartKey"), !lcd);
}

// Starts timing a press of the start key and clears an error on display. The engine hears nothing
// yet, because which code it gets depends on how long the key is held.
void frmDevSimulation::startPress() {
    picPelko->setShapeVisible(QStringLiteral("StartKey"), false);
    StartKeyHeldSeconds = 0;
    tmrTimeDifferance->start();
    picPelko->setShapeVisible(QStringLiteral("Error_LED"), false);
    tmrBlinkingErrorLEDTimer->stop();
    LongPressFlag = 0;
}

// Chooses the engine's code from the whole seconds counted. While running, any press sends the
// short code and stops. While stopped, a hold of 3.4 s counts 3 and sends kStartHeld, under 2
// sends kStartShort, and both start the run; from 5 on kStartLong is sent and RunState stays 0.
void frmDevSimulation::startRelease() {
    tmrBlinkingPowerLEDTimer->stop();
    tmrTimeDifferance->stop();
    if (RunState != 0 || StartKeyHeldSeconds < 2) {
        engine_->ResetNewKeyCode(kStartShort);
        ToggleRunState();
    } else if (StartKeyHeldSeconds < 5) {
        engine_->ResetNewKeyCode(kStartHeld);
        ToggleRunState();
    } else {
        tmrBlinkingPowerLEDTimer->stop();
        // The long press made this lamp blink, so it may be dark at the moment the blinker stops.
        picPelko->setShapeVisible(QStringLiteral("Power_LED"), true);
        engine_->ResetNewKeyCode(kStartLong);
        // Lets the run tick show errors again, now that the press is over.
        LongPressFlag = 0;
    }
    if (isDcModel(model()))
        resendVoltages();
}

// Sends the voltages of the base unit and of each fitted module again and refreshes the remembered
// engine bits to match; boxes and InputMask are not touched.
void frmDevSimulation::resendVoltages() {
    const auto& present = model::program().ExpansionPresent;
    for (int m = 0; m < 4; ++m) {
        // ExpansionPresent has no entry for the base unit, so module m is found at m - 1.
        if (m > 0 && present[m - 1] != 1)
            continue;
        const int v1 = voltageOf(m, 0), v2 = voltageOf(m, 1);
        engine_->UpdateVoltage[m](uint16_t(v1), uint16_t(v2));
        rememberEngineAnalogBits(m, v1, v2);
    }
}

// Counts the seconds of a held start key and, while stopped, shows the user which command a
// release would give: from 2 seconds the run lamp goes dark, and from 5 the power lamp blinks as
// well. While running the length makes no difference, so nothing is shown.
void frmDevSimulation::tmrTimeDifferance_Timer() {
    StartKeyHeldSeconds += 1;
    if (RunState != 0)
        return;
    if (StartKeyHeldSeconds >= 2 && StartKeyHeldSeconds < 5) {
        picPelko->setShapeVisible(QStringLiteral("Run_LED"), false);
        tmrBlinkingRunStopLEDTimer->stop();
    } else if (StartKeyHeldSeconds >= 5) {
        picPelko->setShapeVisible(QStringLiteral("Run_LED"), false);
        tmrBlinkingPowerLEDTimer->start();
        tmrBlinkingRunStopLEDTimer->stop();
        tmrBlinkingErrorLEDTimer->stop();
        // Keeps the run tick from starting the error lamp, which would disturb the display of the
        // long press.
        LongPressFlag = -1;
    }
}

// ---- Pictures and layout ------------------------------------------------------------------------------

void frmDevSimulation::ShowModelPictures() {
    const ModelPictures pictures = picturesOf(model());
    picPelko->setPictureKey(QLatin1String(pictures.base));
    for (int m = 1; m < 4; ++m)
        modules[m].picture->setPictureKey(QLatin1String(pictures.module));
    const bool dc = isDcModel(model());
    for (ModuleControls& module : modules)
        for (int b = 0; b < 2; ++b) {
            // Shown for all four units, fitted or not; HideAbsentModules sorts out the missing
            // ones afterwards.
            module.voltageBars[b]->setVisible(dc);
            module.voltageLabels[b]->setVisible(dc);
        }
    for (const char* name : {"Z1Key", "Z2Key", "Z3Key", "Z4Key"})
        if (Shape* s = picPelko->shape(QLatin1String(name)))
            s->fill = s->border = kLightGreen;
    restoreRestingKeyLook();
}

// Hides the picture, lines, switches, outputs and bars of each module that is not fitted. The base
// unit is always there, so the loop starts at 1. The horizontal bus parts are left to
// TrimCommonLines, since a module further right may still need them.
void frmDevSimulation::HideAbsentModules() {
    const auto& present = model::program().ExpansionPresent;
    for (int m = 1; m < 4; ++m) {
        if (present[m - 1] != 0)
            continue;
        ModuleControls& module = modules[m];
        module.picture->hide();
        for (QWidget* w : module.wiring)
            w->hide();
        lnC1Drop[m]->hide();
        lnC2Drop[m]->hide();
        for (int b = 0; b < 2; ++b) {
            module.voltageBars[b]->hide();
            module.voltageLabels[b]->hide();
        }
    }
}

void frmDevSimulation::ResetInputPictures() {
    for (ModuleControls& module : modules)
        for (PictureCheckBox* box : module.inputs)
            box->setPictureKey(QStringLiteral("I_OFF"));
    for (ModuleControls& module : modules)
        for (PicturePanel* out : module.outputs)
            out->setPictureKey(QStringLiteral("Q_OFF"));
}

void frmDevSimulation::ShowSupplyPictures() {
    chkSupply->setPictureKey(isDcModel(model()) ? QStringLiteral("DC_ON") : QStringLiteral("AC_ON"));
    Check1->setPictureKey(QStringLiteral("AC_ON"));
}

// Shortens the C1 and C2 buses from the right up to the last fitted module. With only the second
// module fitted, parts 4 and 5 go, while 0 to 3 stay and pass over the empty first place to reach
// it.
void frmDevSimulation::TrimCommonLines() {
    const auto& present = model::program().ExpansionPresent;
    auto hideBus = [this](int unit, int segment) {
        // The parts segment and segment + 1 are the two halves that lead from the unit before to
        // this one; for the call with 0 they are those that leave the base unit.
        lnC1Drop[unit]->hide();
        lnC2Drop[unit]->hide();
        for (int s : {segment, segment + 1}) {
            lnC1[s]->hide();
            lnC2[s]->hide();
        }
    };
    if (present[2] == 0)
        hideBus(3, 4);
    if (present[1] == 0 && present[2] == 0)
        hideBus(2, 2);
    if (present[0] == 0 && present[1] == 0 && present[2] == 0)
        hideBus(0, 0);
}

// Places the window's scroll bars for the space that the screen and the main frame leave, working
// in twips throughout. Without a screen, or when fitScrollBarsToScreen returns nothing, the bars
// stay hidden as they were built.
void frmDevSimulation::FitToScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The taskbar is what the screen keeps from its windows.
    const QRect whole = screen->geometry(), available = screen->availableGeometry();
    TaskbarRect taskbar;
    // QRect::bottom() is the last row inside, hence the + 1: a 1080-row screen with 1040 rows
    // available has bottom() 1039, and the taskbar starts at 1040. Space kept at the left or right
    // is not looked at and falls to the last case.
    if (available.bottom() < whole.bottom())
        taskbar = {0, platform::pixelsToTwips(available.bottom() + 1), platform::pixelsToTwips(whole.width()),
                   platform::pixelsToTwips(whole.height())};
    else if (available.top() > whole.top())
        taskbar = {0, 0, platform::pixelsToTwips(whole.width()), platform::pixelsToTwips(available.top())};
    else // a screen that keeps nothing has an empty taskbar along its bottom edge
        taskbar = {0, platform::pixelsToTwips(whole.height()), platform::pixelsToTwips(whole.width()),
                   platform::pixelsToTwips(whole.height())};
    const QWidget* frame = parentWidget() ? parentWidget()->window() : nullptr;
    // Without a parent window the whole screen stands in for the frame.
    const QSize frameSize = frame ? frame->frameGeometry().size() : whole.size();
    const auto g = fitScrollBarsToScreen(
        platform::pixelsToTwips(frameSize.width()), platform::pixelsToTwips(frameSize.height()), taskbar,
        platform::pixelsToTwips(whole.width()), platform::pixelsToTwips(whole.height()), kContainerWidth,
        kContainerHeight, kBarThickness);
    if (!g)
        return;
    platform::setGeometryTwips(*vsbDeviceSimulation, g->vLeft, 0, kBarThickness, g->vHeight);
    platform::setGeometryTwips(*hsbDeviceSimulation, 0, g->hTop, g->hWidth, kBarThickness);
    hsbDeviceSimulation->setMaximum(std::max(0, g->hMax));
    vsbDeviceSimulation->setMaximum(std::max(0, g->vMax));
    hsbDeviceSimulation->show();
    vsbDeviceSimulation->show();
}

void frmDevSimulation::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The diagram comes first because the bars are laid out from its new size. Resizes that happen
    // before the layout has been recorded change only the bars.
    fitDiagramToWindow();
    layoutWindowScrollBars();
}

// Records the geometry of every direct child of the diagram at zoom 1. Lines are kept by their end
// points and width, because their widget rectangle alone does not tell how the line runs.
void frmDevSimulation::keepDesignedDiagram() {
    designedControls_.clear();
    designedLines_.clear();
    designedDiagram_ = picDeviceSimulation->size();
    for (QWidget* w : picDeviceSimulation->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (auto* l = qobject_cast<platform::LineControl*>(w)) {
            designedLines_.push_back({l, l->startPixel(), l->endPixel(), l->BorderWidth()});
            continue;
        }
        const auto* label = qobject_cast<QLabel*>(w);
        // A font size of 0, or the -1 that Qt gives for a font set in points, tells
        // fitDiagramToWindow to leave the font alone.
        designedControls_.push_back({w, w->geometry(), label ? label->font().pixelSize() : 0});
    }
}

namespace {

int scaled(int pixels, double zoom) {
    return int(std::lround(pixels * zoom));
}

// Scales the edges and not the width, so that controls which touch still touch. At zoom 1.5 a
// control from 5 to 10 goes from 8 to 15 and its neighbour starts at 15; rounding the width of 5
// to 8 would make them overlap by a pixel. The last point of a QRect lies inside it, hence the -
// 1.
QRect scaled(const QRect& r, double zoom) {
    const QPoint topLeft(scaled(r.left(), zoom), scaled(r.top(), zoom));
    const QPoint farEdge(scaled(r.left() + r.width(), zoom), scaled(r.top() + r.height(), zoom));
    return QRect(topLeft, farEdge - QPoint(1, 1));
}

double twipsOf(int pixels, double zoom) {
    return platform::pixelsToTwips(scaled(pixels, zoom));
}

} // namespace

// Stretches the diagram to the window but does not shrink it below its recorded size; a smaller
// window scrolls instead. Sizes are worked out from the recorded layout each time, so rounding
// does not build up over many resizes.
void frmDevSimulation::fitDiagramToWindow() {
    if (designedDiagram_.isEmpty())
        return;
    // The tighter direction decides: a 1000 by 700 diagram in a 1500 by 1400 window gets min(1.5,
    // 2.0) = 1.5, becomes 1500 by 1050 and is moved down by 175 to the centre. In a window 800
    // wide the fit is 0.8, so the zoom stays 1 and the bars set the position.
    const double fit =
        std::min(double(width()) / designedDiagram_.width(), double(height()) / designedDiagram_.height());
    diagramFits_ = fit >= 1;
    zoom_ = std::max(1.0, fit);
    // Painting is held back until all the children have moved, so that no half-scaled diagram
    // appears.
    picDeviceSimulation->setUpdatesEnabled(false);
    const QSize diagram(int(designedDiagram_.width() * zoom_), int(designedDiagram_.height() * zoom_));
    picDeviceSimulation->resize(diagram);
    if (diagramFits_)
        picDeviceSimulation->move((width() - diagram.width()) / 2, (height() - diagram.height()) / 2);
    else
        picDeviceSimulation->move(-platform::twipsToPixels(hsbDeviceSimulation->value()),
                                  -platform::twipsToPixels(vsbDeviceSimulation->value()));
    for (const DesignedControl& c : designedControls_) {
        c.control->setGeometry(scaled(c.geometry, zoom_));
        if (c.fontPixels > 0) {
            QFont font = c.control->font();
            font.setPixelSize(scaled(c.fontPixels, zoom_));
            c.control->setFont(font);
        }
    }
    for (const DesignedLine& l : designedLines_) {
        l.line->setBorderWidth(scaled(l.width, zoom_));
        // setEnds takes twips while the recorded ends are pixels; scaling and rounding come before
        // the conversion, so the ends agree with the scaled controls.
        l.line->setEnds(twipsOf(l.start.x(), zoom_), twipsOf(l.start.y(), zoom_), twipsOf(l.end.x(), zoom_),
                        twipsOf(l.end.y(), zoom_));
    }
    picDeviceSimulation->setUpdatesEnabled(true);
}

// Recomputes place, range and steps of both window bars from the window's and the diagram's
// present sizes, so it has to run after fitDiagramToWindow.
void frmDevSimulation::layoutWindowScrollBars() {
    const platform::TwipsRect diagram = platform::geometryTwips(*picDeviceSimulation);
    const ScrollBarGeometry g =
        layoutScrollBars(platform::pixelsToTwips(width()), platform::pixelsToTwips(height()), diagram.width,
                         diagram.height, kBarThickness, platform::geometryTwips(*vsbDeviceSimulation).height);
    platform::setGeometryTwips(*hsbDeviceSimulation, g.hLeft, g.hTop, g.hWidth, kBarThickness);
    platform::setGeometryTwips(*vsbDeviceSimulation, g.vLeft, g.vTop, kBarThickness, g.vHeight);
    // The range is kept from going negative when the diagram is smaller than the window. A shorter
    // range can also pull the bar's value down, and the valueChanged handler then moves a scrolled
    // diagram along with it.
    hsbDeviceSimulation->setRange(0, std::max(0, g.hMax));
    vsbDeviceSimulation->setRange(0, std::max(0, g.vMax));
    hsbDeviceSimulation->setSingleStep(g.hSmall);
    hsbDeviceSimulation->setPageStep(g.hLarge);
    vsbDeviceSimulation->setSingleStep(g.vSmall);
    vsbDeviceSimulation->setPageStep(g.vLarge);
    // Keeps the bars above the diagram, which may reach under them.
    hsbDeviceSimulation->raise();
    vsbDeviceSimulation->raise();
}

} // namespace simwindow
