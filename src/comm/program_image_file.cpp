/*
 * Writes the program's image file and reads one back. Both sides take the header length from the
 * model code and place the image at twice that length, so they must agree on the model. Writing
 * reports failure by throwing a RunTimeError, while reading returns nothing.
 */
#include "comm/program_image_file.h"

#include "comm/config_block.h"
#include "comm/image_conversion.h"
#include "model/program_lock.h"
#include "model/program_model.h"
#include "model/run_time_error.h"
#include "platform/folders.h"
#include "platform/regular_file.h"

#include <QFileInfo>

namespace comm {
namespace {

constexpr int kExpansionsByte = 4;

// Every refusal other than a failed write is reported as a denied permission.
model::ErrorKind errorKindOf(const platform::FileProblem& problem) {
    return problem.refusal == platform::FileRefusal::WriteFailed ? model::ErrorKind::DeviceIoError
                                                                 : model::ErrorKind::PermissionDenied;
}

// Linux has no hidden attribute and a dot prefix would rename the file, so the file beside a saved
// program stays as it is. The file is the program's own: a link under its name, planted by anyone who
// shares the folder, is refused rather than followed.
void writeImageFile(const QString& path, const QByteArray& header, const DeviceImage& image) {
    if (!platform::ensureFolder(QFileInfo(path).absolutePath()))
        throw model::RunTimeError(model::ErrorKind::PathNotFound, path);
    QByteArray bytes = header;
    // The zero block is as long as the header, which is why the reader looks for the image at 2 *
    // headerSize.
    bytes.append(QByteArray(header.size(), '\0'));
    bytes.append(reinterpret_cast<const char*>(image.data()), qsizetype(image.size()));
    if (const std::optional<platform::FileProblem> problem = platform::overwriteOwnFile(path, bytes))
        throw model::RunTimeError(errorKindOf(*problem), platform::problemText(path, *problem));
}

} // namespace

QString LadImageFile() {
    return model::GetImageFilePath(model::program().ProgramFilePath);
}

// Cuts exactly four characters, so the name must end in an extension such as ".LAD".
QString RetentiveFileOf(const QString& imageFile) {
    return imageFile.chopped(4) + QStringLiteral(".RET");
}

QByteArray imageFileHeader(int16_t modelCode, const std::array<int16_t, 3>& expansionPresent) {
    QByteArray header(configurationSize(modelCode), '\0');
    header[kExpansionsByte] = char(withExpansionModules(0, expansionPresent));
    return header;
}

void WriteProgramImage(DeviceImage& image, bool swap) {
    const model::ProgramData& p = model::program();
    // Conversion comes first, so an error it throws leaves before the file is touched.
    buildProgramImage(p, image, swap);
    writeImageFile(LadImageFile(), imageFileHeader(p.ControllerModel, p.ExpansionPresent), image);
}

std::optional<ImageFileContent> readProgramImageFile(const QString& path, int16_t modelCode) {
    const int headerSize = configurationSize(modelCode);
    // Asks for no more than the headers and the image, so settings appended behind them are not
    // needed here.
    const std::optional<platform::FileStart> start =
        platform::readRegularFileStart(path, 2 * headerSize + kImageSize, nullptr, platform::Links::Refuse);
    // This length check also covers the fixed index and the copy below, which have no checks of
    // their own.
    if (!start || start->bytes.size() < 2 * headerSize + kImageSize)
        return std::nullopt;
    const QByteArray& bytes = start->bytes;
    ImageFileContent content;
    content.expansions = uint8_t(bytes[kExpansionsByte]);
    std::copy_n(reinterpret_cast<const uint8_t*>(bytes.constData()) + 2 * headerSize, kImageSize,
                content.image.begin());
    return content;
}

} // namespace comm
