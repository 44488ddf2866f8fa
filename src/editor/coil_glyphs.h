#pragma once
// The coil-function glyphs (the symbol picture list NONCImageList): one small picture per coil function
// of the grid's cell 9, keyed "IMG_" and the function code in three digits. A letter names the block
// input or the bistable action, a ring is the plain coil, and a bar under the letter marks the retentive
// forms.
#include <QString>

#include <cstdint>

class QPainter;
class QRect;

namespace editor {

// "IMG_148" for 148; the key of any code, whether the list holds it or not.
QString coilGlyphKey(int16_t coilFunction);
bool hasCoilGlyph(const QString& key);
// Draws the glyph into the box; a key that the list does not hold raises ElementNotFound.
void drawCoilGlyph(QPainter& painter, const QRect& box, const QString& key);

} // namespace editor
