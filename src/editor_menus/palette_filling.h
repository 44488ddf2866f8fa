#pragma once
// Keeping the function selector palette in step with the program: switching it to an element family,
// writing its 16 rows (element names and comments) for the family, module and relay page shown, and the
// comment labels under the cells of the ladder page. The rows are written through the palette window
// when it exists; the palette's key and choice live in shared state, so the routines also run without it.
#include <QString>

#include <cstdint>
#include <span>

namespace model {
struct ElementComments;
}

namespace editor_menus {

constexpr int16_t kNoFamily = 6;
constexpr uint32_t kChosenColour = 0xC0C000;
constexpr uint32_t kRowColour = 0xFFFFFF;

// PaletteKey: the open code of the family and module shown, as three digits ("073"); empty before the
// first fill.
QString& PaletteKey();

// The comment array of a PaletteKey ("073" the base unit's inputs ... "072" the hour meters); empty for a
// key outside the table.
std::span<QString> commentArrayOfKey(const QString& key, model::ElementComments& comments);

// The row label of element n (1-based) of the family whose open code the key gives: "I-1", "M-33"; the
// time switches use the letter with code 216.
QString rowLabelOf(const QString& key, int n);

// The first element (0-based) of the relay page the palette shows; 0 for every other family.
int shownPageFirstElement();

void SelectElementFamily(int16_t family);
void FillElementPalette();
// The comment labels of the visible ladder page, as the ladder window writes them.
void RefreshCommentLabels();

} // namespace editor_menus
