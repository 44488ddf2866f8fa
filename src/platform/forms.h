#pragma once
// Stand-ins for the forms layer: message boxes with numbered buttons, icons and results the callers test,
// modal showing, twips, controls found by name and index, and tags that carry string ids. Message boxes and
// modal windows go through replaceable handlers so that a test can answer for the user and read what was
// shown.
#include <QFont>
#include <QString>
#include <QVariant>

#include <functional>

class QDialog;
class QObject;
class QWidget;

namespace platform {

// Buttons, icons and defaults, combined by addition: each group keeps to bits of its own.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
    vbMsgBoxHelpButton = 16384,
};

enum MsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7
};

struct MsgBoxRequest {
    QString prompt;
    int style = vbOKOnly;
    QString title;
    int helpContext = 0;

    int buttons() const { return style & 7; }
    int icon() const { return style & 0x70; }
};

// The title a box gets when its caller names none.
void setDefaultMsgBoxTitle(const QString& title);
QString defaultMsgBoxTitle();

// Shows a message box and returns the pressed button (an MsgBoxResult).
int MsgBox(const QString& prompt, int style = vbOKOnly, const QString& title = QString(),
           int helpContext = 0);

// The result that closing a box without choosing gives: Cancel where there is one, else the only answer.
int closeResultOf(int style);

using MsgBoxHandler = std::function<int(const MsgBoxRequest&)>;
// Replaces the real box; an empty handler restores it. Returns the previous handler.
MsgBoxHandler setMsgBoxHandler(MsgBoxHandler handler);

// Shows a window modally and returns its result code (QDialog::Accepted / Rejected).
int showModal(QDialog& dialog);
using ModalHandler = std::function<int(QDialog&)>;
ModalHandler setModalHandler(ModalHandler handler);

// Twips: 1440 to the inch, so 15 to a pixel at 96 DPI. A pixel holds 1440 / DPI twips, the DPI being the
// screen's logical one, at which the fonts resolve their point sizes too: a layout in twips keeps its
// proportions to its texts on every screen.
constexpr double kDesignTwipsPerPixel = 15;
double twipsPerPixel();
int twipsToPixels(double twips);
double pixelsToTwips(int pixels);
void setGeometryTwips(QWidget& widget, double left, double top, double width, double height);

// Geometry in twips. A window or control placed in twips keeps its exact twips values, so that layout
// arithmetic (scaling for the screen, tiling) never accumulates the rounding of whole pixels.
struct TwipsRect {
    double left = 0, top = 0, width = 0, height = 0;
};
TwipsRect geometryTwips(const QWidget& widget);
// Moves a window or control to another left edge, or gives it another width, keeping the rest.
void setLeftTwips(QWidget& widget, double left);
void setWidthTwips(QWidget& widget, double width);
// Places a window at its present size in the middle of the primary screen: left := (screen width - window
// width) / 2, top likewise. A window centres itself once it has its final size, after scaling.
void CentreOnScreen(QWidget& window);

// The type name a window designs a control by ("Label", "CommandButton", "TextBox", ...): the "TypeName"
// property when the control carries one, else the name that matches its Qt class.
QString controlTypeName(const QObject& control);
void setControlTypeName(QObject& control, const QString& typeName);

// Controls by name: "Command1", or "Check1(2)" for element 2 of a control array, so code finds a control as
// its window names it.
QString controlName(const QString& name, int index = -1);
QWidget* findControl(QWidget& form, const QString& name, int index = -1);

// The Tag property of a window or control.
void setTag(QObject& object, const QString& tag);
QString tag(const QObject& object);

// A font of the designed family and point size; sizes like 8.25 keep their fraction.
QFont designFont(const QString& family, double points, bool bold = false);

// Lets the window system process pending events, so that a long task keeps its windows painted.
void DoEvents();
// A pause that processes no events.
void pauseWithoutEvents(int milliseconds);

} // namespace platform
