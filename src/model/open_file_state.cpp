/*
 * Holds the single open-file state and its hooks, and builds the main caption from the current
 * program's name and path. showMainCaption stores the caption before passing it on, so the state
 * has it even when no window is connected.
 */
#include "model/open_file_state.h"

#include "model/app_identity.h"
#include "model/window_links.h"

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
    return model::AppTitle + QStringLiteral("      ( ") + p.ProgramFileName + QStringLiteral(" )  ( ") +
           p.ProgramFilePath + QStringLiteral(" )");
}

void showMainCaption() {
    openFileState().Caption = mainCaption();
    model::callIfConnected(model::windowLinks().SetCaption, openFileState().Caption);
}

void endProcess() {
    // A connected hook may return, and then so does this function; std::exit does not.
    if (openFileHooks().EndProcess)
        openFileHooks().EndProcess();
    else
        std::exit(EXIT_FAILURE);
}

QString fileTitleOf(const QString& path) {
    // Without a slash lastIndexOf gives -1, so the copy starts at 0; for "a/b.txt" it starts at 2.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace model
