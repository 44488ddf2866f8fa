#pragma once
// The device simulator opened as the Options menu opens it, on a recording stand-in of the engine library
// loaded from its own folder: the stand-in's log of calls, the output bytes and pass results it returns,
// and helpers that click, drag, type and press as a user does.
#include "model/program_model.h"
#include "model/undo_folders.h"
#include "model/undo_redo.h"
#include "runtime/run_state.h"
#include "simwindow/device_simulation_window.h"
#include "simwindow/engine_host.h"

#include "support/test_env.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <dlfcn.h>

// Failure messages show the texts and call logs themselves.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& lines, std::ostream* out) {
    *out << '[' << lines.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace simwindowtest {

// The stand-in's own exports, from the library the window has bound (the same file, so the same copy).
struct Recorder {
    const char* (*calls)() = nullptr;
    void (*clear)() = nullptr; // the log
    void (*reset)() = nullptr; // the log, the outputs and the queued pass results
    void (*setOutputs)(int, uint8_t) = nullptr;
    void (*queuePassResult)(uint8_t) = nullptr;

    static Recorder of(const QString& folder, bool timeSwitch) {
        const QString path = folder + QLatin1String(timeSwitch ? "/libsimbrix_New.so" : "/libsimbrix.so");
        void* handle = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        Recorder r;
        if (!handle)
            return r;
        const std::string suffix = timeSwitch ? "_New_TimeSwitch" : "";
        r.calls = reinterpret_cast<const char* (*)()>(dlsym(handle, ("RecorderCalls" + suffix).c_str()));
        r.clear = reinterpret_cast<void (*)()>(dlsym(handle, ("RecorderClear" + suffix).c_str()));
        r.reset = reinterpret_cast<void (*)()>(dlsym(handle, ("RecorderReset" + suffix).c_str()));
        r.setOutputs =
            reinterpret_cast<void (*)(int, uint8_t)>(dlsym(handle, ("RecorderSetOutputs" + suffix).c_str()));
        r.queuePassResult =
            reinterpret_cast<void (*)(uint8_t)>(dlsym(handle, ("RecorderQueuePassResult" + suffix).c_str()));
        return r;
    }
};

class SimulatorTest : public testing::Test {
  protected:
    void SetUp() override {
        model::program() = model::ProgramData{};
        model::ProgramModified() = false;
        runtime::runState() = runtime::RunState{};
        model::undoState() = model::UndoState{};
        model::UndoRedoHistory() = model::ClassUndoRedo{};
        simwindow::setEngineFolder(QStringLiteral(SIMBRIX_STAND_IN_DIR));
        simwindow::frmDevSimulation::setEnginePauseMilliseconds(0);
        simwindow::frmDevSimulation::setMainFrameEnabler(
            [this](bool enabled) { frameEnabled.push_back(enabled); });
        for (bool timeSwitch : {false, true}) {
            Recorder r = Recorder::of(QStringLiteral(SIMBRIX_STAND_IN_DIR), timeSwitch);
            ASSERT_TRUE(r.calls && r.clear && r.reset && r.setOutputs && r.queuePassResult);
            r.reset();
            (timeSwitch ? recorderNew : recorder) = r;
        }
    }
    void TearDown() override {
        if (window)
            window->close();
        simwindow::setEngineFolder(QString());
        simwindow::frmDevSimulation::setMainFrameEnabler(nullptr);
    }

    // Opens the window on the model with the modules present; the run tick is left to the test.
    bool open(int16_t modelCode, std::array<int16_t, 3> modules = {0, 0, 0}) {
        model::program().ControllerModel = modelCode;
        model::program().ExpansionPresent = modules;
        window = new simwindow::frmDevSimulation;
        const bool opened = window->Form_Load();
        if (window) {
            window->Timer1->stop();
            window->resize(1000, 720); // smaller than the diagram, which keeps its designed pixels
            window->show();
        }
        return opened;
    }
    Recorder& engine() {
        return simwindow::usesTimeSwitchEngine(model::program().ControllerModel) ? recorderNew : recorder;
    }

    // The calls since the last look, without the run passes unless asked for.
    QStringList calls(bool withPasses = false) {
        QStringList lines = QString::fromLatin1(engine().calls()).split(u'\n', Qt::SkipEmptyParts);
        engine().clear();
        if (!withPasses)
            lines.removeIf(
                [](const QString& l) { return l.startsWith(QLatin1String("RunInfiniteLoopFunction")); });
        return lines;
    }
    void forgetCalls() { engine().clear(); }

    simwindow::PictureCheckBox* input(int module, int index) { return window->modules[module].inputs[index]; }
    QScrollBar* bar(int module, int index) { return window->modules[module].voltageBars[index]; }
    // Sets a voltage in hundredths of a volt as dragging the bar does.
    void setVoltage(int module, int index, int hundredths) {
        bar(module, index)->setValue(1000 - hundredths);
    }
    void clickInput(int module, int index) { QTest::mouseClick(input(module, index), Qt::LeftButton); }

    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window->picPelko, k, modifiers);
    }
    QPoint centreOf(const char* shape) {
        return window->picPelko->shape(QLatin1String(shape))->rect.center().toPoint();
    }
    bool shown(const char* shape) const { return window->picPelko->isShapeVisible(QLatin1String(shape)); }

    QPointer<simwindow::frmDevSimulation> window;
    Recorder recorder, recorderNew;
    std::vector<bool> frameEnabled;
};

} // namespace simwindowtest
