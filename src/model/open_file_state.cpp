#include "model/open_file_state.h"

#include "shell/app_identity.h"
#include "shell/window_links.h"

#include <cstdlib>

namespace model {

OpenFileState& openFileState() {
    static OpenFileState state;
    return state;
}

OpenFileHooks& openFileHooks() {
    static OpenFileHooks hooks;
    return hooks;
}

QString mainCaption() {
    const ProgramData& p = program();
    return shell::AppTitle + QStringLiteral("      ( ") + p.ProgramFileName + QStringLiteral(" )  ( ") +
           p.ProgramFilePath + QStringLiteral(" )");
}

void showMainCaption() {
    openFileState().Caption = mainCaption();
    shell::callIfConnected(shell::windowLinks().SetCaption, openFileState().Caption);
}

void endProcess() {
    if (openFileHooks().EndProcess)
        openFileHooks().EndProcess();
    else
        std::exit(EXIT_FAILURE);
}

QString fileTitleOf(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace model
