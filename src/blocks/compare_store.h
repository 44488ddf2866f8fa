#pragma once
// What the compare dialog's lists and reference box mean in CompareParams: F1 a counter, an operator,
// F2 another counter or a fixed reference count, packed into a block's seven bytes; and the texts of the
// two values a run compares.
#include <QString>

#include <array>
#include <cstdint>

namespace blocks {

constexpr int kCompareOperators = 6;

// The dialog's choices: list indexes (F2 index 0 is the reference count, index k counter Ck) and the
// reference box's text.
struct CompareEntry {
    bool locked = false;
    int operatorCode = 0;
    int f1 = 0;
    int f2 = 0;
    QString reference;
    bool operator==(const CompareEntry&) const = default;
};

// A block's bytes as the dialog shows them; an operator code past 5 shows as the first operator.
CompareEntry ShownCompareEntry(const std::array<uint8_t, 7>& fields);

// F2 names the counter F1 names.
bool ComparesCounterWithItself(const CompareEntry& entry);

// Writes the entry. Outside a run fields 0 to 5 are cleared first (the used bit too, until the next
// program check) and the locked bit is written; beside a run the locked bit and bits 0 to 3 stay.
void StoreCompareEntry(const CompareEntry& entry, bool running, std::array<uint8_t, 7>& fields);

// "C1 :- 0012.3": a counter's live value with its decimal position.
QString CounterValueText(int counter, uint8_t decimals, float value);
// "AbsVsl :-  00123": the reference count in five digits.
QString ReferenceCountText(const std::array<uint8_t, 7>& fields);

} // namespace blocks
