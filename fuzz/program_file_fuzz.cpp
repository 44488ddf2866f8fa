// Feeds arbitrary bytes to the program file reader. Besides the sanitizers' checks it asserts the reader's
// one promise about its results: a file that reads, once saved, reads and saves again to the same bytes.
#include "fuzz_workspace.h"
#include "model/program_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QString scratchFile(const char* name) {
    return fuzzsupport::scratchFolder("program_file_fuzz").filePath(QLatin1String(name));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::answerEveryBoxWithOk();
    fuzzsupport::scratchFolder("program_file_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString input = scratchFile("input.h53"), once = scratchFile("once.h53"),
                         twice = scratchFile("twice.h53");
    fuzzsupport::writeInput(input, data, size);
    model::ProgramData read;
    if (!model::loadProgramFile(read, input))
        return 0;

    model::ProgramData again;
    if (!model::saveProgramFile(read, once) || !model::loadProgramFile(again, once) ||
        !model::saveProgramFile(again, twice) ||
        fuzzsupport::contentOf(once) != fuzzsupport::contentOf(twice))
        std::abort();
    return 0;
}
