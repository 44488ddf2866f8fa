// The sixteen text messages of a program: the scan step that decides which enabled message the run
// display shows, and the rendering of that message, with its live values, into the text buffer. Without
// a user's step the highest-numbered active message is shown; a change of any message's activity chooses
// afresh at the next scan.
#include "engine/ui_state.h"

namespace {

// Turns the activity bits of the text messages into one chosen message and draws it.
// StartTextMessages empties the selection; after that each ScheduleTextMessages scan follows the
// bits in Run.state and, when a choice is due, counts the active messages and keeps the one whose
// rank equals Ui.selectedOrdinal. RenderTextMessage then copies that message's record to the LCD
// cell by cell, while RenderField replaces each marked stretch with a value from Run or from the
// stored program. Scan and drawing share their state through Ui, and nothing is drawn while
// selectedMessage is 255.
constexpr int kMessageBase = kTextMessageBase, kMessageBytes = kTextMessageBytes, kMessages = kTextMessages;
constexpr uint8_t kFieldMark = 96;
constexpr uint16_t kSlash = 47, kPoint = 46, kMinus = 45;

enum FieldType : uint8_t {
    kFieldTimer = 1,
    kFieldCounter = 2,
    kFieldAnalog = 4,
    kFieldClock = 7,
    kFieldMeter = 8
};

bool RunDisplayIsCurrent() {
    return Ui.currentNode == kScreenNode && IsRunningNow() && Ui.screenType != kScreenPasswordOn;
}

// Writes `count` cells from `from` into the message rows, never past row 2.
struct Cells {
    int at;
    void put(uint16_t code) {
        if (at < 3 * kLcdCells)
            Ui.lcdText[at] = code;
        ++at;
    }
    void digits(uint32_t value, int width) {
        // Ten cells is the upper limit for width; the calls here pass 2 or 5.
        uint16_t cells[10];
        FormatNumber32(cells, value, width);
        for (int i = 0; i < width; ++i)
            put(cells[i]);
    }
    void pointed(uint32_t value, int width, int point) {
        uint16_t cells[10];
        FormatNumberPoint(cells, value, width, point);
        for (int i = 0; i < width; ++i)
            put(cells[i]);
    }
};

// A packed time: two digits of the high byte, the colon, two of the low byte.
void PutPackedTime(Cells& out, uint16_t value) {
    // Both bytes are plain binary, not BCD: 0x0C22 comes out as 12, the colon, 34.
    out.digits(value >> 8, 2);
    out.put(kGlyphColon);
    out.digits(value & 0xFF, 2);
}

// Option 0 shows the value at record byte 3, option 2 the one at byte 5, option 1 the elapsed
// time. A number or option out of range draws nothing but still returns the width, so the text
// after the field keeps its place.
int RenderTimer(Cells& out, int t, uint8_t option) {
    if (t >= kTimers || option > 2)
        return 5;
    const uint8_t* record = TimerRecord(t);
    uint8_t units = record[1];
    // Byte 1 packs two units, the low nibble for the first value and the high nibble for the
    // second. With 0x20, option 0 has unit 0 and gets a decimal point, while option 2 has unit 2
    // and gets the colon form. Elapsed time takes the high nibble only in an odd phase with byte 2
    // from 3 to 7.
    bool second =
        option == 2 || (option == 1 && (Run.timers[t].phase & 1) && record[2] >= 3 && record[2] <= 7);
    uint8_t unit = second ? units >> 4 : units & 0x0F;
    uint16_t value = option == 0   ? ReadU16(record + 3)
                     : option == 2 ? ReadU16(record + 5)
                                   : Run.timers[t].elapsed;
    if (unit == 0)
        out.pointed(value, 5, 4);
    else
        PutPackedTime(out, value);
    return 5;
}

int RenderCounter(Cells& out, int c, uint8_t option) {
    if (c >= kCounters)
        return 5;
    int dp = CounterDecimals(c);
    uint32_t value = option == 1 ? Run.counters[c].value : ReadU32(CounterRecord(c) + 1);
    if (dp == 0) {
        out.digits(value, 5);
        return 5;
    }
    // One cell wider than the whole-number form, so the returned width must differ too.
    out.pointed(value, 6, 6 - dp);
    return 6;
}

int RenderAnalog(Cells& out, int channel) {
    if (channel >= kChannels)
        return 8;
    int16_t value = Run.analog[channel].integer;
    int dp = ChannelDecimals(channel);
    out.put(value < 0 ? kMinus : uint16_t(kGlyphBlank));
    // Widening before the negation lets -32768 become 32768, which an int16_t cannot hold.
    uint32_t magnitude = uint32_t(value < 0 ? -int32_t(value) : value);
    if (dp == 0) {
        out.digits(magnitude, 5);
        out.put(kGlyphBlank);
    } else {
        out.pointed(magnitude, 6, 6 - dp);
    }
    out.put(kGlyphBlank);
    return 8;
}

int RenderClock(Cells& out, uint8_t option) {
    const ClockFields& clock = Run.clock;
    if (option != 0) {
        out.digits(clock.hour, 2);
        out.put(kGlyphColon);
        out.digits(clock.minute, 2);
        return 5;
    }
    out.digits(clock.day, 2);
    out.put(kSlash);
    out.digits(clock.month, 2);
    out.put(kSlash);
    out.digits(clock.year % 100u, 2);
    return 8;
}

int RenderHourMeter(Cells& out, int h, uint8_t option) {
    if (h >= kHourMeters || option > 2)
        return 6;
    // The unit sits in bits 2 and 3, so a first byte of 0x08 gives unit 2: five digits and a
    // blank. Unit 3 draws nothing, yet the field still takes six cells.
    uint8_t unit = (HourMeterRecord(h)[0] >> 2) & 3;
    const HourMeterRun& meter = Run.meters[h];
    uint32_t value = option == 1   ? meter.tripValue
                     : option == 2 ? meter.totalValue
                                   : ReadU32(HourMeterRecord(h) + 1);
    switch (unit) {
    case 0:
        out.pointed(value, 6, 4);
        break;
    case 1:
        out.pointed(value, 6, 5);
        break;
    case 2:
        out.digits(value, 5);
        out.put(kGlyphBlank);
        break;
    default:
        break;
    }
    return 6;
}

// A field is the mark followed by type, number and option. The result is how many record bytes the
// caller skips: a timer at byte 12 returns 5, so copying resumes at byte 17. An unknown type skips
// just the mark, and its other bytes are drawn as characters.
int RenderField(Cells& out, const uint8_t* field) {
    uint8_t type = field[1], number = field[2], option = field[3];
    switch (type) {
    case kFieldTimer:
        return RenderTimer(out, number, option);
    case kFieldCounter:
        return RenderCounter(out, number, option);
    case kFieldAnalog:
        return RenderAnalog(out, number);
    case kFieldClock:
        return RenderClock(out, option);
    case kFieldMeter:
        return RenderHourMeter(out, number, option);
    default:
        return 1;
    }
}

void SelectIfWanted(int n, uint8_t& found) {
    if (!Ui.reselect)
        return;
    // Ranks start at 1 and the scan runs downwards: with messages 12 and 5 active, ordinal 1 picks
    // 12 and ordinal 2 picks 5. Ordinal 0, the module view, matches none, but the messages are
    // still counted.
    ++found;
    if (Ui.selectedMessage == 255 && found == Ui.selectedOrdinal)
        Ui.selectedMessage = uint8_t(n);
    ++Ui.activeCount;
}

} // namespace

