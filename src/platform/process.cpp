/*
 * Starts programs through Qt, either detached or awaited; the replaceable starter affects the
 * detached route alone.
 */
#include "platform/process.h"

#include <QProcess>
#include <QStandardPaths>

#include <utility>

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

QString programOnPath(const QString& name) {
    return QStandardPaths::findExecutable(name);
}

int runProgram(const QString& path, const QStringList& arguments) {
    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    // The child's output goes straight to this program's own, so none piles up unread in the
    // QProcess.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    // The -1 lifts Qt's default time limit: the calling thread blocks until the child ends,
    // however long it runs.
    if (!process.waitForStarted() || !process.waitForFinished(-1))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

ProgramStarter setProgramStarter(ProgramStarter s) {
    return std::exchange(starter(), std::move(s));
}

} // namespace platform
