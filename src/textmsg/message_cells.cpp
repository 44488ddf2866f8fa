// Conversion between the stored bytes of a text message and the editor's 36 cells, and the width rules
// that keep an embedded field inside its line. Every index is checked against the 36 cells, because
// messages from older files or from a controller need not follow the editor's rules.
#include "textmsg/message_cells.h"

#include "platform/codec1252.h"

namespace textmsg {

namespace {

const QString kMarkerText = QString(kMarker);
const QString kBlankText = QStringLiteral(" ");

bool inCells(int index) {
    return index >= 0 && index < kCells;
}

QString textAt(const EditorCells& cells, int index) {
    return inCells(index) ? cells[index].text : QString();
}

bool isMarkerAt(const EditorCells& cells, int index) {
    return textAt(cells, index) == kMarkerText;
}

// The numeric value of a cell's text; a blank or any other text counts 0.
int valueOf(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

int16_t widthOfKindText(const QString& kind, const QString& selector) {
    if (kind == u"2" || kind == u"8")
        return 7;
    if (kind == u"1")
        return 5;
    if (kind == u"4")
        return 8;
    if (kind == u"7") {
        if (selector == u"0")
            return 8;
        if (selector == u"1")
            return 5;
    }
    return 0;
}

// The width rule of the overflow test, in which any selector but 0 (a blank counting 0) is a time.
int16_t overflowWidthAt(const EditorCells& cells, int index) {
    const QString kind = textAt(cells, index + 1);
    if (kind == u"2" || kind == u"8")
        return 7;
    if (kind == u"4")
        return 8;
    if (kind == u"7")
        return valueOf(textAt(cells, index + 3)) == 0 ? 8 : 5;
    if (kind == u"1")
        return 5;
    return 0;
}

QString characterOf(uint8_t byte) {
    return QString(platform::charFromCp1252(byte));
}

uint8_t byteOf(const QString& text) {
    if (text.isEmpty())
        return kBlankByte;
    const int byte = platform::byteFromChar(text.front());
    return byte < 0 ? uint8_t('?') : uint8_t(byte);
}

// The cells a loaded field writes from its marker on (its token cells, a date's trailing blanks
// included); the field flag may reach further and is cut at the last cell.
int loadedCellsOf(uint8_t kind, uint8_t selector) {
    switch (kind) {
    case kTimerField:
    case kCounterField:
    case kHourMeterField:
        return 5;
    case kAnalogField:
        return 4;
    case kDateTimeField:
        return selector == kDateSelector ? 8 : 5;
    default:
        return 1;
    }
}

int reservedWidthOf(uint8_t kind, uint8_t selector) {
    switch (kind) {
    case kTimerField:
        return 5;
    case kCounterField:
    case kHourMeterField:
        return 7;
    case kAnalogField:
        return 8;
    case kDateTimeField:
        return selector == kDateSelector ? 8 : 5;
    default:
        return 1;
    }
}

void setPlainCell(MessageBytes& bytes, EditorCells& cells, int c) {
    cells[c].text = bytes[c] == 0 ? kBlankText : characterOf(bytes[c]);
    cells[c].field = false;
    if (bytes[c] == 0)
        bytes[c] = kBlankByte;
}

// Loads the field whose marker is at c and returns the next position. Reserved cells that carry no token
// character are shown blank, so whatever stray bytes they hold are written back as blanks.
int loadFieldAt(const MessageBytes& bytes, EditorCells& cells, int c) {
    cells[c].text = kMarkerText;
    const uint8_t kind = c + 1 < kCells ? bytes[c + 1] : 0;
    const uint8_t selector = c + 3 < kCells ? bytes[c + 3] : 0;
    const int loaded = loadedCellsOf(kind, selector);
    if (loaded == 1 || c + loaded > kCells) {
        cells[c].field = false;
        return c + 1;
    }
    const int width = reservedWidthOf(kind, selector);
    for (int k = 0; k < width && c + k < kCells; ++k) {
        cells[c + k].field = true;
        if (k > 0)
            cells[c + k].text = kBlankText;
    }
    cells[c + 1].text = QString::number(kind);
    if (kind == kAnalogField) {
        cells[c + 2].text = QString::number(bytes[c + 2]);
    } else if (kind == kDateTimeField) {
        cells[c + 3].text = QString::number(selector);
    } else {
        const uint8_t number = bytes[c + 2];
        cells[c + 2].text = number < 10 ? kBlankText : QString::number(number / 10 % 10);
        cells[c + 3].text = QString::number(number % 10);
        cells[c + 4].text = QString::number(bytes[c + 3]);
    }
    return c + width;
}

// The stored bytes of the field whose marker is at i, by its kind cell; 1 for a lone marker.
int storedBytesAt(const EditorCells& cells, int i) {
    const QString kind = textAt(cells, i + 1);
    if (kind == u"2" || kind == u"1" || kind == u"8")
        return 5;
    if (kind == u"4")
        return 4;
    if (kind == u"7")
        return valueOf(textAt(cells, i + 3)) != 0 ? 5 : 8;
    return 1;
}

void storeFieldAt(const EditorCells& cells, MessageBytes& bytes, int i, int stored) {
    bytes[i] = kMarkerByte;
    if (stored == 1)
        return;
    const int kind = valueOf(cells[i + 1].text);
    bytes[i + 1] = uint8_t(kind);
    if (kind == kAnalogField) {
        bytes[i + 2] = uint8_t(valueOf(cells[i + 2].text));
        bytes[i + 3] = kBlankByte;
    } else if (kind == kDateTimeField) {
        bytes[i + 2] = kBlankByte;
        bytes[i + 3] = uint8_t(valueOf(cells[i + 3].text));
        for (int k = 4; k < stored; ++k)
            bytes[i + k] = kBlankByte;
    } else {
        bytes[i + 2] = uint8_t(valueOf(cells[i + 2].text) * 10 + valueOf(cells[i + 3].text));
        bytes[i + 3] = uint8_t(valueOf(cells[i + 4].text));
        bytes[i + 4] = kBlankByte;
    }
}

} // namespace

bool isBlankText(const QString& text) {
    return text.isEmpty() || text == kBlankText;
}

int16_t FieldWidthAt(const EditorCells& cells, int row, int column) {
    const int index = row * kColumns + column;
    if (!isMarkerAt(cells, index))
        return 0;
    return widthOfKindText(textAt(cells, index + 1), textAt(cells, index + 3));
}

int16_t FieldWidthOfToken(const QString& token) {
    return widthOfKindText(token.mid(1, 1), token.mid(3, 1));
}

int16_t CheckFieldRoom(const EditorCells& cells, const QString& token, int column, int row,
                       int16_t& FieldStartColumn) {
    const int16_t width = FieldWidthOfToken(token);
    for (int k = 0; k < width; ++k) {
        const int index = row * kColumns + column + k;
        if (!inCells(index))
            return 0;
        if (!isBlankText(cells[index].text))
            return 1;
        if (column + width > kColumns)
            return 0;
    }
    FieldStartColumn = int16_t(column);
    return width;
}

bool FieldsOverflowRow(const EditorCells& cells, int column, int line) {
    const int rowStart = (line - 1) * kColumns;
    for (int j = column; j < kColumns; ++j) {
        if (!isMarkerAt(cells, rowStart + j))
            continue;
        const int width = overflowWidthAt(cells, rowStart + j);
        if (j + width - 1 > kColumns - 1)
            return true;
        for (int x = j + 4; x <= j + width - 1; ++x)
            if (isMarkerAt(cells, rowStart + x))
                return true;
    }
    return false;
}

int16_t CellsToNextMarker(const EditorCells& cells, int column, int row) {
    int16_t count = 1;
    for (int c = column + 1; c < kColumns && !isMarkerAt(cells, row * kColumns + c); ++c)
        ++count;
    return count;
}

int16_t DeletedFieldExtent(const EditorCells& cells, int column, int row) {
    if (FieldsOverflowRow(cells, column, row + 1))
        return CellsToNextMarker(cells, column, row);
    return FieldWidthAt(cells, row, column);
}

void LoadMessageCells(MessageBytes& bytes, EditorCells& cells) {
    for (int c = 0; c < kCells;) {
        if (cells[c].text.isEmpty())
            cells[c].text = kBlankText;
        if (bytes[c] != kMarkerByte) {
            setPlainCell(bytes, cells, c);
            ++c;
        } else {
            c = loadFieldAt(bytes, cells, c);
        }
    }
}

bool StoreMessageCells(EditorCells& cells, MessageBytes& bytes) {
    for (int i = 0; i < kCells;) {
        if (cells[i].text.isEmpty())
            cells[i].text = kBlankText;
        if (cells[i].text != kMarkerText) {
            bytes[i] = byteOf(cells[i].text);
            ++i;
            continue;
        }
        const int stored = storedBytesAt(cells, i);
        if (i + stored > kCells)
            return false;
        storeFieldAt(cells, bytes, i, stored);
        i += stored;
    }
    return true;
}

} // namespace textmsg

namespace textmsg {

namespace {

QString blockToken(char kind, int number, int option) {
    return kMarkerText + QChar::fromLatin1(kind) + QStringLiteral("%1").arg(number, 2, 10, QChar(u' ')) +
           QString::number(option);
}

} // namespace

QString TimerToken(int number, int option) {
    return blockToken('1', number, option);
}
QString CounterToken(int number, int option) {
    return blockToken('2', number, option);
}
QString HourMeterToken(int number, int option) {
    return blockToken('8', number, option);
}
QString AnalogToken(QChar channelDigit) {
    return kMarkerText + u'4' + channelDigit + u'x';
}
QString DateToken() {
    return kMarkerText + QStringLiteral("7 0");
}
QString TimeToken() {
    return kMarkerText + QStringLiteral("7 1");
}

} // namespace textmsg
