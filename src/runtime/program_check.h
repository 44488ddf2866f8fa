#pragma once
// The program check: every rule reads the whole program and reports what it finds as rows of the error
// list, in a fixed order, after every change to the program. A rule fills the one shared error record and
// then adds a row built from it, so a row always shows where the finding lies as well as what it is.
#include <QString>

#include <cstdint>

namespace runtime {

// Where in a ladder line a finding lies (ErrorRecord.PositionKind).
enum PositionKind : int16_t {
    kNoPosition = 0,
    kContactPosition = 1,    // PositionIndex names contact 1 to 3
    kConnectionPosition = 2, // PositionIndex names connection 1 to 3
    kCoilPosition = 3,
};

struct ErrorRecordData {
    int16_t Line = 0; // 1 to 250; 0 when the finding belongs to no line
    int16_t PositionKind = kNoPosition;
    int16_t PositionIndex = 0;
    QString Text;
};

// The finding that the running rule has recorded; it keeps its content until the next rule fills it.
ErrorRecordData& ErrorRecord();

// Appends one row built from ErrorRecord to the error list: "Error" when isError is true, else "Warning".
void AddErrorListRow(bool isError);

// Empties the error list, recomputes which blocks the ladder uses, runs every rule, refreshes the
// palette's check marks and lets the errors panel show the new rows.
void CheckProgram();

} // namespace runtime