const uint8_t* TextMessageRecord(int n) {
    // The clamp keeps the pointer inside the message table. The "none" value 255 therefore yields
    // the last record, so callers cannot use the result to detect that no message is selected.
    return Memory.program + kMessageBase + kMessageBytes * (n < 0 ? 0 : n >= kMessages ? kMessages - 1 : n);
}

void StartTextMessages() {
    Ui.selectedMessage = 255;
    Ui.selectedOrdinal = 1;
    Ui.activeCount = 0;
    Ui.reselect = false;
    Ui.messagesSuspended = false;
    Ui.messageShown = false;
    Ui.moduleViewFlag = false;
    Ui.suspendRequest = 0;
    Run.countdown[kMessageCountdown] = 0;
}

void ScheduleTextMessages() {
    // A running countdown protects the user's step. With no active message there is nothing to
    // protect, so a first message shows without waiting.
    if ((Run.countdown[kMessageCountdown] == 0 || Ui.activeCount == 0) && !Ui.messagesSuspended) {
        Ui.moduleViewFlag = false;
        Ui.selectedOrdinal = 1;
        Ui.reselect = true;
        // The cursor is shared with the menus and other screens, so it is moved only while the run
        // display owns it.
        if (RunDisplayIsCurrent()) {
            Ui.cursorRow = 3;
            Ui.cursorColumn = 0;
        }
        Ui.activeCount = 0;
        Ui.selectedMessage = 255;
    } else if (Ui.reselect) {
        Ui.activeCount = 0;
        Ui.selectedMessage = 255;
    }
    uint8_t found = 0;
    for (int n = kMessages - 1; n >= 0; --n) {
        int index = kTextIndex + n;
        uint8_t& coil = Run.coil[index];
        if (Run.state[index] & 1) {
            // The latch is armed by a scan with the bit off and used up by the first scan with it
            // on, so a rise zeroes the countdown once. A message that simply stays active leaves
            // the user's step alone.
            if (coil & kEdgeLatch) {
                coil &= uint8_t(~kEdgeLatch);
                SetOn(index, true);
                Run.countdown[kMessageCountdown] = 0;
            }
            if (IsOn(index))
                SelectIfWanted(n, found);
        } else {
            if (IsOn(index))
                Run.countdown[kMessageCountdown] = 0;
            SetOn(index, false);
            coil |= kEdgeLatch;
        }
    }
    Ui.reselect = false;
}

void RenderTextMessage() {
    if (Ui.selectedMessage >= kMessages)
        return;
    const uint8_t* record = TextMessageRecord(Ui.selectedMessage);
    Cells out{0};
    for (int c = 0; c < kMessageBytes;) {
        out.at = c;
        // A mark in the last three bytes has no room for its header and is drawn as an ordinary
        // character; this also keeps RenderField from reading past the record.
        if (record[c] != kFieldMark || c + 3 >= kMessageBytes) {
            out.put(record[c]);
            ++c;
            continue;
        }
        c += RenderField(out, record + c);
    }
    uint16_t* status = &LcdCell(3, 7);
    FormatNumber16(status, Ui.selectedOrdinal, 2);
    status[2] = kSlash;
    FormatNumber16(status + 3, Ui.activeCount, 2);
    // Drawn last, so the cursor covers the text; the next call in the other phase redraws the cell
    // beneath it.
    if (Ui.blinkPhase)
        LcdCell(Ui.cursorRow & 3, (Ui.cursorColumn & 0x0F) % kLcdCells) = kGlyphCursor;
    else
        LcdCell(3, 0) = 'E';
}
