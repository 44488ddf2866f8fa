#pragma once
// What the program check found: one row per finding, in the order the rules found them. The program-errors
// panel shows these rows; the compile gate reads their kind.
#include <QString>

#include <vector>

namespace runtime {

struct ErrorRow {
    QString kind;     // "Error" or "Warning", the same in every language
    QString line;     // three digits ("007"), or "--"
    QString location; // "Contact-1" ... "Coil" in the current language, or "--"
    QString description;
};

struct ErrorList {
    std::vector<ErrorRow> rows;

    bool hasError() const {
        for (const ErrorRow& row : rows)
            if (row.kind == QLatin1String("Error"))
                return true;
        return false;
    }
};

ErrorList& errorList();

} // namespace runtime
