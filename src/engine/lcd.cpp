// The LCD as the firmware drives it: a page/column controller whose data bytes are 8 dots of one column,
// and the refresh that sends the text buffer to it one character cell per call, so that a whole screen
// is spread over 60 host calls and every call stays short.
#include "engine/ui_state.h"

namespace {

constexpr int kLastColumn = 128; // the glass is 129 columns wide
constexpr int kCellWidth = 9;

bool HasLcd() {
    return Host.variant < 2;
}

void SelectPageAndColumn(uint8_t page, uint8_t column) {
    LcdWrite(1, uint8_t(0xB0 | page));
    LcdWrite(1, uint8_t(0x10 | (column >> 4)));
    LcdWrite(1, uint8_t(column & 0x0F));
}

// The byte that column x of the current text row shows in the upper (half 0) or lower page.
uint8_t RefreshByte(int x, int half) {
    if (x < kSideAreaColumn) {
        uint16_t code = Ui.lcdText[Ui.refreshRow * kLcdCells + Ui.refreshCell];
        return GlyphByte(code, x - kCellWidth * Ui.refreshCell, half);
    }
    // The side area shows the ladder's line number on the first row only; the steps over it run on to
    // column 134, past the glass and past the 21 bytes of each band.
    int k = x - kSideAreaColumn;
    if (Ui.refreshPage != 0 || k >= kSideAreaBytes)
        return 0;
    return Ui.lineNumberPixels[half][k];
}

} // namespace

// A code beyond the font, or a column beyond the cell, reads as blank dots.
uint8_t GlyphByte(uint16_t code, int column, int half) {
    if (code >= kLcdGlyphs || column < 0 || column >= kCellWidth || half < 0 || half > 1)
        return 0;
    return LcdGlyphTable[code][2 * column + half];
}

void LcdCommand(uint8_t byte) {
    switch (byte >> 4) {
    case 0xB: {
        uint8_t page = byte & 0x0F;
        Ui.lcdRowBase = page == 8 ? 0 : uint8_t((page + 1) * 8);
        break;
    }
    case 0x1:
        Ui.lcdColumn = uint8_t((Ui.lcdColumn & 0x0F) | ((byte & 0x0F) << 4));
        break;
    case 0x0:
        Ui.lcdColumn = uint8_t((Ui.lcdColumn & 0xF0) | (byte & 0x0F));
        break;
    default:
        break;
    }
}

void LcdWrite(uint8_t kind, uint8_t byte) {
    if (!HasLcd())
        return;
    if (kind == 1) {
        LcdCommand(byte);
        return;
    }
    if (kind != 0)
        return;
    if (Ui.lcdColumn <= kLastColumn) {
        int32_t x = Ui.lcdOriginX + Ui.lcdColumn;
        for (int i = 0; i < 8; ++i)
            PlatformSetPixel(x, Ui.lcdOriginY + Ui.lcdRowBase + i, (byte >> i) & 1 ? kDotOn : kDotOff);
    }
    ++Ui.lcdColumn;
}

void LcdRefreshStep() {
    if (!HasLcd())
        return;
    uint8_t start = Ui.refreshX;
    int x = start;
    for (int half = 0; half < 2; ++half) {
        x = start;
        SelectPageAndColumn(uint8_t(Ui.refreshPage + half), uint8_t(x));
        for (int k = 0; k < kCellWidth; ++k, ++x)
            LcdWrite(0, RefreshByte(x, half));
    }
    Ui.refreshX = uint8_t(x);
    if (Ui.refreshCell < kLcdCells - 1)
        ++Ui.refreshCell;
    if (x < kLastColumn)
        return;
    Ui.refreshPage = uint8_t(Ui.refreshPage + 2);
    Ui.refreshX = 0;
    Ui.refreshCell = 0;
    if (Ui.refreshRow < kLcdLines - 1)
        ++Ui.refreshRow;
    if (Ui.refreshPage >= 8) {
        Ui.refreshPage = 0;
        Ui.refreshRow = 0;
    }
    SelectPageAndColumn(Ui.refreshPage, 0);
}

void LcdFullRefresh() {
    for (int step = 0; step < 96; ++step)
        LcdRefreshStep();
}
