/*
 * Runs the simulated terminals as check boxes, sliders and lamps whose indices all derive from the
 * row. ShowSimulatedIOWindow replaces any earlier window, records the new one in openWindow and
 * hands out callbacks that read the boxes, colour the lamps and set inputs from outside. Boxes and
 * sliders drive each other through Check1_Click and HScroll1_Change, and each slider change is
 * stored in the run state's SimAnalogValues. Form_Unload ends the window once: the callbacks are
 * cleared before the deferred deletion, because they hold a raw pointer to it.
 */
#include "run_windows/io_form.h"

#include "comm/link_state.h"
#include "model/app_state.h"
#include "model/controller_models.h"
#include "model/form_translation.h"
#include "model/program_model.h"
#include "model/window_links.h"
#include "platform/form_scaling.h"
#include "platform/forms.h"
#include "platform/input_codes.h"
#include "runtime/device_simulation.h"
#include "runtime/run_state.h"

#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

namespace run_windows {
namespace {

constexpr int kHelpContext = 250;
// In hundredths of a volt, so the right end reads 10.00.
constexpr int kSliderMaximum = 1000;
// The box of an analog input follows its slider: on from 819, off up to 408.
constexpr int kSliderChecksBoxFrom = 819;
// From 409 to 818 the box keeps the state it had, so a slider resting near one threshold does not
// make it flicker.
constexpr int kSliderUnchecksBoxUpTo = 408;
// A click on the box moves its slider to an end only from the other side: up to 817, from 410.
constexpr int kCheckedBoxRaisesSliderUpTo = 817;
// These limits lie just inside the box thresholds, which stops the two handlers from chasing each
// other. A slider dragged to 819 checks the box, and since 819 is above 817 the box leaves the
// slider there; one dragged down to 408 unchecks it, and 408 is below 410.
constexpr int kUncheckedBoxLowersSliderFrom = 410;
constexpr int16_t kVbKeyF5 = 116;

const char kInputLetters[] = "IJKL";
const char kOutputLetters[] = "QUVW";
// Normal ElementState slots of output 1 of Q, U, V, W.
constexpr int kOutputSlots[] = {176, 184, 192, 200};

// The QPointer turns null by itself when the window is destroyed, so callers need only a null
// test.
QPointer<I_O_form>& openWindow() {
    static QPointer<I_O_form> window;
    return window;
}

// Inputs 7 and 8 of a row are its boxes 6 and 7 counted from 0.
bool isAnalogBox(int i) {
    return i % 8 >= 6;
}

// Valid only for boxes that pass isAnalogBox: box 15 gives 1 * 2 + 7 - 6 = 3.
int sliderOfBox(int i) {
    return (i / 8) * 2 + (i % 8) - 6;
}

// The inverse of sliderOfBox: slider 3 gives 8 + 6 + 1 = box 15.
int boxOfSlider(int k) {
    return (k / 2) * 8 + 6 + (k % 2);
}

// "V", the channel, " = " and the value in hundredths of a volt as dd.dd.
QString sliderValueText(int k, int value) {
    // Padding to four digits makes the split after the second one work for small values: 819
    // becomes 0819 and, for slider 2, "V3 = 08.19".
    const QString digits = QStringLiteral("%1").arg(value, 4, 10, QLatin1Char('0'));
    return QStringLiteral("V%1 = %2.%3").arg(k + 1).arg(digits.left(2), digits.mid(2));
}

void connectWindowLinks(I_O_form* window) {
    model::WindowLinks& links = model::windowLinks();
    links.SimulatedInputBoxes = [window] { return window->checkedInputs(); };
    links.ShowOutputLamps = [] { run_windows::ShowOutputLamps(); };
    runtime::DeviceSimulationLinks& device = runtime::deviceSimulationLinks();
    // Setting a box or a slider from here raises the same signals as a user's action, so the
    // handlers run for it too. An index out of range is ignored.
    device.SetInputCheck = [window](int index, bool checked) {
        if (index >= 0 && index < I_O_form::kInputs)
            window->Check1[size_t(index)]->setChecked(checked);
    };
    device.SetAnalogSlider = [window](int index, int value) {
        if (index >= 0 && index < I_O_form::kSliders)
            window->HScroll1[size_t(index)]->setValue(value);
    };
}

void disconnectWindowLinks() {
    model::WindowLinks& links = model::windowLinks();
    links.SimulatedInputBoxes = nullptr;
    links.ShowOutputLamps = nullptr;
    runtime::deviceSimulationLinks().SetInputCheck = nullptr;
    runtime::deviceSimulationLinks().SetAnalogSlider = nullptr;
}

} // namespace

OutputLamp::OutputLamp(QWidget* parent) : QWidget(parent) {}

void OutputLamp::setFillColor(uint32_t colour) {
    if (colour == fillColor_)
        return;
    fillColor_ = colour;
    update();
}

void OutputLamp::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The low byte of the colour word is red, so 0x0000FF gives a red of 255.
    const QColor fill(int(fillColor_ & 0xFF), int((fillColor_ >> 8) & 0xFF), int((fillColor_ >> 16) & 0xFF));
    painter.setBrush(fill);
    painter.setPen(Qt::black);
    // One pixel less than the shorter side leaves room for the outline. A lamp of 17 by 9 pixels
    // gets a circle of 8, starting 4 pixels from the left.
    const int d = std::min(width(), height()) - 1;
    painter.drawEllipse(QRect((width() - d) / 2, (height() - d) / 2, d, d));
}

