#pragma once
// Starting another program: by path with an argument list (never through a shell), without waiting, or
// running it to its end for its exit code.
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

bool startProgram(const QString& path, const QStringList& arguments);

using ProgramStarter = std::function<bool(const QString& path, const QStringList& arguments)>;
// Tests replace the starter to see what would have been started.
ProgramStarter setProgramStarter(ProgramStarter starter);

// The path of a program named without a folder as PATH finds it; empty when PATH holds none.
QString programOnPath(const QString& name);

// Runs the program to its end; its exit code, or -1 when it could not be started or crashed. A program
// named without a folder is looked up on PATH.
int runProgram(const QString& path, const QStringList& arguments);

} // namespace platform
