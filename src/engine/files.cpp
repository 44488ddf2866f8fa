// The controller's permanent memory on the PC: the image file that the programming tool writes beside the
// program (configuration, program image, communication settings) and the retentive file beside it that
// keeps retentive counts and hour-meter times in two copies, each guarded by a sum. Every file is opened,
// used and closed within one call. Both files are the engine's own and lie in the user's program folder,
// which others may share: a link under either name is never followed, a FIFO or a device never waited on
// or written, and a missing file is made only where no name stands.
#include "engine/engine_state.h"

#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Region {
    uint32_t offset;
    uint32_t length;
};

// The file holds two configuration areas, the program, a memory-card copy of it and two settings areas,
// one after the other; only the program, the first configuration and the first settings are used.
constexpr uint32_t kCardCopy = 2 * kConfigBytes + kImageSize;
constexpr uint32_t kSettingsOffset = kCardCopy + kImageSize;
constexpr Region RegionTable[6] = {
    {2 * kConfigBytes, kImageSize},    {0, kConfigBytes},
    {kConfigBytes, kConfigBytes},      {kCardCopy, kImageSize},
    {kSettingsOffset, kSettingsBytes}, {kSettingsOffset + kSettingsBytes, kSettingsBytes},
};

uint8_t* RegionBuffer(ImageRegion region) {
    switch (region) {
    case kRegionProgram:
        return Memory.program;
    case kRegionConfig:
        return Memory.config;
    case kRegionSettings:
        return Memory.settings;
    default:
        return nullptr;
    }
}

constexpr uint32_t kFreshImageBytes = 4096;

// The kind is taken from the open file, so a name changed after the open cannot slip a FIFO in.
FILE* StreamOfRegularFile(int fd, const char* mode) {
    if (fd < 0)
        return nullptr;
    struct stat info {};
    FILE* file = nullptr;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        file = fdopen(fd, mode);
    if (!file)
        close(fd);
    return file;
}

FILE* OpenOwnFile(const std::string& path, bool forWriting) {
    if (path.empty())
        return nullptr;
    const int access = forWriting ? O_RDWR : O_RDONLY;
    return StreamOfRegularFile(open(path.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC),
                               forWriting ? "r+b" : "rb");
}

FILE* CreateOwnFile(const std::string& path) {
    if (path.empty())
        return nullptr;
    return StreamOfRegularFile(
        open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666), "r+b");
}

bool CreateZeroFile(const std::string& path, uint32_t length) {
    FILE* file = CreateOwnFile(path);
    if (!file)
        return false;
    static const uint8_t zeros[512] = {};
    for (uint32_t left = length; left > 0;) {
        uint32_t n = left < sizeof zeros ? left : uint32_t(sizeof zeros);
        fwrite(zeros, 1, n, file);
        left -= n;
    }
    fclose(file);
    return true;
}

FILE* OpenImageFile(bool forWriting) {
    FILE* file = OpenOwnFile(Host.imageFilePath, forWriting);
    if (!file && CreateZeroFile(Host.imageFilePath, kFreshImageBytes))
        file = OpenOwnFile(Host.imageFilePath, forWriting);
    return file;
}

void ReadAt(FILE* file, uint8_t* buffer, uint32_t offset, uint32_t length) {
    if (fseek(file, long(offset), SEEK_SET) == 0)
        (void)fread(buffer, 1, length, file);
    fclose(file);
}

void WriteAt(FILE* file, const uint8_t* buffer, uint32_t offset, uint32_t length) {
    if (fseek(file, long(offset), SEEK_SET) == 0)
        (void)fwrite(buffer, 1, length, file);
    fclose(file);
}

// ---- Retentive file layout --------------------------------------------------------------------------
constexpr uint32_t kCounterCopy1 = 20, kCounterCopy2 = 86;
constexpr uint32_t kMeterCopy1 = 188, kMeterCopy2 = 222;
constexpr int kReadings = 5;

bool IsRetentiveCounter(int c) {
    return (CounterRecord(c)[0] & 4) != 0;
}
bool IsUsedHourMeter(int h) {
    return (HourMeterRecord(h)[0] & 1) != 0;
}

int RetentiveCounterCount() {
    int n = 0;
    for (int c = 0; c < kCounters; ++c)
        n += IsRetentiveCounter(c);
    return n;
}

void WriteGuardedCopy(uint32_t offset, const uint8_t* bytes, int n) {
    uint8_t sum[2];
    WriteU16(sum, RetentiveSum(bytes, n));
    WriteRetentiveFile(bytes, offset, uint32_t(n));
    WriteRetentiveFile(sum, offset + uint32_t(n), 2);
}

// Reads one copy until its sum matches, as often as the controller retries a flaky memory.
bool ReadGuardedCopy(uint32_t offset, uint8_t* bytes, int n) {
    for (int reading = 0; reading < kReadings; ++reading) {
        uint8_t sum[2] = {};
        memset(bytes, 0, size_t(n));
        ReadRetentiveFile(bytes, offset, uint32_t(n));
        ReadRetentiveFile(sum, offset + uint32_t(n), 2);
        if (RetentiveSum(bytes, n) == ReadU16(sum))
            return true;
    }
    return false;
}

void GiveRetentiveCounts(const uint8_t* bytes) {
    int k = 0;
    for (int c = 0; c < kCounters; ++c) {
        if (!IsRetentiveCounter(c))
            continue;
        Run.counters[c].count = ReadI32(bytes + 4 * k++);
        ScaleCounter(c, CounterDecimals(c));
    }
}

