#pragma once
// What the fuzz targets that go through files share: a private scratch folder for the run, the input
// written there as the program would find it, a file's bytes read back, and message boxes answered OK so
// that a reader's error path never waits for a person.
#include "platform/forms.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace fuzzsupport {

// The scratch folder of one target, made once per run; a folder that cannot be made ends the run.
inline QTemporaryDir& scratchFolder(const char* target) {
    static QTemporaryDir dir(QDir::tempPath() + u'/' + QLatin1String(target) + QStringLiteral("-XXXXXX"));
    if (!dir.isValid())
        std::abort();
    return dir;
}

inline void answerEveryBoxWithOk() {
    platform::setMsgBoxHandler([](const platform::MsgBoxRequest&) { return int(platform::vbOK); });
}

inline void writeInput(const QString& path, const uint8_t* data, size_t size) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
}

inline QByteArray contentOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}

} // namespace fuzzsupport
