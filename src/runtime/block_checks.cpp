/*
 * Checks the program's blocks against the rules for their inputs and parameters and adds an error
 * row for each breach found. Timers, counters and hour meters share one path: a family table names
 * their input coils and wordings, the coils are counted once per block, and the counts then serve
 * both the missing-input and the used-twice checks. Clock, compare and analog blocks are judged
 * from their stored parameters, the compare blocks also from the coils that drive their counters.
 * Rows come out in the order of the calls, so reordering the checks reorders the list.
 */
#include "runtime/block_checks.h"

#include "model/block_fields.h"
#include "model/lang_string.h"
#include "runtime/check_findings.h"
#include "runtime/ladder_cells.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {

using namespace runtime::ladder;
using runtime::check::addErrorRow;
using runtime::check::atCoil;
using runtime::check::atContact;
using runtime::check::CheckedPart;
using runtime::check::entryOf;
using runtime::check::InterfaceLanguage;
using runtime::check::interfaceLanguage;
using runtime::check::nowhere;
using runtime::check::onLine;
using runtime::check::RuleNotFinished;
using runtime::check::worded;
using runtime::check::Wording;

constexpr int kAnalogFunctionText = 331;

// A block family whose inputs are coils of the ladder. The first input is the main one; the rows for
// inputs used twice follow the order of the inputs.
struct InputFamily {
    // Matched against coils when the inputs are counted and against contacts when a reader of the
    // block is sought.
    int16_t code;
    int blocks;
    // The position in this list is also the index into the coil counts and into usedTwice, so the
    // three must stay in step. No family may have more than three inputs, as the counts hold three
    // numbers per block.
    std::vector<int16_t> inputs;
    Wording mainInputMissing;          // at the block's first contact
    Wording mainInputMissingNoContact; // for a block that only other input coils name
    std::vector<Wording> usedTwice;
};

// Only two inputs, so the third count of a timer stays 0. The two wordings for a missing trigger
// are not identical: their second texts differ in the dash.
const InputFamily kTimers = {
    model::kTimerT,
    model::kTimers,
    {model::kCoilTrigger, model::kCoilResetNonRetentive},
    {"Timer T%1 must have Trigger input in Coil column",
     "Temporizador \u2013 T%1 deve ter entrada de disparo em coluna bobina.",
     "Temporizador - T%1  debe tener entrada T en la columna de la bobina"},
    {"Timer T%1 must have Trigger input in Coil column",
     "Temporizador - T%1 deve ter entrada de disparo em coluna bobina.",
     "Temporizador - T%1  debe tener entrada T en la columna de la bobina"},
    {{"Timer T%1 Trigger is used more than then once",
      "O acionador do temporizador T%1 está sendo usado mais de uma vez",
      "Temporizador - T%1 Se utiliza de entrada de disparador más de una vez."},
     {"Timer T%1 Reset is used more than then once",
      "O reiniciar do temporizador T%1 está sendo usado mais de uma vez",
      "Temporizador - T%1 Reset se utiliza más de una vez a continuación."}},
};

// Count is the main input, so a counter that has just a reset or a direction coil is reported as
// lacking it.
const InputFamily kCounters = {
    model::kCounterC,
    model::kCounters,
    {model::kCoilCount, model::kCoilResetNonRetentive, model::kCoilDirection},
    {"Counter C%1 must have Count input in Coil column",
     "Contador C%1 deve ter a entrada da conta na coluna da bobina",
     "Contador C%1 debe tener contador de entrada en la columna de la bobina"},
    {"Counter C%1 must have Count input in Coil column",
     "Contador C%1 deve ter a entrada da conta na coluna da bobina",
     "Contador C%1 debe tener contador de entrada en la columna de la bobina"},
    {{"Counter C%1 Count Input is used more than then once",
      "Contador C%1 Entrada da conta está sendo usada mais de uma vez",
      "Contador C%1 Se utiliza el conde de entrada más de una vez"},
     {"Counter C%1 Reset is used more than then once",
      "Contador C%1 Reiniciar está sendo usado mais de uma vez",
      "Contador C%1 Reset se utiliza más de una vez a continuación."},
     {"Counter C%1 Direction is used more than then once",
      "Contador C%1  Direção está sendo usada mais de uma vez",
      "Contador C%1  Direction is used more than then once"}},
};

