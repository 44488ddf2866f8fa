/*
 * Draws the small symbol for a coil function into a given box. A function code becomes a text key
 * through coilGlyphKey, and the lookup and the drawing both work from that key against one fixed
 * table. A glyph is a ring or a bold letter, the letter with or without a bar beneath it. Callers
 * that cannot be sure of a key can ask hasCoilGlyph first, since drawing an unlisted one throws.
 */
#include "editor/coil_glyphs.h"

#include "model/program_model.h"
#include "model/run_time_error.h"

#include <QFont>
#include <QPainter>

#include <array>

namespace editor {
namespace {

enum class Shape { Ring, Letter, RetentiveLetter };

// `letter` is read only for the two letter shapes; the ring's entry holds a blank to fill the
// field.
struct Glyph {
    int16_t function;
    Shape shape;
    char letter;
};

constexpr std::array<Glyph, 12> kGlyphs = {{
    {model::kCoilResetAll, Shape::Letter, 'A'},
    {model::kCoilCount, Shape::Letter, 'C'},
    {model::kCoilDirection, Shape::Letter, 'D'},
    {model::kCoilEnable, Shape::Letter, 'E'},
    {model::kCoilResetNonRetentive, Shape::Letter, 'R'},
    {model::kCoilSetNonRetentive, Shape::Letter, 'S'},
    {model::kCoilTrigger, Shape::Letter, 'T'},
    {model::kCoilStateChange, Shape::Ring, ' '},
    {model::kCoilLevelNonRetentive, Shape::Letter, 'L'},
    {model::kCoilLevelRetentive, Shape::RetentiveLetter, 'L'},
    {model::kCoilSetRetentive, Shape::RetentiveLetter, 'S'},
    {model::kCoilResetRetentive, Shape::RetentiveLetter, 'R'},
}};

const QColor kInk(0x80, 0x00, 0x00);

// Compares whole keys instead of reading the number back, so a key without the zero padding or
// with other text around it finds nothing.
const Glyph* glyphOfKey(const QString& key) {
    for (const Glyph& g : kGlyphs)
        if (coilGlyphKey(g.function) == key)
            return &g;
    return nullptr;
}

void drawRing(QPainter& painter, const QRect& box) {
    // The margin keeps the pen stroke inside the box: at 16 by 16 the side is 13 and the ring
    // starts 1 pixel in.
    const int side = std::min(box.width(), box.height()) - 3;
    const QRect ring(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    painter.setPen(QPen(kInk, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ring);
}

// The letter fills the upper part of the box, leaving room below it for the retentive bar.
void drawLetter(QPainter& painter, const QRect& box, char letter, bool retentive) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // Height 14 gives a 10 pixel font; the floor of 6 keeps the size positive for very low boxes.
    font.setPixelSize(std::max(6, box.height() - 4));
    painter.setFont(font);
    painter.setPen(kInk);
    // Leaves the two bottom pixel rows free, the same two that the retentive bar fills.
    const QRect letterBox(box.left(), box.top(), box.width(), box.height() - 2);
    painter.drawText(letterBox, Qt::AlignCenter, QString(QChar::fromLatin1(letter)));
    if (retentive)
        painter.fillRect(QRect(box.left() + 1, box.bottom() - 1, box.width() - 2, 2), kInk);
}

} // namespace

QString coilGlyphKey(int16_t coilFunction) {
    // Code 7 becomes "IMG_007"; the width is a minimum, so a longer number is not cut.
    return QStringLiteral("IMG_%1").arg(int(coilFunction), 3, 10, QChar(u'0'));
}

bool hasCoilGlyph(const QString& key) {
    return glyphOfKey(key) != nullptr;
}

void drawCoilGlyph(QPainter& painter, const QRect& box, const QString& key) {
    const Glyph* glyph = glyphOfKey(key);
    // Tested before painter.save(), so the exception leaves no unmatched save on the caller's
    // painter.
    if (!glyph)
        throw model::RunTimeError(model::ErrorKind::ElementNotFound);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    switch (glyph->shape) {
    case Shape::Ring:
        drawRing(painter, box);
        break;
    case Shape::Letter:
        drawLetter(painter, box, glyph->letter, false);
        break;
    case Shape::RetentiveLetter:
        drawLetter(painter, box, glyph->letter, true);
        break;
    }
    painter.restore();
}

} // namespace editor
