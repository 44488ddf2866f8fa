#pragma once
// The parameters printout: one section per block kind with a line for every used block, written from the
// block tables exactly as stored (one digit per byte), in the text page model.
#include "print/print_surface.h"

#include <QString>

#include <cstdint>

namespace print {

void PrintParameters();

void PrintTimeSwitchParameters(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber);
void PrintTimerParameters(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber);
void PrintCounterParameters(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber);
void PrintAnalogParameters(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber);
void PrintCompareParameters(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber);
void PrintTextMessageParameters(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber);
void PrintHourMeterParameters(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber);

// The sections of the document in their order, from the used bits the ladder gives.
void printParameterSections(int16_t& lineCount, PrintSurface& printer, int16_t& pageNumber);

// The digits of `text` (at least five) with a point before the last `decimals`, and its sign in front.
QString FormatWithDecimals(uint8_t decimals, const QString& text);

} // namespace print
