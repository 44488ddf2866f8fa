#pragma once
// The numbered string table: texts looked up by absolute number. A missing entry and a blank entry are
// different things: the first is an error of the lookup, the second a text of blanks.
#include <QString>

#include <functional>
#include <optional>

namespace platform {

// The text of entry `number`, or nothing when the table has no such entry.
std::optional<QString> lookupString(int number);

// Parses one table file (lines "<number>\t<text>", '#' comments, escapes \\ \t \n) into the table; used by
// the loader and by tests that bring their own entries. Returns the number of entries read.
int loadStringTable(const QString& path);
void clearStringTable();
// Reloads the table from the program's resources.
void loadBuiltInStringTable();

// A test seam: called with every number a lookup finds no entry for; an empty observer ends it.
void setMissingEntryObserver(std::function<void(int number)> observer);

} // namespace platform
