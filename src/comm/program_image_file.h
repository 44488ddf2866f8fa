#pragma once
// The image file that the simulation engine runs and that goes beside the program before a transfer: a
// configuration block as header, as many zero bytes again, then the program image. The engine appends
// its own settings behind the image, so the file is overwritten from its start and never shortened.
#include "comm/program_image.h"

#include <QString>

#include <optional>

namespace comm {

// LadImageFile: the program's path with ".LAD" for its extension, or LAD.LAD in the application folder
// while the program is unsaved.
QString LadImageFile();

// The engine keeps the retentive values beside the image file, under the image's name with ".RET".
QString RetentiveFileOf(const QString& imageFile);

// The header block of the program's model: all zero but the expansion modules the program uses.
QByteArray imageFileHeader(int16_t modelCode, const std::array<int16_t, 3>& expansionPresent);

// Fills the caller's zeroed image from the program in the swap flag's byte order and writes the image
// file (LadImageFile) beside the program, or LAD.LAD in the application folder for an unsaved program.
// A value the image cannot hold, or a file that cannot be written, raises a model::RunTimeError; the
// file is then untouched by a conversion error.
void WriteProgramImage(DeviceImage& image, bool swap);

struct ImageFileContent {
    uint8_t expansions = 0; // byte 4 of the header
    DeviceImage image{};
};

// The header's expansion byte and the image, read at the offsets that the model code's header gives;
// nothing when the file cannot be read or is too short to hold them.
std::optional<ImageFileContent> readProgramImageFile(const QString& path, int16_t modelCode);

} // namespace comm
