// The one screen engine behind every screen that shows or edits values: a template text and a table of
// fields, each read from and written to the byte it points at. Insert starts an edit of the selected
// field, Up and Down step it within its range, Insert or Enter store it in the engine's program image,
// Esc drops it; Enter outside an edit saves, Esc leaves.
#include "engine/ui_state.h"

namespace {

// Kinds edited as one whole number in Ui.editValue. The other kinds are edited cell by cell in
// Ui.editDigits, so a new kind left out of this list gets digit editing.
constexpr uint8_t kSmallKinds[] = {0, 1, 2, 3, 4, 5, 6, 14, 17, 21};
// The order matters: Up and Down on a kind 14 field step through it, and SelectBlock searches the
// families in it.
constexpr uint8_t kFamilies[] = {kCodeTimer,  kCodeCounter, kCodeTimeSwitch,
                                 kCodeAnalog, kCodeCompare, kCodeHourMeter};
constexpr int kFamilyCount = 6;

// A screen type beyond the table falls back to entry 0, so the result can be used without a check.
const Screen& CurrentScreen() {
    return ScreenTable[Ui.screenType < kScreenTypes ? Ui.screenType : 0];
}
const Field& FieldAt(int index) {
    return CurrentScreen().fields[index];
}
// Only the low half of place is the column. The high half holds the value a conditional field
// waits for, or the decimals switch of a kind 20 field.
int Column(const Field& f) {
    return f.place & 0x0F;
}
// The same byte carries the kNotInRun and kBlockParameter flags that MayEditNow tests, so the
// width has to be masked out.
int Width(const Field& f) {
    return f.width & 0x0F;
}
bool IsSmallKind(uint8_t kind) {
    for (uint8_t k : kSmallKinds)
        if (k == kind)
            return true;
    return false;
}
bool IsBlockScreen() {
    return Ui.screenType >= kScreenTimer && Ui.screenType <= kScreenHourMeter && Ui.screenType != 6 &&
           Ui.screenType != kScreenClock;
}
bool IsSettingsScreen() {
    return Ui.screenType == kScreenClock ||
           (Ui.screenType >= kScreenModules && Ui.screenType <= kScreenModbus);
}
bool IsPasswordScreen() {
    return Ui.screenType == kScreenPasswordOn || Ui.screenType == kScreenPasswordOff;
}
bool BlockIsLocked() {
    return (Run.runFlags & 2) != 0;
}
// An unknown family counts as slot 0, the timer, which gives stepping and searching a valid place
// to start.
int FamilySlot(uint8_t family) {
    for (int i = 0; i < kFamilyCount; ++i)
        if (kFamilies[i] == family)
            return i;
    return 0;
}
uint8_t FamilyCount(uint8_t family) {
    return ElementTypeTable[family < kElementCodes ? family : uint8_t(kCodeTimer)].count;
}
// n counts from 0 while Ui.blockNumber counts from 1. Any family not named in a case is taken as
// an hour meter.
uint8_t* BlockFlags(uint8_t family, int n) {
    switch (family) {
    case kCodeTimer:
        return TimerRecord(n);
    case kCodeCounter:
        return CounterRecord(n);
    case kCodeTimeSwitch:
        return TimeSwitchRecord(n);
    case kCodeAnalog:
        return AnalogRecord(n);
    case kCodeCompare:
        return CompareRecord(n);
    default:
        return HourMeterRecord(n);
    }
}

// Decimals of a kind 19 or 20 field: the counter's, the channel's or the analog block's own.
int FieldDecimals(int index) {
    const Field& f = FieldAt(index);
    if (f.kind == 19)
        return CounterDecimals(Ui.fieldAux[index] % kCounters);
    // For kind 20, bit 0 of the high half of place tells what fieldAux holds: the number of
    // decimals itself when set, a channel index whose decimals are looked up when clear.
    uint8_t which = f.place >> 4;
    if (which & 1)
        return ClampDecimals(Ui.fieldAux[index]);
    return ChannelDecimals(Ui.fieldAux[index] % kChannels);
}

// How a digit field is laid out: its digits and the cell of its decimal point (none when -1).
struct DigitLayout {
    int digits;
    int point; // cell index of the point within the field
    int cells;
};

DigitLayout LayoutOf(int index) {
    const Field& f = FieldAt(index);
    int width = Width(f);
    switch (f.kind) {
    case 12:
    case 13:
    case 18:
        // For these kinds length is the position of the point counted from 1, and the width
        // includes the point's cell. Width 6 with length 4 gives 5 digits and the point in cell 3,
        // as in 123.45.
        if (f.length >= 1 && f.length < width)
            return {width - 1, f.length - 1, width};
        return {width, -1, width};
    case 19:
    case 20: {
        int d = FieldDecimals(index);
        // The point moves with the decimals at run time: with 2 decimals it sits in cell 3 of 6,
        // leaving two of the five digits behind it.
        if (d > 0)
            return {5, 6 - d - 1, 6};
        int n = (f.kind == 19 && Ui.screenType == kScreenCompare) ? width : 5;
        return {n, -1, n};
    }
    default:
        return {width, -1, width};
    }
}

void ShowLabel(uint16_t* cells, int offset, int length) {
    for (int i = 0; i < length; ++i) {
        // A damaged value can lead to an offset outside the label table; those cells come out
        // blank instead of being read from beyond it.
        int at = offset + i;
        cells[i] = at >= 0 && at < kLabelTableSize ? LabelTable[at] : uint16_t(kGlyphBlank);
    }
}

// One cell per weekday, Monday first: the day's letter when ticked, a dash when not. Only the seven day
// bits have a cell; the eighth bit of a damaged image is no day and stays unseen.
void ShowDayMask(uint16_t* cells, uint32_t mask) {
    static constexpr uint16_t kDayLetters[kWeekdays] = {'M', 'T', 'W', 'T', 'F', 'S', 'S'};
    for (int d = 0; d < kWeekdays; ++d)
        cells[d] = (mask >> d) & 1 ? kDayLetters[d] : uint16_t('-');
}

// While a mask is edited each of its days is one edit cell holding 0 or 1.
void SplitDayMask(uint32_t mask) {
    for (int d = 0; d < kWeekdays; ++d)
        Ui.editDigits[d] = uint8_t((mask >> d) & 1);
}

uint32_t JoinDayMask() {
    uint32_t mask = 0;
    for (int d = 0; d < kWeekdays; ++d)
        if (Ui.editDigits[d])
            mask |= 1u << d;
    return mask;
}

void ShowDigits(uint16_t* cells, const uint8_t* digits, const DigitLayout& layout) {
    // FormatDigitsPoint gets the point's position counted from 1, while the layout keeps a cell
    // index from 0, hence the added 1.
    if (layout.point < 0)
        FormatDigits(cells, digits, layout.digits);
    else
        FormatDigitsPoint(cells, digits, layout.cells, layout.point + 1);
}

void ShowNumber(uint16_t* cells, uint32_t value, const DigitLayout& layout) {
    uint8_t digits[8] = {};
    SplitDigits(digits, value, layout.digits, false);
    ShowDigits(cells, digits, layout);
}

int32_t SignedValue(int index) {
    const Field& f = FieldAt(index);
    uint32_t v = ReadFieldValue(index);
    // Kind 20 is stored in 16 bits and has to be sign extended: 0xFFFF read as unsigned is 65535
    // but stands for -1.
    return f.kind == 20 ? int32_t(int16_t(v)) : int32_t(v);
}

// The kinds read as 32-bit numbers, and kind 15, which PaintField hands to the run display, are
// painted as they stand.
bool HasMinimum(uint8_t kind) {
    return kind != 16 && kind != 18 && kind != 19 && kind != 15;
}

// Painting can change the stored data: a value below the field's minimum is raised in the byte the
// field points at. A stored 0 under a minimum of 1 is 1 after the first paint. A field without a
// pointer is skipped.
void RaiseToMinimum(int index) {
    const Field& f = FieldAt(index);
    if (!HasMinimum(f.kind) || !Ui.fieldValue[index])
        return;
    int32_t minimum = f.kind == 20 ? int32_t(int16_t(f.minimum)) : int32_t(f.minimum);
    if (SignedValue(index) < minimum)
        WriteFieldValue(index, uint32_t(minimum));
}

void RenderField(int index) {
    const Field& f = FieldAt(index);
    int line = f.line & 3, column = Column(f);
    if (column >= kLcdCells)
        return;
    // Must hold the longest field. Label kinds fill f.length cells and a kind 9 field one more
    // than its layout, so neither may pass 12.
    uint16_t cells[12];
    int count = 0;
    uint32_t value = ReadFieldValue(index);
    switch (f.kind) {
    case 0:
    case 21:
        count = f.length;
        // The two labels of a flag lie back to back, the one for 0 first. With label 40 and length
        // 3, a clear flag shows entries 40 to 42 and a set one 43 to 45.
        ShowLabel(cells, f.label + (value ? f.length : 0), f.length);
        break;
    case 1:
    case 2:
    case 5:
    case 17: {
        count = f.length;
        // The labels of one field lie one after another in order of value: label 100, length 4 and
        // value 2 start at 108.
        int offset = int(value) * f.length + f.label;
        // A kind 5 field with label 0 finds its labels for values from 4 up at another base: value
        // 4 with length 3 starts at 155, not at 12.
        if (f.kind == 5 && f.label == 0 && value >= 4)
            offset = int(value) * f.length + 143;
        ShowLabel(cells, offset, f.length);
        break;
    }
    case 3:
    case 4:
        count = 1;
        // The remainder keeps a half byte of 10 to 15 on a digit glyph: 12 shows as 2.
        cells[0] = uint16_t('0' + value % 10);
        break;
    case 6:
        count = 1;
        // Block numbers 10 and above have a glyph of their own; a damaged value shows blank.
        if (value < 10)
            cells[0] = uint16_t('0' + value);
        else if (value + kGlyphPlainDigit < kLcdGlyphs)
            cells[0] = uint16_t(value + kGlyphPlainDigit);
        else
            cells[0] = kGlyphBlank;
        break;
    case kKindDayMask:
        count = kWeekdays;
        ShowDayMask(cells, value);
        break;
    case 14:
        count = 1;
        cells[0] = value < kElementCodes ? ElementTypeTable[value].letter : uint16_t('?');
        break;
    case 9: {
        DigitLayout layout = LayoutOf(index);
        ShowNumber(cells, value, layout);
        // The colon goes in the cell after the last digit, so this kind takes one cell more than
        // its width says.
        cells[layout.cells] = kGlyphColon;
        count = layout.cells + 1;
        break;
    }
    case 20: {
        DigitLayout layout = LayoutOf(index);
        // Only the magnitude is drawn: -150 shows as 150. The sign is edited apart, through a kind
        // 21 field and StoreSign.
        int32_t v = int16_t(value);
        ShowNumber(cells, uint32_t(v < 0 ? -v : v), layout);
        count = layout.cells;
        break;
    }
    default: {
        DigitLayout layout = LayoutOf(index);
        ShowNumber(cells, value, layout);
        count = layout.cells;
        break;
    }
    }
    // A field that runs past the right edge is cut off there and does not spill onto the next
    // line.
    for (int i = 0; i < count && column + i < kLcdCells; ++i)
        LcdCell(line, column + i) = cells[i];
}

// ---- Editing --------------------------------------------------------------------------------------

uint32_t EditedValue(int index) {
    const Field& f = FieldAt(index);
    if (IsSmallKind(f.kind))
        return Ui.editValue;
    if (f.kind == kKindDayMask)
        return JoinDayMask();
    return JoinDigits(Ui.editDigits, Ui.editCount, false);
}

void ShowEditedField(int index) {
    const Field& f = FieldAt(index);
    int line = f.line & 3, column = Column(f);
    if (IsSmallKind(f.kind)) {
        // A small value is shown as the field shows it: painted through the field, then the stored value
        // is put back, so nothing reaches the block before the edit is confirmed.
        uint32_t saved = ReadFieldValue(index);
        WriteFieldValue(index, Ui.editValue);
        // RenderField is called directly because PaintField would first raise a value below the
        // minimum and show that in place of the edited one.
        RenderField(index);
        WriteFieldValue(index, saved);
        return;
    }
    uint16_t cells[12];
    // A day mask gets the default layout, so its field's width decides how many days are redrawn
    // and has to be 7 to cover the week.
    DigitLayout layout = LayoutOf(index);
    if (f.kind == kKindDayMask)
        ShowDayMask(cells, JoinDayMask());
    else
        ShowDigits(cells, Ui.editDigits, layout);
    for (int i = 0; i < layout.cells && column + i < kLcdCells; ++i)
        LcdCell(line, column + i) = cells[i];
}

// The LCD cell of digit d of the field being edited.
int DigitCellOf(int index, int digit) {
    DigitLayout layout = LayoutOf(index);
    int cell = digit;
    // Digits from the point onwards stand one cell further right: with the point in cell 3, digit
    // 2 is in cell 2 and digit 3 in cell 4.
    if (layout.point >= 0 && digit >= layout.point)
        ++cell;
    return Column(FieldAt(index)) + cell;
}

void PlaceEditCursor() {
    const Field& f = FieldAt(Ui.fieldIndex);
    Ui.cursorRow = f.line & 3;
    Ui.cursorColumn =
        IsSmallKind(f.kind) ? uint8_t(Column(f)) : uint8_t(DigitCellOf(Ui.fieldIndex, Ui.editCursor));
}

void StartEdit() {
    int index = Ui.fieldIndex;
    const Field& f = FieldAt(index);
    uint32_t value = ReadFieldValue(index);
    if (IsSmallKind(f.kind)) {
        // A kind 21 edit carries only the sign: 1 for a negative stored number, 0 otherwise.
        // StoreSign later joins it with the magnitude.
        Ui.editValue = f.kind == 21 ? (int16_t(value) < 0 ? 1 : 0) : value;
        Ui.editMin = f.minimum & 0xFF;
        Ui.editMax = f.maximum & 0xFF;
        Ui.editCount = 1;
    } else if (f.kind == kKindDayMask) {
        Ui.editMin = f.minimum;
        Ui.editMax = f.maximum;
        Ui.editCount = kWeekdays;
        SplitDayMask(value);
    } else {
        DigitLayout layout = LayoutOf(index);
        Ui.editCount = uint8_t(layout.digits);
        Ui.editMin = f.minimum;
        Ui.editMax = f.maximum;
        // These kinds are stored in 32 bits and take five digits as their upper bound, whatever
        // maximum the field table gives.
        if (f.kind == 16 || f.kind == 18 || f.kind == 19) {
            Ui.editMin = f.minimum;
            Ui.editMax = 99999;
        }
        // A signed number is edited as its magnitude. From -150 the edit starts at 150 with a
        // range of 1 to 32768. The lower bound of 1 keeps a negative number from reaching 0, where
        // its sign would be lost.
        if (f.kind == 20) {
            int32_t v = int16_t(value);
            Ui.editMin = v < 0 ? 1 : 0;
            Ui.editMax = v < 0 ? 32768 : 32767;
            value = uint32_t(v < 0 ? -v : v);
        }
        // The maximum may not need more digits than the field has: with 3 digits the limit is
        // 1000, so a table maximum of 65535 becomes 999.
        uint32_t limit = 1;
        for (int i = 0; i < Ui.editCount; ++i)
            limit *= 10;
        if (Ui.editMax >= limit)
            Ui.editMax = limit - 1;
        SplitDigits(Ui.editDigits, value, Ui.editCount, false);
    }
    // The cursor goes back to the first digit before PlaceEditCursor, which works out the LCD cell
    // from it.
    Ui.editCursor = 0;
    Ui.fieldEditing = true;
    PlaceEditCursor();
}

bool IsTimerPreset(int index) {
    // Field 5 is a preset on its own; 6 with 7 and 8 with 9 are the two parts of one preset, as
    // TimerPresetIsZero pairs them.
    return Ui.screenType == kScreenTimer && index >= 5 && index <= 9;
}

// Both parts of a time preset at 0 leave the timer without a time.
bool TimerPresetIsZero(int index, uint32_t value) {
    if (index == 5)
        return value == 0;
    // The partner of 6 is 7 and that of 9 is 8. The part being edited comes in as value, while the
    // partner is read from the block, where its last confirmed number stands.
    int other = (index == 6 || index == 8) ? index + 1 : index - 1;
    return value == 0 && ReadFieldValue(other) == 0;
}

void StepSmallValue(int index, bool up) {
    const Field& f = FieldAt(index);
    // These two only toggle. For a flag the field's maximum is its bit mask and no upper bound, so
    // it must not reach the range stepping below.
    if (f.kind == 0 || f.kind == 21) {
        Ui.editValue = Ui.editValue ? 0 : 1;
        return;
    }
    // The family codes are stepped by their slot in kFamilies, not by number. Adding kFamilyCount
    // - 1 before the remainder steps down without going negative: slot 0 goes to 5.
    if (f.kind == 14) {
        int slot = FamilySlot(uint8_t(Ui.editValue));
        slot = up ? (slot + 1) % kFamilyCount : (slot + kFamilyCount - 1) % kFamilyCount;
        Ui.editValue = kFamilies[slot];
        return;
    }
    if (Ui.screenType == kScreenHourMeter && index == 2) {
        int h = (Ui.blockNumber - 1) % kHourMeters;
        // On the first step of an hour meter's unit the stored unit is kept for RescaleHourMeters.
        // Later steps find the bit set and leave it alone, so several changes in a row still
        // compare with the unit from before the first one. If the edit is dropped, the units match
        // and nothing is rescaled.
        if (!(Ui.unitChanged & (1 << h))) {
            Ui.unitChanged = uint8_t(Ui.unitChanged | (1 << h));
            Ui.oldUnit[h] = uint8_t(ReadFieldValue(index));
        }
    }
    // The range wraps at both ends: within 1 to 4, Up from 4 gives 1 and Down from 1 gives 4. Down
    // also brings a value above the range to its maximum.
    if (up)
        Ui.editValue = Ui.editValue >= Ui.editMax ? Ui.editMin : Ui.editValue + 1;
    else
        Ui.editValue =
            Ui.editValue <= Ui.editMin || Ui.editValue > Ui.editMax ? Ui.editMax : Ui.editValue - 1;
}

void SetDigits(uint32_t value) {
    SplitDigits(Ui.editDigits, value, Ui.editCount, false);
}

// Steps one digit and then repairs the number if it left the range. holdToMinimum is false for
// timer presets, since one part may be 0 as long as the other is not.
void StepDigitUp(int c, bool holdToMinimum) {
    Ui.editDigits[c] = uint8_t((Ui.editDigits[c] + 1) % 10);
    uint32_t v = EditedValue(Ui.fieldIndex);
    // A digit wrapping from 9 to 0 can drop below the minimum: with minimum 1, 009 becomes 000 and
    // is set to 001.
    if (holdToMinimum && v < Ui.editMin) {
        SetDigits(Ui.editMin);
        return;
    }
    if (v <= Ui.editMax)
        return;
    uint8_t maxDigits[8];
    SplitDigits(maxDigits, Ui.editMax, Ui.editCount, false);
    // The digit itself is too big for its place, so it wraps to 0: with maximum 255, raising the
    // first digit of 200 gives 300 and then 000, or the minimum if that is higher.
    if (Ui.editDigits[c] > maxDigits[c]) {
        Ui.editDigits[c] = 0;
        if (holdToMinimum && EditedValue(Ui.fieldIndex) < Ui.editMin)
            SetDigits(Ui.editMin);
        return;
    }
    // The digit fits but those behind it push the number over the maximum, so they are cleared:
    // with maximum 255, 199 becomes 299 and then 200.
    for (int i = c + 1; i < Ui.editCount; ++i)
        Ui.editDigits[i] = 0;
}

// The counterpart of StepDigitUp: a 0 turns into 9, and so does a digit whose step would take the
// number below the minimum, as 001 goes to 009 when the minimum is 1.
void StepDigitDown(int c, bool holdToMinimum) {
    Ui.editDigits[c] = Ui.editDigits[c] == 0 ? 9 : uint8_t(Ui.editDigits[c] - 1);
    if (holdToMinimum && EditedValue(Ui.fieldIndex) < Ui.editMin)
        Ui.editDigits[c] = 9;
    if (EditedValue(Ui.fieldIndex) <= Ui.editMax)
        return;
    uint8_t maxDigits[8];
    SplitDigits(maxDigits, Ui.editMax, Ui.editCount, false);
    // Here the digit drops to the maximum's own digit, and the whole number to the maximum if that
    // is still too much: with maximum 255, 099 becomes 999, then 299, then 255.
    if (c == 0 || c == 2) {
        Ui.editDigits[c] = maxDigits[c];
        if (EditedValue(Ui.fieldIndex) > Ui.editMax)
            SetDigits(Ui.editMax);
        return;
    }
    // Elsewhere the step borrows from the digit before: with maximum 255, lowering the middle
    // digit of 205 gives 295 and then 199. Index c - 1 is valid because c equal to 0 has returned
    // above.
    if (Ui.editDigits[c - 1] > 0)
        --Ui.editDigits[c - 1];
    for (int i = c; i < Ui.editCount; ++i)
        Ui.editDigits[i] = 9;
}

void StepValue(bool up) {
    int index = Ui.fieldIndex;
    const Field& f = FieldAt(index);
    if (IsSmallKind(f.kind)) {
        StepSmallValue(index, up);
    } else if (f.kind == kKindDayMask) {
        // Up and Down alike tick or untick the day under the cursor, as they toggle a flag.
        int c = Ui.editCursor < kWeekdays ? Ui.editCursor : 0;
        Ui.editDigits[c] = Ui.editDigits[c] ? 0 : 1;
    } else {
        int c = Ui.editCursor < Ui.editCount ? Ui.editCursor : 0;
        bool preset = IsTimerPreset(index);
        if (up)
            StepDigitUp(c, !preset);
        else
            StepDigitDown(c, !preset);
        // A preset may not become 0 as a whole, so the digit skips over it: 009 goes up to 001 and
        // 001 goes down to 009 when the other part is 0.
        if (preset && TimerPresetIsZero(index, EditedValue(index)))
            Ui.editDigits[c] = up ? 1 : 9;
    }
    ShowEditedField(index);
    PlaceEditCursor();
}

void MoveDigitCursor(int direction) {
    const Field& f = FieldAt(Ui.fieldIndex);
    // A small value has a single cursor position, and a count of 0 would divide by zero below.
    if (IsSmallKind(f.kind) || Ui.editCount == 0)
        return;
    // Adding the count first keeps the sum from going negative: with 5 digits, Left from digit 0
    // lands on digit 4.
    Ui.editCursor = uint8_t((Ui.editCursor + Ui.editCount + direction) % Ui.editCount);
    PlaceEditCursor();
}

// The edit holds no sign, so it is taken from the number still stored: 200 typed over -150 is
// stored as -200. This must run before anything else overwrites the field.
void StoreSignedMagnitude(int index, uint32_t magnitude) {
    int32_t old = int16_t(ReadFieldValue(index));
    int32_t v = old < 0 ? -int32_t(magnitude) : int32_t(magnitude);
    if (v < -32768)
        v = -32768;
    if (v > 32767)
        v = 32767;
    WriteFieldValue(index, uint32_t(uint16_t(int16_t(v))));
}

void StoreSign(int index, uint32_t negative) {
    int32_t old = int16_t(ReadFieldValue(index));
    int32_t magnitude = old < 0 ? -old : old;
    // Zero has no negative form to store, so making it negative stores -1. Turning -32768 positive
    // gives 32768, which the next check brings down to 32767.
    int32_t v = negative ? (magnitude == 0 ? -1 : -magnitude) : magnitude;
    if (v > 32767)
        v = 32767;
    WriteFieldValue(index, uint32_t(uint16_t(int16_t(v))));
}

// The fields that say which block is shown, not what it holds: the first field, and the second as
// well when the first chooses the family.
bool IsBlockSelector(int index) {
    return index == 0 || (index == 1 && CurrentScreen().fields[0].kind == 14);
}

// Works out again what depends on the field just stored, before ConfirmField sets up and paints
// the screen. The block number counts from 1, the records from 0.
void AfterConfirm(int index) {
    if (Ui.screenType == kScreenAnalog && index == 2)
        ComputeAnalogHysteresis(Ui.blockNumber - 1, 1);
    if (Ui.screenType == kScreenCounter)
        ComputeCounterFactors(Ui.blockNumber - 1, 1);
    if (Ui.screenType == kScreenClock)
        LimitDayToMonth();
}

void ConfirmField() {
    int index = Ui.fieldIndex;
    const Field& f = FieldAt(index);
    uint32_t value = EditedValue(index);
    // Cleared before the repaint below, as RefreshLiveFields would otherwise draw the finished
    // edit over the stored value.
    Ui.fieldEditing = false;
    if (f.kind == 20)
        StoreSignedMagnitude(index, value);
    else if (f.kind == 21)
        StoreSign(index, value);
    else
        WriteFieldValue(index, value);
    if (IsBlockScreen() && IsBlockSelector(index)) {
        // Choosing another block changes no parameter, so the changed flag is cleared here and set
        // only in the other branch.
        SelectBlock(true);
        Ui.screenFlags &= uint8_t(~kScreenChanged);
    } else {
        AfterConfirm(index);
        Ui.screenFlags |= kScreenChanged;
    }
    // The pointers have to be built again before painting: SelectBlock may have moved to another
    // block or even to another screen type.
    SetUpFields();
    PaintScreen();
    if (IsRunningNow())
        RefreshLiveFields();
    // The screen may have become one with fewer fields, so the index is checked before it is used
    // for the cursor.
    const Field& now = FieldAt(Ui.fieldIndex < CurrentScreen().fieldCount ? Ui.fieldIndex : 0);
    Ui.cursorRow = now.line & 3;
    Ui.cursorColumn = uint8_t(Column(now));
}

// The edit lives only in the Ui edit cells until it is confirmed, so repainting from the stored
// values is all it takes to drop it.
void CancelEdit() {
    Ui.fieldEditing = false;
    PaintScreen();
    if (IsRunningNow())
        RefreshLiveFields();
    const Field& f = FieldAt(Ui.fieldIndex);
    Ui.cursorRow = f.line & 3;
    Ui.cursorColumn = uint8_t(Column(f));
}

bool MayEditNow(int index) {
    const Field& f = FieldAt(index);
    if (f.control & kLive)
        return false;
    // The lock and the kNotInRun flag count only while the program runs. When it is stopped, each
    // field that is not live may be edited.
    if (IsRunningNow()) {
        if (f.width & kNotInRun)
            return false;
        if (BlockIsLocked() && (f.width & kBlockParameter))
            return false;
    }
    return true;
}

// On a screen opened from a text message the cursor starts on the preset and Right or Left stop only on
// its conditional parts; the fields passed over stay editable, the preset it starts on among them.
bool CursorStopsOn(int index) {
    if (!MayEditNow(index))
        return false;
    const Field& f = FieldAt(index);
    if (Ui.runParamFlags & 2)
        return (f.control & kConditional) && f.kind != 5;
    return true;
}

void SaveBrowsedBlocks() {
    // Done when the blocks are saved, so the stored unit it compares is the confirmed one.
    RescaleHourMeters();
    WriteImageRegion(kRegionProgram);
    Ui.screenFlags = 0;
    Ui.fieldEditing = false;
    ShowTimedMessage(kTextSaving, 2000, nullptr);
    ReturnToRootMenu(2);
    LcdShowTextId(kTextSaving);
}

void SaveScreen() {
    // Checked first, so settings can be saved while the program runs; the other screens write
    // nothing from here then.
    if (IsSettingsScreen()) {
        SaveSettingsScreen();
        return;
    }
    if (IsRunningNow() || Ui.screenType == kScreenRunDisplay || Ui.screenType == kScreenZKeys)
        return;
    if (Ui.screenFlags & kFromBrowser) {
        SaveBrowsedBlocks();
        return;
    }
    // A block screen not opened from the browser has nothing to write here: its fields were stored
    // as each edit was confirmed.
    LeaveScreen();
}

void ReturnFromScreen(uint8_t target, uint8_t line) {
    MakeCurrent(target);
    Ui.cursorRow = line;
    Ui.cursorColumn = 0;
}

// Gives the root menu line the cursor returns to when a password screen opened on the way to
// another node is left.
uint8_t PasswordTargetLine() {
    switch (Ui.passwordTargetNode) {
    case kBrowseParametersNode:
        return 2;
    case kUtilitiesMenu:
        return 3;
    default:
        return 0;
    }
}

void RestoreMessageChoice() {
    // Fewer messages may be active now than when the choice was remembered, so it is limited to
    // the current count before it is used.
    if (Ui.rememberedMessage > Ui.activeCount)
        Ui.rememberedMessage = Ui.activeCount;
    Ui.selectedOrdinal = Ui.rememberedMessage;
    Ui.reselect = true;
    Run.countdown[kMessageCountdown] = 0;
}

} // namespace

