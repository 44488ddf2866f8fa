#pragma once
// How the rules of the program check word and report a finding. A rule's description exists in up to three
// versions: the Portuguese (BR) and the Spanish interfaces show their own where the rule has one, every
// other interface (Polish included) the English one. Values go into a description through "%1", "%2", ...
//
// A rule that cannot finish (a number in the program that names no entry of its table) throws
// RuleNotFinished; the check then lists that as an error of its own and goes on with the next rule, so a
// program that could not be checked whole can never pass for a clean one.
#include "runtime/program_check.h"

#include <QString>

#include <cstdint>

namespace runtime::check {

enum class InterfaceLanguage { English, Portuguese, Polish, Spanish };
// From LanguageOffset: 900 Portuguese (BR), 1800 Polish, 2700 Spanish, any other English.
InterfaceLanguage interfaceLanguage();

struct Wording {
    const char* english;
    const char* portuguese = nullptr; // nullptr: the Portuguese interface shows the English text
    const char* spanish = nullptr;    // nullptr: the Spanish interface shows the English text
};

// The description in the language of the descriptions.
QString worded(const Wording& wording);

// Where a finding lies, as ErrorRecord records it; lines here are the grid's 0 to 249.
struct Place {
    int16_t line = 0; // 1 to 250 as shown, 0 for none
    int16_t kind = kNoPosition;
    int16_t index = 0;
};
Place nowhere();
Place onLine(int line);
Place atContact(int line, int position);
Place atConnection(int line, int position);
Place atCoil(int line);

// Fills ErrorRecord and adds it as an error row.
void addErrorRow(const Place& place, const QString& text);

// The parts of the check that a number in the program can stop.
enum class CheckedPart { UsedBlocks, TimerPresets, CompareCounters, TextMessage, AnalogFunctions };

struct RuleNotFinished {
    CheckedPart part;
    Place place;
    int number = 0; // the 1-based text message, for CheckedPart::TextMessage
};

// The description of the row that says the check could not finish, in the interface language (Polish
// included).
QString notFinishedText(const RuleNotFinished& stop);

// The table entry `index` names, or RuleNotFinished when it names none.
template <typename Table>
const auto& entryOf(const Table& table, int index, CheckedPart part, const Place& place) {
    if (index < 0 || index >= int(table.size()))
        throw RuleNotFinished{part, place};
    return table[std::size_t(index)];
}

} // namespace runtime::check
