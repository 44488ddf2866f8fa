// Feeds arbitrary bytes to the firmware image readers, as a ".qzvx" file: its version, date, compatibility
// and the check of the whole file with its payload. Besides the sanitizers' checks it asserts that a file
// taken as whole is one of the two formats' sizes and that its payload reaches the scratch file.
#include "firmware/image_file.h"
#include "platform/forms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

struct Workspace {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/firmware_image_fuzz-XXXXXX")};
    QString input = dir.filePath(QStringLiteral("input.qzvx"));
};

Workspace& workspace() {
    static Workspace w;
    return w;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::setMsgBoxHandler([](const platform::MsgBoxRequest&) { return int(platform::vbOK); });
    // The scratch file goes to the user's folder: a private one for the run.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(workspace().dir.path()));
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
    const QString version = firmware::ReadImageVersion(w.input);
    if (!version.isEmpty() && version.size() != firmware::VersionLength)
        std::abort();
    firmware::ReadImageDateTime(w.input);
    firmware::CheckImageCompatibility(w.input);
    if (firmware::ExtractImagePayload(w.input)) {
        if (qint64(size) > firmware::LargestImageFile || !QFileInfo::exists(firmware::ExtractedImageFile()))
            std::abort();
    }
    firmware::DeleteExtractedImage();
    return 0;
}