// ---- Field values ---------------------------------------------------------------------------------

uint32_t ReadFieldValue(int index) {
    const Field& f = FieldAt(index);
    const uint8_t* p = Ui.fieldValue[index];
    // SetUpFields clears the pointers, so a field its screen has not connected reads as 0 and
    // takes no writes.
    if (!p)
        return 0;
    switch (f.kind) {
    case 0:
        // For a flag, maximum is the mask of its bit and the result is 0 or 1: mask 0x08 on the
        // byte 0x0A gives 1.
        return (p[0] & f.maximum) != 0;
    case 21:
        return ReadU16(p);
    case 1:
    case 3:
        // Two fields can share a byte: from 0x25 kinds 1 and 3 read 2, while kinds 2 and 4 read 5.
        return p[0] >> 4;
    case 2:
    case 4:
        return p[0] & 0x0F;
    case 5:
        // The hour meter keeps its unit in bits 2 and 3 of the flag byte, the same bits
        // RescaleHourMeters reads. On other screens this kind takes the whole byte.
        return Ui.screenType == kScreenHourMeter ? (p[0] >> 2) & 3 : p[0];
    case 17:
        return (p[0] >> 4) & 7;
    case 8:
    case 12:
    case 20:
        return ReadU16(p);
    case 16:
    case 18:
    case 19:
        return ReadU32(p);
    default:
        return p[0];
    }
}

