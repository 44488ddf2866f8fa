#pragma once
// Starting another program: by path with an argument list (never through a shell), without waiting.
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

bool startProgram(const QString& path, const QStringList& arguments);

using ProgramStarter = std::function<bool(const QString& path, const QStringList& arguments)>;
// Tests replace the starter to see what would have been started.
ProgramStarter setProgramStarter(ProgramStarter starter);

} // namespace platform
