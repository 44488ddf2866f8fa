// The element search walks the grid cell by cell: only a code cell is followed by an operand, so a match
// can only be a contact's or a coil's element.
#include "editor/find_module.h"

#include "editor/cell_selection.h"
#include "model/program_model.h"

#include <array>

namespace editor {
namespace {

// Each row gives the list text, the normally-open and normally-closed codes and the largest
// number. The row order is the order of the find window's list.
constexpr std::array<FindCategory, 17> kCategories{{
    {"A", 65, 91, 12},
    {"C", 67, 93, 16},
    {"H", 72, 98, 4},
    {"I", 73, 99, 8},
    {"J", 74, 100, 8},
    {"K", 75, 101, 8},
    {"L", 76, 102, 8},
    {"M", 77, 103, 64},
    {"P", 80, 106, 16},
    {"Q", 81, 107, 4},
    {"RTC", 146, 156, 16},
    {"T", 84, 110, 16},
    {"U", 85, 111, 4},
    {"V", 86, 112, 4},
    {"W", 87, 113, 4},
    {"Z", 90, 116, 4},
    {"X", 88, 114, 16},
}};

// The last cell that an operand can follow.
constexpr int kLastCodeCell = model::kLadderCells - 2;

} // namespace

std::span<const FindCategory> findCategories() {
    return kCategories;
}

// The comparison is exact, so "rtc" does not match "RTC".
std::optional<FindCategory> findCategoryOf(const QString& text) {
    for (const FindCategory& category : kCategories)
        if (text == QLatin1String(category.text))
            return category;
    return std::nullopt;
}

int16_t FindElementCell(const QString& category, int16_t operand, int16_t direction, int16_t start) {
    const std::optional<FindCategory> found = findCategoryOf(category);
    if (!found)
        return -1;
    const auto& grid = model::program().LadderGrid;
    // Reads the cell after i as the operand, so i must not go past kLastCodeCell.
    const auto matches = [&](int i) {
        const int16_t code = grid[std::size_t(i)];
        return (code == found->normallyOpenCode || code == found->normallyClosedCode) &&
               grid[std::size_t(i) + 1] == operand;
    };
    if (direction == -1) {
        // A negative start counts as 0. A start past the last code cell runs no step and gives -1,
        // which lets the caller wrap to the beginning.
        for (int i = std::max<int>(start, 0); i <= kLastCodeCell; ++i)
            if (matches(i))
                return int16_t(i);
    } else {
        // Searching backwards, a start past the last code cell is pulled back to it, so that the
        // operand read stays inside the grid.
        for (int i = std::min<int>(start, kLastCodeCell); i >= 0; --i)
            if (matches(i))
                return int16_t(i);
    }
    return -1;
}

bool FindAndSelectElement(const QString& category, int16_t operand, int16_t direction, int16_t start) {
    // A failed search passes -1 on, and SelectCellByIndex has to answer that with false and leave
    // the cursor alone.
    return SelectCellByIndex(FindElementCell(category, operand, direction, start));
}

int16_t DigitKeyFilter(int16_t keyCode) {
    // 8 is the Backspace character.
    return (keyCode >= '0' && keyCode <= '9') || keyCode == 8 ? keyCode : int16_t(0);
}

} // namespace editor