void WriteFieldValue(int index, uint32_t value) {
    const Field& f = FieldAt(index);
    uint8_t* p = Ui.fieldValue[index];
    if (!p)
        return;
    // Each case must mirror the one in ReadFieldValue. ShowEditedField writes a trial value and
    // puts the old one back through this pair, so a mismatch would damage the block during an
    // edit. Kinds that share a byte have to keep its other bits.
    switch (f.kind) {
    case 0:
        p[0] = uint8_t(value ? (p[0] | f.maximum) : (p[0] & ~f.maximum));
        break;
    case 21:
    case 8:
    case 12:
    case 20:
        WriteU16(p, uint16_t(value));
        break;
    case 1:
    case 3:
        p[0] = uint8_t((p[0] & 0x0F) | ((value & 0x0F) << 4));
        break;
    case 2:
    case 4:
        p[0] = uint8_t((p[0] & 0xF0) | (value & 0x0F));
        break;
    case 5:
        if (Ui.screenType == kScreenHourMeter)
            p[0] = uint8_t((p[0] & ~0x0C) | ((value & 3) << 2));
        else
            p[0] = uint8_t(value);
        break;
    case 17:
        // Only bits 4 to 6 change: writing 5 into 0x93 gives 0xD3.
        p[0] = uint8_t((p[0] & ~0x70) | ((value & 7) << 4));
        break;
    case 16:
    case 18:
    case 19:
        WriteU32(p, value);
        break;
    default:
        p[0] = uint8_t(value);
        break;
    }
}

