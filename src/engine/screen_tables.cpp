// The screens' constant data: per screen type its template and its field records, and the label table the
// fields take their words and symbols from. A field record says where the field stands (line, column),
// how its value is read and shown (kind, width, label), what it may be set to (minimum, maximum; for a
// flag the bit mask), and when it is shown or refreshed (the controlling field, live).
#include "engine/ui_state.h"

namespace {

constexpr uint8_t P = kBlockParameter, N = kNotInRun, L = kLive;
constexpr uint8_t If(int field) {
    return uint8_t(kConditional | field);
}

// line, column, value of the controlling field that shows it, kind, width | flags, minimum, maximum,
// control, label, label length (or the cell after the decimal point)
#define F(line, column, when, kind, width, minimum, maximum, control, label, length)                         \
    {                                                                                                        \
        line, uint8_t((column) | ((when) << 4)), kind, uint8_t(width), minimum, maximum, uint8_t(control),   \
            label, length                                                                                    \
    }

constexpr Field kTimerFields[] = {
    F(0, 10, 0, 14, 1, 0, 0, 0, 0, 1),           // family letter
    F(0, 11, 0, 6, 1, 1, 16, 0, 0, 1),           // number
    F(0, 0, 0, 5, 1 | N, 0, 13, 0, 0, 1),        // mode A..N
    F(3, 0, 0, 5, 3 | N, 0, 2, 0, 4, 3),         // unit of the preset shown
    F(2, 0, 0, 5, 3, 0, 2, L, 4, 3),             // unit of the current value
    F(3, 4, 0, 12, 5 | P, 0, 9999, If(3), 0, 4), // preset in tenths
    F(3, 4, 1, 9, 2 | P, 0, 99, If(3), 0, 0),    // preset minutes
    F(3, 7, 1, 7, 2 | P, 0, 59, If(3), 0, 0),    // preset seconds
    F(3, 4, 2, 9, 2 | P, 0, 99, If(3), 0, 0),    // preset hours
    F(3, 7, 2, 7, 2 | P, 0, 59, If(3), 0, 0),    // preset minutes
    F(3, 10, 3, 0, 2 | P, 0, 1, If(2), 91, 2),   // which preset: OF / ON
    F(2, 4, 0, 12, 5, 0, 0, L | If(4), 0, 4),    // current value in tenths
    F(2, 4, 1, 9, 2, 0, 0, L | If(4), 0, 0),     // current minutes
    F(2, 7, 1, 7, 2, 0, 0, L | If(4), 0, 0),     // current seconds
    F(2, 4, 2, 9, 2, 0, 0, L | If(4), 0, 0),     // current hours
    F(2, 7, 2, 7, 2, 0, 0, L | If(4), 0, 0),     // current minutes
    F(0, 2, 0, 0, 1, 0, 1, L, 17, 1),            // trigger input
    F(1, 2, 0, 0, 1, 0, 2, L, 17, 1),            // reset input
    F(2, 10, 3, 0, 2, 0, 1, L | If(2), 91, 2),   // phase in force
    F(1, 11, 0, 0, 1 | N, 0, 2, 0, 13, 1),       // locked mark
    F(1, 10, 0, 0, 1, 0, 128, L, 95, 1),         // output
};

constexpr Field kCounterFields[] = {
    F(2, 5, 0, 14, 1, 0, 0, 0, 0, 1),      F(2, 6, 0, 6, 1, 1, 16, 0, 0, 1),
    F(0, 6, 0, 19, 6 | P, 0, 0, 0, 0, 0),  // preset
    F(3, 11, 0, 0, 1 | N, 0, 4, 0, 15, 1), // retentive N / Y
    F(1, 6, 0, 19, 6, 0, 0, L, 0, 0),      // current value
    F(1, 0, 0, 0, 1, 0, 2, L, 17, 1),      // direction input
    F(2, 0, 0, 0, 1, 0, 1, L, 17, 1),      // count input
    F(3, 0, 0, 0, 1, 0, 4, L, 17, 1),      // reset input
    F(2, 8, 0, 0, 1 | N, 0, 2, 0, 13, 1),  // locked mark
    F(2, 11, 0, 0, 1, 0, 128, L, 95, 1),   // output
};

constexpr Field kTimeSwitchFields[] = {
    F(1, 10, 0, 14, 1, 0, 0, 0, 0, 1),     F(1, 11, 0, 6, 1, 1, 16, 0, 0, 1),
    F(0, 4, 0, 5, 2 | P, 1, 7, 0, 19, 2), // on-day
    F(0, 7, 0, 5, 2 | P, 1, 7, 0, 19, 2), // off-day
    F(2, 4, 0, 7, 2 | P, 0, 23, 0, 0, 0), // on hour
    F(2, 7, 0, 7, 2 | P, 0, 59, 0, 0, 0), // on minute
    F(3, 4, 0, 7, 2 | P, 0, 23, 0, 0, 0), // off hour
    F(3, 7, 0, 7, 2 | P, 0, 59, 0, 0, 0), // off minute
    F(1, 4, 0, 7, 2, 0, 0, L, 0, 0),      // the clock's hour
    F(1, 7, 0, 7, 2, 0, 0, L, 0, 0),      // the clock's minute
    F(3, 11, 0, 0, 1 | N, 0, 2, 0, 13, 1), F(2, 10, 0, 0, 1, 0, 128, L, 95, 1),
};

// The weekday-mask time switch needs seven cells per mask, so the masks take the two top lines beside
// "ON" and "OFF", the switch times share line 2 as a range, and the clock and the block go to line 3.
// The fields keep the order and the values of the day-range screen.
constexpr Field kDayMaskTimeSwitchFields[] = {
    F(3, 10, 0, 14, 1, 0, 0, 0, 0, 1),
    F(3, 11, 0, 6, 1, 1, 16, 0, 0, 1),
    F(0, 4, 0, kKindDayMask, kWeekdays | P, 0, 127, 0, 0, 0), // on days
    F(1, 4, 0, kKindDayMask, kWeekdays | P, 0, 127, 0, 0, 0), // off days
    F(2, 0, 0, 7, 2 | P, 0, 23, 0, 0, 0),                     // on hour
    F(2, 3, 0, 7, 2 | P, 0, 59, 0, 0, 0),                     // on minute
    F(2, 6, 0, 7, 2 | P, 0, 23, 0, 0, 0),                     // off hour
    F(2, 9, 0, 7, 2 | P, 0, 59, 0, 0, 0),                     // off minute
    F(3, 4, 0, 9, 2, 0, 0, L, 0, 0),                          // the clock's hour and its colon
    F(3, 7, 0, 7, 2, 0, 0, L, 0, 0),                          // the clock's minute
    F(1, 11, 0, 0, 1 | N, 0, 2, 0, 13, 1),                    // locked mark
    F(0, 11, 0, 0, 1, 0, 128, L, 95, 1),                      // output
};

// Kind 20 takes its decimals from byte 1's high bits: 4 the block's own, 6 the F1 channel, else F2.
constexpr Field kAnalogFields[] = {
    F(1, 10, 0, 14, 1, 0, 0, 0, 0, 1),
    F(1, 11, 0, 6, 1, 1, 12, 0, 0, 1),
    F(1, 1, 0, 7, 1 | P, 1, 8, 0, 0, 0),               // F1 channel
    F(2, 6, 0, 5, 1 | P, 0, 5, 0, 35, 1),              // operator
    F(3, 0, 0, 0, 3 | P, 0, 8, 0, 69, 3),              // V / ABS
    F(3, 1, 0, 7, 1 | P, 1, 8, If(4), 0, 0),           // F2 channel
    F(3, 1, 15, 7, 1, 1, 8, If(4), 0, 0),              // held place: never shown
    F(1, 4, 4, 20, 6, 0x8000, 0, L, 0, 0),             // F1 value
    F(3, 4, 0, 20, 6, 0x8000, 0, L | If(4), 0, 0),     // F2 value
    F(3, 4, 1, 20, 6 | P, 0x8000, 32767, If(4), 0, 0), // reference
    F(2, 10, 0, 0, 1 | N, 0, 2, 0, 13, 1),             // locked mark
    F(2, 11, 0, 0, 1, 0, 128, L, 95, 1),               // output
    F(1, 3, 0, 21, 1, 0, 1, L, 166, 1),                // F1 sign
    F(3, 3, 0, 21, 1, 0, 1, L | If(4), 166, 1),        // F2 sign
    F(3, 3, 1, 21, 1 | P, 0, 1, If(4), 166, 1),        // reference sign
    F(3, 11, 0, 3, 1 | P, 0, 4, 0, 0, 0),              // reference decimals
};

constexpr Field kCompareFields[] = {
    F(2, 10, 0, 14, 1, 0, 0, 0, 0, 1),        F(2, 11, 0, 6, 1, 1, 16, 0, 0, 1),
    F(1, 1, 0, 7, 2 | P, 1, 16, 0, 0, 0),     // counter F1
    F(2, 6, 0, 17, 1 | P, 0, 5, 0, 35, 1),    // operator
    F(3, 0, 0, 0, 3 | P, 0, 8, 0, 63, 3),     // C / ABS
    F(3, 1, 0, 7, 2 | P, 1, 16, If(4), 0, 0), // counter F2
    F(3, 1, 15, 7, 2, 1, 16, If(4), 0, 0),    // held place: never shown
    F(1, 3, 0, 19, 6, 0, 0, L, 0, 0),         // F1's value
    F(3, 3, 0, 19, 6, 0, 0, L | If(4), 0, 0), // F2's value
    F(3, 4, 1, 16, 5 | P, 0, 0, If(4), 0, 0), // reference
    F(3, 11, 0, 0, 1 | N, 0, 2, 0, 13, 1),    // locked mark
    F(3, 10, 0, 0, 1, 0, 128, L, 95, 1),      // output
};

constexpr Field kHourMeterFields[] = {
    F(0, 5, 0, 14, 1, 0, 0, 0, 0, 1),         F(0, 6, 0, 6, 1, 1, 4, 0, 0, 1),
    F(3, 0, 0, 5, 3 | P, 0, 2, 0, 157, 3),    // unit
    F(3, 6, 0, 18, 6 | P, 1, 0, If(2), 0, 4), // preset in 0.01 h
    F(3, 6, 1, 18, 6 | P, 1, 0, If(2), 0, 5), // preset in 0.1 h
    F(3, 6, 2, 16, 5 | P, 1, 0, If(2), 0, 0), // preset in hours
    F(1, 6, 0, 18, 6, 0, 0, L | If(2), 0, 4), // since reset
    F(1, 6, 1, 18, 6, 0, 0, L | If(2), 0, 5), F(1, 6, 2, 16, 5, 0, 0, L | If(2), 0, 0),
    F(2, 6, 0, 18, 6, 0, 0, L | If(2), 0, 4), // total
    F(2, 6, 1, 18, 6, 0, 0, L | If(2), 0, 5), F(2, 6, 2, 16, 5, 0, 0, L | If(2), 0, 0),
    F(0, 0, 0, 0, 1, 0, 1, L, 17, 1),      // enable input
    F(1, 0, 0, 0, 1, 0, 2, L, 17, 1),      // reset input
    F(2, 0, 0, 0, 1, 0, 4, L, 17, 1),      // reset-all input
    F(0, 11, 0, 0, 1 | N, 0, 2, 0, 13, 1), // locked mark
    F(0, 10, 0, 0, 1, 0, 128, L, 95, 1),   // output
};

constexpr Field kClockFields[] = {
    F(1, 0, 0, 7, 2, 1, 31, 0, 0, 0), F(1, 3, 0, 7, 2, 1, 12, 0, 0, 0), F(1, 6, 0, 7, 2, 0, 99, 0, 0, 0),
    F(3, 0, 0, 7, 2, 0, 23, 0, 0, 0), F(3, 3, 0, 7, 2, 0, 59, 0, 0, 0),
};

constexpr Field kModuleFields[] = {
    F(3, 1, 0, 0, 1, 0, 1, 0, 45, 1),
    F(3, 4, 0, 0, 1, 0, 2, 0, 47, 1),
    F(3, 7, 0, 0, 1, 0, 4, 0, 49, 1),
};

constexpr Field kBacklightFields[] = {F(3, 4, 0, 5, 4, 0, 2, 0, 51, 4)};

constexpr Field kPasswordFields[] = {F(2, 4, 0, 8, 4, 0, 9999, 0, 0, 0)};

constexpr Field kModbusFields[] = {
    F(0, 8, 0, 8, 3, 1, 247, 0, 0, 0), // slave address
    F(1, 8, 0, 5, 4, 0, 5, 0, 119, 4), // baud rate
    F(2, 8, 0, 5, 4, 0, 2, 0, 105, 4), // parity
    F(3, 8, 0, 0, 1, 0, 1, 0, 117, 1), // stop bits
};

// The run display's fields are all drawn by the run display itself (kind 15); their places are here.
constexpr Field kRunDisplayFields[] = {
    F(2, 0, 0, 15, 1, 0, 0, L, 168, 1), // output module letter and the module counter
    F(0, 0, 0, 15, 1, 0, 0, L, 151, 1), // input module letter
    F(0, 1, 0, 15, 1, 0, 1, L, 0, 1),   F(0, 2, 0, 15, 1, 0, 2, L, 0, 1),   F(0, 3, 0, 15, 1, 0, 4, L, 0, 1),
    F(0, 4, 0, 15, 1, 0, 8, L, 0, 1),   F(0, 5, 0, 15, 1, 0, 16, L, 0, 1),  F(0, 6, 0, 15, 1, 0, 32, L, 0, 1),
    F(0, 7, 0, 15, 1, 0, 64, L, 0, 1),  F(0, 8, 0, 15, 1, 0, 128, L, 0, 1), // inputs 1..8
    F(2, 1, 0, 15, 1, 0, 1, L, 0, 1),   F(2, 2, 0, 15, 1, 0, 2, L, 0, 1),   F(2, 3, 0, 15, 1, 0, 4, L, 0, 1),
    F(2, 4, 0, 15, 1, 0, 8, L, 0, 1),   // outputs 1..4
    F(2, 7, 0, 15, 2, 0, 0, L, 0, 0),   // hour and colon
    F(2, 10, 0, 15, 2, 0, 0, L, 0, 0),  // minute
    F(1, 10, 0, 15, 2, 0, 0, L, 19, 2), // weekday
};

// Z1..Z4 numbers, then the arrow pictures: Left (Z1), Down (Z2), Right (Z3), Up (Z4).
constexpr Field kZKeyFields[] = {
    F(0, 1, 0, 0, 1, 0, 128, L, 75, 1),  F(1, 1, 0, 0, 1, 0, 128, L, 77, 1),
    F(2, 1, 0, 0, 1, 0, 128, L, 79, 1),  F(3, 1, 0, 0, 1, 0, 128, L, 81, 1),
    F(1, 3, 0, 0, 1, 0, 128, L, 97, 1),  F(2, 3, 0, 0, 1, 0, 128, L, 99, 1),
    F(3, 5, 0, 0, 1, 0, 128, L, 99, 1),  F(3, 6, 0, 0, 1, 0, 128, L, 103, 1),
    F(1, 8, 0, 0, 1, 0, 128, L, 101, 1), F(2, 8, 0, 0, 1, 0, 128, L, 103, 1),
    F(0, 5, 0, 0, 1, 0, 128, L, 97, 1),  F(0, 6, 0, 0, 1, 0, 128, L, 101, 1),
};

#undef F

template <int n> constexpr uint8_t Count(const Field (&)[n]) {
    return uint8_t(n);
}

} // namespace

