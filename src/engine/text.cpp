// The 4 x 12 text buffer the LCD shows: stored texts put into it line by line, the blinking cursor, the
// digit cells of numbers, and the table of texts. A stored text is NUL-terminated; "\r" ends a line and
// "\200" is the blank cell, so the texts below read as the display shows them.
#include "engine/ui_state.h"

const char* const LcdTexts[kTexts] = {
    "",
    "PROGRAM\rRUN\rPARAMETERS\rUTILITIES",
    "EDIT\rDELETE\rTRANSFER\rMODBUS\200COFG",
    "CONTINUE\rRESET\r",
    "SET\200CLOCK\rPASSWORD\rEXT\200MOD\rBACKLIT\200CONF",
    "PAUSE\rSTOP\rPAR\200RUN\rPRG\200RUN",
    "EDIT\rSAVE\200&\200EXIT\rEXIT\rSHOW\200ERROR",
    "EDIT\rSAVE\200&\200EXIT\rEXIT",
    "DELETE!",
    "DELETE\200ALL!",
    "CARD DEVICE\rDEVICE CARD\rDELETE\200CARD",
    "CARD DEVICE\r\r\200\200\200\200...WAIT",
    "DEVICE CARD\r\r\200\200\200\200...WAIT",
    "OPERATION\rFAILED",
    "I\r\rQ\r\200\200\200\200\200\200\200\200ESC\200",
    "\r\r\rESC",
    "SAVING\200DATA\r\200\200\200\200...WAIT",
    "INIALIZING\rDEVICE\200DATA\r\200\200\200\200...WAIT",
    "LINE\rOVERFLOW",
    "NO\200ERROR",
    "Er\20500/Ln\205000",
    "SPECIAL\rFUNCTIONS\rNOT\200USED.",
    "PARAMETER\rLOCKED",
    "INVALID\rPASSWORD\r...try\200later",
    "PASSWORD\rENABLED...",
    "PASSWORD\rDISABLED...",
    "LadEle\200ERR",
};

namespace {

bool IsCursorGlyph(uint16_t code) {
    return code == kGlyphCursor || code == kGlyphSelectCursor || code == kGlyphConnectCursor;
}

uint16_t CursorGlyph() {
    if (Ui.fieldEditing)
        return kGlyphSelectCursor;
    if (Ui.currentNode != kLadderEditNode)
        return kGlyphCursor;
    switch (Ui.editState) {
    case 1:
        return kGlyphSelectCursor;
    case 2:
        return kGlyphConnectCursor;
    default:
        return kGlyphCursor;
    }
}

uint16_t DigitCell(uint32_t digit) {
    return uint16_t('0' + digit);
}

} // namespace

void LcdShowText(const char* text) {
    const auto* p = reinterpret_cast<const uint8_t*>(text ? text : "");
    bool ended = false;
    for (int line = 0; line < kLcdLines; ++line) {
        bool lineEnded = false;
        for (int cell = 0; cell < kLcdCells; ++cell) {
            if (!ended && !lineEnded && *p == '\r') {
                ++p;
                lineEnded = true;
            }
            if (!ended && *p == 0)
                ended = true;
            if (ended || lineEnded) {
                LcdCell(line, cell) = kGlyphBlank;
                continue;
            }
            LcdCell(line, cell) = *p++;
        }
    }
    NoteBlinkCell();
}

void LcdShowTextId(uint8_t text) {
    LcdShowText(text < kTexts ? LcdTexts[text] : "");
}

void LcdClear() {
    for (uint16_t& cell : Ui.lcdText)
        cell = kGlyphBlank;
    NoteBlinkCell();
}

// The cell under the cursor may have changed its content: the off phase must put back the new content.
// A cell that still shows the cursor was not repainted, and the content saved before it stays.
void NoteBlinkCell() {
    const uint16_t cell = LcdCell(Ui.blinkRow & 3, Ui.blinkColumn % kLcdCells);
    if (!IsCursorGlyph(cell))
        Ui.blinkSavedCell = cell;
}

void BlinkCursor() {
    if (Run.tenthsTick < 6)
        return;
    Run.tenthsTick = 0;
    Ui.blinkPhase = Ui.blinkPhase ? 0 : 1;
    if (Ui.blinkPhase) {
        Ui.blinkRow = Ui.cursorRow & 3;
        Ui.blinkColumn = uint8_t((Ui.cursorColumn & 0x0F) % kLcdCells);
        uint16_t& cell = LcdCell(Ui.blinkRow, Ui.blinkColumn);
        if (!IsCursorGlyph(cell))
            Ui.blinkSavedCell = cell;
        cell = CursorGlyph();
        return;
    }
    uint16_t& cell = LcdCell(Ui.blinkRow, Ui.blinkColumn);
    if (IsCursorGlyph(cell))
        cell = Ui.blinkSavedCell;
}

// ---- Numbers as digit cells, right-aligned with leading zeros -------------------------------------

void FormatNumber32(uint16_t* cells, uint32_t value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        cells[i] = DigitCell(value % 10);
        value /= 10;
    }
}

void FormatNumber16(uint16_t* cells, uint16_t value, int width) {
    FormatNumber32(cells, value, width);
}

void FormatNumberPoint(uint16_t* cells, uint32_t value, int width, int point) {
    if (point >= width) {
        FormatNumber32(cells, value, width);
        return;
    }
    for (int i = width - 1; i >= 0; --i) {
        if (i == point - 1) {
            cells[i] = '.';
            continue;
        }
        cells[i] = DigitCell(value % 10);
        value /= 10;
    }
}

void FormatDigitsPoint(uint16_t* cells, const uint8_t* digits, int width, int point) {
    int d = 0;
    for (int i = 0; i < width; ++i)
        cells[i] = i == point - 1 ? uint16_t('.') : DigitCell(digits[d++] % 10);
}

void FormatDigits(uint16_t* cells, const uint8_t* digits, int count) {
    for (int i = 0; i < count; ++i)
        cells[i] = DigitCell(digits[i] % 10);
}

void SplitDigits(uint8_t* digits, uint32_t value, int width, bool hasPoint) {
    int count = hasPoint ? width - 1 : width;
    for (int i = count - 1; i >= 0; --i) {
        digits[i] = uint8_t(value % 10);
        value /= 10;
    }
}

uint32_t JoinDigits(const uint8_t* digits, int width, bool hasPoint) {
    int count = hasPoint ? width - 1 : width;
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value * 10 + digits[i];
    return value;
}