bool FieldIsVisible(int index) {
    const Field& f = FieldAt(index);
    if (!(f.control & kConditional))
        return true;
    // The low six bits of control give the index of the field this one depends on. It shows when
    // that field's value equals the high half of its own place, so several fields can share cells
    // and take turns. An index beyond the screen's fields hides it.
    int control = f.control & 0x3F;
    if (control >= CurrentScreen().fieldCount)
        return false;
    uint32_t value = ReadFieldValue(control);
    if (value == uint32_t(f.place >> 4))
        return true;
    // Timer fields 10 and 18 also show for values 4 to 7 of their controlling field, which a
    // single value in place cannot express.
    return Ui.screenType == kScreenTimer && (index == 10 || index == 18) && value >= 4 && value <= 7;
}

// ---- Painting -------------------------------------------------------------------------------------

bool PaintField(int index) {
    const Field& f = FieldAt(index);
    // The result of the run display's painter is passed on; true makes PaintScreen and
    // RefreshLiveFields stop with the fields after it.
    if (f.kind == 15)
        return PaintRunDisplayField(index);
    // Raised first, so that what is shown is also what is stored.
    RaiseToMinimum(index);
    RenderField(index);
    return false;
}

void PaintScreen() {
    // The template fills the display and the fields are painted over it, so it has to come first.
    LcdShowText(CurrentScreen().layout);
    for (int i = 0; i < CurrentScreen().fieldCount; ++i) {
        const Field& f = FieldAt(i);
        if (!FieldIsVisible(i) || ((f.control & kLive) && !IsRunningNow()))
            continue;
        if (PaintField(i))
            break;
    }
    NoteBlinkCell();
}

