/*
 * Calls the check and the marking directly and reaches the other refreshes through the model's
 * window links, so it depends on no window class.
 */
#include "editor/after_edit.h"

#include "model/block_usage.h"
#include "model/window_links.h"
#include "runtime/program_check.h"

namespace editor {

void RefreshAfterEdit() {
    const model::WindowLinks& windows = model::windowLinks();
    runtime::CheckProgram();
    model::callIfConnected(windows.RefreshErrorsPanel);
    model::callIfConnected(windows.RefreshLadderPage, true);
    model::callIfConnected(windows.ReselectHighlightedCell);
    model::MarkUsedBlocks();
}

} // namespace editor
