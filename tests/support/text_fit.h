#pragma once
// Measures a window as a reader sees it: every caption, option text, group title, tab and header shown
// whole by its control, every control inside the window, no two texts over each other, and no "&" of a
// mnemonic left standing as a character. Measures are taken with the control's own font and the style's
// own margins, so a text that the style would cut or elide counts as cut.
#include <QRect>
#include <QString>

#include <vector>

class QWidget;

namespace testsupport {

struct TextFault {
    QString control; // the control's name (or class) and the path of its parents within the window
    QString what;    // "cut", "outside the window", "overlaps <other>", "shows &"
    QString text;    // the text concerned
};

// The faults of one window in its present state; hidden controls count as absent.
std::vector<TextFault> textFaults(QWidget& window);

// One line per fault, for a test's failure message.
QString describe(const std::vector<TextFault>& faults, const QString& windowName);

// Whether a text shown as it stands (not through a mnemonic-aware control) shows a mnemonic's "&": one
// that stands before a letter, a digit or another "&".
bool showsMnemonicAmpersand(const QString& shown);

} // namespace testsupport
