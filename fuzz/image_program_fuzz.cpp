// Feeds arbitrary bytes to the conversion of a controller's program image into the program, as Device > PC
// does, then saves the program and reads it back. Besides the sanitizers' checks it asserts the round trip:
// the program the image gave, once saved, reads and saves again to the same bytes.
#include "comm/image_conversion.h"
#include "model/program_file.h"
#include "model/program_model.h"
#include "model/run_time_error.h"
#include "platform/forms.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

struct Workspace {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/image_program_fuzz-XXXXXX")};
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

// The first byte chooses the byte order; the image follows, zero-filled when short.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const bool swap = (data[0] & 1) != 0;
    comm::DeviceImage image{};
    std::copy_n(data + 1, std::min<size_t>(size - 1, image.size()), image.begin());
    model::program() = model::ProgramData{};
    try {
        comm::ImageToProgram(image, swap);
    } catch (const model::RunTimeError&) {
        return 0;
    }
    const Workspace& w = workspace();
    model::ProgramData again;
    if (!model::saveProgramFile(model::program(), w.once) || !model::loadProgramFile(again, w.once) ||
        !model::saveProgramFile(again, w.twice) || contentOf(w.once) != contentOf(w.twice))
        std::abort();
    return 0;
}
