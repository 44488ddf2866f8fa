// Feeds arbitrary bytes to the firmware image readers, as a ".qzvx" file: its version, date, compatibility
// and the check of the whole file with its payload. Besides the sanitizers' checks it asserts that a file
// taken as whole is one of the two formats' sizes and that its payload reaches the scratch file.
#include "firmware/image_file.h"
#include "fuzz_workspace.h"

#include <QFile>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::answerEveryBoxWithOk();
    // The scratch file goes to the user's folder: a private one for the run.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(fuzzsupport::scratchFolder("firmware_image_fuzz").path()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString input =
        fuzzsupport::scratchFolder("firmware_image_fuzz").filePath(QStringLiteral("input.qzvx"));
    fuzzsupport::writeInput(input, data, size);
    const QString version = firmware::ReadImageVersion(input);
    if (!version.isEmpty() && version.size() != firmware::VersionLength)
        std::abort();
    firmware::ReadImageDateTime(input);
    firmware::CheckImageCompatibility(input);
    if (firmware::ExtractImagePayload(input)) {
        if (qint64(size) > firmware::LargestImageFile || !QFileInfo::exists(firmware::ExtractedImageFile()))
            std::abort();
    }
    firmware::DeleteExtractedImage();
    return 0;
}
