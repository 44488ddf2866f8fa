// The ladder program on the LCD, four rungs at a time, and the keypad editor that changes it: the
// cursor stops on the element cells, Insert places or selects an element, Up and Down change it, Enter
// inserts a line or draws a connection, Delete removes. Edits change the engine's program image; SAVE &
// EXIT writes it to the image file.
#include "engine/ui_state.h"

#include <string.h>

namespace {

// Works directly on the rung bytes of the program image: cells 0 to 8 hold three groups of element
// code, number and link, cell 9 the coil function, cells 10 and 11 the coil code and number.
// LadderKey turns a key event into a change of those bytes or of the cursor, and LadderView, run
// as the node's action, draws the result. Both share Ui: editState decides what a key means,
// cursorColumn is a cell index, and ladderLine is kept as ladderTop plus cursorRow. ladderViewOpen
// tells LadderView whether to start afresh.
constexpr int kLastTop = kRungCount - kLcdLines; // 246
// In kSelect the cursor stays within one element's group; a step out of the group ends the
// selection.
constexpr uint8_t kBrowse = 0, kSelect = 1, kDraw = 2;
// Must stay in ascending order: BrowseStopFrom takes the first stop that is large enough, and
// BrowseStopUpTo scans from the end for the first that is small enough.
constexpr uint8_t kBrowseStops[] = {0, 3, 6, 10};

// Line-number digits: 7 pixel columns each, outer columns set, the strokes as clear dots.
constexpr uint8_t kLineDigits[10][7] = {
    {255, 1, 125, 125, 125, 1, 255},   {255, 127, 123, 1, 127, 127, 255}, {255, 13, 109, 109, 109, 97, 255},
    {255, 109, 109, 109, 109, 1, 255}, {255, 241, 239, 239, 239, 1, 255}, {255, 97, 109, 109, 109, 13, 255},
    {255, 1, 111, 111, 111, 15, 255},  {255, 253, 253, 253, 253, 1, 255}, {255, 1, 109, 109, 109, 1, 255},
    {255, 225, 237, 237, 237, 1, 255},
};

// Coil symbols, indexed by a family's first coil symbol plus the coil function.
constexpr uint8_t kCoilSymbols[] = {148, 149, 'S', 'R', 'T', 'R', 'C', 'D', 'R', 'E',
                                    'R', 'A', 148, 149, 'S', 'R', 157, 158, 159};

uint8_t* Cell(int rung, int cell) {
    return Rung(rung) + cell;
}
// Also applied to number cells, so the byte right beside a link cell is enough to tell whether an
// element stands there.
bool HoldsElement(uint8_t byte) {
    return byte < kFirstNoElement;
}
bool IsEmptyOrLink(uint8_t byte) {
    return byte >= kFirstNoElement && byte <= kLastNoElement;
}
bool RungIsEmpty(int rung) {
    for (int c = 0; c < kRungBytes; ++c)
        if (Rung(rung)[c] != kEmptyCell)
            return false;
    return true;
}
// Leaving out the link cells gives a selected contact two stops, code and number, and a coil
// three: function 9, code 10 and number 11.
bool IsSelectStop(int cell) {
    return cell != 2 && cell != 5 && cell != 8;
}
bool IsBlockClass(uint8_t blockClass) {
    return blockClass == kClassTimer || blockClass == kClassCounter || blockClass == kClassTimeSwitch ||
           blockClass == kClassAnalog || blockClass == kClassCompare || blockClass == kClassHourMeter;
}
uint8_t Cursor() {
    return Ui.cursorColumn;
}
void SetCursor(int cell) {
    Ui.cursorColumn = uint8_t(cell);
}
int Line() {
    return Ui.ladderLine;
}

// The digits lie in separate glyph ranges, hence the two formulas. Number 33 gives 256 plain and
// 290 inverse, which no longer fits a byte. Zero and numbers above 64 show a question mark.
uint16_t NumberGlyph(uint8_t number, bool inverse) {
    if (number >= 1 && number <= 32)
        return uint16_t(kGlyphPlainDigit + number - (inverse ? 40 : 0));
    if (number >= 33 && number <= 64)
        return uint16_t(223 + number + (inverse ? 34 : 0));
    return '?';
}

uint16_t LetterGlyph(uint8_t code) {
    return code < kElementCodes ? ElementTypeTable[code].letter : uint16_t('?');
}

// Empty and link bytes serve as their own glyph codes, so they are copied unchanged. For an
// element, the inverse number is what marks it as passing.
void RenderGroup(uint16_t* cells, uint8_t code, uint8_t number, bool passes) {
    if (code >= kFirstNoElement) {
        cells[0] = code;
        cells[1] = number;
        return;
    }
    cells[0] = LetterGlyph(code);
    cells[1] = NumberGlyph(number, passes);
}

// Without an element in the coil cell the function cell holds a plain glyph code and is shown as
// it is. Otherwise the two offsets add up: first symbol 4 with function 2 picks entry 6, the C.
uint16_t CoilSymbol(const uint8_t* rung) {
    uint8_t function = rung[kCoilFunction], code = rung[kCoilCode];
    if (code >= kFirstNoElement || code >= kElementCodes)
        return function;
    unsigned at = unsigned(ElementTypeTable[code].firstCoilSymbol) + function;
    return at < sizeof kCoilSymbols ? kCoilSymbols[at] : uint16_t('?');
}

void RenderRung(int line, int r) {
    const uint8_t* rung = Rung(r);
    uint16_t* cells = &LcdCell(line, 0);
    // Outside a run no contact state is looked up, so all numbers are drawn plain.
    bool live = IsRunningNow();
    for (int k = 0; k < 3; ++k) {
        uint8_t code = rung[3 * k], number = rung[3 * k + 1];
        RenderGroup(cells + 3 * k, code, number, live && ContactState(code, number) != 0);
        cells[3 * k + 2] = rung[3 * k + 2];
    }
    cells[9] = CoilSymbol(rung);
    // The coil counts as on when the branch value is set and link cell 8 really leads right to it;
    // a coil that is not wired stays plain.
    bool result = live && (rung[8] & kLinkRight) && Run.branchValue[r] != 0;
    RenderGroup(cells + 10, rung[kCoilCode], rung[kCoilNumber], result);
}

// Opens an empty rung at `from`. The last rung's content is overwritten, so the caller must have
// made sure that it is empty. The ranges overlap, hence memmove; for the last rung the length is
// zero and the rung is just cleared.
void MoveRungsDown(int from) {
    memmove(Rung(from + 1), Rung(from), size_t(kRungBytes * (kRungCount - 1 - from)));
    memset(Rung(from), kEmptyCell, kRungBytes);
}

void DeleteRung(int at) {
    memmove(Rung(at), Rung(at + 1), size_t(kRungBytes * (kRungCount - 1 - at)));
    memset(Rung(kRungCount - 1), kEmptyCell, kRungBytes);
}

void InsertLine() {
    // Every rung below the cursor moves down by one, so a last rung in use would be lost; the
    // insertion is refused instead.
    if (!RungIsEmpty(kRungCount - 1)) {
        ShowTimedMessage(kTextLineOverflow, 1000, nullptr);
        return;
    }
    MoveRungsDown(Line());
}

// ---- Cursor stops ---------------------------------------------------------------------------------

// The browse stop at or after `from`; past the last one the cursor goes to the next line.
void BrowseStopFrom(int from) {
    for (uint8_t stop : kBrowseStops)
        if (stop >= from) {
            SetCursor(stop);
            return;
        }
    // The column is reset before the line changes, so moving right from cell 10 or 11 lands on the
    // first contact of the next rung.
    SetCursor(0);
    NextLine();
}

// The browse stop at or before `from`; before the first one the cursor goes to the previous line.
void BrowseStopUpTo(int from) {
    for (int i = 3; i >= 0; --i)
        if (kBrowseStops[i] <= from) {
            SetCursor(kBrowseStops[i]);
            return;
        }
    // Reached from cell 0, where `from` is -1 and no stop matches; the cursor lands on the coil of
    // the rung above.
    SetCursor(10);
    PreviousLine();
}

// While selecting, a step from the code at 3 goes to the number at 4; the next step meets link
// cell 5, which ends the selection, and BrowseStopFrom(5) moves on to 6.
void NextStop() {
    int c = Cursor() + 1;
    if (Ui.editState == kSelect) {
        if (c > 11) {
            Ui.editState = kBrowse;
            SetCursor(0);
            NextLine();
            return;
        }
        if (IsSelectStop(c)) {
            SetCursor(c);
            return;
        }
        Ui.editState = kBrowse;
    }
    BrowseStopFrom(c);
}

// Mirror of NextStop, but a selected coil also stops at function cell 9 on the way left. From 9
// the next cell is link 8, so the selection ends and the cursor goes to 6.
void PreviousStop() {
    int c = Cursor() - 1;
    if (Ui.editState == kSelect) {
        if (c < 0) {
            // Browsing has to be set before PreviousLine, which wraps from the first rung to the
            // last in that state alone.
            Ui.editState = kBrowse;
            SetCursor(10);
            PreviousLine();
            return;
        }
        if (IsSelectStop(c)) {
            SetCursor(c);
            return;
        }
        Ui.editState = kBrowse;
    }
    BrowseStopUpTo(c);
}

// ---- Placing and changing elements ----------------------------------------------------------------

bool RowFits(uint8_t row, bool coil) {
    // The masks share bit 4, which admits a type on both sides; bit 2 admits it as a coil and bit
    // 1 as a contact. A kind of 1 thus fits contacts and is passed over for the coil.
    uint8_t kind = ElementTypeTable[row].kind;
    return coil ? (kind & 6) != 0 : (kind & 5) != 0;
}

// The link cell before an element cell: 2, 5 or 8 (the coil function cell 9 lies between 8 and 10).
int LinkBefore(int cell) {
    return cell == kCoilCode ? 8 : cell - 1;
}

// Wires all empty or link cells from the new element leftwards until an element byte or cell 2.
// For an element placed at 6 in an otherwise empty rung, cells 5, 4, 3 and 2 are wired. With a
// contact at 3 its number in cell 4 stops the walk, and cell 5 alone is wired.
void JoinToTheLeft(int cell) {
    int c = LinkBefore(cell);
    uint8_t* rung = Rung(Line());
    int last = -1;
    for (; c >= 2; --c) {
        if (!IsEmptyOrLink(rung[c]))
            break;
        rung[c] |= kHorizontalWire;
        last = c;
        if (c == 2)
            break;
    }
    if (last < 0)
        return;
    // The leftmost wired cell keeps its left link when an element stands beside it; otherwise the
    // wire would point at nothing.
    bool elementLeft = last > 0 && HoldsElement(rung[last - 1]);
    if (!elementLeft)
        rung[last] &= uint8_t(~kLinkLeft);
}

// Fills an empty or wired cell with a default element numbered 1, or takes over the element
// already there, so that ChangeElement starts from the type under the cursor. Either way the
// element ends up selected.
void PlaceOrSelect() {
    int c = Cursor();
    uint8_t* rung = Rung(Line());
    bool coil = c == kCoilCode;
    if (coil && rung[kCoilCode] == kEmptyCell) {
        Ui.selectedElement = kCodeOutput;
        rung[kCoilFunction] = 0;
    }
    if (IsEmptyOrLink(rung[c])) {
        if (!coil)
            Ui.selectedElement = kCodeInput;
        rung[c] = Ui.selectedElement;
        rung[c + 1] = 1;
        if (coil)
            rung[kCoilFunction] = 0;
    } else {
        Ui.selectedElement = rung[c] < kElementCodes ? rung[c] : uint8_t(kCodeInput);
    }
    // Cell 0 is left out because no link cell lies before it.
    if (c == 3 || c == 6 || c == 10)
        JoinToTheLeft(c);
    Ui.editState = kSelect;
}

void ChangeElement(bool up) {
    int c = Cursor();
    uint8_t* rung = Rung(Line());
    if (c == 0 || c == 3 || c == 6 || c == 10) {
        bool coil = c == 10;
        int row = Ui.selectedElement < kElementCodes ? Ui.selectedElement : 0;
        // Walks the type table in a ring until a type fits this side of the rung. The step limit
        // ends the search after one full round even if nothing fits.
        for (int step = 0; step < kElementCodes; ++step) {
            row = up ? (row + 1) % kElementCodes : (row + kElementCodes - 1) % kElementCodes;
            if (RowFits(uint8_t(row), coil))
                break;
        }
        Ui.selectedElement = uint8_t(row);
        rung[c] = uint8_t(row);
        // The old number and coil function may be out of range for the new type, so both go back
        // to their first value.
        rung[c + 1] = 1;
        if (coil)
            rung[kCoilFunction] = 0;
        return;
    }
    if (c == 1 || c == 4 || c == 7 || c == 11) {
        uint8_t code = rung[c - 1];
        if (code >= kElementCodes)
            return;
        int count = ElementTypeTable[code].count;
        // A number outside 1 to count is treated as 1 before stepping. With a count of 16, up from
        // 16 gives 1 and down from 1 gives 16.
        int n = rung[c] >= 1 && rung[c] <= count ? rung[c] : 1;
        rung[c] = uint8_t(up ? (n >= count ? 1 : n + 1) : (n <= 1 ? count : n - 1));
        return;
    }
    if (c == kCoilFunction) {
        uint8_t code = rung[kCoilCode];
        if (code >= kElementCodes || ElementTypeTable[code].coilFunctions == 0)
            return;
        int count = ElementTypeTable[code].coilFunctions;
        // Coil functions count from 0, unlike element numbers. With four functions, up from 3
        // gives 0, and adding count - 1 lets down from 0 reach 3 without going negative.
        int f = rung[c] < count ? rung[c] : 0;
        rung[c] = uint8_t(up ? (f + 1) % count : (f + count - 1) % count);
    }
}

// Opens the parameter screen of the block behind a contact. The cursor must be on the number cell,
// since the code is read from the cell before it. Elements without a block leave the node
// unchanged, which EditorKey uses to tell the two cases apart.
void OpenBlockOfContact() {
    int c = Cursor();
    uint8_t code = Rung(Line())[c - 1], number = Rung(Line())[c];
    if (code >= kElementCodes || !IsBlockClass(ElementTypeTable[code].blockClass) ||
        ElementIndex(code, number) == 255)
        return;
    // Clearing the lowest bit brings both codes of a pair to the even one, so 13 and 12 give the
    // same family. The two hour meter codes are mapped explicitly instead of through the mask.
    uint8_t family = code == kCodeHourMeterInverted ? uint8_t(kCodeHourMeter) : uint8_t(code & ~1);
    if (code == kCodeHourMeter)
        family = kCodeHourMeter;
    FlagUsedBlocks();
    Ui.blockFamily = family;
    Ui.blockNumber = number;
    Ui.screenType = ScreenTypeOfFamily(family);
    Ui.screenFlags = 0;
    Ui.fieldEditing = false;
    Ui.screenReturnNode = kNoNode;
    Ui.ladderCell = uint8_t(c - 1);
    Ui.editState = kBrowse;
    MakeCurrent(kScreenNode);
}

// Delete on an element: its cells empty, and the links that pointed at it lose that direction.
void DeleteElement() {
    int c = Cursor();
    uint8_t* rung = Rung(Line());
    // Delete on an empty rung takes out the whole line and moves up the rungs below; the cursor
    // must be on cell 0 for this.
    if (c == 0 && RungIsEmpty(Line())) {
        DeleteRung(Line());
        return;
    }
    if (c != 0 && c != 3 && c != 6 && c != 10)
        return;
    rung[c] = kEmptyCell;
    rung[c + 1] = kEmptyCell;
    if (c == 10)
        rung[kCoilFunction] = kNoCoil;
    // For the coil, `right` would be 12, past the number cell at 11, so the test for cell 10 must
    // come before the read.
    int right = c + 2, left = c - 1;
    if (c != 10 && IsEmptyOrLink(rung[right]))
        rung[right] &= uint8_t(~kLinkLeft);
    if (left >= 0 && IsEmptyOrLink(rung[left]))
        rung[left] &= uint8_t(~kLinkRight);
}

// ---- Drawing connections --------------------------------------------------------------------------

void AddBits(uint8_t* cell, uint8_t bits) {
    if (IsEmptyOrLink(*cell))
        *cell |= bits;
}

// Moves the cursor from the element to the link cell on its left and connects that cell to the
// elements beside it. Called for cells 3, 6 and 10, which gives 2, 5 and 8.
void StartDrawing() {
    int link = LinkBefore(Cursor());
    uint8_t* rung = Rung(Line());
    if (HoldsElement(rung[link - 1]))
        rung[link] |= kLinkLeft;
    if (HoldsElement(rung[link + 1]))
        rung[link] |= kLinkRight;
    rung[link] |= kEmptyCell;
    SetCursor(link);
    Ui.editState = kDraw;
}

void EndDrawingAt(int cell) {
    Ui.editState = kBrowse;
    SetCursor(cell);
}

// Advances one group per key press. From 2 with cells 3 and 4 free, both become horizontal wire,
// cell 5 gets a left link and the cursor moves there. An element in the way, or the coil after
// cell 8, ends the drawing on that element.
void DrawRight() {
    int c = Cursor();
    uint8_t* rung = Rung(Line());
    if (c != 2 && c != 5 && c != 8)
        return;
    rung[c] |= kLinkRight;
    if (c == 8) {
        EndDrawingAt(10);
        return;
    }
    if (!IsEmptyOrLink(rung[c + 1])) {
        EndDrawingAt(c + 1);
        return;
    }
    AddBits(&rung[c + 1], kHorizontalWire);
    AddBits(&rung[c + 2], kHorizontalWire);
    // If the cell after the new link is in use, the wire is joined to it at once instead of ending
    // in front of it.
    bool beyond = c + 4 < kRungBytes && rung[c + 4] != kEmptyCell;
    rung[c + 3] |= uint8_t(kLinkLeft | (beyond ? kLinkRight : 0));
    SetCursor(c + 3);
}

void DrawLeft() {
    int c = Cursor();
    uint8_t* rung = Rung(Line());
    if (c != 2 && c != 5 && c != 8)
        return;
    rung[c] |= kLinkLeft;
    if (c == 2) {
        EndDrawingAt(0);
        return;
    }
    // Both cells are tested, and on an element the cursor goes to the code cell of its group: from
    // 8 to 6, from 5 to 3.
    if (!IsEmptyOrLink(rung[c - 1]) || !IsEmptyOrLink(rung[c - 2])) {
        EndDrawingAt(c - 2);
        return;
    }
    AddBits(&rung[c - 1], kHorizontalWire);
    AddBits(&rung[c - 2], kHorizontalWire);
    // Cell 2 has already returned above, so c is 5 or 8 here and c - 4 is a valid index.
    bool before = rung[c - 4] != kEmptyCell;
    rung[c - 3] |= uint8_t(kLinkRight | (before ? kLinkLeft : 0));
    SetCursor(c - 3);
}

// A vertical line arriving at a cell also joins what already stands to its left and right, so that
// a branch is connected without further keys.
void MarkSides(int rung, int c) {
    uint8_t* cells = Rung(rung);
    if (c > 0 && cells[c - 1] != kEmptyCell)
        cells[c] |= kLinkLeft;
    if (c + 1 < kRungBytes && cells[c + 1] != kEmptyCell)
        cells[c] |= kLinkRight;
}

// Sets one half of the link in each of two neighbouring rungs, so both must change together. The
// checks for the first and last rung come before any write; otherwise a link would point outside
// the ladder.
void DrawVertical(bool up) {
    int c = Cursor();
    if (!IsEmptyOrLink(*Cell(Line(), c)))
        return;
    if (up && Line() == 0)
        return;
    if (!up && Line() == kRungCount - 1)
        return;
    *Cell(Line(), c) |= uint8_t(kEmptyCell | (up ? kLinkUp : kLinkDown));
    if (up)
        PreviousLine();
    else
        NextLine();
    *Cell(Line(), c) |= uint8_t(kEmptyCell | (up ? kLinkDown : kLinkUp));
    MarkSides(Line(), c);
}

// Leaves the cursor on the element to the right of the link cell; from 8 it skips function cell 9
// and goes to 10.
void EndDrawing() {
    int c = Cursor();
    if (c == 2 || c == 5 || c == 8)
        EndDrawingAt(c == 8 ? 10 : c + 1);
}

// Erases the wires leading away from the cursor in all four directions, clearing both ends of
// every link it passes.
void RemoveConnection() {
    int c = Cursor();
    uint8_t* rung = Rung(Line());
    for (int at = c; at < 8 && (rung[at] & kLinkRight) && IsEmptyOrLink(rung[at]);) {
        rung[at] &= uint8_t(~kLinkRight);
        rung[at + 1] &= uint8_t(~kLinkLeft);
        ++at;
        // Having lost its left link, the next cell must read exactly 132 for the walk to go on.
        // Any other value, such as a junction with further links or a plain end, stops it there,
        // so other branches survive. The three loops below use the same test with their own
        // values.
        if (rung[at] != 132)
            break;
    }
    for (int at = c; at > 2 && (rung[at] & kLinkLeft) && IsEmptyOrLink(rung[at]);) {
        rung[at] &= uint8_t(~kLinkLeft);
        rung[at - 1] &= uint8_t(~kLinkRight);
        --at;
        if (rung[at] != 129)
            break;
    }
    for (int r = Line(); r > 0 && (*Cell(r, c) & kLinkUp) && IsEmptyOrLink(*Cell(r, c));) {
        *Cell(r, c) &= uint8_t(~kLinkUp);
        *Cell(r - 1, c) &= uint8_t(~kLinkDown);
        --r;
        if (*Cell(r, c) != 130)
            break;
    }
    for (int r = Line(); r < kRungCount - 1 && (*Cell(r, c) & kLinkDown) && IsEmptyOrLink(*Cell(r, c));) {
        *Cell(r, c) &= uint8_t(~kLinkDown);
        *Cell(r + 1, c) &= uint8_t(~kLinkUp);
        ++r;
        if (*Cell(r, c) != 136)
            break;
    }
}

// The cursor fields are shared with the menus, so `line` is the menu item to stand on. The reset
// makes the next LadderView open the ladder afresh.
void LeaveLadderView(uint8_t menu, uint8_t line) {
    MakeCurrent(menu);
    Ui.cursorRow = line;
    Ui.cursorColumn = 0;
    Ui.editState = kBrowse;
    ResetLadderView();
    Run.errorsChecked = false;
}

void EditorKey(uint8_t key) {
    if (Ui.cursorColumn >= kRungBytes)
        SetCursor(0);
    switch (key) {
    case kKeyRight:
        if (Ui.editState == kDraw)
            DrawRight();
        else
            NextStop();
        break;
    case kKeyLeft:
        if (Ui.editState == kDraw)
            DrawLeft();
        else
            PreviousStop();
        break;
    case kKeyUp:
    case kKeyDown: {
        bool up = key == kKeyUp;
        if (Ui.editState == kSelect)
            ChangeElement(up);
        else if (Ui.editState == kDraw)
            DrawVertical(up);
        else if (up)
            PreviousLine();
        else
            NextLine();
        break;
    }
    case kKeyInsert:
        if (Ui.editState == kBrowse) {
            PlaceOrSelect();
        } else if (Ui.editState == kSelect) {
            int c = Cursor();
            if (c == 1 || c == 4 || c == 7)
                OpenBlockOfContact();
            // OpenBlockOfContact may have switched to the parameter screen; the cursor steps on
            // only if the editor is still the current node.
            if (Ui.currentNode == kLadderEditNode)
                NextStop();
        }
        break;
    case kKeyEnter:
        if (Ui.editState == kBrowse) {
            int c = Cursor();
            if (c == 0)
                InsertLine();
            else if (c == 3 || c == 6 || c == 10)
                StartDrawing();
        } else if (Ui.editState == kSelect) {
            if (Cursor() == 0 && !RungIsEmpty(kRungCount - 1))
                ShowTimedMessage(kTextLineOverflow, 1000, nullptr);
        } else {
            EndDrawing();
        }
        break;
    case kKeyDelete:
        if (Ui.editState == kBrowse)
            DeleteElement();
        else if (Ui.editState == kDraw)
            RemoveConnection();
        break;
    case kKeyEsc:
        LeaveLadderView(kProgramEditMenu, 0);
        break;
    default:
        break;
    }
}

void RunningViewKey(uint8_t key) {
    switch (key) {
    case kKeyUp:
        PreviousLine();
        break;
    case kKeyDown:
        NextLine();
        break;
    case kKeyInsert:
        SwitchZKeysOn();
        break;
    case kKeyEsc:
        // Item 3 of the running menu is the one that leads to this view.
        LeaveLadderView(kRunningMenu, 3);
        break;
    default:
        break;
    }
}

void BlankSideArea() {
    memset(Ui.lineNumberPixels, 0, sizeof Ui.lineNumberPixels);
}

} // namespace