void RefreshLiveFields() {
    // The cursor is put back after the loop, so a refresh in the background leaves it where the
    // user had it.
    uint8_t row = Ui.cursorRow, column = Ui.cursorColumn;
    for (int i = 0; i < CurrentScreen().fieldCount; ++i) {
        if (!(FieldAt(i).control & kLive) || !FieldIsVisible(i))
            continue;
        if (PaintField(i))
            break;
    }
    // Drawn after the live fields, so that an open edit stays on top.
    if (Ui.fieldEditing)
        ShowEditedField(Ui.fieldIndex);
    Ui.cursorRow = row;
    Ui.cursorColumn = column;
    NoteBlinkCell();
}

void NextField(int direction) {
    int count = CurrentScreen().fieldCount;
    if (count == 0)
        return;
    int index = Ui.fieldIndex;
    for (int step = 0; step < count - 1; ++step) {
        // Wraps around both ends: with 6 fields, Left from 0 gives 5. Adding count keeps the sum
        // from going negative.
        index = (index + count + direction) % count;
        if (FieldIsVisible(index) && CursorStopsOn(index))
            break;
    }
    Ui.fieldIndex = uint8_t(index);
    const Field& f = FieldAt(index);
    Ui.cursorRow = f.line & 3;
    Ui.cursorColumn = uint8_t(Column(f));
}

