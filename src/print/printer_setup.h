#pragma once
// Choosing where a printout goes: the system's print dialog (any installed printer, or a PDF file), a PDF
// file chosen in the save dialog when no printer is installed, or straight to the PDF file a test names.
#include "print/print_surface.h"

#include <memory>

namespace print {

// True with a surface ready for output in the requested orientation; false when the user cancelled or an
// error was shown.
bool SetupPrinter(std::unique_ptr<PrintSurface>& printer, int16_t orientation);

} // namespace print