void ShowOutputLamps() {
    if (I_O_form* window = openWindow())
        window->ShowOutputLamps();
}

I_O_form* SimulatedIOWindow() {
    return openWindow();
}

void ShowSimulatedIOWindow(QWidget* owner) {
    // The earlier window must go first: its unload clears the links, which would otherwise wipe
    // out the ones connected below.
    UnloadSimulatedIOWindow();
    auto* window = new I_O_form(owner);
    openWindow() = window;
    connectWindowLinks(window);
    for (QWidget* row : window->Picture1)
        row->setEnabled(true);
    window->show();
    // Called directly so that placing and row visibility do not depend on the window being
    // activated. It also runs EnableInputRows, which has the last word over the enabling above.
    window->Form_Activate();
}

void UnloadSimulatedIOWindow() {
    if (I_O_form* window = openWindow())
        window->Form_Unload();
}

} // namespace run_windows

I_O_form::I_O_form(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("I_O_form"));
    platform::setTag(*this, QStringLiteral("4131"));
    setWindowTitle(QStringLiteral("4131"));
    setFixedSize(platform::twipsToPixels(11565), platform::twipsToPixels(1860));
    for (int m = 0; m < kRows; ++m)
        buildRow(m);
    // The filter lets Shift+F5 work whichever control has the focus. It reaches only children that
    // exist already, so the rows are built first.
    for (QObject* child : findChildren<QObject*>())
        child->installEventFilter(this);
    Form_Load();
}

I_O_form::~I_O_form() {
    // Covers a window destroyed without Form_Unload, for example along with its owner. The
    // comparison keeps an old window, deleted late, from cutting the links of its successor.
    if (run_windows::openWindow() == this) {
        run_windows::disconnectWindowLinks();
        run_windows::openWindow() = nullptr;
    }
}