void ResetLadderView() {
    BlankSideArea();
    Ui.ladderLine = Ui.ladderTop = 0;
    Ui.ladderViewOpen = false;
}

// Marks the view as open so that LadderView neither rereads the image nor jumps back to the first
// line. The rung may lie past kLastTop; LadderView then corrects the window.
void PlaceLadderOnRung(uint16_t rung) {
    if (rung >= kRungCount)
        rung = 0;
    Ui.ladderViewOpen = true;
    Ui.ladderTop = Ui.ladderLine = rung;
    Ui.cursorRow = 0;
    Ui.cursorColumn = 0;
    Ui.editState = kBrowse;
}

// The cursor moves down within the window first, and the window scrolls once the cursor is on its
// last row.
void NextLine() {
    if (Ui.cursorRow >= 3) {
        if (Ui.ladderTop >= kLastTop) {
            // While drawing there is no wrap, because the last and first rungs are not neighbours
            // and a link between them would be meaningless.
            if (Ui.editState != kDraw) {
                Ui.ladderTop = 0;
                Ui.cursorRow = 0;
            }
        } else {
            ++Ui.ladderTop;
        }
    } else {
        ++Ui.cursorRow;
    }
    Ui.ladderLine = uint16_t(Ui.ladderTop + Ui.cursorRow);
}

