#include "platform/process.h"

#include <QProcess>

namespace platform {
namespace {

ProgramStarter& starter() {
    static ProgramStarter s;
    return s;
}

} // namespace

bool startProgram(const QString& path, const QStringList& arguments) {
    if (starter())
        return starter()(path, arguments);
    return QProcess::startDetached(path, arguments);
}

ProgramStarter setProgramStarter(ProgramStarter s) {
    return std::exchange(starter(), std::move(s));
}

} // namespace platform
