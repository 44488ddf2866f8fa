#pragma once
// The text page of the parameters and comments printouts: 66 lines a page above a footer block with the
// project information, four empty lines at the top of every continued page, and a last page padded to its
// footer. Lines are counted, never measured, so a page holds the same lines on every printer.
#include "print/print_surface.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <functional>
#include <stdexcept>

namespace print {

// An error of a running job: its text is shown to the user and the job ends with the pages so far.
class PrintJobError : public std::runtime_error {
  public:
    explicit PrintJobError(const QString& description);
    QString description() const { return description_; }

  private:
    QString description_;
};

constexpr int16_t kLastLineBeforeFooter = 64;
constexpr int kFileNameWrap = 55;

// Prints the text as one line and keeps the page model: a full page gets its footer and the next page
// begins with four empty lines.
void PrintTextLine(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber, const QString& text);
// Counts one line, or, when the page is full, prints the footer, begins a new page and returns true.
bool PrintPageFooter(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber);
// Pads the last page to its footer and prints it; nothing when no line was counted at all.
void CloseTextDocument(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber);

// The lines of a long text cut after every `width` characters: each full line ends in " - " and the next
// one starts with `indent`.
QStringList wrappedLines(QString text, int width, const QString& indent);

void PrintBlockTitle(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber, const QString& title);
void PrintSectionTitle(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber, const QString& title);

// A text job on a surface that SetupPrinter gave: the sections from a fresh page model, the last page
// closed and the document ended. An error ends the document with the pages so far and is shown.
using TextSections = std::function<void(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber)>;
void runTextJob(PrintSurface& printer, const TextSections& sections);

// The date a footer shows: the project's date (day/month/year) when `stored` is one, else today's, as the
// footer panel's date picker shows a program that has none.
QDate FooterDate(const QString& stored);
// The footer date of the open program written as the project's date is stored, day/month/year.
QString FooterDateText();

// TAB repeated: tabs(2) is two tab characters.
QString tabs(int count);

} // namespace print
