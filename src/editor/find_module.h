#pragma once
// The element search of the ladder program: the cell of the next contact or coil of an element given by
// its category and operand, both forms alike, and the key filter of the system's numeric boxes.
#include <QString>

#include <cstdint>
#include <optional>
#include <span>

namespace editor {

struct FindCategory {
    const char* text;         // the category list's entry
    int16_t normallyOpenCode; // the element codes searched
    int16_t normallyClosedCode;
    int16_t largestNumber; // the largest element number accepted
};

// The categories in the order of the find window's list.
std::span<const FindCategory> findCategories();
// The category of a list text; nothing for a text outside the list.
std::optional<FindCategory> findCategoryOf(const QString& text);

// The grid index of the next cell holding the element's code followed by `operand`, or -1. Direction -1
// searches from `start` towards the end of the program, any other direction towards its start.
int16_t FindElementCell(const QString& category, int16_t operand, int16_t direction, int16_t start);
// Selects the cell FindElementCell finds; false, changing nothing, when it finds none.
bool FindAndSelectElement(const QString& category, int16_t operand, int16_t direction, int16_t start);

// The key code for digits and Backspace, 0 (the key dropped) for every other key.
int16_t DigitKeyFilter(int16_t keyCode);

} // namespace editor
