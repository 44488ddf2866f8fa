/*
 * Answers from two process-wide values that setters replace: a source of printer names, asked
 * before Qt, and a PDF path that is merely stored here.
 */
#include "platform/printer.h"

#include <QPrinterInfo>

namespace platform {

namespace {

PrinterListSource& listSource() {
    static PrinterListSource source;
    return source;
}

QString& pdfPath() {
    static QString path;
    return path;
}

} // namespace

QStringList installedPrinterNames() {
    if (listSource())
        return listSource()();
    return QPrinterInfo::availablePrinterNames();
}

PrinterListSource setPrinterListSource(PrinterListSource source) {
    // Taken out before the new source is stored, so the caller can put it back later.
    PrinterListSource previous = std::move(listSource());
    listSource() = std::move(source);
    return previous;
}

void setPrintToPdfPath(const QString& path) {
    pdfPath() = path;
}

QString printToPdfPath() {
    return pdfPath();
}

} // namespace platform
