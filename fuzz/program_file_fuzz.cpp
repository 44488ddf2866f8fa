// Feeds arbitrary bytes to the program file reader. Besides the sanitizers' checks it asserts the reader's
// one promise about its results: a file that reads, once saved, reads and saves again to the same bytes.
#include "model/program_file.h"
#include "platform/forms.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

struct Workspace {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/program_file_fuzz-XXXXXX")};
    QString input = dir.filePath(QStringLiteral("input.h53"));
    QString once = dir.filePath(QStringLiteral("once.h53"));
    QString twice = dir.filePath(QStringLiteral("twice.h53"));
};

Workspace& workspace() {
    static Workspace w;
    return w;
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::setMsgBoxHandler([](const platform::MsgBoxRequest&) { return int(platform::vbOK); });
    if (!workspace().dir.isValid())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Workspace& w = workspace();
    {
        QFile file(w.input);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    model::ProgramData read;
    if (!model::loadProgramFile(read, w.input))
        return 0;

    model::ProgramData again;
    if (!model::saveProgramFile(read, w.once) || !model::loadProgramFile(again, w.once) ||
        !model::saveProgramFile(again, w.twice) || contentOf(w.once) != contentOf(w.twice))
        std::abort();
    return 0;
}