void SetUpFields() {
    // Emptied first, so a field the new screen does not connect cannot reach the bytes of the
    // screen or block shown before.
    for (uint8_t*& pointer : Ui.fieldValue)
        pointer = nullptr;
    for (uint8_t& aux : Ui.fieldAux)
        aux = 0;
    if (IsBlockScreen())
        SetUpBlockFields();
    else if (Ui.screenType == kScreenRunDisplay)
        SetUpRunDisplayFields();
    else if (Ui.screenType == kScreenZKeys)
        SetUpZKeyFields();
    else
        SetUpSettingsFields();
}

// ---- The action and the keys ----------------------------------------------------------------------

void ParameterScreen() {
    Ui.fieldCount = CurrentScreen().fieldCount;
    // This function runs again while the screen is up. Once kScreenPainted is set, only the live
    // fields are refreshed, which keeps the cursor and an open edit. Nothing is refreshed while
    // the locked text is shown.
    if (Ui.fieldEditing || (Ui.screenFlags & kScreenPainted)) {
        if (IsRunningNow() && !Ui.lockedShown)
            RefreshLiveFields();
        if (Ui.eventTaken)
            Ui.screenFlags |= kScreenEventSeen;
        return;
    }
    Ui.screenFlags |= kScreenPainted;
    Ui.fieldIndex = 0;
    if (Ui.screenType == kScreenRunDisplay) {
        StartRun();
        // If the program did not start, the run display has nothing to show and no fields are set
        // up.
        if (!IsRunningNow())
            return;
        Ui.moduleIndex = 0;
        ShowModule();
    }
    // The block asked for may not be in use, so the search moves on to the next one that is, in
    // any family. If there is none, the screen is left before a field is connected.
    if (IsBlockScreen() && CurrentScreen().fields[0].kind == 14 && !SelectBlock(false)) {
        LeaveScreen();
        ShowCurrentNodeText();
        return;
    }
    // Has to come before the choice of the first field below, which reads field values through
    // these pointers.
    SetUpFields();
    if (IsBlockScreen() && (Ui.runParamFlags & 2)) {
        // With the parameters locked, a block opened from a message goes back to where it came
        // from and shows the locked text. Analog, compare and time switch screens still open.
        if (BlockIsLocked() && Ui.screenType != kScreenAnalog && Ui.screenType != kScreenCompare &&
            Ui.screenType != kScreenTimeSwitch) {
            MakeCurrent(Ui.screenReturnNode);
            Ui.lockedShown = true;
            Run.countdown[kLockedCountdown] = 2;
            LcdShowTextId(kTextParameterLocked);
            return;
        }
        switch (Ui.screenType) {
        case kScreenTimer:
            // Starts on the first part of the preset that is visible for the value of field 3: 0
            // gives field 5, 1 gives field 6, anything else field 8.
            Ui.fieldIndex = ReadFieldValue(3) == 0 ? 5 : ReadFieldValue(3) == 1 ? 6 : 8;
            break;
        case kScreenCounter:
            Ui.fieldIndex = 2;
            break;
        case kScreenHourMeter:
            // Units 0, 1 and 2 start on fields 3, 4 and 5. The remainder brings a stored 3 back to
            // field 3.
            Ui.fieldIndex = uint8_t(3 + (ReadFieldValue(2) % 3));
            break;
        default:
            break;
        }
    }
    PaintScreen();
    if (IsRunningNow())
        RefreshLiveFields();
    const Field& f = FieldAt(Ui.fieldIndex < Ui.fieldCount ? Ui.fieldIndex : 0);
    Ui.cursorRow = f.line & 3;
    Ui.cursorColumn = uint8_t(Column(f));
    Ui.screenFlags |= kScreenEventSeen;
}

