#pragma once
// A text message as the editor holds it: 36 cells of one character each, with the reserved cells of the
// embedded fields flagged. A field lives in the cells in its token form (marker, kind digit, number,
// option) and in the message bytes in its stored form; loading and storing convert between the two.
#include "model/program_model.h"

#include <QString>

#include <array>
#include <cstdint>

namespace textmsg {

constexpr int kColumns = 12;
constexpr int kRows = 3;
constexpr int kCells = kColumns * kRows;
constexpr uint8_t kMarkerByte = 96;
constexpr uint8_t kBlankByte = 32;
constexpr QChar kMarker = u'`';

enum FieldKind : uint8_t {
    kTimerField = 1,
    kCounterField = 2,
    kAnalogField = 4,
    kDateTimeField = 7,
    kHourMeterField = 8,
};

// Selector of a date or time field (the byte after its kind's blank).
constexpr uint8_t kDateSelector = 0;
constexpr uint8_t kTimeSelector = 1;

struct EditorCell {
    QString text;       // one character; "" and " " both mean blank
    bool field = false; // a reserved cell of an embedded field
};
using EditorCells = std::array<EditorCell, kCells>;
using MessageBytes = std::array<uint8_t, model::kTextMessageCells>;

bool isBlankText(const QString& text);

// Reserved width of the field whose marker is in cell (row, column); 0 for no marker or an unknown kind.
int16_t FieldWidthAt(const EditorCells& cells, int row, int column);
// Reserved width of the field a token describes; 0 for an unknown kind.
int16_t FieldWidthOfToken(const QString& token);

// Before an insertion at (column, row): 1 when a cell the field would cover is not blank, 0 when it does
// not fit on its line (or the kind is unknown), else the reserved width, with `FieldStartColumn` set.
int16_t CheckFieldRoom(const EditorCells& cells, const QString& token, int column, int row,
                       int16_t& FieldStartColumn);

// Whether a field of `line` (1 to 3), from `column` on, runs past the line's end or has a marker inside
// its reserved cells.
bool FieldsOverflowRow(const EditorCells& cells, int column, int line);
// Cells from the marker at (row, column) up to the next marker or the row's end.
int16_t CellsToNextMarker(const EditorCells& cells, int column, int row);
// How many cells deleting the field whose marker is at (row, column) clears: a damaged row loses
// everything up to the next marker, a sound one the field's reserved width.
int16_t DeletedFieldExtent(const EditorCells& cells, int column, int row);

// Fills the cells from the message bytes. Plain cells whose byte is 0 become 32 in the message. A field
// whose cells would pass the last cell loads as a lone marker, so nothing outside the message is read
// and nothing past the last cell is written.
void LoadMessageCells(MessageBytes& bytes, EditorCells& cells);

// Writes the cells into the message bytes. False when a field's stored bytes would pass the last cell:
// the store ends at that field and the bytes from there on keep their values.
bool StoreMessageCells(EditorCells& cells, MessageBytes& bytes);

} // namespace textmsg

namespace textmsg {

// The tokens through which the data picker hands a chosen field to the editor: the marker, the kind
// digit, then the kind's parameters (a block number in two places, a blank before one digit).
QString TimerToken(int number, int option);
QString CounterToken(int number, int option);
QString HourMeterToken(int number, int option);
QString AnalogToken(QChar channelDigit);
QString DateToken();
QString TimeToken();

} // namespace textmsg