void PreviousLine() {
    if (Ui.cursorRow == 0) {
        if (Ui.ladderTop == 0) {
            // Wrapping gives top 246 and row 3, which is rung 249. In the other edit states the
            // cursor stays on the first rung.
            if (Ui.editState == kBrowse) {
                Ui.ladderTop = kLastTop;
                Ui.cursorRow = 3;
            }
        } else {
            --Ui.ladderTop;
        }
    } else {
        --Ui.cursorRow;
    }
    Ui.ladderLine = uint16_t(Ui.ladderTop + Ui.cursorRow);
}

void RenderLadderRows() {
    for (int line = 0; line < kLcdLines; ++line) {
        int r = Ui.ladderTop + line;
        if (r < kRungCount)
            RenderRung(line, r);
    }
    NoteBlinkCell();
}

void DrawLineNumber() {
    // Rungs count from 0 and the display from 1, always with three digits: rung 41 shows as 042.
    int n = Ui.ladderLine + 1;
    int digits[3] = {n / 100 % 10, n / 10 % 10, n % 10};
    for (int d = 0; d < 3; ++d)
        memcpy(&Ui.lineNumberPixels[0][7 * d], kLineDigits[digits[d]], 7);
    memset(Ui.lineNumberPixels[1], 1, kSideAreaBytes);
}

