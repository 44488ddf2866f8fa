/*
 * Draws the ladder program as dots on one page. PrintShort obtains a surface, reads the glyph
 * table and hands both to PrintLadderMap, which walks the map line by line; PrintGlyph then sets
 * one dot for each nonzero table value. A code without a glyph travels back up as false and stops
 * the map. The footer is ordinary text that continues from the position the last dot left behind.
 */
#include "print/short_print.h"

#include "model/app_identity.h"
#include "model/lang_string.h"
#include "model/program_model.h"
#include "platform/folders.h"
#include "platform/forms.h"
#include "print/page_model.h"
#include "print/printer_setup.h"

#include <QFile>
#include <QRegularExpression>

namespace print {

namespace {

// In twips: a glyph cell is 7 * 16 = 112 wide and 12 * 16 = 192 high.
constexpr double kMapLeft = 1200, kMapTop = 700, kDotPitch = 16;
// In printer pixels, unlike the pitch: at 600 dpi 6 pixels are 14.4 twips, so neighbouring dots at
// a pitch of 16 stay just apart.
constexpr int kDotWidth = 6;
constexpr int kGlyphColumns = 7, kGlyphRows = 12;
// A line takes 3 digits, a blank and 12 ladder cells, 16 in all; the 18 leave two empty cells
// between map columns.
constexpr int kMapColumns = 5, kLinesPerColumn = 50, kCellsPerMapColumn = 18;
constexpr int kSeparatorRow = 66, kSeparatorCells = 80;
constexpr int kBlankGlyph = 128, kSeparatorGlyph = 133;
constexpr int kShortFileNameWrap = 55;

void printShortFooter(PrintSurface& printer) {
    const auto& info = model::program().ProjectInfo;
    const auto label = [](int16_t id) { return model::GetLangString(id); };
    // PSet left the position at the last dot drawn; this empty line brings it back to the left
    // edge, one line further down.
    printer.Print(QString());
    printer.Print(tabs(2) + label(4123) + QStringLiteral(" 1"));
    printer.Print(QString());
    printer.Print(tabs(2) + label(4055) + u' ' + info[0]);
    printer.Print(tabs(2) + label(4057) + u' ' + info[1]);
    printer.Print(tabs(2) + label(4122) + u' ' + info[3]);
    printer.Print(tabs(2) + label(4056) + u' ' + info[2] + tabs(2) + label(4050) + u' ' + FooterDateText());
    const QString fileLine = tabs(2) + QStringLiteral("File Name    : ") + model::program().ProgramFileName;
    for (const QString& line : wrappedLines(fileLine, kShortFileNameWrap, tabs(3)))
        printer.Print(line);
}

bool printLineOfMap(PrintSurface& printer, const GlyphTable& table, int mapColumn, int row) {
    const int line = kLinesPerColumn * mapColumn + row + 1;
    const QString number = QString::number(line).rightJustified(3, u'0');
    const int first = kCellsPerMapColumn * mapColumn;
    for (int i = 0; i < 3; ++i)
        if (!PrintGlyph(first + i, row, number[i].unicode(), printer, table))
            return false;
    if (!PrintGlyph(first + 3, row, kBlankGlyph, printer, table))
        return false;
    const auto& grid = model::program().LadderGrid;
    for (int l = 0; l < model::kCellsPerLine; ++l)
        if (!PrintGlyph(first + 4 + l, row, grid[model::kCellsPerLine * (line - 1) + l], printer, table))
            return false;
    return true;
}

} // namespace

QString glyphTablePath() {
    return platform::installFolder() + QStringLiteral("/pascii2.txt");
}

GlyphTable readGlyphTable(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PrintJobError(
            QStringLiteral("The glyph table %1 cannot be read: %2").arg(path, file.errorString()));
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    const QStringList tokens = QString::fromLatin1(file.readAll()).split(separators, Qt::SkipEmptyParts);
    // Only too few values are an error; values after the needed ones are ignored, even if they are
    // not numbers.
    if (tokens.size() < kGlyphTableSize)
        throw PrintJobError(QStringLiteral("The glyph table %1 holds %2 values; %3 are needed.")
                                .arg(path)
                                .arg(tokens.size())
                                .arg(kGlyphTableSize));
    GlyphTable table(kGlyphTableSize);
    for (int i = 0; i < kGlyphTableSize; ++i) {
        bool ok = false;
        const int value = tokens[i].toInt(&ok);
        // The limits are those of int16_t, so the cast below cannot change a value.
        if (!ok || value < -32768 || value > 32767)
            throw PrintJobError(
                QStringLiteral("The glyph table %1 holds \"%2\" at place %3, which is no value of the table.")
                    .arg(path, tokens[i])
                    .arg(i + 1));
        table[i] = int16_t(value);
    }
    return table;
}

// Glyph n owns the 84 values from 84 * n on. The full table of 23017 values therefore ends with
// glyph 273, whose values stop before index 23016; glyph 274 would need 23100 and is refused.
bool PrintGlyph(int column, int row, int glyph, PrintSurface& printer, const GlyphTable& table) {
    printer.DrawWidth = kDotWidth;
    if (glyph < 0 || qsizetype(kDotsPerGlyph) * glyph + kDotsPerGlyph > qsizetype(table.size())) {
        platform::MsgBox(
            QStringLiteral("The ladder holds the value %1, which has no glyph in the short-print table.")
                .arg(glyph),
            platform::vbCritical, model::AppTitle);
        return false;
    }
    // The values run row by row, seven to a row, so i simply counts on through both loops: the dot
    // in row 3, column 2 is value 84 * glyph + 23.
    std::size_t i = std::size_t(kDotsPerGlyph) * glyph;
    for (int j = 0; j < kGlyphRows; ++j)
        for (int k = 0; k < kGlyphColumns; ++k, ++i)
            if (table[i] != 0)
                printer.PSet(kMapLeft + kDotPitch * (kGlyphColumns * column + k),
                             kMapTop + kDotPitch * (kGlyphRows * row + j));
    return true;
}

// Stops at the first glyph that cannot be drawn, so its message appears once and neither the
// separator nor the footer follows. PrintShort still ends the document, with the dots drawn up to
// there.
void PrintLadderMap(PrintSurface& printer, const GlyphTable& table) {
    for (int m = 0; m < kMapColumns; ++m)
        for (int r = 0; r < kLinesPerColumn; ++r)
            if (!printLineOfMap(printer, table, m, r))
                return;
    for (int c = 0; c < kSeparatorCells; ++c)
        if (!PrintGlyph(c, kSeparatorRow, kSeparatorGlyph, printer, table))
            return;
    printShortFooter(printer);
}

void PrintShort() {
    std::unique_ptr<PrintSurface> printer;
    if (!SetupPrinter(printer, kPortrait))
        return;
    try {
        const GlyphTable table = readGlyphTable(glyphTablePath());
        PrintLadderMap(*printer, table);
        printer->EndDoc();
    } catch (const PrintJobError& error) {
        // Ends the document before the message box waits for the user. If the table could not be
        // read, nothing has been drawn yet and no page comes out.
        printer->EndDoc();
        platform::MsgBox(error.description(), platform::vbCritical, model::AppTitle);
    } catch (const std::exception& error) {
        printer->EndDoc();
        platform::MsgBox(QString::fromStdString(error.what()), platform::vbCritical, model::AppTitle);
    }
}

} // namespace print
