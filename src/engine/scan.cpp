// The running program: one state byte and one coil byte per element, the element type table that maps an
// element code to its family and its place in those tables, the ladder check that guards RUN, and one
// scan: inputs in, function blocks, six top-to-bottom passes over the rungs, coils out.
#include "engine/ui_state.h"

#include <string.h>

// One row per element code: even codes are normal contacts, odd codes their inverted form, except the
// hour meters (31 normal, 32 inverted) that follow the coil-only text messages. A family's elements take
// consecutive state indexes from its first one.
constexpr ElementType ElementTypeTable[kElementCodes] = {
    {'I', 8, 1, kClassPlain, 0, 0, 0},        {'i', 8, 1, kClassPlain, 0, 0, 0},
    {'J', 8, 1, kClassPlain, 0, 0, 8},        {'j', 8, 1, kClassPlain, 0, 0, 8},
    {'K', 8, 1, kClassPlain, 0, 0, 16},       {'k', 8, 1, kClassPlain, 0, 0, 16},
    {'L', 8, 1, kClassPlain, 0, 0, 24},       {'l', 8, 1, kClassPlain, 0, 0, 24},
    {'Z', 4, 1, kClassPlain, 0, 0, 32},       {'z', 4, 1, kClassPlain, 0, 0, 32},
    {'T', 16, 4, kClassTimer, 2, 4, 36},      {'t', 16, 1, kClassTimer, 0, 0, 36},
    {'C', 16, 4, kClassCounter, 3, 6, 52},    {'c', 16, 1, kClassCounter, 0, 0, 52},
    {146, 16, 1, kClassTimeSwitch, 0, 0, 68}, {156, 16, 1, kClassTimeSwitch, 0, 0, 68},
    {'A', 12, 1, kClassAnalog, 0, 0, 84},     {'a', 12, 1, kClassAnalog, 0, 0, 84},
    {'P', 16, 1, kClassCompare, 0, 0, 96},    {'p', 16, 1, kClassCompare, 0, 0, 96},
    {'M', 64, 4, kClassPlain, 7, 12, 112},    {'m', 64, 1, kClassPlain, 7, 12, 112},
    {'Q', 4, 4, kClassPlain, 4, 0, 176},      {'q', 4, 1, kClassPlain, 4, 0, 176},
    {'U', 4, 4, kClassPlain, 4, 0, 180},      {'u', 4, 1, kClassPlain, 4, 0, 180},
    {'V', 4, 4, kClassPlain, 4, 0, 184},      {'v', 4, 1, kClassPlain, 4, 0, 184},
    {'W', 4, 4, kClassPlain, 4, 0, 188},      {'w', 4, 1, kClassPlain, 4, 0, 188},
    {'X', 16, 2, kClassText, 1, 0, 192},      {'H', 4, 4, kClassHourMeter, 3, 9, 208},
    {'h', 4, 1, kClassHourMeter, 0, 0, 208},
};