void LadderView() {
    if (!Ui.ladderViewOpen) {
        // Unsaved edits and a running program live in memory, so the image is reread in neither
        // case.
        if (!Ui.programEditMode && !IsRunningNow())
            ReadImageRegion(kRegionProgram);
        Ui.ladderViewOpen = true;
        Ui.cursorRow = Ui.cursorColumn = 0;
        Ui.ladderLine = Ui.ladderTop = 0;
        Ui.editState = kBrowse;
        RenderLadderRows();
        DrawLineNumber();
        return;
    }
    // A stopped ladder is redrawn only after a key or when marked stale; while running, contact
    // states can change on any pass.
    if (!Ui.eventTaken && !Ui.viewStale && !IsRunningNow())
        return;
    Ui.viewStale = false;
    // PlaceLadderOnRung may set a top too close to the end. Top 248 becomes top 246 with the
    // cursor on row 2, so the same rung stays under the cursor and four rungs fill the display.
    if (Ui.ladderTop > kLastTop) {
        Ui.cursorRow = uint8_t(Ui.ladderTop - kLastTop);
        Ui.ladderTop = kLastTop;
    }
    Ui.ladderLine = uint16_t(Ui.ladderTop + Ui.cursorRow);
    RenderLadderRows();
    // Has to follow RenderLadderRows, which would otherwise overwrite the cursor glyph.
    if (IsRunningNow() && Ui.blinkPhase == 0)
        LcdCell(Ui.cursorRow & 3, Ui.cursorColumn % kLcdCells) = kGlyphCursor;
    DrawLineNumber();
}

