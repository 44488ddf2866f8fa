#include "program_generator.h"

#include <algorithm>
#include <array>

namespace differential {

using namespace drawing;

namespace {

Contact compareBlock(int n) {
    return element(model::kCompareP, n);
}
Contact analogBlock(int n) {
    return element(model::kAnalogA, n);
}
Contact timeSwitch(int n, bool closed) {
    return element(closed ? model::kTimeSwitchClosed : model::kTimeSwitch, n);
}

// Five digit fields, most significant first.
void putDigits(uint8_t* digits, int count, int value) {
    for (int k = count - 1; k >= 0; --k) {
        digits[k] = uint8_t(value % 10);
        value /= 10;
    }
}

} // namespace

Contact ProgramGenerator::cleanContact() {
    return clean_[std::size_t(pick(0, int(clean_.size()) - 1))];
}

Contact ProgramGenerator::anyContact() {
    if (!timed_.empty() && chance(50))
        return timed_[std::size_t(pick(0, int(timed_.size()) - 1))];
    return cleanContact();
}

// One line: up to three contacts in series (a wire where there is none) and the coil.
void ProgramGenerator::addRung(Contact coilElement, int16_t function, bool timedSide) {
    std::array<Contact, 3> contacts;
    for (Contact& c : contacts)
        c = chance(60) ? (timedSide ? anyContact() : cleanContact()) : wire;
    if (contacts[0].code == model::kJoiningLink)
        contacts[0] = timedSide ? anyContact() : cleanContact();
    draw(line_++, {contacts[0], lr, contacts[1], lr, contacts[2], lr, {function, coilElement}});
}

// Two lines whose first contacts are joined in parallel, the lower one feeding the upper one's rung.
void ProgramGenerator::addBranchRung(Contact coilElement, int16_t function, bool timedSide) {
    const Contact first = timedSide ? anyContact() : cleanContact();
    const Contact parallel = timedSide ? anyContact() : cleanContact();
    const Contact second = chance(50) ? (timedSide ? anyContact() : cleanContact()) : wire;
    draw(line_++, {first, lrd, second, lr, wire, lr, {function, coilElement}});
    draw(line_++, {parallel, lu, empty, no, empty, no, noCoil});
}

void ProgramGenerator::generate() {
    model::program().ControllerModel = 1; // an LCD model with a DC supply: analog blocks run
    for (int n = 1; n < kResetInput; ++n)
        clean_.push_back(maybeClosed(I(n)));
    for (int n = 1; n <= kCleanRelays; ++n)
        clean_.push_back(maybeClosed(M(n)));
    for (int n = 1; n <= kCleanOutputs; ++n)
        clean_.push_back(maybeClosed(Q(n)));
    drawAnalogBlocks();
    drawTimeSwitches();
    drawCounters();
    drawCompareBlocks();
    drawHourMeters();
    drawTimers();
    drawTextMessages();
    drawRelaysAndOutputs();
}

// Presets of 0.1 to 2.5 s in tenths, or of 1 to 3 s in minutes and seconds; every mode.
void ProgramGenerator::drawTimers() {
    using namespace model::TimerField;
    const int used = pick(0, kTimersUsed);
    for (int t = 1; t <= used; ++t) {
        auto& f = model::program().TimerParams[std::size_t(t - 1)];
        const bool minutesAndSeconds = chance(20);
        f[Units] = minutesAndSeconds ? 0x11 : 0x00;
        f[Mode] = uint8_t(pick(0, 13));
        for (int sp : {SetPoint1, SetPoint2})
            putDigits(&f[std::size_t(sp)], 4, minutesAndSeconds ? pick(1, 3) : pick(1, 25));
        addRung(T(t), model::kCoilTrigger, false);
        if (chance(50))
            draw(line_++, rung({model::kCoilResetNonRetentive, T(t)}, maybeClosed(I(kResetInput))));
        timed_.push_back(maybeClosed(T(t)));
    }
}

// Small presets, pulses and display units, so that the contacts and the limits are reached.
void ProgramGenerator::drawCounters() {
    using namespace model::CounterField;
    counters_ = pick(0, kCountersUsed);
    for (int c = 1; c <= counters_; ++c) {
        auto& f = model::program().CounterParams[std::size_t(c - 1)];
        const int dp = chance(25) ? 1 : 0;
        f[Flags] = uint8_t(dp << 5);
        putDigits(&f[Preset], 5, pick(0, 6));
        const int pulses = pick(1, 3);
        putDigits(&f[Pulses], 5, pulses);
        putDigits(&f[DisplayUnits], 5, pick(1, 3));
        addRung(C(c), model::kCoilCount, false);
        // Counting down, the PC stops at a display value of 0 and the controller at a count of 0: a
        // counter of several pulses per unit counts only up here.
        if (pulses == 1 && chance(40))
            addRung(C(c), model::kCoilDirection, false);
        if (chance(60))
            draw(line_++, rung({model::kCoilResetNonRetentive, C(c)}, maybeClosed(I(kResetInput))));
        clean_.push_back(maybeClosed(C(c)));
    }
}

// Two different counters, or one counter and a reference; now and then an operator code outside the
// dialog's six, as a damaged file holds it.
void ProgramGenerator::drawCompareBlocks() {
    using namespace model::CompareField;
    const int counters = counters_;
    if (counters == 0)
        return;
    const int used = pick(0, kComparesUsed);
    for (int p = 1; p <= used; ++p) {
        auto& f = model::program().CompareParams[std::size_t(p - 1)];
        const bool withReference = counters < 2 || chance(50);
        const int op = chance(85) ? pick(0, 5) : pick(6, 15);
        f[Flags] = uint8_t((op << 4) | (withReference ? ReferenceCountBit : 0));
        putDigits(&f[Reference], 5, pick(0, 6));
        const int first = pick(0, counters - 1);
        int second = first;
        if (!withReference)
            second = (first + pick(1, counters - 1)) % counters;
        f[ComparedCounters] = uint8_t(first | (second << 4));
        clean_.push_back(maybeClosed(compareBlock(p)));
    }
}

// V1 and V2 of the base unit, with up to two decimals, compared with each other or with a reference
// inside their span. The span is a whole multiple of the slider's 1000 steps, so that every voltage lands
// on a whole count on the PC: between two whole counts the PC decides on the count and the controller on
// the value itself, a difference kept by design.
void ProgramGenerator::drawAnalogBlocks() {
    using namespace model::AnalogScalingField;
    for (int channel = 0; channel < 2; ++channel) {
        auto& s = model::program().AnalogScalingParams[std::size_t(channel)];
        s[DecimalPoint] = uint8_t(pick(0, 2));
        const int minimum = pick(-50, 50);
        s[MinimumSign] = minimum < 0 ? 45 : 0;
        putDigits(&s[Minimum], 5, minimum < 0 ? -minimum : minimum);
        s[MaximumSign] = 0;
        putDigits(&s[Maximum], 5, minimum + 1000 * pick(1, 2));
    }
    using namespace model::AnalogField;
    const int used = pick(0, kAnalogsUsed);
    for (int a = 1; a <= used; ++a) {
        auto& f = model::program().AnalogParams[std::size_t(a - 1)];
        const int first = pick(0, 1);
        const bool withReference = chance(50);
        const int second = withReference ? 8 : 1 - first;
        f[Inputs] = uint8_t((first << 1) | (second << 4));
        f[Operator] = uint8_t(pick(0, 5));
        const int reference = pick(0, 600);
        f[ReferenceHigh] = uint8_t(reference / 256);
        f[ReferenceLow] = uint8_t(reference % 256);
        f[Flags] = uint8_t(pick(0, 2) << 5);
        clean_.push_back(maybeClosed(analogBlock(a)));
    }
}

// The run starts on a Monday at 12:00; the switches open and close within its first minutes, on a range
// of days that may or may not hold Monday, some across midnight.
void ProgramGenerator::drawTimeSwitches() {
    using namespace model::TimeSwitchField;
    const int used = pick(0, kTimeSwitchesUsed);
    for (int s = 1; s <= used; ++s) {
        auto& f = model::program().TimeSwitchParams[std::size_t(s - 1)];
        f[OnDays] = uint8_t(chance(70) ? 1 : pick(1, 7));
        f[OffDays] = uint8_t(pick(1, 7));
        const int on = 12 * 60 + pick(0, 3);
        const int off = chance(80) ? on + pick(1, 3) : on - pick(0, 2);
        f[OnHour] = uint8_t(on / 60);
        f[OnMinute] = uint8_t(on % 60);
        f[OffHour] = uint8_t(off / 60);
        f[OffMinute] = uint8_t(off % 60);
        clean_.push_back(timeSwitch(s, chance(30)));
    }
}

// Presets of one to three hundredths of an hour, reached within the script's minutes. The PC measures an
// hour meter after the network, as it does a timer, so its contact is on the timed side.
void ProgramGenerator::drawHourMeters() {
    using namespace model::HourMeterField;
    const int used = pick(0, kHourMetersUsed);
    for (int h = 1; h <= used; ++h) {
        auto& f = model::program().HourMeterParams[std::size_t(h - 1)];
        putDigits(&f[SetPoint], 5, pick(1, 3));
        addRung(H(h), model::kCoilEnable, false);
        if (chance(40))
            addRung(H(h), model::kCoilResetNonRetentive, false);
        if (chance(30))
            addRung(H(h), model::kCoilResetAll, false);
        timed_.push_back(maybeClosed(H(h)));
    }
}

void ProgramGenerator::drawTextMessages() {
    const int used = options_.textResetCoil ? 1 : pick(0, kTextsUsed);
    for (int x = 1; x <= used; ++x) {
        model::program().TextMessageData[std::size_t(x - 1)].fill(model::TextCell::Blank);
        addRung(X(x), model::kCoilStateChange, false);
    }
    if (options_.textResetCoil)
        addRung(X(1), model::kCoilResetNonRetentive, false);
}

// Every relay and output gets one way of being driven: a contactor, a toggle, or a set and reset pair
// (retentive on relays now and then); now and then an output has no coil at all.
void ProgramGenerator::drawRelaysAndOutputs() {
    std::vector<std::pair<Contact, bool>> coils;
    for (int n = 1; n <= kCleanRelays + kTimedRelays; ++n)
        coils.push_back({M(n), isTimedRelay(n)});
    for (int n = 1; n <= 4; ++n)
        coils.push_back({Q(n), isTimedOutput(n)});
    for (int n = 1; n <= kTimedRelays; ++n)
        timed_.push_back(maybeClosed(M(kCleanRelays + n)));
    for (int n = kCleanOutputs + 1; n <= 4; ++n)
        timed_.push_back(maybeClosed(Q(n)));
    std::shuffle(coils.begin(), coils.end(), random_);
    for (const auto& [coil, timedSide] : coils) {
        const bool relay = coil.code == model::kAuxRelayM;
        const bool branch = chance(25);
        auto rungFor = [&](int16_t function) {
            if (branch && line_ + 2 < model::kLadderLines)
                addBranchRung(coil, function, timedSide);
            else
                addRung(coil, function, timedSide);
        };
        switch (pick(0, relay ? 4 : 3)) {
        case 0:
            rungFor(model::kCoilStateChange);
            break;
        case 1:
            rungFor(model::kCoilLevelNonRetentive);
            break;
        case 2:
            rungFor(model::kCoilSetNonRetentive);
            rungFor(model::kCoilResetNonRetentive);
            break;
        case 3:
            if (relay) {
                rungFor(chance(50) ? model::kCoilLevelRetentive : model::kCoilStateChange);
            } else {
                rungFor(model::kCoilStateChange);
            }
            break;
        case 4:
            rungFor(model::kCoilSetRetentive);
            rungFor(model::kCoilResetRetentive);
            break;
        }
    }
}

namespace {

std::string cellText(int16_t code, int16_t operand) {
    if (code == model::kEmptyCell)
        return "  .  ";
    if (code == model::kJoiningLink)
        return " --- ";
    std::ostringstream out;
    out << code << ":" << (operand >= model::kOperandBase ? operand - model::kOperandBase + 1 : operand);
    return out.str();
}

template <typename Table> void dumpTable(std::ostringstream& out, const char* name, const Table& table) {
    for (std::size_t b = 0; b < table.size(); ++b) {
        if (std::all_of(table[b].begin(), table[b].end(), [](uint8_t v) { return v == 0; }))
            continue;
        out << name << b + 1 << ":";
        for (uint8_t v : table[b])
            out << " " << int(v);
        out << "\n";
    }
}

} // namespace

std::string DumpProgram() {
    const model::ProgramData& p = model::program();
    std::ostringstream out;
    out << "model " << p.ControllerModel << "\n";
    for (int line = 0; line < model::kLadderLines; ++line) {
        const int16_t* c = p.LadderGrid.data() + line * model::kCellsPerLine;
        if (std::all_of(c, c + model::kCellsPerLine, [](int16_t v) { return v == model::kEmptyCell; }))
            continue;
        out << "line " << line + 1 << ": " << cellText(c[0], c[1]) << " [" << c[2] << "] "
            << cellText(c[3], c[4]) << " [" << c[5] << "] " << cellText(c[6], c[7]) << " [" << c[8]
            << "] coil " << c[9] << " " << cellText(c[10], c[11]) << "\n";
    }
    dumpTable(out, "T", p.TimerParams);
    dumpTable(out, "C", p.CounterParams);
    dumpTable(out, "P", p.CompareParams);
    dumpTable(out, "A", p.AnalogParams);
    dumpTable(out, "V", p.AnalogScalingParams);
    dumpTable(out, "S", p.TimeSwitchParams);
    dumpTable(out, "H", p.HourMeterParams);
    return out.str();
}

} // namespace differential