// The label table, one byte string; a field shows `length` cells from its offset (for a value v, from
// v x length + offset). Codes are glyphs; 128 is a blank cell.
const uint8_t LabelTable[] = {
    'A', 'B', 'C', 'D',                                                             // 0 timer modes A..D
    'S', 128, 128, 'M', 29,  'S', 'H', 29,  'M',                                    // 4 timer units
    27,  26,                                                                        // 13 unlocked, locked
    'N', 'Y',                                                                       // 15
    148, 147,                                                                       // 17 input off, on
    133, 133, 'M', 'O', 'T', 'U', 'W', 'E', 'T', 'H', 'F', 'R', 'S', 'A', 'S', 'U', // 19 weekdays
    ' ', '<', 30,  31,  '=', 154,                                                   // 35 operators
    128, 128, 128, 128,                                                             // 41
    'A', 151, 'B', 152, 'C', 153,                                                   // 45 modules off / on
    'A', 'U', 'T', 'O', 'O', 'N', 128, 128, 'O', 'F', 'F', 128,                     // 51 backlight
    'C', 128, 128, 'A', 'B', 'S',                                                   // 63
    'V', 128, 128, 'A', 'B', 'S',                                                   // 69
    210, 170, 211, 171, 212, 172, 213, 173, 214, 174, 215, 175, 216, 176, 217, 177, // 75 digits 1..8
    'O', 'F', 'O', 'N',                                                             // 91
    245, 244,                                                                       // 95 output off, on
    4,   6,   2,   8,   5,   7,   3,   150,                                         // 97 arrows off / on
    'N', 'O', 'N', 'E', 'E', 'V', 'E', 'N', 'O', 'D', 'D', 128,                     // 105 parity
    '1', '2',                                                                       // 117 stop bits
    '9', '6', '0', '0', '4', '8', '0', '0', '2', '4', '0', '0', '1', '2', '0', '0', // 119 baud rates
    '0', '6', '0', '0', '0', '3', '0', '0',                                         //
    '0', '1', '1', '0',                                                             // 143
    'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N',                               // 147 modes E..N, I..L
    '3', '6', 'S', '6', 'M', 128, '1', 'H', 128,                                    // 157 meter units
    128, '-',                                                                       // 166 sign
    'Q', 'U', 'V', 'W',                                                             // 168 output modules
};
const int kLabelTableSize = int(sizeof LabelTable);
static_assert(sizeof LabelTable == 172, "label table offsets");

