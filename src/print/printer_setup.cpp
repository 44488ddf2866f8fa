/*
 * Chooses the QPrinter a printout goes to and wraps it in a PrinterSurface. chosenPrinter tries
 * three routes in turn: a PDF path already set, a save dialog when no printer is installed, then
 * the system's print dialog. Each route starts from makePrinter, and the two dialog routes give a
 * null pointer on cancel, which SetupPrinter turns into false.
 */
#include "print/printer_setup.h"

#include "model/app_identity.h"
#include "model/lang_string.h"
#include "model/program_model.h"
#include "platform/file_dialogs.h"
#include "platform/forms.h"
#include "platform/printer.h"

#include <QPrintDialog>
#include <QPrinter>

namespace print {

namespace {

constexpr int16_t kNoPrinterText = 4209;

std::unique_ptr<QPrinter> pdfPrinter(const QString& path) {
    std::unique_ptr<QPrinter> printer = makePrinter();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    return printer;
}

// Without a printer the document still goes somewhere the user chooses: a PDF file.
std::unique_ptr<QPrinter> printerOfSaveDialog() {
    platform::MsgBox(model::GetLangString(kNoPrinterText), platform::vbExclamation, model::AppTitle);
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogKind::Save;
    request.folder = platform::folderOfFile(model::program().ProgramFilePath);
    request.filter = QStringLiteral("PDF (*.pdf)|*.pdf");
    request.defaultExt = QStringLiteral("pdf");
    request.flags = platform::cdlOFNOverwritePrompt + platform::cdlOFNHideReadOnly;
    const platform::FileDialogAnswer answer = platform::showFileDialog(request);
    if (answer.cancelled)
        return nullptr;
    return pdfPrinter(answer.fileName);
}

std::unique_ptr<QPrinter> printerOfPrintDialog(int16_t orientation) {
    std::unique_ptr<QPrinter> printer = makePrinter();
    // Set before the dialog is built on this printer, so that it starts from the requested
    // orientation; what the user changes there is put back in SetupPrinter.
    printer->setPageOrientation(orientation == kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dialog(printer.get());
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (platform::showModal(dialog) != QDialog::Accepted)
        return nullptr;
    return printer;
}

std::unique_ptr<QPrinter> chosenPrinter(int16_t orientation) {
    // Comes first, so a set path shows no dialog even where printers are installed.
    if (!platform::printToPdfPath().isEmpty())
        return pdfPrinter(platform::printToPdfPath());
    if (platform::installedPrinterNames().isEmpty())
        return printerOfSaveDialog();
    return printerOfPrintDialog(orientation);
}

} // namespace

// The caller's pointer is assigned only as the last step; on a cancel or an error it keeps what it
// held.
bool SetupPrinter(std::unique_ptr<PrintSurface>& printer, int16_t orientation) {
    try {
        std::unique_ptr<QPrinter> chosen = chosenPrinter(orientation);
        if (!chosen)
            return false;
        auto surface = std::make_unique<PrinterSurface>(std::move(chosen));
        // The PDF routes were given no orientation and the dialog may have changed it. This has to
        // happen before the first output, because page one takes its layout when the painter
        // starts.
        if (surface->Orientation() != orientation)
            surface->setOrientation(orientation);
        printer = std::move(surface);
        return true;
    } catch (const std::exception& error) {
        platform::MsgBox(QString::fromStdString(error.what()), platform::vbCritical, model::AppTitle);
        return false;
    }
}

} // namespace print
