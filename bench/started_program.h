#pragma once
// The program started as a user starts it, for the benchmarks that measure a run through its windows: the
// language already chosen, so that the start-up asks nothing, the splash ended at once, the frame at a
// desk's size and the program put in place the way File > Open leaves it (read, checked, the page drawn).
#include "editor/cell_drawing.h"
#include "model/app_identity.h"
#include "platform/forms.h"
#include "runtime/error_list.h"
#include "shell/frm_main.h"
#include "shell/main_module.h"
#include "shell/opening_form.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace benchstart {

[[noreturn]] inline void failSetup(const char* bench, const char* what) {
    std::fprintf(stderr, "%s: %s\n", bench, what);
    std::exit(EXIT_FAILURE);
}

inline void writeSettledConfig(const char* bench) {
    QDir().mkpath(QFileInfo(model::ConfigFilePath()).path());
    QFile file(model::ConfigFilePath());
    if (!file.open(QIODevice::WriteOnly))
        failSetup(bench, "Config.ini could not be written");
    file.write("[APPLICATION SETTINGS]\r\nLanguageDlg:= 1\r\nLanguage:= 0\r\n");
}

// The splash is the start-up's only modal window; its timer ends it at once here.
inline int closeSplash(QDialog& dialog) {
    auto* splash = dynamic_cast<opening_form*>(&dialog);
    if (!splash)
        failSetup("start-up", "a modal window other than the splash opened at start-up");
    splash->SplashTimer_Timer();
    return splash->result();
}

inline void startWithProgram(const char* bench, const std::function<void()>& fill) {
    writeSettledConfig(bench);
    const platform::ModalHandler previous = platform::setModalHandler(closeSplash);
    const bool started = shell::Main(QString());
    platform::setModalHandler(previous);
    if (!started || !shell::mainFrame())
        failSetup(bench, "the program did not start");
    shell::mainFrame()->resize(1100, 720);
    fill();
    editor::RefreshLadderPage(1);
    if (runtime::errorList().hasError())
        failSetup(bench, "the program has errors and would not run");
}

} // namespace benchstart