namespace {

// The controller verifies its element table at power-up; the table is a constant here, so the same
// rules are proved once, when the library is built: an inverted row mirrors its family's row, each family
// starts where the previous one ends, and the last one ends inside the state tables.
constexpr bool ElementTableIsConsistent() {
    int previousFirst = -1, previousCount = 0;
    for (int row = 0; row < kElementCodes;) {
        const ElementType& family = ElementTypeTable[row];
        if (row != 0 && family.firstStateIndex != previousFirst + previousCount)
            return false;
        int rows = (row == kCodeText) ? 1 : 2;
        if (rows == 2) {
            const ElementType& inverted = ElementTypeTable[row + 1];
            if (inverted.count != family.count || inverted.firstStateIndex != family.firstStateIndex)
                return false;
        }
        previousFirst = family.firstStateIndex;
        previousCount = family.count;
        row += rows;
    }
    return previousFirst + previousCount <= kStateBytes;
}
static_assert(ElementTableIsConsistent(), "element type table");

constexpr uint8_t kNoIndex = 255;
constexpr uint8_t kErrorNoProgram = 50, kErrorOpenGroup = 51, kErrorMalformed = 99;

bool IsNoElement(uint8_t code) {
    return code >= kFirstNoElement && code <= kLastNoElement;
}
bool IsEmptyRung(const uint8_t* rung) {
    for (int i = 0; i < kRungBytes; ++i)
        if (rung[i] != kEmptyCell)
            return false;
    return true;
}

// Relay functions 4 to 6 are the retentive forms of toggle, set and reset.
uint8_t DriveFunction(uint8_t code, uint8_t function) {
    return (code == kCodeRelay && (function & 4)) ? uint8_t((function & 3) + 1) : function;
}

bool IsValidCoil(const uint8_t* rung) {
    uint8_t function = rung[kCoilFunction], code = rung[kCoilCode];
    if (function == kNoCoil)
        return true;
    if (code >= kElementCodes)
        return false;
    const ElementType& family = ElementTypeTable[code];
    bool hasCoils = family.kind == 2 || family.kind == 4;
    return hasCoils && function < family.coilFunctions && ElementIndex(code, rung[kCoilNumber]) != kNoIndex;
}

bool IsValidContact(uint8_t code, uint8_t number) {
    return IsNoElement(code) || ElementIndex(code, number) != kNoIndex;
}

// A malformed image (hand-edited, or read back from a faulty controller) must not name elements outside
// their families: the scan would read and write past them.
bool RungNamesOnlyKnownElements(const uint8_t* rung) {
    for (int k = 0; k < 3; ++k)
        if (!IsValidContact(rung[3 * k], rung[3 * k + 1]))
            return false;
    return IsValidCoil(rung);
}

bool AddLadderError(uint8_t code, uint16_t rung) {
    Run.errors[Run.errorCount++] = {code, rung};
    return Run.errorCount == 4;
}

bool RungHasError(uint16_t rung) {
    for (int e = 0; e < Run.errorCount; ++e)
        if (Run.errors[e].rung == rung)
            return true;
    return false;
}

// Column k (1..3) of the check: every link must lead somewhere, and every group needs a feeding rung and
// a taking rung. Returns true when the list is full.
bool CheckColumn(int k) {
    bool lacksFeeder = false, lacksTaker = false;
    for (uint16_t r = 0; r < Run.rungCount; ++r) {
        const uint8_t* rung = Rung(r);
        uint8_t link = rung[3 * k - 1];
        uint8_t error = 0;
        if (link == kEmptyCell) {
            int next = k < 3 ? 3 * k + 1 : kCoilCode;
            if (!(rung[3 * k - 2] == kEmptyCell && rung[next] == kEmptyCell))
                error = kErrorMalformed;
        } else {
            if (link == 129 || link == 130 || link == 132 || link == 136)
                error = kErrorMalformed;
            if (!(link & kLinkUp))
                lacksFeeder = lacksTaker = true;
            if (link & kLinkLeft)
                lacksFeeder = false;
            if (link & kLinkRight)
                lacksTaker = false;
            if (!(link & kLinkDown) && (lacksFeeder || lacksTaker))
                error = kErrorOpenGroup;
        }
        if (error && AddLadderError(error, r))
            return true;
    }
    return false;
}

bool CheckElementNumbers() {
    for (uint16_t r = 0; r < Run.rungCount; ++r)
        if (!RungNamesOnlyKnownElements(Rung(r)) && !RungHasError(r) && AddLadderError(kErrorMalformed, r))
            return true;
    return false;
}

void MarkUsed(uint8_t* record) {
    record[0] |= 1;
}

void MarkCounterUsed(uint8_t number) {
    if (number >= 1 && number <= kCounters)
        MarkUsed(CounterRecord(number - 1));
}

void FlagElementUsed(uint8_t code, uint8_t number, bool isCoil, bool plainCoilRung) {
    if (ElementIndex(code, number) == kNoIndex)
        return;
    int n = number - 1;
    switch (ElementTypeTable[code].blockClass) {
    case kClassTimer:
        if (!plainCoilRung)
            return;
        MarkUsed(TimerRecord(n));
        break;
    case kClassCounter:
        if (!plainCoilRung)
            return;
        MarkUsed(CounterRecord(n));
        break;
    case kClassHourMeter:
        if (!plainCoilRung)
            return;
        MarkUsed(HourMeterRecord(n));
        break;
    case kClassTimeSwitch:
        if (isCoil)
            return;
        MarkUsed(TimeSwitchRecord(n));
        break;
    case kClassAnalog:
        if (isCoil)
            return;
        MarkUsed(AnalogRecord(n));
        break;
    case kClassCompare: {
        if (isCoil)
            return;
        uint8_t* compare = CompareRecord(n);
        MarkUsed(compare);
        MarkCounterUsed(compare[1]);
        if (!(compare[0] & 8))
            MarkCounterUsed(compare[2]);
        break;
    }
    default:
        return;
    }
    Run.noBlocksUsed = false;
}

// Where a contact reads its state: the state byte of the element and the bit that means "closed" (on for
// a normal contact, off for an inverted one, the reverse for the hour meters, whose normal code is odd).
// A code or number that names no element reads a byte through a mask of 0, so it is always open. The table
// spends a few kilobytes to take every range check and branch out of the ladder walk.
struct ContactTap {
    uint8_t index;
    uint8_t mask;
};
constexpr int kLargestFamily = kRelays;

struct ContactTapTable {
    ContactTap tap[kElementCodes][kLargestFamily + 1];
};

constexpr ContactTapTable BuildContactTaps() {
    ContactTapTable table{};
    for (int code = 0; code < kElementCodes; ++code) {
        const ElementType& family = ElementTypeTable[code];
        for (int number = 1; number <= family.count && number <= kLargestFamily; ++number) {
            int index = family.firstStateIndex + number - 1;
            bool odd = code & 1;
            bool hourMeter = index >= kHourMeterIndex && index < kHourMeterIndex + kHourMeters;
            bool readsOff = hourMeter ? !odd : odd;
            table.tap[code][number] = {uint8_t(index), readsOff ? kOff : kOn};
        }
    }
    return table;
}
constexpr ContactTapTable ContactTaps = BuildContactTaps();

inline uint8_t TapState(const uint8_t* state, uint8_t code, uint8_t number) {
    if (code >= kElementCodes || number > kLargestFamily)
        return 0;
    const ContactTap tap = ContactTaps.tap[code][number];
    return uint8_t(state[tap.index] & tap.mask);
}

// The passes keep the group's rung and the rung count in locals: every byte they store could otherwise
// alias them and force a reload on each rung. Each pass returns the group it ended in. Within a pass the
// rung's link decides by arithmetic, not by jumps, because the links of a real program follow no pattern
// a branch predictor could learn.

// Passes 1, 3 and 5: every rung that feeds its group ORs in contact 1 or the value after its contact; a
// rung without a link above starts a new group. A group's rungs follow one another, so its value is
// gathered in a local and only stored, never read back from the table it was just written to.
int FeedColumn(int linkPos, bool firstColumn, int g) {
    const int rungs = Run.rungCount;
    uint8_t* branch = Run.branchValue;
    const uint8_t* cell = Run.cellValue;
    const uint8_t* state = Run.state;
    uint8_t group = branch[g];
    for (int r = 0; r < rungs; ++r) {
        const uint8_t* rung = Rung(r);
        uint8_t link = rung[linkPos];
        if (link == kEmptyCell)
            continue;
        const bool starts = !(link & kLinkUp);
        g = starts ? r : g;
        const uint8_t value = firstColumn ? TapState(state, rung[0], rung[1]) : cell[r];
        const uint8_t fed = (link & kLinkLeft) ? value : 0;
        group = uint8_t((starts ? 0 : group) | fed);
        branch[g] = group;
    }
    return g;
}

// Passes 2 and 4: the contact after a column, driven by its group.
int TakeIntoContact(int linkPos, int contactPos, int g) {
    const int rungs = Run.rungCount;
    const uint8_t* branch = Run.branchValue;
    uint8_t* cell = Run.cellValue;
    const uint8_t* state = Run.state;
    for (int r = 0; r < rungs; ++r) {
        const uint8_t* rung = Rung(r);
        uint8_t link = rung[linkPos];
        if (link == kEmptyCell)
            continue;
        g = (link & kLinkUp) ? g : r;
        if (!(link & kLinkRight))
            continue;
        const uint8_t code = rung[contactPos];
        const uint8_t group = branch[g];
        const uint8_t contact = (group && TapState(state, code, rung[contactPos + 1])) ? 1 : 0;
        cell[r] = code == kHorizontalWire ? group : contact;
    }
    return g;
}

// Pass 6: the coil of every rung that takes from its group gets the group's value as its drive bit.
void DriveCoils(int g) {
    const int rungs = Run.rungCount;
    for (int r = 0; r < rungs; ++r) {
        const uint8_t* rung = Rung(r);
        uint8_t link = rung[8];
        if (link == kEmptyCell)
            continue;
        if (!(link & kLinkUp))
            g = r;
        if (!(link & kLinkRight))
            continue;
        uint8_t value = Run.branchValue[g];
        Run.branchValue[r] = value;
        uint8_t code = rung[kCoilCode];
        uint8_t function = rung[kCoilFunction];
        uint8_t index = function == kNoCoil ? kNoIndex : ElementIndex(code, rung[kCoilNumber]);
        if (index == kNoIndex)
            continue;
        uint8_t bit = uint8_t(1u << (DriveFunction(code, function) & 7));
        if (value)
            Run.state[index] |= bit;
        else
            Run.state[index] &= uint8_t(~bit);
    }
}

void ReadInputsIntoStates() {
    for (int k = 0; k < 4; ++k)
        for (int b = 0; b < 8; ++b)
            SetOn(kInputIndex + 8 * k + b, (Run.moduleInput[k] >> b) & 1);
}

void ReadOutputsIntoStates() {
    for (int k = 0; k < 4; ++k)
        for (int b = 0; b < 4; ++b)
            SetOn(kOutputIndex + 4 * k + b, (Run.moduleOutput[k] >> b) & 1);
}

int SelectedZKey(uint8_t key) {
    switch (key) {
    case 5:
        return 0;
    case 7:
        return 1;
    case 0:
        return 2;
    case 2:
        return 3;
    default:
        return -1;
    }
}

void ReadZKeys() {
    int selected = Run.zKeyMode ? SelectedZKey(Run.lastKey) : -1;
    if (Run.zKeyMode && selected < 0)
        return;
    if (selected >= 0 && Run.keyState == 2) {
        SetOn(kZKeyIndex + selected, true);
        Run.countdown[kZKeyHold] = 10;
        return;
    }
    for (int z = 0; z < 4; ++z)
        SetOn(kZKeyIndex + z, false);
}

// Reset beats set; a toggle coil whose rung is true holds the element against its plain coil.
bool CoilRule(uint8_t drive, uint8_t& coil, bool on) {
    if ((coil & 8) && (drive & 8))
        return false;
    if ((coil & 4) && (drive & 4))
        return true;
    if (coil & 2) {
        if (drive & 2) {
            if (coil & kEdgeLatch) {
                on = !on;
                coil &= uint8_t(~kEdgeLatch);
            }
            return on;
        }
        coil |= kEdgeLatch;
    }
    if (coil & 1)
        return (drive & 1) != 0;
    return on;
}

void RunRelayCoils() {
    for (int i = kRelayIndex; i < kRelayIndex + kRelays; ++i)
        SetOn(i, CoilRule(Run.state[i], Run.coil[i], IsOn(i)));
}

void RunOutputCoils() {
    for (int k = 0; k < 4; ++k) {
        for (int b = 0; b < 4; ++b) {
            int i = kOutputIndex + 4 * k + b;
            uint8_t bit = uint8_t(1u << b);
            bool on = CoilRule(Run.state[i], Run.coil[i], (Run.moduleOutput[k] & bit) != 0);
            Run.moduleOutput[k] =
                on ? uint8_t(Run.moduleOutput[k] | bit) : uint8_t(Run.moduleOutput[k] & ~bit);
        }
        Run.outputLatch[k] &= Run.moduleOutput[k];
    }
}

} // namespace

