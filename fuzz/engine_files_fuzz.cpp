// Feeds arbitrary bytes to the engine as its image file and its retentive file, through the engine's own
// interface: it is started on them and runs a few scans. The sanitizers' checks are the assertion.
#include "engine/simbrix.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string& folder() {
    static std::string path;
    return path;
}

void writeFile(const std::string& path, const uint8_t* bytes, size_t n) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (n > 0 && std::fwrite(bytes, 1, n, file) != n)
        std::abort();
    std::fclose(file);
}

constexpr int kScans = 4;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char name[] = "/tmp/engine_files_fuzz-XXXXXX";
    if (!mkdtemp(name))
        std::abort();
    folder() = name;
    return 0;
}

// The first two bytes give the image file's length (little-endian); the image follows, the rest is the
// retentive file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    size_t imageSize = size_t(data[0] | data[1] << 8);
    if (imageSize > size - 2)
        imageSize = size - 2;
    const std::string image = folder() + "/program.LAD";
    writeFile(image, data + 2, imageSize);
    writeFile(folder() + "/program.RET", data + 2 + imageSize, size - 2 - imageSize);
    SIMBRIX_NAME(InitialiseDLL)(image.c_str(), 1);
    for (int n = 0; n < kScans; ++n)
        SIMBRIX_NAME(RunInfiniteLoopFunction)(nullptr);
    return 0;
}
