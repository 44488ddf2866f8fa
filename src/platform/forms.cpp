/*
 * Shows message boxes and modal dialogs, converts between twips and pixels, and names and finds
 * controls. MsgBox and showModal ask a replaceable handler first and run the real Qt dialog only
 * when none is set. Geometry given in twips is kept in a widget property beside the rounded pixel
 * geometry, and the functions that move, widen or centre a widget read it back through
 * geometryTwips and write the whole rectangle again.
 */
#include "platform/forms.h"

#include "platform/help.h"
#include "platform/screen.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QWidget>

#include <cmath>

namespace platform {
namespace {

QString& defaultTitle() {
    static QString title;
    return title;
}

MsgBoxHandler& msgBoxHandler() {
    static MsgBoxHandler handler;
    return handler;
}

ModalHandler& modalHandler() {
    static ModalHandler handler;
    return handler;
}

struct ButtonChoice {
    QMessageBox::StandardButton button;
    int result;
};

// The button group is a number in the low three bits, not a set of flags. List order matters, as
// showRealBox picks the default button by index. Group 0, 6 or 7 gets a lone OK.
std::vector<ButtonChoice> buttonsOf(int style) {
    switch (style & 7) {
    case vbOKCancel:
        return {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}};
    case vbAbortRetryIgnore:
        return {
            {QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}};
    case vbYesNoCancel:
        return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
    case vbYesNo:
        return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}};
    case vbRetryCancel:
        return {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}};
    default:
        return {{QMessageBox::Ok, vbOK}};
    }
}

// The icon field is compared whole because its values share bits: vbExclamation is 48 = 32 + 16,
// so testing for vbCritical's bit would match it too.
QMessageBox::Icon iconOf(int style) {
    switch (style & 0x70) {
    case vbCritical:
        return QMessageBox::Critical;
    case vbQuestion:
        return QMessageBox::Question;
    case vbExclamation:
        return QMessageBox::Warning;
    case vbInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Help opens the box's topic and leaves the box up for its answer: the button is taken off the button row's
// handling, which would close the box as any other button does.
void addHelpButton(QMessageBox& box, const MsgBoxRequest& request) {
    QPushButton* help = box.addButton(QMessageBox::Help);
    QObject::disconnect(help, &QAbstractButton::clicked, help->parent(), nullptr);
    // The lambda holds its own copies of the request's values. The error box it may open has no
    // Help button, so a missing page cannot lead to a further help call.
    QObject::connect(help, &QAbstractButton::clicked, &box,
                     [context = request.helpContext, title = request.title] {
                         if (!openHelp(context))
                             MsgBox(lastHelpError(), vbCritical, title);
                     });
}

int showRealBox(const MsgBoxRequest& request) {
    QMessageBox box(iconOf(request.style), request.title, request.prompt);
    // Left to itself, Qt guesses the format and could draw a prompt that contains HTML tags as
    // markup.
    box.setTextFormat(Qt::PlainText);
    const auto choices = buttonsOf(request.style);
    QMessageBox::StandardButtons all;
    for (const auto& choice : choices)
        all |= choice.button;
    box.setStandardButtons(all);
    if (request.style & vbMsgBoxHelpButton)
        addHelpButton(box, request);
    // vbDefaultButton3 wins if both bits are set. On a Yes/No box it gives index 2, past the two
    // choices, and the check below then leaves the default to Qt.
    const int defaultIndex = (request.style & vbDefaultButton3)   ? 2
                             : (request.style & vbDefaultButton2) ? 1
                                                                  : 0;
    if (defaultIndex < int(choices.size()))
        box.setDefaultButton(choices[defaultIndex].button);
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const auto& choice : choices)
        if (choice.button == clicked)
            return choice.result;
    return closeResultOf(request.style);
}

} // namespace

void setDefaultMsgBoxTitle(const QString& title) {
    defaultTitle() = title;
}
QString defaultMsgBoxTitle() {
    return defaultTitle();
}

// Reads the same three bits as buttonsOf, and each result is an answer that group offers, so a new
// group must be added to both.
int closeResultOf(int style) {
    switch (style & 7) {
    case vbOKCancel:
    case vbYesNoCancel:
    case vbRetryCancel:
        return vbCancel;
    case vbAbortRetryIgnore:
        return vbAbort;
    case vbYesNo:
        return vbNo;
    default:
        return vbOK;
    }
}

int MsgBox(const QString& prompt, int style, const QString& title, int helpContext) {
    // The title is settled before the handler is asked, so a handler sees the text a real box
    // would show.
    MsgBoxRequest request{prompt, style, title.isEmpty() ? defaultTitle() : title, helpContext};
    if (msgBoxHandler())
        return msgBoxHandler()(request);
    return showRealBox(request);
}

MsgBoxHandler setMsgBoxHandler(MsgBoxHandler handler) {
    return std::exchange(msgBoxHandler(), std::move(handler));
}

int showModal(QDialog& dialog) {
    if (modalHandler())
        return modalHandler()(dialog);
    return dialog.exec();
}

ModalHandler setModalHandler(ModalHandler handler) {
    return std::exchange(modalHandler(), std::move(handler));
}

// At 96 DPI this gives 1440 / 96 = 15, at 120 DPI 12. A DPI of 0 or less falls back to 15, so
// callers never divide by zero.
double twipsPerPixel() {
    constexpr double kTwipsPerInch = 1440;
    const double dpi = platform::screen().dpiY;
    return dpi > 0 ? kTwipsPerInch / dpi : kDesignTwipsPerPixel;
}

int twipsToPixels(double twips) {
    // lround takes halves away from zero: at 15 twips a pixel, 22.5 twips make 2 pixels and -22.5
    // make -2.
    return int(std::lround(twips / twipsPerPixel()));
}
double pixelsToTwips(int pixels) {
    return double(pixels) * twipsPerPixel();
}

