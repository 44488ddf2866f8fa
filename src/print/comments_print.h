#pragma once
// The comments printout: the comment of every element the ladder uses, family by family, then the
// comments of the program lines, wrapped at 55 characters, in the text page model.
#include "print/print_surface.h"

#include <cstdint>

namespace print {

void PrintAllComments();

void PrintInputComments(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber);
void PrintOutputComments(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber);
void PrintAuxRelayComments(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber);
void PrintTimerComments(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber);
void PrintCounterComments(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber);
void PrintCompareComments(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber);
void PrintAnalogComments(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber);
void PrintTimeSwitchComments(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber);
void PrintTextMessageComments(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber);
void PrintZKeyComments(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber);
void PrintHourMeterComments(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber);
void PrintLineComments(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber);

// The twelve sections in their order, from the used bits the ladder gives.
void printCommentSections(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber);

} // namespace print
