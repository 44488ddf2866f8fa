/*
 * Breaks plain text into numbered pages with a footer. Text goes out line by line through
 * PrintTextLine, which has PrintPageFooter count it and start a new page when one is full; titles
 * are built from the same calls. runTextJob owns the line count and page number, passes them by
 * reference to the sections, and has the last page padded down to its footer.
 */
#include "print/page_model.h"

#include "model/app_identity.h"
#include "model/program_model.h"
#include "model/run_time_error.h"
#include "platform/clock.h"
#include "platform/forms.h"

#include <QStringList>

namespace print {

PrintJobError::PrintJobError(const QString& description)
    : std::runtime_error(description.toStdString()), description_(description) {}

QString tabs(int count) {
    return QString(count, u'\t');
}

// Cuts by character, not by word: 120 characters at width 55 with no indent give pieces of 55, 55
// and 10. The dash is added on top of the width. The indent counts towards the next piece and must
// be shorter than the width, or the loop would not end.
QStringList wrappedLines(QString text, int width, const QString& indent) {
    QStringList lines;
    while (text.size() > width) {
        lines << text.left(width) + QStringLiteral(" - ");
        text = indent + text.mid(width);
    }
    lines << text;
    return lines;
}

// Reads day, month, year: 5/3/2024 is 5 March 2024. Text that does not give a valid date falls
// back to today.
QDate FooterDate(const QString& stored) {
    const QStringList parts = stored.split(u'/');
    if (parts.size() == 3) {
        const QDate given(parts[2].toInt(), parts[1].toInt(), parts[0].toInt());
        if (given.isValid())
            return given;
    }
    return platform::localNow().date();
}

QString FooterDateText() {
    return FooterDate(model::program().ProjectInfo[4]).toString(QStringLiteral("d/M/yyyy"));
}

namespace {

constexpr double kRuleLeft = 1200;

// Prints straight to the surface, since lines counted through PrintTextLine could start another
// footer inside this one.
void printFooterBlock(PrintSurface& printer, int16_t pageNumber) {
    const auto& info = model::program().ProjectInfo;
    printer.CurrentX = kRuleLeft;
    printer.Print(QString(96, u'_'));
    printer.Print(QString());
    printer.Print(tabs(2) + QStringLiteral("Page         : ") + QString::number(pageNumber));
    printer.Print(QString());
    printer.Print(tabs(2) + QStringLiteral("Project      : ") + info[0]);
    printer.Print(tabs(2) + QStringLiteral("Author       : ") + info[1]);
    printer.Print(tabs(2) + QStringLiteral("Approved by  : ") + info[3]);
    printer.Print(tabs(2) + QStringLiteral("Version      : ") + info[2] + tabs(2) +
                  QStringLiteral("Date         : ") + FooterDateText());
    const QString fileLine = tabs(2) + QStringLiteral("File Name    : ") + model::program().ProgramFilePath;
    for (const QString& line : wrappedLines(fileLine, kFileNameWrap, tabs(4)))
        printer.Print(line);
}

} // namespace

// Counts the line just printed or, when the count is already past the limit, closes the page. For
// a limit L, L + 1 lines are counted and the next one brings the footer.
bool PrintPageFooter(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber) {
    if (lineCount <= kLastLineBeforeFooter) {
        ++lineCount;
        return false;
    }
    printFooterBlock(printer, pageNumber);
    printer.NewPage();
    ++pageNumber;
    lineCount = 0;
    return true;
}

void PrintTextLine(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber, const QString& text) {
    printer.Print(text);
    if (!PrintPageFooter(lineCount, printer, pageNumber))
        return;
    // Four counted blank lines head the new page, so its text starts at a count of 4.
    for (int i = 0; i < 4; ++i) {
        printer.Print(QString());
        PrintPageFooter(lineCount, printer, pageNumber);
    }
}

void CloseTextDocument(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber) {
    // A count of zero means no line has been printed on this page, so there is nothing to close.
    if (lineCount == 0)
        return;
    while (lineCount <= kLastLineBeforeFooter)
        PrintTextLine(lineCount, printer, pageNumber, QString());
    PrintPageFooter(lineCount, printer, pageNumber);
}

void PrintBlockTitle(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber, const QString& title) {
    for (int i = 0; i < 3; ++i)
        PrintTextLine(lineCount, printer, pageNumber, QString());
    PrintTextLine(lineCount, printer, pageNumber, tabs(2) + title);
    PrintTextLine(lineCount, printer, pageNumber, tabs(2) + QString(95, u'_'));
    PrintTextLine(lineCount, printer, pageNumber, QString());
}

void PrintSectionTitle(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber, const QString& title) {
    for (int i = 0; i < 3; ++i)
        PrintTextLine(lineCount, printer, pageNumber, QString());
    PrintTextLine(lineCount, printer, pageNumber, tabs(4) + title + tabs(4) + QStringLiteral("Comments"));
    PrintTextLine(lineCount, printer, pageNumber, tabs(4) + QString(95, u'_'));
    PrintTextLine(lineCount, printer, pageNumber, QString());
}

void runTextJob(PrintSurface& printer, const TextSections& sections) {
    int16_t lineCount = 0;
    int16_t pageNumber = 1;
    QString failure;
    try {
        sections(lineCount, printer, pageNumber);
        CloseTextDocument(lineCount, printer, pageNumber);
    } catch (const PrintJobError& error) {
        failure = error.description();
    } catch (const model::RunTimeError& error) {
        failure = error.description();
    } catch (const std::exception& error) {
        failure = QString::fromStdString(error.what());
    }
    // Reached after a failure too, so the document is ended before the message appears. An error
    // in a section skips the padding and footer of the page it was on.
    printer.EndDoc();
    if (!failure.isEmpty())
        platform::MsgBox(failure, platform::vbCritical, model::AppTitle);
}

} // namespace print