const Screen ScreenTable[kScreenTypes] = {
    {0, nullptr, ""},
    {Count(kTimerFields), kTimerFields,
     "\200\200\200\213TRG\200\200\216\r\200\200\200\213RES\200\200\212\r\200\200\200\212\200\200\200\200\200"
     "\212\r"
     "\200\200\200\212\200\200\200\200\200\212"},
    {Count(kCounterFields), kCounterFields,
     "\200\200\200\200\212\r\200DIR\212\r\200CNT\216\r\200RES\212\200\200RET"},
    kNewGeneration ? Screen{Count(kDayMaskTimeSwitchFields), kDayMaskTimeSwitchFields,
                            "ON\200\212\rOFF\212\r\200\200\035\200\200-\200\200\035\200\200"}
                   : Screen{Count(kTimeSwitchFields), kTimeSwitchFields,
                            "\200\200\200\212\200\200\200\200\200\212\r\200\200\200\212\200\200\200\200\200"
                            "\216\rON\200\212\200"
                            "\200\035\200\200\212\rOFF\212\200\200\035\200\200\212"},
    {Count(kAnalogFields), kAnalogFields, "\200\200\200\200ANALOG\rV\r\200\rV"},
    {Count(kCompareFields), kCompareFields,
     "\200\200\200COMPARE\rC\200\200\200\200\200\200\200\200\212\r\200\200\200\200\200\200\200\200\200\216\rC"
     "\200"
     "\200\200\200\200\200\200\200\212"},
    {0, nullptr, ""},
    {Count(kClockFields), kClockFields, "DD/MM/YY\r\200\200/\200\200/\rHH\035MM\r\200\200\035\r"},
    {Count(kHourMeterFields), kHourMeterFields,
     "\200EN\200\216\200\200\200\r\200R\200\200\212M\200\r\200RAL\212O\200\r\200\200\200\200\212P\200"},
    {Count(kModuleFields), kModuleFields, "\200EXTENSION\r\200\200MODULES\r"},
    {Count(kBacklightFields), kBacklightFields, "\200\200BACKLIT\r\200\200CONFIG.\r"},
    {Count(kPasswordFields), kPasswordFields,
     "\200\200PASSWORD\r\200\200\200\200\200\200\200\200\200\200\r\200\200\200\200\200\200\200\200\200\200\r"
     "\200\200"
     "\200\200\200\200\200\200\200\200\032\r"},
    {Count(kPasswordFields), kPasswordFields,
     "\200\200PASSWORD\r\200\200\200\200\200\200\200\200\200\200\r\200\200\200\200\200\200\200\200\200\200\r"
     "\200\200"
     "\200\200\200\200\200\200\200\200\033\r"},
    {Count(kModbusFields), kModbusFields, "SLV\200ID\rBAUD\rPARITY\rSTOPBIT\r"},
    {Count(kRunDisplayFields), kRunDisplayFields, "\r\r\rESC"},
    {Count(kZKeyFields), kZKeyFields, "Z\rZ\rZ\rZ"},
};

static_assert(sizeof kTimerFields / sizeof(Field) == 21 && sizeof kCounterFields / sizeof(Field) == 10 &&
                  sizeof kTimeSwitchFields / sizeof(Field) == 12 &&
                  sizeof kDayMaskTimeSwitchFields / sizeof(Field) == 12 &&
                  sizeof kAnalogFields / sizeof(Field) == 16 && sizeof kCompareFields / sizeof(Field) == 12 &&
                  sizeof kHourMeterFields / sizeof(Field) == 17 &&
                  sizeof kRunDisplayFields / sizeof(Field) == 17 && sizeof kZKeyFields / sizeof(Field) == 12,
              "field counts of the screens");