uint8_t ElementIndex(uint8_t code, uint8_t number) {
    if (code >= kElementCodes)
        return kNoIndex;
    const ElementType& family = ElementTypeTable[code];
    if (number < 1 || number > family.count)
        return kNoIndex;
    return uint8_t(family.firstStateIndex + number - 1);
}

uint8_t ContactState(uint8_t code, uint8_t number) {
    return TapState(Run.state, code, number);
}

uint8_t ReadProgramByte(int position) {
    return (position >= 0 && position < kLadderBytes) ? Memory.program[position] : 127;
}

void CompactLadder() {
    int kept = 0;
    for (int r = 0; r < kRungCount; ++r) {
        if (IsEmptyRung(Rung(r)))
            continue;
        if (kept != r)
            memcpy(Rung(kept), Rung(r), kRungBytes);
        ++kept;
    }
    memset(Rung(kept), kEmptyCell, size_t(kRungBytes * (kRungCount - kept)));
    Run.rungCount = uint16_t(kept);
}

void BuildCoilTable() {
    for (uint8_t& coil : Run.coil)
        coil &= kEdgeLatch;
    for (int r = 0; r < kRungCount; ++r) {
        const uint8_t* rung = Rung(r);
        uint8_t function = rung[kCoilFunction];
        if (function == kNoCoil || !IsValidCoil(rung))
            continue;
        uint8_t code = rung[kCoilCode];
        uint8_t& coil = Run.coil[ElementIndex(code, rung[kCoilNumber])];
        if (code == kCodeRelay && (function & 4)) {
            coil |= uint8_t((1u << ((function & 3) + 1)) | kRetentiveRelay);
        } else {
            if (code == kCodeRelay)
                coil &= uint8_t(~kRetentiveRelay);
            coil |= uint8_t(1u << function);
        }
    }
}

