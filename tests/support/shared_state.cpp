#include "support/shared_state.h"

#include "comm/comm_settings.h"
#include "comm/link_state.h"
#include "device/device_settings.h"
#include "editor/cell_drawing.h"
#include "editor/current_blocks.h"
#include "editor/editor_state.h"
#include "editor/ladder_window.h"
#include "editor_menus/palette_filling.h"
#include "editor_menus/palette_form.h"
#include "model/app_state.h"
#include "model/main_frame.h"
#include "model/model_ui.h"
#include "model/open_file_state.h"
#include "model/palette_state.h"
#include "model/program_model.h"
#include "model/undo_folders.h"
#include "model/undo_redo.h"
#include "model/view_mode.h"
#include "model/window_links.h"
#include "platform/form_scaling.h"
#include "platform/mouse_wheel_hook.h"
#include "print/print_state.h"
#include "runtime/compiler.h"
#include "runtime/error_list.h"
#include "runtime/palette_check_marks.h"
#include "runtime/program_check.h"
#include "runtime/run_state.h"
#include "shell/crc_tables.h"
#include "shell/main_module.h"

namespace testsupport {
namespace {

void resetPlatformState() {
    platform::scaleState() = platform::ScaleState{};
    platform::mouseWheelState() = platform::MouseWheelState{};
}

void resetModelState() {
    model::program() = model::ProgramData{};
    model::ProgramModified() = false;
    model::appState() = model::AppState{};
    model::openFileState() = model::OpenFileState{};
    model::paletteState() = model::PaletteState{};
    model::undoState() = model::UndoState{};
    model::UndoRedoHistory() = model::ClassUndoRedo{};
    model::viewModeMenu() = model::ViewModeMenu{};
    model::MainWindowReady() = false;
}

void resetRuntimeAndLinkState() {
    runtime::runState() = runtime::RunState{};
    runtime::compiledProgram() = runtime::CompiledProgram{};
    runtime::errorList() = runtime::ErrorList{};
    runtime::ErrorRecord() = runtime::ErrorRecordData{};
    runtime::paletteCheckMarks() = runtime::PaletteCheckMarks{};
    comm::commSettings() = comm::CommSettings{};
    comm::linkState() = comm::LinkState{};
    device::deviceSettings() = device::DeviceSettings{};
}

void resetWindowState() {
    editor::editorState() = editor::EditorState{};
    editor::currentBlocks() = editor::CurrentBlocks{};
    editor::ladderColours() = editor::LadderColours{};
    editor_menus::PaletteKey().clear();
    print::printState() = print::PrintState{};
    shell::startupState() = shell::StartupState{};
    shell::crcTables() = shell::CrcTables{};
}

// The links through which lower code reaches the windows, and the windows' one instances: a window a
// test leaves behind is no longer reached from the next one.
void resetWindowLinks() {
    model::windowLinks() = model::WindowLinks{};
    model::uiHooks() = model::ModelUiHooks{};
    model::openFileHooks() = model::OpenFileHooks{};
    model::MainWindow() = nullptr;
    editor::LadderWindow() = nullptr;
    editor_menus::PaletteWindow() = nullptr;
}

} // namespace

void ResetSharedState() {
    resetPlatformState();
    resetModelState();
    resetRuntimeAndLinkState();
    resetWindowState();
    resetWindowLinks();
}

} // namespace testsupport
