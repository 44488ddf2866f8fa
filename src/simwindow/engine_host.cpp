/*
 * Loads an engine library at run time and gives the engine the services it needs from the host.
 * The model code picks both the library file and the export suffix; bindEngine loads that file,
 * has resolveAll fill a function table, and keeps the table under the file's path for later calls.
 * In the other direction, EnginePlatform fills a table of static callbacks with itself as context,
 * and those needing its state cast that context back to the object. The dots the engine sends land
 * in one picture, with a rectangle gathering what changed.
 */
#include "simwindow/engine_host.h"

#include "platform/clock.h"
#include "platform/folders.h"

#include <QFileInfo>
#include <QTimer>

#include <dlfcn.h>

#include <map>
#include <memory>

namespace simwindow {
namespace {

QString& folderOverride() {
    static QString folder;
    return folder;
}

// A bound library stays loaded for the rest of the run, keyed by its path so that a test may bind
// libraries of two folders side by side.
std::map<QString, std::unique_ptr<EngineFunctions>>& boundLibraries() {
    static std::map<QString, std::unique_ptr<EngineFunctions>> libraries;
    return libraries;
}

class Resolver {
  public:
    Resolver(void* handle, const char* suffix) : handle_(handle), suffix_(suffix) {}

    template <typename F> void operator()(F& function, const QString& name) {
        // With the suffix "_New_TimeSwitch", UpdateInputs_ExtA is looked up as
        // UpdateInputs_ExtA_New_TimeSwitch.
        const QByteArray full = (name + QLatin1String(suffix_)).toLatin1();
        // The cast checks nothing: each signature in EngineFunctions must match the library's
        // export exactly.
        function = reinterpret_cast<F>(dlsym(handle_, full.constData()));
        // Only the first missing name is kept, while the remaining lookups still run.
        if (!function && missing_.isEmpty())
            missing_ = QString::fromLatin1(full);
    }
    const QString& firstMissing() const { return missing_; }

  private:
    void* handle_;
    const char* suffix_;
    QString missing_;
};

QString resolveAll(void* handle, const char* suffix, EngineFunctions& f) {
    Resolver need(handle, suffix);
    need(f.SetPlatform, QStringLiteral("SetPlatform"));
    need(f.InitialiseDLL, QStringLiteral("InitialiseDLL"));
    need(f.StartDLLTimer, QStringLiteral("StartDLLTimer"));
    need(f.EndDLLTimer, QStringLiteral("EndDLLTimer"));
    need(f.RunInfiniteLoopFunction, QStringLiteral("RunInfiniteLoopFunction"));
    need(f.SetNewKeyCode, QStringLiteral("SetNewKeyCode"));
    need(f.ResetNewKeyCode, QStringLiteral("ResetNewKeyCode"));
    // The order sets the array index, so UpdateInputs[2] is bound to UpdateInputs_ExtB.
    static const char* const modules[4] = {"Base", "ExtA", "ExtB", "ExtC"};
    for (int m = 0; m < 4; ++m) {
        const QString module = QLatin1String(modules[m]);
        need(f.UpdateInputs[m], QStringLiteral("UpdateInputs_") + module);
        need(f.UpdateOutputs[m], QStringLiteral("UpdateOutputs_") + module);
        need(f.UpdateVoltage[m], QStringLiteral("UpdateVoltage_") + module);
    }
    return need.firstMissing();
}

} // namespace

bool usesTimeSwitchEngine(int16_t modelCode) {
    return modelCode >= 8 && modelCode <= 15;
}

// Independent of the library choice: model 12 gives variant 2 on the time-switch library, model 2
// the same variant on the other. Codes not listed, such as 4, 8 and 10, give 0.
uint16_t engineVariant(int16_t modelCode) {
    switch (modelCode) {
    case 1:
    case 6:
    case 9:
    case 11:
        return 1;
    case 2:
    case 5:
    case 12:
    case 14:
        return 2;
    case 3:
    case 7:
    case 13:
    case 15:
        return 3;
    default:
        return 0;
    }
}

void setEngineFolder(const QString& folder) {
    folderOverride() = folder;
}

QString engineFolder() {
    return folderOverride().isEmpty() ? platform::installFolder() : folderOverride();
}

QString engineLibraryPath(int16_t modelCode) {
    const QString file = usesTimeSwitchEngine(modelCode) ? QStringLiteral("libsimbrix_New.so")
                                                         : QStringLiteral("libsimbrix.so");
    return QFileInfo(engineFolder() + u'/' + file).absoluteFilePath();
}

const EngineFunctions* bindEngine(int16_t modelCode, QString& error) {
    const QString path = engineLibraryPath(modelCode);
    auto& libraries = boundLibraries();
    // The path alone is enough as key, because the same test of the model code selects both file
    // name and suffix. A hit leaves error untouched.
    if (auto found = libraries.find(path); found != libraries.end())
        return found->second.get();
    // Only ever an absolute path: a bare name would let the loader search folders the user never chose.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = QStringLiteral("The simulation engine %1 cannot be loaded: %2")
                    .arg(path, QString::fromLocal8Bit(dlerror()));
        return nullptr;
    }
    auto functions = std::make_unique<EngineFunctions>();
    const QString missing =
        resolveAll(handle, usesTimeSwitchEngine(modelCode) ? "_New_TimeSwitch" : "", *functions);
    // Nothing is stored on this path, so a later call tries the file afresh.
    if (!missing.isEmpty()) {
        dlclose(handle);
        error = QStringLiteral("The simulation engine %1 has no function %2.").arg(path, missing);
        return nullptr;
    }
    // The handle is dropped without dlclose, which keeps the function pointers valid. The table
    // sits behind a unique_ptr, so its address stays the same as the map grows.
    return libraries.emplace(path, std::move(functions)).first->second.get();
}