void LadderKey(uint8_t event) {
    if (Ui.eventHandled)
        return;
    if (event < kLadderEvents || event > kLadderEvents + 7)
        return;
    // The event counts as handled even if the view ignores the key, so no later handler sees it.
    Ui.eventHandled = 255;
    uint8_t key = uint8_t(event - kLadderEvents);
    if (Ui.currentNode == kLadderRunNode)
        RunningViewKey(key);
    else
        EditorKey(key);
}

// ---- Program actions ------------------------------------------------------------------------------

void EditProgram() {
    // Set before the view opens, so that LadderView does not load the image over the edits in
    // memory.
    Ui.programEditMode = true;
    MakeCurrent(kLadderEditNode);
    if (Ui.ladderViewOpen) {
        RenderLadderRows();
        DrawLineNumber();
    }
}

void SaveProgramAndExit() {
    // Shown first because the message is pushed to the LCD at once and stays visible during the
    // writes below.
    ShowTimedMessage(kTextSaving, 1000, nullptr);
    RescaleHourMeters();
    CompactLadder();
    // Anything that changes the program image has to run before this write to reach the file.
    WriteImageRegion(kRegionProgram);
    SaveRetentiveCounters();
    SaveHourMeters();
    ClearAllOutputs();
    Ui.programEditMode = false;
    ReturnToRootMenu(Ui.returnHint == 2 ? 2 : 0);
    // ReturnToRootMenu has just put up the root menu's text, so the saving message is restored for
    // the rest of its hold time. When that ends, the root text comes back.
    LcdShowTextId(kTextSaving);
}