// Enable is the main input; a coil for either kind of reset is enough to make it required.
const InputFamily kHourMeters = {
    model::kHourMeterH,
    model::kHourMeters,
    {model::kCoilEnable, model::kCoilResetNonRetentive, model::kCoilResetAll},
    {"Hour Meter H%1 must have Enable input in Coil column", nullptr,
     "Cronómetro H%1 debe haber entrada de habilitación en la columna de la bobina"},
    {"Hour Meter H%1 must have Enable input in Coil column", nullptr,
     "Cronómetro H%1 debe haber entrada de habilitación en la columna de la bobina"},
    {{"Hour Meter H%1 Enable Input is used more than then once",
      "Hour Meter H%1 Enable da conta está sendo usada mais de uma vez",
      "Cronómetro H%1 Entrada de habilitación se utiliza más de una vez"},
     {"Hour Meter H%1 Reset is used more than then once",
      "Hour Meter H%1 Reiniciar está sendo usado mais de uma vez",
      "Cronómetro H%1 Se utiliza Restablecer más de una vez luego"},
     {"Hour Meter H%1 Reset All is used more than then once",
      "Hour Meter H%1  Reset All está sendo usada mais de uma vez",
      "Cronómetro H%1 Restablecer todo se utiliza más de una vez y luego"}},
};

const Wording kTimerPresetZero = {"Timer T%1 must have non-zero Preset Time",
                                  "Temporizador T%1 não deve ter zero no tempo presente",
                                  "Temporizador - T%1 debe tener tiempo predefinido distinto de cero"};
const Wording kHourMeterPresetZero = {
    "Preset Value of  Hour Meter H%1 must be non-zero.",
    "O valor presente do  Hour Meter H%1 não deve ser zero.",
    "Valor predeterminado de metro de la hora H%1 debe ser distinto de cero."};
const char* const kHourMeterPresetZeroPolish = "Preset Value of Hour Meter H%1 must be non-zero";
const Wording kClockDaysMissing = {"CLOCK - %1 must have To and From days defined",
                                   "Pelo Menos um Bloco de CLOCK - %1 deve ter os dias definidos",
                                   "Por lo menos un bloque de RELOJ - %1 debe tener definidos los días"};
const Wording kCompareSameCounters = {"Parameters of compare counter P%1 must not be same",
                                      "Parâmetro do comparar contador P%1 não devem ser iguais.",
                                      "Parámetros de comparar contador de P%1 no deben ser los mismos."};
// Takes two numbers, both counted from 1: first the compare block, then the counter that no coil
// drives.
const Wording kCompareCounterNotDriven = {
    "Parameters of compare counter P%1, Counter C%2, must be defined in Coil column",
    "Parâmetros de comparam contador P%1, Contador C%2 deve ser definido na coluna de bobina.",
    "Parámetros de comparar contador de P%1, Contador C%2, se deben definir en la columna de la bobina"};

// How many coils of each block drive each of its inputs, in the order of the family's inputs.
std::vector<std::array<int, 3>> inputCoilCounts(const ProgramData& p, const InputFamily& family) {
    // Starts at zero for every block, so a block without coils still has an entry. Two trigger
    // coils and one reset coil for T3 give {2, 1, 0} at index 2.
    std::vector<std::array<int, 3>> counts(std::size_t(family.blocks), std::array<int, 3>{});
    for (int line = 0; line < model::kLadderLines; ++line) {
        if (coilCode(p, line) != family.code)
            continue;
        // Operands are stored with an offset; taking it off gives the 0-based block. An operand
        // outside the family is passed over here, which keeps the index into counts valid.
        const int block = coilOperand(p, line) - model::kOperandBase;
        if (block < 0 || block >= family.blocks)
            continue;
        // A coil whose function is not among the family's inputs is not counted.
        const auto input = std::find(family.inputs.begin(), family.inputs.end(), coilFunction(p, line));
        if (input != family.inputs.end())
            ++counts[std::size_t(block)][std::size_t(input - family.inputs.begin())];
    }
    return counts;
}

// Blocks are 0-based in the code and numbered from 1 in the messages.
QString numbered(const Wording& wording, int block) {
    return worded(wording).arg(block + 1);
}