void ParameterKey(uint8_t event) {
    if (Ui.eventHandled)
        return;
    if (event < kScreenEvents || event > kScreenEvents + 7) {
        return;
    }
    Ui.eventHandled = 255;
    // A key starts the hold time again only while it is running; a countdown at 0 stays at 0.
    if (Run.countdown[kRunParamHold] != 0)
        Run.countdown[kRunParamHold] = 10;
    uint8_t key = uint8_t(event - kScreenEvents);
    if (Ui.currentNode == kZKeyScreenNode) {
        if (key == kKeyInsert)
            EndZKeyMode();
        return;
    }
    // The run display gets the key first, but not during an edit, when the keys belong to the
    // field.
    if (Ui.screenType == kScreenRunDisplay && !Ui.fieldEditing && RunDisplayKey(key))
        return;
    if (CurrentScreen().fieldCount == 0)
        return;
    switch (key) {
    case kKeyRight:
    case kKeyLeft: {
        int direction = key == kKeyRight ? 1 : -1;
        if (Ui.fieldEditing)
            MoveDigitCursor(direction);
        else
            NextField(direction);
        break;
    }
    case kKeyUp:
    case kKeyDown:
        if (Ui.fieldEditing)
            StepValue(key == kKeyUp);
        break;
    case kKeyInsert:
        if (Ui.fieldEditing)
            ConfirmField();
        else if (MayEditNow(Ui.fieldIndex) && FieldIsVisible(Ui.fieldIndex))
            StartEdit();
        break;
    case kKeyEnter:
        if (Ui.fieldEditing)
            ConfirmField();
        else
            SaveScreen();
        break;
    case kKeyEsc:
        LeaveScreen();
        break;
    default:
        break;
    }
}