// Builds row m: boxes 8m to 8m+7, sliders 2m and 2m+1, lamps 4m to 4m+3. Input 7 of row 1 is
// therefore box 14, coupled with slider 2.
void I_O_form::buildRow(int m) {
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("Picture1(%1)").arg(m));
    platform::setGeometryTwips(*row, 60, 60 + 390 * m, 11292, 375);
    Picture1[m] = row;
    for (int n = 1; n <= 8; ++n) {
        const int i = 8 * m + n - 1;
        auto* box =
            new QCheckBox(QStringLiteral("%1%2").arg(QLatin1Char(run_windows::kInputLetters[m])).arg(n), row);
        box->setObjectName(QStringLiteral("Check1(%1)").arg(i));
        platform::setGeometryTwips(*box, 120 + 600 * (n - 1), 30, 615, 255);
        // The toggled signal also fires when code changes the box, so Check1_Click must cope with
        // changes that came from the slider.
        connect(box, &QCheckBox::toggled, this, [this, i] { Check1_Click(i); });
        Check1[i] = box;
    }
    for (int j = 0; j < 2; ++j) {
        const int k = 2 * m + j;
        auto* slider = new QScrollBar(Qt::Horizontal, row);
        slider->setObjectName(QStringLiteral("HScroll1(%1)").arg(k));
        slider->setRange(0, run_windows::kSliderMaximum);
        slider->setPageStep(10);
        platform::setGeometryTwips(*slider, j == 0 ? 5040 : 6900, 30, 915, 255);
        connect(slider, &QScrollBar::valueChanged, this, [this, k] { HScroll1_Change(k); });
        HScroll1[k] = slider;
        auto* label = new QLabel(row);
        label->setObjectName(QStringLiteral("Label1(%1)").arg(k));
        platform::setGeometryTwips(*label, j == 0 ? 6000 : 7860, 30, 855, 375);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        Label1[k] = label;
    }
    for (int k = 0; k < 4; ++k) {
        const int lamp = 4 * m + k;
        auto* shape = new run_windows::OutputLamp(row);
        shape->setObjectName(QStringLiteral("Shape1(%1)").arg(lamp));
        platform::setGeometryTwips(*shape, 8760 + 600 * k, 90, 255, 135);
        Shape1[lamp] = shape;
        auto* caption = new QLabel(
            QStringLiteral("%1%2").arg(QLatin1Char(run_windows::kOutputLetters[m])).arg(k + 1), row);
        caption->setObjectName(QStringLiteral("Label2(%1)").arg(lamp));
        platform::setGeometryTwips(*caption, 9000 + 600 * k, 30, 360, 255);
        Label2[lamp] = caption;
    }
}

void I_O_form::Form_Load() {
    model::TranslateForm(*this);
    setProperty("HelpContextID", run_windows::kHelpContext);
    const auto& values = runtime::runState().SimAnalogValues;
    for (int k = 0; k < kSliders; ++k) {
        // A changed value runs HScroll1_Change, which may set the box as well. A slider already at
        // the stored value raises no signal, so the label is written explicitly; without that, a
        // slider at 0 would start with an empty label.
        HScroll1[k]->setValue(values[k]);
        showSliderValue(k);
    }
    for (QWidget* row : Picture1)
        row->setEnabled(true);
    EnableInputRows();
    activated_ = false;
    platform::ScaleFormForDpi(*this);
}

void I_O_form::Form_Activate() {
    const model::ProgramData& program = model::program();
    // Placed on the first activation only, so a window the user has moved stays where it is. The
    // rest runs on each activation.
    if (!activated_) {
        activated_ = true;
        if (QWidget* owner = parentWidget()) {
            const QRect frame = owner->frameGeometry();
            const int reserve = platform::twipsToPixels(model::appState().StatusBarReserve);
            // With an owner at top 100 and 800 high, a window 150 high and a reserve of 30, the
            // top becomes 720.
            move(frame.left(), frame.top() + frame.height() - frameGeometry().height() - reserve);
        }
    }
    const bool sliders = model::isDcModel(program.ControllerModel);
    for (int m = 0; m < kRows; ++m) {
        Check1[8 * m + 6]->setVisible(true);
        Check1[8 * m + 7]->setVisible(true);
        for (int j = 0; j < 2; ++j) {
            HScroll1[2 * m + j]->setVisible(sliders);
            Label1[2 * m + j]->setVisible(sliders);
        }
        // Row 0 is always shown; row m depends on entry m - 1 of the expansion list.
        Picture1[m]->setVisible(m == 0 || program.ExpansionPresent[std::size_t(m - 1)] != 0);
    }
    EnableInputRows();
}

// A device session locks the rows against the user only: setChecked and setValue still work on
// disabled controls.
void I_O_form::EnableInputRows() {
    for (QWidget* row : Picture1)
        row->setEnabled(!runtime::runState().DeviceSessionActive);
}

void I_O_form::showSliderValue(int k) {
    Label1[k]->setText(run_windows::sliderValueText(k, HScroll1[k]->value()));
}

void I_O_form::Check1_Click(int index) {
    // While simulating with a device, box and slider are set independently, so neither handler
    // moves the other.
    if (runtime::runState().SimulatingWithDevice || !run_windows::isAnalogBox(index))
        return;
    QScrollBar* slider = HScroll1[run_windows::sliderOfBox(index)];
    if (Check1[index]->isChecked()) {
        // Checking the box with the slider at 300 sends it to 1000; HScroll1_Change then finds the
        // box already checked, and the exchange ends.
        if (slider->value() <= run_windows::kCheckedBoxRaisesSliderUpTo)
            slider->setValue(slider->maximum());
    } else if (slider->value() >= run_windows::kUncheckedBoxLowersSliderFrom) {
        slider->setValue(slider->minimum());
    }
}

