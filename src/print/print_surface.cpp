#include "print/print_surface.h"

#include "model/app_identity.h"
#include "platform/forms.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>

#include <cmath>
#include <stdexcept>

namespace print {

namespace {

// The size a page of the text printouts implies: 66 lines above a footer of up to 14 lines (its file name
// wrapped over several) fill the printable height of Letter, the shorter of Letter and A4, at 8 points.
constexpr double kTextPoints = 8;
constexpr int kPrinterDpi = 600;

QFont printFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(kTextPoints);
    return font;
}

bool writesPdfFile(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

QString pdfFailure(const QString& path, const QString& reason) {
    return QStringLiteral("The printout could not be written to %1: %2").arg(path, reason);
}

// Empty when the bytes of the draft now stand in the target, else the reason they do not. Every write is
// checked, since the PDF writer itself tells nothing of a file it could not write.
QString copyFile(const QString& draftPath, const QString& targetPath) {
    QFile draft(draftPath);
    if (!draft.open(QIODevice::ReadOnly))
        return draft.errorString();
    QFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return target.errorString();
    constexpr qint64 kChunk = 1 << 16;
    while (!draft.atEnd()) {
        const QByteArray chunk = draft.read(kChunk);
        if (chunk.isEmpty())
            return draft.errorString();
        if (target.write(chunk) != chunk.size())
            return target.errorString();
    }
    if (!target.flush())
        return target.errorString();
    target.close();
    return target.error() == QFileDevice::NoError ? QString() : target.errorString();
}

} // namespace

std::unique_ptr<QPrinter> makePrinter() {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setResolution(kPrinterDpi);
    printer->setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    return printer;
}

PrinterSurface::PrinterSurface(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {}

PrinterSurface::~PrinterSurface() {
    EndDoc();
}

double PrinterSurface::twipsPerPixel() const {
    return 1440.0 / printer_->resolution();
}

double PrinterSurface::lineHeight() const {
    return QFontMetricsF(printFont(), printer_.get()).lineSpacing() * twipsPerPixel();
}

// The painter starts with the first output, so an orientation chosen before it still applies to page one,
// and a page ended by NewPage is only followed by another when something is drawn on it.
QPainter& PrinterSurface::painterForOutput() {
    if (!painter_) {
        beginDocument();
    } else if (newPagePending_) {
        printer_->newPage();
    }
    newPagePending_ = false;
    ended_ = false;
    painter_->resetTransform();
    painter_->scale(1 / twipsPerPixel(), 1 / twipsPerPixel());
    painter_->setFont(printFont());
    painter_->setPen(Qt::black);
    return *painter_;
}

// The text is placed in printer pixels: under the twips scale of the other output the font would shrink
// with the scale, to a size that then depends on the printer's resolution.
void PrinterSurface::Print(const QString& text) {
    if (CurrentY + lineHeight() > ScaleHeight())
        NewPage();
    QPainter& painter = painterForOutput();
    painter.save();
    painter.resetTransform();
    const double perPixel = twipsPerPixel();
    const QFontMetricsF metrics(painter.font(), printer_.get());
    const double baseline = CurrentY / perPixel + metrics.ascent();
    double x = CurrentX;
    const QStringList parts = text.split(u'\t');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            x = (std::floor(x / kTabWidth) + 1) * kTabWidth;
        if (parts[i].isEmpty())
            continue;
        painter.drawText(QPointF(x / perPixel, baseline), parts[i]);
        x += metrics.horizontalAdvance(parts[i]) * perPixel;
    }
    painter.restore();
    CurrentX = 0;
    CurrentY += lineHeight();
}

// The PDF writer truncates its file at the start and keeps quiet about writes that fail, so it writes a
// draft of ours; the chosen file receives the document at its end, where each failure can be told.
void PrinterSurface::beginDocument() {
    if (writesPdfFile(*printer_)) {
        pdfTarget_ = printer_->outputFileName();
        pdfDraft_ = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/print-XXXXXX.pdf"));
        if (!pdfDraft_->open()) {
            const QString reason = pdfDraft_->errorString();
            pdfDraft_.reset();
            throw std::runtime_error(pdfFailure(pdfTarget_, reason).toStdString());
        }
        printer_->setOutputFileName(pdfDraft_->fileName());
    }
    auto painter = std::make_unique<QPainter>();
    const bool begun = painter->begin(printer_.get());
    if (pdfDraft_)
        printer_->setOutputFileName(pdfTarget_);
    if (!begun) {
        pdfDraft_.reset();
        throw std::runtime_error("The printer could not start the document.");
    }
    painter_ = std::move(painter);
}

QString PrinterSurface::deliverPdf() {
    if (!pdfDraft_)
        return {};
    const QString reason = copyFile(pdfDraft_->fileName(), pdfTarget_);
    pdfDraft_.reset();
    return reason.isEmpty() ? QString() : pdfFailure(pdfTarget_, reason);
}

void PrinterSurface::PSet(double x, double y) {
    QPainter& painter = painterForOutput();
    const double size = DrawWidth * twipsPerPixel();
    painter.fillRect(QRectF(x - size / 2, y - size / 2, size, size), Qt::black);
    CurrentX = x;
    CurrentY = y;
}

void PrinterSurface::PaintPicture(const QImage& picture, double x, double y, double width, double height) {
    QPainter& painter = painterForOutput();
    painter.drawImage(QRectF(x, y, width, height), picture);
}

void PrinterSurface::NewPage() {
    if (!painter_)
        painterForOutput();
    newPagePending_ = true;
    CurrentX = 0;
    CurrentY = 0;
}

void PrinterSurface::EndDoc() {
    if (painter_ && !ended_)
        painter_->end();
    painter_.reset();
    ended_ = true;
    newPagePending_ = false;
    const QString failure = deliverPdf();
    if (!failure.isEmpty())
        platform::MsgBox(failure, platform::vbCritical, model::AppTitle);
}

int16_t PrinterSurface::Orientation() const {
    return printer_->pageLayout().orientation() == QPageLayout::Landscape ? kLandscape : kPortrait;
}

void PrinterSurface::setOrientation(int16_t orientation) {
    printer_->setPageOrientation(orientation == kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

double PrinterSurface::ScaleWidth() const {
    return printer_->pageLayout().paintRectPixels(printer_->resolution()).width() * twipsPerPixel();
}

double PrinterSurface::ScaleHeight() const {
    return printer_->pageLayout().paintRectPixels(printer_->resolution()).height() * twipsPerPixel();
}

} // namespace print
