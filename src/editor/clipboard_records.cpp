// The clipboard records of the ladder editor: building them from the grid, and parsing and applying them.
// Parsing is done in full before anything is written, so a damaged or foreign record changes nothing.
#include "editor/clipboard_records.h"

#include "editor/after_edit.h"
#include "editor/cell_selection.h"
#include "editor/editor_state.h"
#include "editor/grid_operations.h"
#include "editor/ladder_window.h"
#include "editor/undo_commands.h"
#include "model/app_state.h"
#include "model/cell_kind.h"
#include "model/program_model.h"
#include "model/window_links.h"
#include "platform/clipboard.h"
#include "platform/forms.h"
#include "platform/string_table.h"
#include "runtime/run_state.h"

#include <cmath>
#include <optional>
#include <vector>

namespace editor {
namespace {

using model::kCellsPerLine;
using model::kEmptyCell;
using model::kLadderCells;

// recordText writes these labels and parseRecord searches for them literally, colon and blank
// included, so a changed label makes records already on a clipboard unreadable.
const QString kLineKind = QStringLiteral("Line: ");
const QString kElementKind = QStringLiteral("Element: ");
const QString kCountLabel = QStringLiteral("Number of Elements: ");
// Line records carry 12 cells and perhaps the comment; element records 8 fields.
constexpr int kLineRecordFields = kLineRecordCells + 1;
// After an applied paste the window holds still for a moment, so a held shortcut does not paste again
// before the page shows the first paste.
constexpr int kPastePauseMs = 500;

// Lets an element record read three cells to either side of the cursor at the ends of the grid:
// for a contact at cell 0 the three cells before it read as 0.
int16_t cellOrZero(int index) {
    return index >= 0 && index < kLadderCells ? model::program().LadderGrid[std::size_t(index)] : int16_t(0);
}

QString fieldLabel(int k) {
    return QStringLiteral("c1+%1: ").arg(k);
}

// Twelve cells and a comment give the count 13, then ", c1+0: " and the first value, up to ",
// c1+12: " and the comment. The count is taken from the fields themselves, so it cannot disagree
// with them.
QString recordText(const QString& kind, const std::vector<QString>& fields) {
    QString text = kRecordMarker + kind + kCountLabel + QString::number(fields.size());
    for (std::size_t k = 0; k < fields.size(); ++k)
        text += QStringLiteral(", ") + fieldLabel(int(k)) + fields[k];
    return text;
}

// Strips only the space character, not tabs or line breaks; a text of nothing but blanks becomes
// empty.
QString trimBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

// A cell value of a record: a decimal number that, rounded, is a grid value without a sign.
std::optional<int16_t> cellValueOf(const QString& text) {
    bool ok = false;
    const double value = trimBlanks(text).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // The range is tested after rounding: 32767.4 becomes 32767 and passes, 32767.6 becomes 32768
    // and is refused, and -0.4 rounds to zero and passes.
    const double rounded = std::nearbyint(value);
    if (rounded < 0 || rounded > 32767)
        return std::nullopt;
    return int16_t(rounded);
}

struct ParsedRecord {
    // In an element record entry 0 is the cell kind and entries 1 to 7 are the cells at offsets -3
    // to +3 from the cursor, so entry 4 is the code cell itself and entry 5 its operand.
    std::vector<int16_t> cells; // the numeric fields 0..11
    QString comment;            // field 12 of a line record
    bool hasComment = false;
};

// The fields of the record behind `marker`, or nothing when any part of it is missing or out of range.
std::optional<ParsedRecord> parseRecord(const QString& source, const QString& marker, bool element) {
    if (!source.contains(marker))
        return std::nullopt;
    const QString text = trimBlanks(source.mid(marker.size()));
    const qsizetype countAt = text.indexOf(kCountLabel);
    if (countAt < 0)
        return std::nullopt;
    const qsizetype countStart = countAt + kCountLabel.size();
    const qsizetype countEnd = text.indexOf(u',', countStart);
    if (countEnd < 0)
        return std::nullopt;
    const std::optional<int16_t> count = cellValueOf(text.mid(countStart, countEnd - countStart));
    // The count must fit the form exactly: 8 for an element, 12 or 13 for a line. A count that
    // could not be read is an empty optional, which equals none of these.
    const bool countFits = element ? count == kElementRecordFields
                                   : count && (*count == kLineRecordCells || *count == kLineRecordFields);
    if (!countFits)
        return std::nullopt;
    ParsedRecord record;
    for (int k = 0; k < *count; ++k) {
        const QString label = fieldLabel(k);
        // The search starts at the front of the text each time and takes the first match. The
        // comment comes last, so label-like text inside it lies behind the real labels and is not
        // picked up.
        const qsizetype labelAt = text.indexOf(label);
        if (labelAt < 0)
            return std::nullopt;
        const qsizetype valueStart = labelAt + label.size();
        const bool last = k == *count - 1;
        // The last field runs to the end of the text instead of the next comma, which is what lets
        // a comment contain commas. Any earlier field without a closing comma makes the record
        // incomplete.
        const qsizetype valueEnd = last ? text.size() : text.indexOf(u',', valueStart);
        if (valueEnd < 0)
            return std::nullopt;
        const QString value = text.mid(valueStart, valueEnd - valueStart);
        // Only a line record with 13 fields gets here, since an element record stops at field 7.
        if (k >= kLineRecordCells) {
            // An overlong comment refuses the whole record; it is not shortened to fit.
            if (value.size() > kLineCommentMaxLength)
                return std::nullopt;
            record.comment = value;
            record.hasComment = true;
            continue;
        }
        const std::optional<int16_t> cell = cellValueOf(value);
        if (!cell)
            return std::nullopt;
        record.cells.push_back(*cell);
    }
    return record;
}

int lineOfRung(int16_t rung) {
    return editorState().TopLine + rung;
}

// The second limit matters near the end of the ladder, where a page can have more rungs than there
// are lines left. The -1 of "no rung selected" fails the first test.
bool isVisibleRung(int16_t rung) {
    return rung >= 0 && rung < Form1::kVisibleLines && lineOfRung(rung) < model::kLadderLines;
}

// Puts the cursor on the first cell of the rung's line, as selecting the rung does.
int putCursorOnRung(int16_t rung) {
    EditorState& cursor = editorState();
    const int start = lineOfRung(rung) * kCellsPerLine;
    cursor.CurrentCellIndex = int16_t(start);
    cursor.CurrentLineStart = int16_t(start);
    return start;
}

// Whether the cursor names the code cell of a contact or of a coil, so that the cells around it are the
// element's own.
bool cursorIsOnElement() {
    const EditorState& cursor = editorState();
    const int i = cursor.CurrentCellIndex;
    if (i < 0 || i >= kLadderCells)
        return false;
    // Contact codes sit in columns 0, 3 and 6 with the operand one cell on; a coil's code lies
    // between its function and its operand. After this test callers can therefore index i + 1, and
    // for a coil i - 1, without a bounds check.
    const int column = i % kCellsPerLine;
    if (cursor.SelCellKind == model::kCoilCell)
        return column == model::kCoilCodeCell;
    return cursor.SelCellKind == model::kContactCell && (column == 0 || column == 3 || column == 6);
}

int16_t selectedRung() {
    const Form1* window = LadderWindow();
    return window ? window->SelectedRung : int16_t(-1);
}

bool simulationRunning() {
    return runtime::runState().SimulationRunning;
}

void finishClipboardCommand() {
    model::callIfConnected(model::windowLinks().Diselect_NumberBar);
    model::callIfConnected(model::windowLinks().ReselectHighlightedCell);
}

} // namespace

bool isLineClipboardCaption(const QString& caption) {
    // The caption is compared as text with each of the three strings in each language, so the
    // answer does not depend on which language is set.
    for (int16_t id : {kCutLineCaption, kCopyLineCaption, kPasteLineCaption})
        for (int16_t offset : model::kInterfaceLanguageOffsets)
            if (platform::lookupString(id + offset) == caption)
                return true;
    return false;
}

bool& SkipNextCutCopy() {
    static bool skip = false;
    return skip;
}

QString CopyRungToText(int16_t rung, bool cut) {
    if (!isVisibleRung(rung))
        return {};
    model::ProgramData& p = model::program();
    const int start = putCursorOnRung(rung);
    const int line = start / kCellsPerLine;
    std::vector<QString> fields;
    for (int k = 0; k < kLineRecordCells; ++k)
        fields.push_back(QString::number(p.LadderGrid[std::size_t(start + k)]));
    // An empty comment is left out, giving a record of 12 fields. PasteFromText then leaves the
    // comment of the target line as it is.
    if (!p.LineComments[std::size_t(line)].isEmpty())
        fields.push_back(p.LineComments[std::size_t(line)]);
    // The cells are emptied only after their values are in `fields`. There is no repaint here;
    // PerformCutCopy does it once the rung is removed.
    if (cut) {
        std::fill_n(p.LadderGrid.begin() + start, kLineRecordCells, kEmptyCell);
        p.LineComments[std::size_t(line)].clear();
    }
    return recordText(kLineKind, fields);
}

QString CopyElementToText(bool cut) {
    if (!cursorIsOnElement())
        return {};
    const EditorState& cursor = editorState();
    const int i = cursor.CurrentCellIndex;
    std::vector<QString> fields{QString::number(cursor.SelCellKind)};
    // The full span is written for either kind of element, so near a line's edge it also takes in
    // cells of the neighbouring element or line.
    for (int offset = -3; offset <= 3; ++offset)
        fields.push_back(QString::number(cellOrZero(i + offset)));
    if (cut) {
        auto& grid = model::program().LadderGrid;
        // A coil loses three cells, function, code and operand; a contact only two. A cut at
        // column 10 clears 9 to 11, one at column 3 clears 3 and 4.
        const int first = cursor.SelCellKind == model::kCoilCell ? i - 1 : i;
        for (int cell = first; cell <= i + 1; ++cell)
            grid[std::size_t(cell)] = kEmptyCell;
        RefreshAfterEdit();
    }
    return recordText(kElementKind, fields);
}

bool PasteFromText(int16_t rung, const QString& text, bool element) {
    const std::optional<ParsedRecord> record =
        parseRecord(text, kRecordMarker + (element ? kElementKind : kLineKind), element);
    if (!record)
        return false;
    model::ProgramData& p = model::program();
    if (element) {
        const EditorState& cursor = editorState();
        // A contact record does not go onto a coil, nor the reverse. Both tests come before the
        // first write, so a refusal leaves the grid alone.
        if (record->cells[0] != cursor.SelCellKind || !cursorIsOnElement())
            return false;
        const int i = cursor.CurrentCellIndex;
        if (cursor.SelCellKind == model::kCoilCell && record->cells[1] != 0)
            p.LadderGrid[std::size_t(i - 1)] = record->cells[3];
        // A zero in the record does not overwrite: the target keeps its own code, and likewise its
        // operand below.
        if (record->cells[4] > 0)
            p.LadderGrid[std::size_t(i)] = record->cells[4];
        if (record->cells[5] > 0)
            p.LadderGrid[std::size_t(i + 1)] = record->cells[5];
    } else {
        if (!isVisibleRung(rung))
            return false;
        const int start = putCursorOnRung(rung);
        // Unlike an element paste, a line paste copies its zeros too and so replaces all twelve
        // cells.
        std::copy(record->cells.begin(), record->cells.end(), p.LadderGrid.begin() + start);
        if (record->hasComment)
            p.LineComments[std::size_t(start / kCellsPerLine)] = record->comment;
    }
    RefreshAfterEdit();
    platform::pauseWithoutEvents(kPastePauseMs);
    return true;
}

void PerformCutCopy(bool cut, bool line) {
    if (std::exchange(SkipNextCutCopy(), false))
        return;
    if (simulationRunning())
        return;
    // Records the highlight before anything changes, because finishClipboardCommand ends by
    // reselecting the recorded cell.
    FindHighlightedCell();
    const int16_t rung = selectedRung();
    QString text;
    if (line) {
        if (rung != -1) {
            // Undo has to be recorded while the grid still holds the cells, since CopyRungToText
            // empties them during a cut. A plain copy changes no cells and records none.
            if (cut)
                RecordUndo();
            text = CopyRungToText(rung, cut);
        }
    } else {
        if (editorState().SelCellKind == model::kConnectionCell)
            return;
        if (cut)
            RecordUndo();
        text = CopyElementToText(cut);
    }
    platform::setClipboardRecord(text);
    // The record is already on the clipboard when the emptied rung is taken out of the ladder.
    if (line && cut && rung != -1) {
        RemoveRung();
        RefreshAfterEdit();
    }
    finishClipboardCommand();
    SkipNextCutCopy() = false;
}

void PerformPaste(bool line) {
    if (simulationRunning())
        return;
    FindHighlightedCell();
    const QString text = platform::clipboardRecord();
    const int16_t rung = selectedRung();
    if (!line) {
        if (editorState().SelCellKind == model::kConnectionCell)
            return;
        // The step is recorded before the text is looked at, so every paste can be undone alike.
        RecordUndo();
        PasteFromText(rung, text, true);
    } else if (rung != -1) {
        RecordUndo();
        // The result is not used: after a refused text the number bar and the cell selection are
        // still restored below.
        PasteFromText(rung, text, false);
    }
    finishClipboardCommand();
}

} // namespace editor
