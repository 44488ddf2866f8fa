// Feeds arbitrary bytes to the conversion of a controller's program image into the program, as Device > PC
// does, then saves the program and reads it back. Besides the sanitizers' checks it asserts the round trip:
// the program the image gave, once saved, reads and saves again to the same bytes.
#include "comm/image_conversion.h"
#include "fuzz_workspace.h"
#include "model/program_file.h"
#include "model/program_model.h"
#include "model/run_time_error.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QString scratchFile(const char* name) {
    return fuzzsupport::scratchFolder("image_program_fuzz").filePath(QLatin1String(name));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::answerEveryBoxWithOk();
    fuzzsupport::scratchFolder("image_program_fuzz");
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
    static const QString once = scratchFile("once.h53"), twice = scratchFile("twice.h53");
    model::ProgramData again;
    if (!model::saveProgramFile(model::program(), once) || !model::loadProgramFile(again, once) ||
        !model::saveProgramFile(again, twice) ||
        fuzzsupport::contentOf(once) != fuzzsupport::contentOf(twice))
        std::abort();
    return 0;
}
