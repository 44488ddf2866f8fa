// The palette's check marks: a row is marked when its element occurs anywhere in the ladder.
#include "runtime/palette_check_marks.h"

#include "model/palette_state.h"
#include "model/program_model.h"
#include "model/window_links.h"

#include <gtest/gtest.h>

#include <set>

namespace {

void put(int line, int cell, int16_t code, int16_t operand) {
    model::program().LadderGrid[std::size_t(line * model::kCellsPerLine + cell)] = code;
    model::program().LadderGrid[std::size_t(line * model::kCellsPerLine + cell + 1)] = operand;
}

// A ladder with elements of several families in contacts and coils, on the first and the last line.
void buildLadder() {
    model::program() = model::ProgramData{};
    model::program().LadderGrid.fill(model::kEmptyCell);
    put(0, 0, 84, 211);    // T2
    put(0, 3, 110, 214);   // T5, normally closed
    put(249, 10, 84, 225); // coil of T16
    put(3, 6, 75, 212);    // K3
    put(4, 0, 73, 215);    // I6
    put(5, 10, 81, 213);   // coil of Q4
    put(6, 0, 77, 242);    // M33
    put(7, 3, 103, 257);   // M48, normally closed
    put(8, 6, 77, 214);    // M5
    put(9, 0, 156, 219);   // time switch 10, normally closed
    put(10, 0, 84, 52);    // T4 in the older numbering
    put(11, 0, 72, 214);   // H5: no such hour meter
    put(12, 0, 80, 133);   // a compare code with the joining link's operand
}

TEST(PaletteCheckMarks, MarkTheRowsOfTheElementsTheLadderUses) {
    struct Case {
        const char* name;
        int16_t family, module, page;
        std::set<int> marked;
    };
    const Case cases[] = {
        {"timers, in contacts and coils, in both numberings", 1, 0, 0, {1, 3, 4, 15}},
        {"inputs of module B", 0, 2, 0, {2}},
        {"inputs of the base unit", 0, 0, 0, {5}},
        {"relay outputs of the base unit", 3, 0, 0, {3}},
        {"relay outputs of module D, which does not exist", 3, 4, 0, {}},
        {"auxiliary relays, page 2", 7, 0, 2, {0, 15}},
        {"auxiliary relays, page 0", 7, 0, 0, {4}},
        {"time switches", 5, 0, 0, {9}},
        {"hour meters: H5 has no row", 11, 0, 0, {}},
        {"compare blocks", 10, 0, 0, {}},
        {"no family", 6, 0, 0, {}},
        {"a family outside the table", 12, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildLadder();
        model::paletteState().PaletteFamily = c.family;
        model::paletteState().PaletteModule = c.module;
        runtime::paletteCheckMarks().CheckMark.fill(true);
        int shown = 0;
        model::windowLinks().PaletteVScrollValue = [page = c.page] { return int(page); };
        model::windowLinks().ShowPaletteCheckMarks = [&shown] { ++shown; };

        runtime::RefreshPaletteCheckMarks();

        std::set<int> marked;
        for (int row = 0; row < runtime::kPaletteRows; ++row)
            if (runtime::paletteCheckMarks().CheckMark[std::size_t(row)])
                marked.insert(row);
        EXPECT_EQ(marked, c.marked);
        EXPECT_EQ(shown, 1);
    }
    model::paletteState() = model::PaletteState{};
    model::windowLinks() = model::WindowLinks{};
}

} // namespace
