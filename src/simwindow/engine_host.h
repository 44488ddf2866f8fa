#pragma once
// The simulator window's side of the engine library: binding one of the two libraries by its absolute
// path in the application folder, and the platform the engine runs on inside this program (a Qt timer for
// its tick, the monotonic clock, local time and a host-owned picture for the LCD). quorvel never links the
// engine; it only loads it, and calls nothing until every export has been found.
#include "engine/simbrix.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <utility>

class QTimer;

namespace simwindow {

// Models 8 to 15 run on the time-switch generation of the engine, whose exports carry a suffix.
bool usesTimeSwitchEngine(int16_t modelCode);
// The variant number that InitialiseDLL takes: 0 AC with LCD, 1 DC with LCD, 2 AC LED-only, 3 DC LED-only.
uint16_t engineVariant(int16_t modelCode);

// Every export of one engine library, found before the first call.
struct EngineFunctions {
    void (*SetPlatform)(const SimbrixPlatform*) = nullptr;
    void (*InitialiseDLL)(const char*, uint16_t) = nullptr;
    void (*StartDLLTimer)() = nullptr;
    void (*EndDLLTimer)() = nullptr;
    uint8_t (*RunInfiniteLoopFunction)(void*) = nullptr;
    void (*SetNewKeyCode)(uint8_t) = nullptr;
    void (*ResetNewKeyCode)(uint8_t) = nullptr;
    std::array<void (*)(uint8_t), 4> UpdateInputs{};
    std::array<uint32_t (*)(), 4> UpdateOutputs{};
    std::array<void (*)(uint16_t, uint16_t), 4> UpdateVoltage{};
};

// The folder the libraries are loaded from: the application folder unless a test names another.
void setEngineFolder(const QString& folder);
QString engineFolder();
// The absolute path of the library file for the model.
QString engineLibraryPath(int16_t modelCode);

// Binds the model's library once for the rest of the run. A missing file or export gives nothing and an
// error text naming it; nothing of a library that lacks an export is ever called.
const EngineFunctions* bindEngine(int16_t modelCode, QString& error);

// The platform table handed to the engine while the window is open. Its timers are Qt timers on the
// window's thread, so the engine's tick runs between events like every other handler.
class EnginePlatform : public QObject {
    Q_OBJECT
  public:
    explicit EnginePlatform(QSize lcdSurfaceSize, QObject* parent = nullptr);
    ~EnginePlatform() override;

    const SimbrixPlatform& table() const { return table_; }
    // The device context handed to RunInfiniteLoopFunction: the LCD picture, kept between passes.
    void* deviceContext() { return &surface_; }
    const QImage& surface() const { return surface_; }
    int runningTimers() const { return int(timers_.size()); }
    // The dots the engine changed since the last look, as one rectangle of the surface. The engine
    // sends every cell again and again; a dot it sends unchanged is no change, so an LCD that shows the
    // same text costs no drawing.
    QRect takeChanged() { return std::exchange(changed_, QRect()); }

  private:
    static uint32_t tickCount(void* context);
    static void localTime(void* context, SimbrixLocalTime* now);
    static uint32_t startTimer(void* context, uint32_t intervalMs, SimbrixTimerCallback callback);
    static void killTimer(void* context, uint32_t timerId);
    static void pumpTimers(void* context);
    static void setPixel(void* context, void* deviceContext, int32_t x, int32_t y, uint32_t rgb);

    SimbrixPlatform table_{};
    QImage surface_;
    QHash<uint32_t, QTimer*> timers_;
    uint32_t nextTimerId_ = 1;
    QRect changed_;
};

} // namespace simwindow