EnginePlatform::EnginePlatform(QSize lcdSurfaceSize, QObject* parent)
    : QObject(parent), surface_(lcdSurfaceSize, QImage::Format_ARGB32) {
    surface_.fill(Qt::transparent);
    table_.context = this;
    table_.tick_count = &EnginePlatform::tickCount;
    table_.local_time = &EnginePlatform::localTime;
    table_.start_timer = &EnginePlatform::startTimer;
    table_.kill_timer = &EnginePlatform::killTimer;
    table_.pump_timers = &EnginePlatform::pumpTimers;
    table_.set_pixel = &EnginePlatform::setPixel;
}

EnginePlatform::~EnginePlatform() {
    // The timers have no parent, so they must be deleted here; otherwise they would go on calling
    // into the engine.
    qDeleteAll(timers_);
}

uint32_t EnginePlatform::tickCount(void*) {
    // Keeps 32 bits, which wrap after about 49.7 days; unsigned subtraction still gives the right
    // interval across one wrap.
    return uint32_t(platform::monotonicMilliseconds());
}

void EnginePlatform::localTime(void*, SimbrixLocalTime* now) {
    const QDateTime t = platform::localNow();
    now->year = uint16_t(t.date().year());
    now->month = uint8_t(t.date().month());
    now->day = uint8_t(t.date().day());
    now->hour = uint8_t(t.time().hour());
    now->minute = uint8_t(t.time().minute());
    now->second = uint8_t(t.time().second());
    // The remainder turns Sunday's 7 into 0 and leaves Monday to Saturday as 1 to 6.
    now->weekday = uint8_t(t.date().dayOfWeek() % 7); // Qt counts Monday 1 .. Sunday 7
}

uint32_t EnginePlatform::startTimer(void* context, uint32_t intervalMs, SimbrixTimerCallback callback) {
    auto* self = static_cast<EnginePlatform*>(context);
    const uint32_t id = self->nextTimerId_++;
    auto* timer = new QTimer;
    timer->setInterval(int(intervalMs));
    QObject::connect(timer, &QTimer::timeout, [callback] { callback(); });
    timer->start();
    self->timers_.insert(id, timer);
    return id;
}

void EnginePlatform::killTimer(void* context, uint32_t timerId) {
    auto* self = static_cast<EnginePlatform*>(context);
    // An unknown id makes take return null, and deleting null does nothing.
    delete self->timers_.take(timerId);
}

// The Qt timers fire on their own; nothing is due between events.
void EnginePlatform::pumpTimers(void*) {}

void EnginePlatform::setPixel(void* context, void* deviceContext, int32_t x, int32_t y, uint32_t rgb) {
    auto* self = static_cast<EnginePlatform*>(context);
    if (deviceContext != &self->surface_ || x < 0 || y < 0 || x >= self->surface_.width() ||
        y >= self->surface_.height())
        return;
    QRgb& dot = reinterpret_cast<QRgb*>(self->surface_.scanLine(y))[x];
    // Alpha is forced to opaque, so 0x123456 is stored as 0xFF123456, and even black differs from
    // the transparent start and counts as a change.
    const QRgb colour = 0xFF000000u | (rgb & 0xFFFFFFu);
    if (dot == colour)
        return;
    dot = colour;
    // The union is a bounding box: dots (2,3) and (10,5) give 9 by 3 dots from (2,3), unchanged
    // ones between them included.
    self->changed_ |= QRect(x, y, 1, 1);
}

} // namespace simwindow
