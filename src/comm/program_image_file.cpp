#include "comm/program_image_file.h"

#include "comm/config_block.h"
#include "comm/image_conversion.h"
#include "model/program_lock.h"
#include "model/program_model.h"
#include "model/run_time_error.h"
#include "platform/folders.h"

#include <QFile>
#include <QFileInfo>

namespace comm {
namespace {

constexpr int kExpansionsByte = 4;

// Linux has no hidden attribute and a dot prefix would rename the file, so the file beside a saved
// program stays as it is.
void writeImageFile(const QString& path, const QByteArray& header, const DeviceImage& image) {
    if (!platform::ensureFolder(QFileInfo(path).absolutePath()))
        throw model::RunTimeError(model::ErrorKind::PathNotFound);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        throw model::RunTimeError(model::ErrorKind::PermissionDenied);
    QByteArray bytes = header;
    bytes.append(QByteArray(header.size(), '\0'));
    bytes.append(reinterpret_cast<const char*>(image.data()), qsizetype(image.size()));
    if (!file.seek(0) || file.write(bytes) != bytes.size())
        throw model::RunTimeError(model::ErrorKind::DeviceIoError);
}

} // namespace

QString LadImageFile() {
    return model::GetImageFilePath(model::program().ProgramFilePath);
}

QByteArray imageFileHeader(int16_t modelCode, const std::array<int16_t, 3>& expansionPresent) {
    QByteArray header(configurationSize(modelCode), '\0');
    header[kExpansionsByte] = char(withExpansionModules(0, expansionPresent));
    return header;
}

void WriteProgramImage(DeviceImage& image, bool swap) {
    const model::ProgramData& p = model::program();
    buildProgramImage(p, image, swap);
    writeImageFile(LadImageFile(), imageFileHeader(p.ControllerModel, p.ExpansionPresent), image);
}

std::optional<ImageFileContent> readProgramImageFile(const QString& path, int16_t modelCode) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const int headerSize = configurationSize(modelCode);
    const QByteArray bytes = file.read(2 * headerSize + kImageSize);
    if (bytes.size() < 2 * headerSize + kImageSize)
        return std::nullopt;
    ImageFileContent content;
    content.expansions = uint8_t(bytes[kExpansionsByte]);
    std::copy_n(reinterpret_cast<const uint8_t*>(bytes.constData()) + 2 * headerSize, kImageSize,
                content.image.begin());
    return content;
}

} // namespace comm
