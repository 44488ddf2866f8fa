/*
 * Turns the family, module and relay page on show into the rows of the palette window. Choosing a
 * family stores it in the shared palette state and refills the rows; the fill derives a
 * three-digit key from family and module, and that key then finds both the row labels and the
 * comment array. The key lives in one static string and outlasts a fill that finds no code. The
 * window is tested for null, so state and key also move on while no palette is open.
 */
#include "editor_menus/palette_filling.h"

#include "editor_menus/palette_form.h"
#include "model/palette_state.h"
#include "model/program_model.h"
#include "model/window_links.h"
#include "runtime/palette_check_marks.h"

#include <QFrame>
#include <QScrollBar>

#include <optional>

namespace {

using runtime::paletteFamilyCodes;

// Pads with zeros on the left, so 73 becomes "073", the form the comment table is keyed by.
QString threeDigits(int code) {
    return QString::number(code).rightJustified(3, u'0');
}

// The key of the family and module, or nothing for a family outside the table (family 6 shows "128").
std::optional<QString> keyOfFamily(int16_t family, int16_t module) {
    if (family == editor_menus::kNoFamily)
        return QStringLiteral("128");
    const runtime::PaletteFamilyCodes codes = paletteFamilyCodes(family, module);
    if (codes.count == 0)
        return std::nullopt;
    return threeDigits(codes.openCode);
}

void showModulePicker(Form2& palette, bool inputsOrOutputs) {
    palette.Picture6->setVisible(inputsOrOutputs);
    if (inputsOrOutputs)
        palette.Form_Activate();
}

} // namespace

namespace editor_menus {

QString& PaletteKey() {
    static QString key;
    return key;
}

// The spans point into c itself: writing through one changes that comment, and none may outlive c.
std::span<QString> commentArrayOfKey(const QString& key, model::ElementComments& c) {
    struct Entry {
        const char* key;
        std::span<QString> array;
    };
    const Entry entries[] = {
        {"073", c.InputCommentsI},   {"074", c.InputCommentsJ},    {"075", c.InputCommentsK},
        {"076", c.InputCommentsL},   {"081", c.OutputCommentsQ},   {"085", c.OutputCommentsU},
        {"086", c.OutputCommentsV},  {"087", c.OutputCommentsW},   {"084", c.TimerComments},
        {"067", c.CounterComments},  {"065", c.AnalogComments},    {"146", c.TimeSwitchComments},
        {"077", c.AuxRelayComments}, {"090", c.ZKeyComments},      {"088", c.TextComments},
        {"080", c.CompareComments},  {"072", c.HourMeterComments},
    };
    for (const Entry& entry : entries)
        if (key == QLatin1String(entry.key))
            return entry.array;
    return {};
}

QString rowLabelOf(const QString& key, int n) {
    const int code = key.toInt();
    const QChar letter = code == model::kTimeSwitch ? QChar(0x00D8) : QChar(char16_t(code));
    return QString(letter) + u'-' + QString::number(n);
}

int shownPageFirstElement() {
    if (model::paletteState().PaletteFamily != runtime::kAuxRelayFamily)
        return 0;
    // Page 2 gives 32, so row 0 then stands for the relay labelled 33; an unset link counts as
    // page 0.
    const auto& page = model::windowLinks().PaletteVScrollValue;
    return page ? 16 * page() : 0;
}

void SelectElementFamily(int16_t family) {
    model::PaletteState& state = model::paletteState();
    if (family != editor_menus::kNoFamily) {
        state.PaletteFamily = family;
        // The refill paints the rows plain, so a tool kept as selected would no longer look it.
        state.SelectedTool = model::kNoTool;
        FillElementPalette();
        if (Form2* palette = editor_menus::PaletteWindow())
            showModulePicker(*palette, family == 0 || family == 3);
    }
    runtime::RefreshPaletteCheckMarks();
}

void FillElementPalette() {
    const model::PaletteState& state = model::paletteState();
    Form2* palette = editor_menus::PaletteWindow();
    // Only the new module is coloured here; whoever changes PaletteModule clears the old picture
    // first.
    if (palette && state.PaletteModule >= 0 && state.PaletteModule <= 3)
        palette->Picture5[std::size_t(state.PaletteModule)]->setBackColor(editor_menus::kChosenColour);
    const std::optional<QString> key = keyOfFamily(state.PaletteFamily, state.PaletteModule);
    // Without a key the former one stays, but the count of 0 below blanks every row.
    if (key)
        editor_menus::PaletteKey() = *key;
    const int count = key ? paletteFamilyCodes(state.PaletteFamily, state.PaletteModule).count : 0;
    const bool relays = editor_menus::PaletteKey() == QLatin1String("077");
    if (!palette)
        return;
    palette->VScroll1->setVisible(relays);
    const int first = relays ? 16 * palette->VScroll1->value() : 0;
    const std::span<QString> comments =
        editor_menus::commentArrayOfKey(editor_menus::PaletteKey(), model::program().Comments);
    // With 40 elements on page 2, first is 32 and 8 rows are filled. A negative result blanks them
    // all.
    const int rows = std::min(count - first, runtime::kPaletteRows);
    for (int row = 0; row < runtime::kPaletteRows; ++row) {
        const bool element = row < rows;
        const int index = first + row;
        palette->showRow(
            row, element ? editor_menus::rowLabelOf(editor_menus::PaletteKey(), index + 1) : QString(),
            element && std::size_t(index) < comments.size() ? comments[std::size_t(index)] : QString(),
            element);
    }
}

void RefreshCommentLabels() {
    model::callIfConnected(model::windowLinks().RefreshCommentLabels);
}

} // namespace editor_menus
