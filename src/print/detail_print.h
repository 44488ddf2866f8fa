#pragma once
// The detail printout: the ladder window as the user sees it, one printed picture per ten-line page, with
// a title line above the grid and the print footer below it. The window goes into a print layout (paper
// colours, no cursor, no scroll bar, the footer panel shown), the chosen pages are scrolled into view and
// captured one by one, and the screen layout is restored on every way out.
#include <QString>

#include <cstdint>

class Form1;
class QDateEdit;
class QLabel;
class QLineEdit;
class QWidget;

namespace print {

void PrintDetail();
// bPrint -1 enters the print layout, 0 leaves it; false when an error was shown.
bool SetPrintLayout(int16_t bPrint);
void PrintSelectedPages();

// The footer panel of the page: the ladder window's print-footer panel under the grid, its boxes found by
// their control names. It shows the footer fields and the page text; what the printout puts into it is
// never written back into the program. A panel without one of its controls raises an error for the
// printout to show.
QWidget& footerPanel(Form1& window);
QLineEdit& footerBox(Form1& window, int index); // the Text2 boxes, by ProjectInfo entry
QDateEdit& footerDate(Form1& window);
QLabel& footerFileLine(Form1& window);
// The title line above the grid: the controller model and the date.
QLabel& titleLine(Form1& window);

} // namespace print