void FlagUsedBlocks() {
    Run.noBlocksUsed = true;
    for (int t = 0; t < kTimers; ++t)
        TimerRecord(t)[0] &= 0xFE;
    for (int c = 0; c < kCounters; ++c)
        CounterRecord(c)[0] &= 0xFE;
    for (int s = 0; s < kTimeSwitches; ++s)
        TimeSwitchRecord(s)[0] &= 0xFE;
    for (int a = 0; a < kAnalogBlocks; ++a)
        AnalogRecord(a)[0] &= 0xFE;
    for (int p = 0; p < kCompareBlocks; ++p)
        CompareRecord(p)[0] &= 0xFE;
    for (int h = 0; h < kHourMeters; ++h)
        HourMeterRecord(h)[0] &= 0xFE;

    for (int r = 0; r < kRungCount; ++r) {
        const uint8_t* rung = Rung(r);
        bool plainCoilRung = rung[kCoilFunction] == 0;
        for (int position : {0, 3, 6, kCoilCode}) {
            uint8_t code = rung[position];
            if (IsNoElement(code))
                continue;
            FlagElementUsed(code, rung[position + 1], position == kCoilCode, plainCoilRung);
        }
    }
}

uint8_t CheckLadder() {
    CompactLadder();
    Run.errorCount = 0;
    for (int k = 1; k <= 3; ++k)
        if (CheckColumn(k))
            return 1;
    if (CheckElementNumbers())
        return 1;
    if (Run.rungCount == 0)
        AddLadderError(kErrorNoProgram, 0);
    if (Run.errorCount > 0)
        return 1;
    BuildCoilTable();
    FlagUsedBlocks();
    return 0;
}

