/*
 * Replaces the program's process-wide objects with newly constructed ones, so that what one test
 * leaves behind does not reach the next. ResetSharedState runs five helpers, one per area, and
 * nearly every line assigns a fresh value through an accessor to the single shared object behind
 * it. The SharedStateAtRest listener in test_main.cpp calls it at the start of each test, after
 * PerTestEnvironment has set up folders and handlers.
 */
#include "support/shared_state.h"

#include "comm/comm_settings.h"
#include "comm/crc_tables.h"
#include "comm/device_identification.h"
#include "comm/device_operation_links.h"
#include "comm/device_requests.h"
#include "comm/link.h"
#include "comm/link_check.h"
#include "comm/link_events.h"
#include "comm/link_state.h"
#include "device/device_settings.h"
#include "editor/cell_drawing.h"
#include "editor/current_blocks.h"
#include "editor/editor_state.h"
#include "editor/ladder_window.h"
#include "editor_menus/palette_filling.h"
#include "editor_menus/palette_form.h"
#include "firmware/image_file.h"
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
#include "platform/file_dialogs.h"
#include "platform/form_scaling.h"
#include "platform/mouse_wheel_hook.h"
#include "platform/settings_store.h"
#include "print/print_state.h"
#include "run_windows/run_parameters.h"
#include "runtime/compiler.h"
#include "runtime/device_simulation.h"
#include "runtime/error_list.h"
#include "runtime/palette_check_marks.h"
#include "runtime/program_check.h"
#include "runtime/run_state.h"
#include "runtime/scan_tables.h"
#include "shell/main_module.h"
#include "textmsg/text_state.h"

namespace testsupport {
namespace {

// Whole objects are assigned rather than single fields, so a field added to one of these structs
// later is reset without a change here.
void resetPlatformState() {
    platform::scaleState() = platform::ScaleState{};
    platform::mouseWheelState() = platform::MouseWheelState{};
    platform::fileDialogState() = platform::FileDialogState{};
    platform::settingsStoreState() = platform::SettingsStoreState{};
}

// The program becomes a plain ProgramData{}, not a cleared one: clearedProgram() in
// program_fixtures.h writes more on top, such as kEmptyCell in each grid cell. A test that needs a
// cleared program must set it up itself.
void resetModelState() {
    model::program() = model::ProgramData{};
    model::ProgramModified() = false;
    model::appState() = model::AppState{};
    model::openFileState() = model::OpenFileState{};
    model::paletteState() = model::PaletteState{};
    model::undoState() = model::UndoState{};
    // The history is a separate object from undoState, so each needs its own reset.
    model::UndoRedoHistory() = model::ClassUndoRedo{};
    model::viewModeMenu() = model::ViewModeMenu{};
    model::MainWindowReady() = false;
}

// The compiled program and the scan tables are held apart from model::program(), so replacing the
// program alone would leave an earlier test's results here.
void resetRuntimeAndLinkState() {
    runtime::runState() = runtime::RunState{};
    runtime::compiledProgram() = runtime::CompiledProgram{};
    runtime::scanTables() = runtime::ScanTables{};
    runtime::errorList() = runtime::ErrorList{};
    runtime::ErrorRecord() = runtime::ErrorRecordData{};
    runtime::paletteCheckMarks() = runtime::PaletteCheckMarks{};
    comm::commSettings() = comm::CommSettings{};
    comm::linkState() = comm::LinkState{};
    comm::linkTiming() = comm::LinkTiming{};
    comm::identificationState() = comm::IdentificationState{};
    comm::transferProgress() = comm::TransferProgress{};
    device::deviceSettings() = device::DeviceSettings{};
}

void resetWindowState() {
    editor::editorState() = editor::EditorState{};
    editor::currentBlocks() = editor::CurrentBlocks{};
    editor::ladderColours() = editor::LadderColours{};
    // Emptied in place, where the neighbouring lines assign a new object.
    editor_menus::PaletteKey().clear();
    print::printState() = print::PrintState{};
    textmsg::textState() = textmsg::TextState{};
    firmware::qzvFileState() = firmware::QZVFileState{};
    shell::startupState() = shell::StartupState{};
    comm::crcTables() = comm::CrcTables{};
}

// The links through which lower code reaches the windows, and the windows' one instances: a window a
// test leaves behind is no longer reached from the next one.
void resetWindowLinks() {
    // Fresh link structs drop whatever an earlier test hooked in, including callbacks that refer
    // to objects that test has since destroyed. A test that needs a link must install it after
    // this reset, in its fixture or body.
    model::windowLinks() = model::WindowLinks{};
    model::uiHooks() = model::ModelUiHooks{};
    model::openFileHooks() = model::OpenFileHooks{};
    comm::linkWindowLinks() = comm::LinkWindowLinks{};
    comm::linkCheckLinks() = comm::LinkCheckLinks{};
    comm::settingsDialogLinks() = comm::SettingsDialogLinks{};
    comm::clockWindowLinks() = comm::ClockWindowLinks{};
    comm::compatibilityLinks() = comm::CompatibilityLinks{};
    comm::commSettingsLinks() = comm::CommSettingsLinks{};
    comm::deviceOperationLinks() = comm::DeviceOperationLinks{};
    runtime::deviceSimulationLinks() = runtime::DeviceSimulationLinks{};
    run_windows::monitorFrameLinks() = run_windows::MonitorFrameLinks{};
    // Only the pointers are cleared. Nothing is deleted here, so the code that created a window
    // still has to destroy it.
    model::MainWindow() = nullptr;
    editor::LadderWindow() = nullptr;
    editor_menus::PaletteWindow() = nullptr;
}

} // namespace

// Nothing finds shared state automatically: a new process-wide object must be added to one of
// these helpers, or its value carries over from test to test.
void ResetSharedState() {
    resetPlatformState();
    resetModelState();
    resetRuntimeAndLinkState();
    resetWindowState();
    resetWindowLinks();
}

} // namespace testsupport