void I_O_form::HScroll1_Change(int index) {
    const int value = HScroll1[index]->value();
    // The value is stored and shown even with a device; only the coupling to the box is skipped.
    // The slider's range fits int16_t.
    runtime::runState().SimAnalogValues[index] = int16_t(value);
    showSliderValue(index);
    if (runtime::runState().SimulatingWithDevice)
        return;
    QCheckBox* box = Check1[run_windows::boxOfSlider(index)];
    if (value <= run_windows::kSliderUnchecksBoxUpTo)
        box->setChecked(false);
    else if (value >= run_windows::kSliderChecksBoxFrom)
        box->setChecked(true);
}

void I_O_form::Form_KeyDown(int KeyCode, int Shift) {
    if (KeyCode == run_windows::kVbKeyF5 && (Shift & platform::vbShiftMask)) {
        comm::linkState().CommAbortFlag = true;
        runtime::runState().SimulationRunning = false;
    }
}

uint32_t I_O_form::checkedInputs() const {
    uint32_t bits = 0;
    for (int i = 0; i < kInputs; ++i)
        if (Check1[i]->isChecked())
            bits |= 1u << i;
    return bits;
}

void I_O_form::ShowOutputLamps() {
    const auto& state = runtime::runState().ElementState;
    for (int i = 0; i < 4; ++i)
        for (int family = 0; family < 4; ++family)
            Shape1[4 * family + i]->setFillColor(state[run_windows::kOutputSlots[family] + i] == 1
                                                     ? run_windows::LampOnColour
                                                     : run_windows::LampOffColour);
}

// The page goes back to the editor's colours, and the sliders to 0 (which, through their change
// handler, also clears SimAnalogValues).
void I_O_form::Form_Unload() {
    // The window lives on until its deferred deletion, so a second call can still arrive and must
    // do nothing.
    if (unloaded_)
        return;
    unloaded_ = true;
    const model::WindowLinks& links = model::windowLinks();
    if (links.ShowContactCell && links.ShowCoilCell) {
        try {
            for (int16_t i = 0; i < 30; ++i)
                links.ShowContactCell(i, 0xFFFFFF);
            for (int16_t i = 0; i < 10; ++i)
                links.ShowCoilCell(i, 0xFFFFC0);
        } catch (const std::exception&) {
            // A failed repaint still closes the window, but skips the slider reset, so
            // SimAnalogValues keep their values.
            return finishUnload();
        }
    }
    for (QScrollBar* slider : HScroll1)
        slider->setValue(slider->minimum());
    finishUnload();
}

// The links go before the deletion is requested, so no callback can reach a dying window.
// deleteLater waits for the event loop, which allows an unload from within one of the window's own
// handlers.
void I_O_form::finishUnload() {
    if (run_windows::openWindow() == this) {
        run_windows::disconnectWindowLinks();
        run_windows::openWindow() = nullptr;
    }
    hide();
    deleteLater();
}

// Passes each key to Form_KeyDown, but reports only Shift+F5 as used, so other keys still reach
// the control with the focus.
bool I_O_form::handleKey(QKeyEvent* event) {
    const int16_t code = platform::keyCodeOf(*event);
    const int16_t shift = platform::shiftStateOf(event->modifiers());
    Form_KeyDown(code, shift);
    return code == run_windows::kVbKeyF5 && (shift & platform::vbShiftMask);
}

bool I_O_form::event(QEvent* e) {
    // A window waiting for its deletion must not lay itself out again.
    if (e->type() == QEvent::WindowActivate && !unloaded_)
        Form_Activate();
    return QWidget::event(e);
}

bool I_O_form::eventFilter(QObject* watched, QEvent* e) {
    // Returning true stops the event here, so the same Shift+F5 does not also travel up to
    // keyPressEvent.
    if (e->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(e)))
        return true;
    return QWidget::eventFilter(watched, e);
}

// Handles keys sent to the window itself and those its controls left unused.
void I_O_form::keyPressEvent(QKeyEvent* e) {
    if (!handleKey(e))
        QWidget::keyPressEvent(e);
}