void LeaveScreen() {
    if (IsPasswordScreen())
        Ui.passwordFailures = 0;
    if (IsRunningNow())
        Run.errorsChecked = false;
    // During an edit Esc drops only the edit; the screen stays, and another Esc leaves it.
    if (Ui.fieldEditing) {
        CancelEdit();
        RestoreMessageChoice();
        return;
    }
    Run.countdown[kRunParamHold] = 0;
    // Copied before MakeCurrent changes the current node, as the choices below still depend on
    // where the screen was.
    uint8_t left = Ui.currentNode;
    uint8_t type = Ui.screenType;
    bool fromMessage = (Ui.runParamFlags & 2) != 0;
    // Clears kScreenPainted too, so the next screen opened is set up and painted from the start.
    Ui.screenFlags = 0;
    // Has to be tested before IsSettingsScreen, whose range includes this type but leads to
    // another menu.
    if (type == kScreenModbus) {
        ReturnFromScreen(kProgramMenu, 3);
    } else if (type == kScreenPasswordOn || type == kScreenPasswordOff) {
        // Without a target the password screen was opened for its own sake and returns to the
        // utilities menu; otherwise it returns to the root menu line of that target.
        if (Ui.passwordTargetNode == kNoNode)
            ReturnFromScreen(kUtilitiesMenu, 1);
        else
            ReturnFromScreen(kRootMenu, PasswordTargetLine());
        Ui.passwordTargetNode = kNoNode;
    } else if (IsSettingsScreen()) {
        ReturnFromScreen(kSettingsExitMenu, 0);
    } else if (left == kBrowseScreenNode) {
        if (IsRunningNow())
            ReturnFromScreen(kRunningMenu, 2);
        else
            ReturnFromScreen(kParameterExitMenu, 0);
        Ui.previousNode = kBrowseParametersNode;
    } else if (type == kScreenRunDisplay) {
        ReturnFromScreen(kRunningMenu, 0);
    } else {
        uint8_t target = Ui.screenReturnNode != kNoNode ? Ui.screenReturnNode : MenuTree[left].parent;
        MakeCurrent(target);
        if (target == kLadderEditNode || target == kLadderRunNode) {
            Ui.cursorRow = uint8_t(Ui.ladderLine - Ui.ladderTop);
            Ui.cursorColumn = Ui.ladderCell;
            Ui.eventTaken = true;
        } else {
            Ui.cursorRow = Ui.cursorColumn = 0;
        }
    }
    // A block opened from a text message goes back one step further than the running menu, and the
    // flag is cleared so the next screen is not taken for one.
    if (Ui.currentNode == kRunningMenu && left == kBrowseScreenNode && fromMessage) {
        Ui.runParamFlags &= uint8_t(~2);
        GoBack();
    }
    RestoreMessageChoice();
}

bool SelectBlock(bool confirm) {
    uint8_t number = Ui.blockNumber;
    int slot = FamilySlot(Ui.blockFamily);
    // After the block number was edited, only the same family is searched. After the family was
    // edited, or when a screen opens, all six are, starting with the current one.
    int families = confirm && Ui.fieldIndex == 1 ? 1 : kFamilyCount;
    for (int f = 0; f < families; ++f) {
        uint8_t code = kFamilies[(slot + f) % kFamilyCount];
        int count = FamilyCount(code);
        // The search starts at the wanted number and wraps: number 5 of 16 tries 5 to 16 and then
        // 1 to 4. Later families start at their first block.
        int first = (f == 0 && number >= 1 && number <= count) ? number - 1 : 0;
        for (int k = 0; k < count; ++k) {
            int n = (first + k) % count;
            // Bit 0 of a record's first byte marks a block that can be chosen. Family, number and
            // screen type are set together here, and stay as they were if no block qualifies.
            if (BlockFlags(code, n)[0] & 1) {
                Ui.blockFamily = code;
                Ui.blockNumber = uint8_t(n + 1);
                Ui.screenType = ScreenTypeOfFamily(code);
                return true;
            }
        }
    }
    return false;
}

void BrowseParameters() {
    // Has to run before the test of noBlocksUsed and before SelectBlock looks for blocks that are
    // in use.
    FlagUsedBlocks();
    if (Run.noBlocksUsed) {
        if (IsRunningNow()) {
            MakeCurrent(kRunningMenu);
            ShowCurrentNodeText();
        } else {
            ShowTimedMessage(kTextNoFunctions, 2000, nullptr);
            MakeCurrent(kRootMenu);
        }
        return;
    }
    if (IsRunningNow() && (Ui.runParamFlags & 2)) {
        Ui.blockFamily = Ui.messageBlockFamily;
        Ui.blockNumber = Ui.messageBlockNumber;
    } else {
        // Only a starting point: if counter 1 is not in use, SelectBlock moves on when
        // ParameterScreen opens.
        Ui.blockFamily = kCodeCounter;
        Ui.blockNumber = 1;
    }
    Ui.screenType = ScreenTypeOfFamily(Ui.blockFamily);
    Ui.fieldIndex = 0;
    Ui.fieldEditing = false;
    // Assigned, not added, so an old kScreenPainted cannot stop the new screen from being painted.
    // kFromBrowser later makes SaveScreen write the program.
    Ui.screenFlags = kFromBrowser;
    MakeCurrent(kBrowseScreenNode);
    Ui.screenReturnNode = IsRunningNow() ? kRunningMenu : kNoNode;
}

// Converts the readings of each meter whose unit was stepped. They are worked out from the counted
// seconds and not from the old reading, so repeated changes lose no precision.
void RescaleHourMeters() {
    // Indexed by unit: 7200 seconds read as 200, 20 or 2.
    static const uint32_t kUnitSeconds[3] = {36, 360, 3600};
    for (int h = 0; h < kHourMeters; ++h) {
        if (!(Ui.unitChanged & (1 << h)))
            continue;
        Ui.unitChanged = uint8_t(Ui.unitChanged & ~(1 << h));
        uint8_t unit = (HourMeterRecord(h)[0] >> 2) & 3;
        // Nothing to do if the unit ended up as it was, and unit 3, which two bits can hold, has
        // no entry in the table.
        if (unit == Ui.oldUnit[h] || unit > 2)
            continue;
        HourMeterRun& meter = Run.meters[h];
        uint32_t trip = meter.tripSeconds / kUnitSeconds[unit],
                 total = meter.totalSeconds / kUnitSeconds[unit];
        // Held to the five digits a field can show.
        meter.tripValue = trip > 99999 ? 99999 : trip;
        meter.totalValue = total > 99999 ? 99999 : total;
    }
}