namespace {

// A control's edges are rounded to whole pixels, not its size: controls laid edge to edge in twips stay
// edge to edge, and one set against its window's edge ends there, where a twip is not a fifteenth of a
// pixel. A window keeps its rounded size, the one its fixed border is given.
QRect pixelRectOf(const QWidget& widget, double left, double top, double width, double height) {
    if (widget.isWindow())
        return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
    // At 12 twips a pixel, left 100 and width 100 give x 8 and right edge 17, so width 9. Rounding
    // the width alone would give 8 and leave a gap before a control placed at 200.
    const int x = twipsToPixels(left);
    const int y = twipsToPixels(top);
    return {x, y, twipsToPixels(left + width) - x, twipsToPixels(top + height) - y};
}

} // namespace

void setGeometryTwips(QWidget& widget, double left, double top, double width, double height) {
    // Stored first, because setGeometry can run resize handlers at once and they may read
    // geometryTwips. If Qt holds the widget to a minimum size, the stored values stop matching and
    // the pixels count instead.
    widget.setProperty("twipsGeometry", QVariant::fromValue(QList<double>{left, top, width, height}));
    widget.setGeometry(pixelRectOf(widget, left, top, width, height));
}

TwipsRect geometryTwips(const QWidget& widget) {
    const QList<double> stored = widget.property("twipsGeometry").value<QList<double>>();
    const QRect px = widget.geometry();
    // A stored value still describes the widget only while nothing else has moved or resized it.
    if (stored.size() == 4 && pixelRectOf(widget, stored[0], stored[1], stored[2], stored[3]) == px)
        return {stored[0], stored[1], stored[2], stored[3]};
    return {pixelsToTwips(px.x()), pixelsToTwips(px.y()), pixelsToTwips(px.width()),
            pixelsToTwips(px.height())};
}

void setLeftTwips(QWidget& widget, double left) {
    const TwipsRect r = geometryTwips(widget);
    setGeometryTwips(widget, left, r.top, r.width, r.height);
}

void CentreOnScreen(QWidget& window) {
    const TwipsRect r = geometryTwips(window);
    const ScreenInfo area = screen();
    // On a screen 28800 twips wide, a window of 9000 gets left 9900; one wider than the screen
    // gets a negative left.
    setGeometryTwips(window, (pixelsToTwips(area.width) - r.width) / 2,
                     (pixelsToTwips(area.height) - r.height) / 2, r.width, r.height);
}

void setWidthTwips(QWidget& widget, double width) {
    const TwipsRect r = geometryTwips(widget);
    setGeometryTwips(widget, r.left, r.top, width, r.height);
}

void setControlTypeName(QObject& control, const QString& typeName) {
    control.setProperty("TypeName", typeName);
}

QString controlTypeName(const QObject& control) {
    const QVariant named = control.property("TypeName");
    if (named.isValid())
        return named.toString();
    struct Mapping {
        const char* qtClass;
        const char* typeName;
    };
    // Most specific classes first: inherits() also answers for base classes.
    static const Mapping mappings[] = {
        {"QMenu", "Menu"},
        {"QAction", "Menu"},
        {"QLabel", "Label"},
        {"QRadioButton", "OptionButton"},
        {"QCheckBox", "CheckBox"},
        {"QPushButton", "CommandButton"},
        {"QComboBox", "ComboBox"},
        {"QDateTimeEdit", "DTPicker"},
        {"QAbstractSpinBox", "UpDown"},
        {"QLineEdit", "TextBox"},
        {"QPlainTextEdit", "TextBox"},
        {"QTextEdit", "RichTextBox"},
        {"QListWidget", "ListBox"},
        {"QTableWidget", "MSFlexGrid"},
        {"QTabWidget", "SSTab"},
        {"QTabBar", "TabStrip"},
        {"QProgressBar", "ProgressBar"},
        {"QSlider", "Slider"},
        {"QStatusBar", "StatusBar"},
        {"QToolBar", "Toolbar"},
        {"QGroupBox", "Frame"},
        {"QTimer", "Timer"},
    };
    // QDateTimeEdit must stay ahead of its base class QAbstractSpinBox, or a date field would be
    // reported as UpDown.
    for (const auto& m : mappings)
        if (control.inherits(m.qtClass))
            return QString::fromLatin1(m.typeName);
    if (control.inherits("QScrollBar")) {
        const QVariant orientation = control.property("orientation");
        return orientation.toInt() == Qt::Horizontal ? QStringLiteral("HScrollBar")
                                                     : QStringLiteral("VScrollBar");
    }
    return QString::fromLatin1(control.metaObject()->className());
}

QString controlName(const QString& name, int index) {
    return index < 0 ? name : QStringLiteral("%1(%2)").arg(name).arg(index);
}

QWidget* findControl(QWidget& form, const QString& name, int index) {
    // Searches children at every depth and gives null when none has that object name.
    return form.findChild<QWidget*>(controlName(name, index));
}

void setTag(QObject& object, const QString& tag) {
    object.setProperty("Tag", tag);
}
QString tag(const QObject& object) {
    return object.property("Tag").toString();
}

QFont designFont(const QString& family, double points, bool bold) {
    QFont font(family);
    // setPointSizeF keeps the fraction that setPointSize cannot take; the size must be above 0.
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void DoEvents() {
    // Handlers run inside this call, so they may re-enter the code that called it.
    QCoreApplication::processEvents();
}

void pauseWithoutEvents(int milliseconds) {
    // Blocks the calling thread. The value must not be negative, since the cast would turn it into
    // a very long wait.
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

} // namespace platform