void ClearAllCounterValues() {
    for (CounterRun& counter : Run.counters) {
        counter.count = 0;
        counter.value = 0;
        counter.valueReal = 0;
    }
}

void WriteClearedCopy(uint32_t offset, uint32_t zeroBytes) {
    static const uint8_t zeros[64] = {};
    uint8_t five[2];
    WriteU16(five, RetentiveSum(nullptr, 0));
    WriteRetentiveFile(five, offset, 2);
    WriteRetentiveFile(zeros, offset + 2, zeroBytes);
}

} // namespace

// The retentive file is named after the image, so that two programs in one folder keep their counts apart.
std::string RetentivePathFor(const std::string& imagePath) {
    size_t slash = imagePath.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string() : imagePath.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? imagePath : imagePath.substr(slash + 1);
    if (name.empty())
        return std::string();
    size_t dot = name.find_last_of('.');
    bool hasExtension = dot != std::string::npos && dot > 0;
    if (hasExtension && strcasecmp(name.c_str() + dot, ".RET") != 0)
        name.resize(dot);
    return folder + name + ".RET";
}

void ReadImageFile(uint8_t* buffer, uint32_t offset, uint32_t length) {
    if (FILE* file = OpenImageFile(false))
        ReadAt(file, buffer, offset, length);
}

void WriteImageFile(const uint8_t* buffer, uint32_t offset, uint32_t length) {
    if (FILE* file = OpenImageFile(true))
        WriteAt(file, buffer, offset, length);
}

void ReadImageRegion(ImageRegion region) {
    if (uint8_t* buffer = RegionBuffer(region))
        ReadImageFile(buffer, RegionTable[region].offset, RegionTable[region].length);
}

void WriteImageRegion(ImageRegion region) {
    if (uint8_t* buffer = RegionBuffer(region))
        WriteImageFile(buffer, RegionTable[region].offset, RegionTable[region].length);
}

void ReadRetentiveFile(uint8_t* buffer, uint32_t offset, uint32_t length) {
    if (FILE* file = OpenOwnFile(Host.retentiveFilePath, false))
        ReadAt(file, buffer, offset, length);
}

void WriteRetentiveFile(const uint8_t* buffer, uint32_t offset, uint32_t length) {
    FILE* file = OpenOwnFile(Host.retentiveFilePath, true);
    if (!file)
        file = CreateOwnFile(Host.retentiveFilePath);
    if (file)
        WriteAt(file, buffer, offset, length > 255 ? 255 : length);
}

uint16_t RetentiveSum(const uint8_t* bytes, int n) {
    uint16_t sum = 5;
    for (int i = 0; i < n; ++i)
        sum = uint16_t(sum + bytes[i]);
    return sum;
}

void LoadStartupImage() {
    ReadImageRegion(kRegionProgram);
    ReadImageRegion(kRegionConfig);
    ReadImageRegion(kRegionSettings);
    uint16_t address = ReadU16(Memory.settings + 12);
    if (address == 0 || address > 247) {
        WriteU16(Memory.settings + 12, 1);
        WriteImageRegion(kRegionSettings);
    }
}

void SaveRetentiveCounters() {
    uint8_t bytes[4 * kCounters];
    int n = 0;
    for (int c = 0; c < kCounters; ++c)
        if (IsRetentiveCounter(c)) {
            WriteU32(bytes + n, uint32_t(Run.counters[c].count));
            n += 4;
        }
    WriteGuardedCopy(kCounterCopy1, bytes, n);
    WriteGuardedCopy(kCounterCopy2, bytes, n);
}

void LoadRetentiveCounters() {
    int n = 4 * RetentiveCounterCount();
    uint8_t copy1[4 * kCounters];
    uint8_t copy2[4 * kCounters];
    if (n > 0 && ReadGuardedCopy(kCounterCopy1, copy1, n)) {
        GiveRetentiveCounts(copy1);
        memset(copy2, 0, sizeof copy2);
        ReadRetentiveFile(copy2, kCounterCopy2, uint32_t(n));
        if (memcmp(copy1, copy2, size_t(n)) != 0)
            WriteGuardedCopy(kCounterCopy2, copy1, n);
        return;
    }
    if (ReadGuardedCopy(kCounterCopy2, copy2, n))
        GiveRetentiveCounts(copy2);
    else
        ClearAllCounterValues();
}

void ClearRetentiveCounters() {
    WriteClearedCopy(kCounterCopy1, 64);
    WriteClearedCopy(kCounterCopy2, 64);
    ClearAllCounterValues();
}

void SaveHourMeters() {
    uint8_t bytes[8 * kHourMeters];
    int used = 0;
    for (int h = 0; h < kHourMeters; ++h)
        used += IsUsedHourMeter(h);
    int k = 0;
    for (int h = 0; h < kHourMeters; ++h) {
        if (!IsUsedHourMeter(h))
            continue;
        WriteU32(bytes + 4 * k, Run.meters[h].totalSeconds);
        WriteU32(bytes + 4 * (used + k), Run.meters[h].tripSeconds);
        ++k;
    }
    WriteGuardedCopy(kMeterCopy1, bytes, 8 * used);
    WriteGuardedCopy(kMeterCopy2, bytes, 8 * used);
}

void ClearRetentiveHourMeters() {
    for (HourMeterRun& meter : Run.meters)
        meter = HourMeterRun{};
    Run.resetAllMemory = 0;
    WriteClearedCopy(kMeterCopy1, 32);
    WriteClearedCopy(kMeterCopy2, 32);
}
