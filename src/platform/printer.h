#pragma once
// The printers of the system and the seams a test needs: the list of installed printers (CUPS through Qt
// Print Support) can be replaced, and a test can ask for every print to go straight to a PDF file without
// the print dialog. A PDF file is always a possible target, with or without an installed printer.
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// The names of the installed printers; empty when the system has none.
QStringList installedPrinterNames();
using PrinterListSource = std::function<QStringList()>;
// Replaces the system's list; an empty source restores it. Returns the previous source.
PrinterListSource setPrinterListSource(PrinterListSource source);

// When not empty, a print job skips the print dialog and writes this PDF file.
void setPrintToPdfPath(const QString& path);
QString printToPdfPath();

} // namespace platform