// A block that the ladder reads needs its main input coil; one that is only reset needs it too.
void checkMainInputs(const ProgramData& p, const InputFamily& family,
                     const std::vector<std::array<int, 3>>& counts) {
    for (int block = 0; block < family.blocks; ++block) {
        const auto& count = counts[std::size_t(block)];
        // A block with a contact is settled here, and the row points at the first contact that
        // reads it. The continue keeps such a block from getting a second row below, so there is
        // at most one row per block.
        if (const std::optional<ContactPlace> contact = firstContactOf(p, family.code, block)) {
            if (count[0] == 0)
                addErrorRow(atContact(contact->line, contact->position),
                            numbered(family.mainInputMissing, block));
            continue;
        }
        // Without a contact, the block matters only if some other input is driven. Counts of {0,
        // 1, 0} give a row with no place in the ladder; {0, 0, 0} is a block the ladder does not
        // use and gives none.
        int others = 0;
        for (std::size_t input = 1; input < family.inputs.size(); ++input)
            others += count[input];
        if (count[0] == 0 && others > 0)
            addErrorRow(nowhere(), numbered(family.mainInputMissingNoContact, block));
    }
}

// An input driven by three coils gives one row, the same as one driven by two. Rows are grouped by
// block, then follow the order of the family's inputs.
void checkInputsUsedTwice(const InputFamily& family, const std::vector<std::array<int, 3>>& counts) {
    for (int block = 0; block < family.blocks; ++block)
        for (std::size_t input = 0; input < family.inputs.size(); ++input)
            if (counts[std::size_t(block)][input] > 1)
                addErrorRow(nowhere(), numbered(family.usedTwice[input], block));
}

// The digits must lie next to each other in the record, starting at first. A preset counts as zero
// only if every digit is zero, so 0, 0, 1, 0 passes.
bool allZero(const uint8_t* first, int digits) {
    return std::all_of(first, first + digits, [](uint8_t digit) { return digit == 0; });
}

// A trigger coil starts its timer with the first preset, so that preset must not be zero.
void checkTimerPresets(const ProgramData& p) {
    // Goes by coils and not by timers, so a timer that no trigger coil starts may keep a zero
    // preset without a row.
    for (int line = 0; line < model::kLadderLines; ++line) {
        if (coilFunction(p, line) != model::kCoilTrigger)
            continue;
        const int timer = coilOperand(p, line) - model::kOperandBase;
        // The timer number comes from the ladder and has not been checked against the table's size
        // here, so the record is fetched through entryOf, which is also told the coil it belongs
        // to.
        const auto& params = entryOf(p.TimerParams, timer, CheckedPart::TimerPresets, atCoil(line));
        if (allZero(&params[model::TimerField::SetPoint1], 4))
            addErrorRow(nowhere(), numbered(kTimerPresetZero, timer));
    }
}

// The used bit sits in the first byte of the record, whichever kind of block it describes. It is
// stored data, so the checks that rely on it are only as current as the last marking of used
// blocks.
bool isUsed(const auto& params) {
    return (params[0] & model::kBlockUsedBit) != 0;
}

// Polish has a string of its own because the wordings in use here carry three texts and none of
// them is Polish. It is decoded as UTF-8 and numbered from 1 like the others.
QString hourMeterPresetText(int meter) {
    if (interfaceLanguage() == InterfaceLanguage::Polish)
        return QString::fromUtf8(kHourMeterPresetZeroPolish).arg(meter + 1);
    return numbered(kHourMeterPresetZero, meter);
}

// Unlike the timers, hour meters are picked by their used bit and not by a coil, so one that is
// only read by a contact is checked as well, provided it is marked. The preset has five digits.
void checkHourMeterPresets(const ProgramData& p) {
    for (int meter = 0; meter < model::kHourMeters; ++meter) {
        const auto& params = p.HourMeterParams[std::size_t(meter)];
        if (isUsed(params) && allZero(&params[model::HourMeterField::SetPoint], 5))
            addErrorRow(nowhere(), hourMeterPresetText(meter));
    }
}

