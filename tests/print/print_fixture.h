#pragma once
// The world of the printout tests: a cleared program, a surface that keeps what every page received, and
// the poppler tools that read back a PDF the printouts wrote (its text, its page count, a page as a
// picture).
#include "model/program_model.h"
#include "platform/printer.h"
#include "print/print_state.h"
#include "print/print_surface.h"
#include "support/program_fixtures.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace printtest {

struct RecordedPage {
    QStringList lines;
    std::vector<double> lineLefts;
    std::vector<QPointF> dots;
    std::vector<QRectF> pictures;
    int16_t orientation = print::kPortrait;
};

// Keeps the output page by page, with the page-break rule of the printer: a page ended by NewPage is only
// followed by another when something is drawn.
class RecordingSurface : public print::PrintSurface {
  public:
    void Print(const QString& text) override {
        page().lines << text;
        page().lineLefts.push_back(CurrentX);
        CurrentX = 0;
    }
    void PSet(double x, double y) override {
        page().dots.emplace_back(x, y);
        dotWidths.push_back(DrawWidth);
        CurrentX = x;
        CurrentY = y;
    }
    void PaintPicture(const QImage&, double x, double y, double width, double height) override {
        page().pictures.emplace_back(x, y, width, height);
    }
    void NewPage() override {
        if (pages.empty())
            page();
        pending = true;
    }
    void EndDoc() override {
        ++endDocs;
        pending = false;
    }
    int16_t Orientation() const override { return orientation; }
    void setOrientation(int16_t o) override { orientation = o; }
    double ScaleWidth() const override { return orientation == print::kPortrait ? 11338 : 16271; }
    double ScaleHeight() const override { return orientation == print::kPortrait ? 16271 : 11338; }

    std::vector<RecordedPage> pages;
    std::vector<int> dotWidths;
    int endDocs = 0;
    bool pending = false;
    int16_t orientation = print::kPortrait;

  private:
    RecordedPage& page() {
        if (pages.empty() || pending) {
            pages.emplace_back();
            pages.back().orientation = orientation;
        }
        pending = false;
        return pages.back();
    }
};

// The lines of a page above its footer: everything before the rule of underscores at 1200 twips.
inline QStringList linesAboveFooter(const RecordedPage& page) {
    QStringList lines;
    for (qsizetype i = 0; i < page.lines.size(); ++i) {
        if (page.lineLefts[i] == 1200)
            break;
        lines << page.lines[i];
    }
    return lines;
}

inline QStringList footerOf(const RecordedPage& page) {
    QStringList lines;
    bool inFooter = false;
    for (qsizetype i = 0; i < page.lines.size(); ++i) {
        inFooter = inFooter || page.lineLefts[i] == 1200;
        if (inFooter)
            lines << page.lines[i];
    }
    return lines;
}

inline QString runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
            .arg(program, QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The PDF's text, one page after another, with tabs turned into the blanks of the layout.
inline QString pdfText(const QString& path) {
    return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

// Non-empty text lines with their blanks simplified, so that tab stops do not matter.
inline QStringList pdfLines(const QString& path) {
    QStringList lines;
    for (const QString& line : pdfText(path).split(u'\n')) {
        const QString simple = line.simplified();
        if (!simple.isEmpty())
            lines << simple;
    }
    return lines;
}

inline int pdfPageCount(const QString& path) {
    for (const QString& line : runTool(QStringLiteral("pdfinfo"), {path}).split(u'\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

inline QString pdfPageSize(const QString& path) {
    for (const QString& line : runTool(QStringLiteral("pdfinfo"), {path}).split(u'\n'))
        if (line.startsWith(QStringLiteral("Page size:")))
            return line.mid(10).trimmed();
    return {};
}

// Page `page` (from 1) rendered at `dpi` into a PNG beside the PDF. QUORVEL_PRINT_PAGES=<folder> keeps a
// copy of every rendered page there for a person to look at.
inline QImage renderPdfPage(const QString& path, int page, int dpi, const QString& pngBase) {
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
             QString::number(page), QStringLiteral("-l"), QString::number(page),
             QStringLiteral("-singlefile"), path, pngBase});
    const QString png = pngBase + QStringLiteral(".png");
    if (const char* keep = std::getenv("QUORVEL_PRINT_PAGES")) {
        const QString copy = QString::fromLocal8Bit(keep) + u'/' + QFileInfo(png).fileName();
        QFile::remove(copy);
        QFile::copy(png, copy);
    }
    return QImage(png);
}

// One word of a PDF's text with its box, in points from the page's top-left corner.
struct PdfWord {
    QString text;
    double height = 0;
};

// Every word pdftotext finds, with the height of its box; nothing when the PDF holds no text.
inline std::vector<PdfWord> pdfWords(const QString& path) {
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"[^\"]+\" yMin=\"([^\"]+)\" xMax=\"[^\"]+\" yMax=\"([^\"]+)\">([^<]*)</word>"));
    std::vector<PdfWord> words;
    const QString boxes =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    for (auto m = word.globalMatch(boxes); m.hasNext();) {
        const auto match = m.next();
        words.push_back({match.captured(3), match.captured(2).toDouble() - match.captured(1).toDouble()});
    }
    return words;
}

// The resolutions at which the PDF's pictures are placed on the paper, in pixels per inch.
inline std::vector<double> pdfPicturePpis(const QString& path) {
    std::vector<double> ppis;
    const QStringList rows =
        runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}).split(u'\n');
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    for (qsizetype i = 2; i < rows.size(); ++i) {
        const QStringList columns = rows[i].simplified().split(u' ');
        if (columns.size() >= 14)
            ppis.push_back(columns[13].toDouble());
    }
    return ppis;
}

inline int darkPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qGray(image.pixel(x, y)) < 160;
    return n;
}

// Whether the lines hold each expected text in order, blanks aside (a PDF's text keeps no tab stops).
inline ::testing::AssertionResult containsInOrder(const QStringList& lines, const QStringList& expected) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    qsizetype at = 0;
    for (const QString& expectedLine : expected) {
        const QString want = QString(expectedLine).remove(blanks);
        while (at < lines.size() && !QString(lines[at]).remove(blanks).contains(want))
            ++at;
        if (at == lines.size())
            return ::testing::AssertionFailure()
                   << "missing in order: \"" << expectedLine.toStdString() << "\" in\n"
                   << lines.join(u'\n').toStdString();
        ++at;
    }
    return ::testing::AssertionSuccess();
}

// A cleared program and every print to a fresh PDF file in the test's folder.
class PrintTest : public testing::Test {
  protected:
    void SetUp() override {
        model::program() = testsupport::clearedProgram();
        print::printState() = print::PrintState{};
        pdfPath = testsupport::homeFolder() + QStringLiteral("/out.pdf");
        platform::setPrintToPdfPath(pdfPath);
    }
    void TearDown() override {
        platform::setPrintToPdfPath(QString());
        platform::setPrinterListSource(nullptr);
    }

    static void setCell(int line, int column, int16_t value) {
        model::program().LadderGrid[line * model::kCellsPerLine + column] = value;
    }
    // A contact of the family with element number n (1-based) in the first cell of a line.
    static void useContact(int line, int16_t code, int n, int column = 0) {
        setCell(line, column, code);
        setCell(line, column + 1, int16_t(model::kOperandBase + n - 1));
    }
    static void useCoil(int line, int16_t code, int n) {
        setCell(line, model::kCoilCodeCell, code);
        setCell(line, model::kCoilOperandCell, int16_t(model::kOperandBase + n - 1));
    }

    QString pdfPath;
};

} // namespace printtest
