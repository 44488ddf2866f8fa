#pragma once
// The short printout: all 250 ladder lines on one portrait page as a map of dots, five columns of fifty
// lines, each line its three-digit number and its twelve cells drawn from a glyph table of 7 x 12 dots
// read from pascii2.txt beside the program; then a separator row and the short footer.
#include "print/print_surface.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace print {

constexpr int kGlyphTableSize = 23017;
constexpr int kDotsPerGlyph = 84;

using GlyphTable = std::vector<int16_t>;

void PrintShort();
void PrintLadderMap(PrintSurface& printer, const GlyphTable& table);
// Draws one glyph at a text cell; false when the code has no glyph in the table (a message was shown).
bool PrintGlyph(int column, int row, int glyph, PrintSurface& printer, const GlyphTable& table);

// Reads the table; a file that is missing or holds fewer or bad values raises PrintJobError.
GlyphTable readGlyphTable(const QString& path);
QString glyphTablePath();

} // namespace print