// Runs once for each contact, so a block read in several places is reported at each of them.
void checkCompareContact(const ProgramData& p, int line, int k) {
    const int block = contactOperand(p, line, k) - model::kOperandBase;
    const auto& params = entryOf(p.CompareParams, block, CheckedPart::CompareCounters, atContact(line, k));
    // One byte holds both counters, 0-based: 0x52 means first counter 2, shown as C3, and second
    // counter 5, shown as C6.
    const int first = params[model::CompareField::ComparedCounters] & 0x0F;
    const int second = params[model::CompareField::ComparedCounters] >> 4;
    // With a fixed reference the second counter has no meaning. Whatever its bits hold, it is then
    // neither compared with the first nor required to have a coil.
    const bool absolute = (params[model::CompareField::Flags] & model::CompareField::ReferenceCountBit) != 0;
    if (!absolute && first == second)
        addErrorRow(atContact(line, k), numbered(kCompareSameCounters, block));
    // Any coil of the counter is enough here, whatever its function; whether the count input
    // itself is driven is left to CheckCounters. These rows name the line, not the contact.
    if (!hasCoilOf(p, model::kCounterC, first))
        addErrorRow(onLine(line), worded(kCompareCounterNotDriven).arg(block + 1).arg(first + 1));
    if (!absolute && !hasCoilOf(p, model::kCounterC, second))
        addErrorRow(onLine(line), worded(kCompareCounterNotDriven).arg(block + 1).arg(second + 1));
}

} // namespace

namespace runtime {

// The ladder's coils are counted once and shared by both input checks. The zero presets are listed
// between missing triggers and inputs used twice.
void CheckTimers() {
    const ProgramData& p = model::program();
    const auto counts = inputCoilCounts(p, kTimers);
    checkMainInputs(p, kTimers, counts);
    checkTimerPresets(p);
    checkInputsUsedTwice(kTimers, counts);
}

void CheckCounters() {
    const ProgramData& p = model::program();
    const auto counts = inputCoilCounts(p, kCounters);
    checkMainInputs(p, kCounters, counts);
    checkInputsUsedTwice(kCounters, counts);
}

// Presets come last here, after the inputs used twice, which differs from the order for timers.
void CheckHourMeters() {
    const ProgramData& p = model::program();
    const auto counts = inputCoilCounts(p, kHourMeters);
    checkMainInputs(p, kHourMeters, counts);
    checkInputsUsedTwice(kHourMeters, counts);
    checkHourMeterPresets(p);
}

void CheckClockDays() {
    const ProgramData& p = model::program();
    for (int clock = 0; clock < model::kTimeSwitches; ++clock) {
        const auto& params = p.TimeSwitchParams[std::size_t(clock)];
        // A zero byte means that no day is set. One missing side is enough, and a clock lacking
        // both still gets a single row.
        if (isUsed(params) &&
            (params[model::TimeSwitchField::OnDays] == 0 || params[model::TimeSwitchField::OffDays] == 0))
            addErrorRow(nowhere(), numbered(kClockDaysMissing, clock));
    }
}

void CheckCompareCounters() {
    const ProgramData& p = model::program();
    for (int line = 0; line < model::kLadderLines; ++line)
        for (int k = 1; k <= kPositions; ++k)
            if (isContactOf(contactCode(p, line, k), model::kCompareP))
                checkCompareContact(p, line, k);
}

// Field 3 holds twice the first operand's channel in its low four bits and the second operand in its high
// four bits, so the reference value (8) never equals a doubled channel.
void CheckAnalogBlocks() {
    const ProgramData& p = model::program();
    for (int block = 0; block < model::kAnalogBlocks; ++block) {
        const auto& params = p.AnalogParams[std::size_t(block)];
        const int inputs = params[model::AnalogField::Inputs];
        // Equal channels are the breach looked for: 0x36 has 6 in the low half and 3 in the high
        // half, and 6 is twice 3, so channel 3 would be compared with itself. 0x34 compares
        // channel 2 with channel 3 and passes.
        if (!isUsed(params) || (inputs & 0x0F) != 2 * (inputs >> 4))
            continue;
        // The text is fetched only once a breach is found, so a missing text does not disturb a
        // program without one. When it is missing, the exception ends this check before the row is
        // added.
        const std::optional<QString> text = model::LanguageText(kAnalogFunctionText);
        if (!text)
            throw RuleNotFinished{CheckedPart::AnalogFunctions, nowhere()};
        // The block number, counted from 1, is appended to the text instead of filling a
        // placeholder.
        addErrorRow(nowhere(), *text + QString::number(block + 1));
    }
}

} // namespace runtime