void EvaluateRungs() {
    int g = FeedColumn(2, true, 0);
    g = TakeIntoContact(2, 3, g);
    g = FeedColumn(5, false, g);
    g = TakeIntoContact(5, 6, g);
    g = FeedColumn(8, false, g);
    DriveCoils(g);
}

void RunScan() {
    if (!(Run.runFlags & kRunBit) || (Run.pauseFlags & kPauseBit))
        return;
    ReadInputsIntoStates();
    ReadOutputsIntoStates();
    ReadZKeys();
    RunTimers();
    RunCounters();
    RunTimeSwitches();
    RunAnalogBlocks();
    RunCompareBlocks();
    RunRelayCoils();
    RunHourMeters();
    ScheduleTextMessages();
    EvaluateRungs();
    RunOutputCoils();
    ReadOutputsIntoStates();
}

void ClearDrivenOutputs() {
    for (int k = 0; k < 4; ++k) {
        for (int b = 0; b < 4; ++b)
            if (Run.coil[kOutputIndex + 4 * k + b] & 0x0F)
                Run.moduleOutput[k] &= uint8_t(~(1u << b));
        Run.outputLatch[k] &= Run.moduleOutput[k];
    }
}

void ClearAllOutputs() {
    memset(Run.moduleOutput, 0, sizeof Run.moduleOutput);
    memset(Run.outputLatch, 0, sizeof Run.outputLatch);
}

void ClearNonRetentiveRelays() {
    for (int i = kRelayIndex; i < kRelayIndex + kRelays; ++i)
        if (!(Run.coil[i] & kRetentiveRelay)) {
            Run.coil[i] = kNoCoil;
            Run.state[i] = kOff;
        }
}

void ClearAllRelays() {
    memset(Run.coil + kRelayIndex, kNoCoil, kRelays);
    memset(Run.state + kRelayIndex, kOff, kRelays);
}

uint8_t RetentiveRelayBytes() {
    BuildCoilTable();
    int count = 0;
    for (int i = kRelayIndex; i < kRelayIndex + kRelays; ++i)
        count += (Run.coil[i] & kRetentiveRelay) != 0;
    return uint8_t((count + 7) / 8);
}
