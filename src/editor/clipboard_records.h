#pragma once
// Cut, copy and paste of ladder elements and whole lines through the system clipboard. A record is one
// text: a marker, its kind, the number of fields and the numbered fields, the line comment last so that it
// may hold any character. A paste writes only a record that parses whole and whose every value fits the
// grid; anything else leaves the program as it was.
#include <QString>

#include <cstdint>

namespace editor {

inline const QString kRecordMarker = QStringLiteral(" PelkoCutCopyPaste: ");
inline constexpr int kLineRecordCells = 12;
inline constexpr int kElementRecordFields = 8;
inline constexpr int kLineCommentMaxLength = 600;

// The line record of the line shown in visible rung `rung`; a cut empties its cells and its comment.
// The cursor is put on the first cell of that line.
QString CopyRungToText(int16_t rung, bool cut);
// The element record around the cursor's contact or coil; a cut empties the element's cells.
QString CopyElementToText(bool cut);
// Writes a record of the given form into the grid at the cursor (a line record into the line shown in
// visible rung `rung`); false, with the grid untouched, when the text holds no usable record of that form.
bool PasteFromText(int16_t rung, const QString& text, bool element);

// Edit > Cut and Copy, in the line form when a rung is selected through the rung-number bar.
void PerformCutCopy(bool cut, bool line);
// Edit > Paste.
void PerformPaste(bool line);

// String ids of the captions that Cut, Copy and Paste take while a whole line is selected.
enum LineClipboardCaption : int16_t {
    kCutLineCaption = 662,
    kCopyLineCaption = 663,
    kPasteLineCaption = 664,
};

// Whether an Edit menu caption of Cut, Copy or Paste is the line form, which selecting a rung gives them:
// the string-table text of a line caption in any of the languages.
bool isLineClipboardCaption(const QString& caption);

// Set after a line comment box put its own selection on the clipboard: the next cut or copy of the
// menu's shortcut only clears it, so that the box's text stays there.
bool& SkipNextCutCopy();

} // namespace editor
