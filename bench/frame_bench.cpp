// The cost of the main frame a user waits for at start-up: building its menus, toolbar and status bar,
// then its load (translation, placement, folders). The splash's four seconds are not part of it.
#include "model/app_state.h"
#include "platform/forms.h"
#include "shell/frm_main.h"
#include "shell/opening_form.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void BM_CreateAndLoadMainFrame(benchmark::State& state) {
    model::appState().LanguageDialogDone = 1; // the first-run question is a person's time, not ours
    for (auto _ : state) {
        frmMain frame;
        model::MainWindow() = &frame;
        frame.Form_Load();
        frame.splash.reset();
        benchmark::DoNotOptimize(frame.toolbarMain);
    }
    model::MainWindow() = nullptr;
}
BENCHMARK(BM_CreateAndLoadMainFrame)->Unit(benchmark::kMillisecond);

} // namespace