void ExitProgramEdit() {
    // Reading the stored program back over memory is what discards the edits.
    ReadImageRegion(kRegionProgram);
    Ui.programEditMode = false;
    ReturnToRootMenu(Ui.returnHint == 2 ? 2 : 0);
}

namespace {

void EraseProgram() {
    memset(Memory.program, 0, sizeof Memory.program);
    // A zero byte would read as an element code, so the ladder area needs the empty-cell value
    // after the general clearing.
    memset(Memory.program, kEmptyCell, kLadderBytes);
    memset(Memory.program + kTextMessageBase, kGlyphBlank, kTextMessages * kTextMessageBytes);
    for (int c = 0; c < kChannels; ++c) {
        WriteU16(ScalingRecord(c) + 1, 1000);
        WriteU16(ScalingRecord(c) + 3, 0);
    }
    for (int c = 0; c < kCounters; ++c) {
        WriteU16(CounterRecord(c) + 5, 1);
        WriteU16(CounterRecord(c) + 7, 1);
    }
    WriteImageRegion(kRegionProgram);
    ClearRetentiveCounters();
    ClearRetentiveHourMeters();
    ReloadProgram();
}

// Runs when the message ends. The root has no parent, so GoBack stays there with the cursor on the
// first item.
void FinishDeleteAll() {
    ReturnToRootMenu(0);
    GoBack();
}

} // namespace

void DeleteProgram() {
    EraseProgram();
    // GoBack looks up the item that leads to the node being left. Starting from kDeleteMenu it
    // ends in the program menu with the cursor on item 1; as it draws no text, the program menu's
    // text is put up first.
    MakeCurrent(kDeleteMenu);
    LcdShowTextId(kTextProgramMenu);
    GoBack();
}

void DeleteAll() {
    EraseProgram();
    memset(Memory.config, 0, sizeof Memory.config);
    WriteImageRegion(kRegionConfig);
    // Leaving the delete node keeps the erase action from running again on a later pass. Clearing
    // the configuration also removes the password setting.
    MakeCurrent(kRootMenu);
    Ui.cursorRow = 0;
    ShowTimedMessage(kTextInitialising, 2000, FinishDeleteAll);
}
