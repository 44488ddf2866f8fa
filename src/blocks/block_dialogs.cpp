/*
 * Opens, finds, refreshes and unloads the block dialogs, keeping one slot for each kind in a
 * single static OpenDialogs. ShowBlockDialog creates the window and enters it in its slot; the
 * Open and Refresh functions reach it through that slot. A refresh runs inside refreshOpenDialog,
 * which turns a run-time error into one message and a false result. ConnectBlockDialogLinks hands
 * these entry points to the rest of the program as callbacks.
 */
#include "blocks/block_dialogs.h"

#include "blocks/analog_dialog.h"
#include "blocks/compare_dialog.h"
#include "blocks/counter_dialog.h"
#include "blocks/hour_meter_dialog.h"
#include "blocks/time_switch_dialog.h"
#include "blocks/timer_dialog.h"
#include "editor/current_blocks.h"
#include "model/app_identity.h"
#include "model/block_fields.h"
#include "model/program_model.h"
#include "model/run_time_error.h"
#include "platform/forms.h"
#include "textmsg/text_message_window.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace blocks {
namespace {

// One kind of dialog: its open window, held by a guarded pointer, and whether a refresh of this opening
// has failed (cleared by the next opening).
struct OpenDialog {
    QPointer<BlockDialogFrame> window;
    bool refreshFailed = false;
};

struct OpenDialogs {
    OpenDialog timer;
    OpenDialog counter;
    OpenDialog analog;
    OpenDialog compare;
    OpenDialog timeSwitch;
    OpenDialog hourMeter;
};

// Created on first use and kept until the program ends, so a slot's refreshFailed lasts from one
// pass to the next.
OpenDialogs& openDialogs() {
    static OpenDialogs dialogs;
    return dialogs;
}

// Returns null for a kind that has no slot, which callers must check. This switch and the one in
// createDialog have to list the same kinds: showDialog shows nothing for a kind that either of
// them lacks.
OpenDialog* openDialogOf(model::BlockDialog kind) {
    OpenDialogs& open = openDialogs();
    switch (kind) {
    case model::BlockDialog::timer_form:
        return &open.timer;
    case model::BlockDialog::counter_form:
        return &open.counter;
    case model::BlockDialog::analog_form:
        return &open.analog;
    case model::BlockDialog::compare_form:
        return &open.compare;
    case model::BlockDialog::frmTimeswitchBlock:
        return &open.timeSwitch;
    case model::BlockDialog::HourMeterFrm:
        return &open.hourMeter;
    default:
        return nullptr;
    }
}

std::unique_ptr<BlockDialogFrame> createDialog(model::BlockDialog kind, QWidget* owner) {
    switch (kind) {
    case model::BlockDialog::timer_form:
        return std::make_unique<timer_form>(owner);
    case model::BlockDialog::counter_form:
        return std::make_unique<counter_form>(owner);
    case model::BlockDialog::analog_form:
        return std::make_unique<analog_form>(owner);
    case model::BlockDialog::compare_form:
        return std::make_unique<compare_form>(owner);
    case model::BlockDialog::frmTimeswitchBlock:
        return std::make_unique<frmTimeswitchBlock>(owner);
    case model::BlockDialog::HourMeterFrm:
        return std::make_unique<HourMeterFrm>(owner);
    default:
        return nullptr;
    }
}

// The slot is filled before Form_Load, so the dialog can be found from the moment its open flag is
// set. Clearing refreshFailed gives each opening a fresh chance to be refreshed.
void showDialog(model::BlockDialog kind, bool modal, QWidget* owner) {
    OpenDialog* open = openDialogOf(kind);
    std::unique_ptr<BlockDialogFrame> dialog = createDialog(kind, owner);
    if (!open || !dialog)
        return;
    open->refreshFailed = false;
    open->window = dialog.get();
    if (modal) {
        dialog->setShownModal(true);
        dialog->Form_Load();
        platform::showModal(*dialog);
        // Returns at once if the dialog unloaded itself; otherwise it clears the open flag now.
        // The unique_ptr then deletes the window, and the guarded pointer in the slot becomes
        // null.
        dialog->Unload();
        return;
    }
    // Ownership passes to the window itself, which Unload deletes later; a unique_ptr kept here
    // would destroy it on return.
    BlockDialogFrame* modeless = dialog.release();
    modeless->setWindowFlag(Qt::Window);
    // Must precede any Unload: the flag starts as true, and a window taken for modal would end
    // with done and not be deleted.
    modeless->setShownModal(false);
    modeless->Form_Load();
    modeless->show();
}

// An unloaded modeless window lives on until its deferred deletion, with the guarded pointer still
// set, so unloaded() is tested as well. An empty slot or another dialog type gives null.
template <typename Dialog> Dialog* openWindow(const OpenDialog& open) {
    auto* dialog = qobject_cast<Dialog*>(open.window.data());
    return dialog && !dialog->unloaded() ? dialog : nullptr;
}

// The refresh of an open dialog. An error is shown once for this opening, which is not refreshed again;
// the pass that met it gets false, so that the run can end.
bool refreshOpenDialog(OpenDialog& open, bool openFlag, const std::function<void()>& refresh) {
    // Nothing to refresh counts as success. After a failure, later passes also return true here,
    // so just the pass that met the error reports false. Past this test the window exists, which
    // the refresh callbacks rely on when they use the dialog's pointer.
    if (!openFlag || !open.window || open.window->unloaded() || open.refreshFailed)
        return true;
    try {
        refresh();
        return true;
    } catch (const model::RunTimeError& error) {
        // Set before the message box, which processes events while it waits: a pass that ran
        // meanwhile would otherwise fail again and open a second box.
        open.refreshFailed = true;
        platform::MsgBox(error.description(), platform::vbCritical, model::AppTitle);
        return false;
    }
}

} // namespace

// The text-message window is opened by the same properties command, on an X coil.
void ShowBlockDialog(model::BlockDialog kind, bool modal, QWidget* owner) {
    if (kind == model::BlockDialog::run_text_form)
        textmsg::ShowTextMessageWindow(modal, owner);
    else
        showDialog(kind, modal, owner);
}

// With no open window this does nothing, so it can be called repeatedly or for a kind that was
// never opened.
void UnloadBlockDialog(model::BlockDialog kind) {
    if (kind == model::BlockDialog::run_text_form) {
        textmsg::UnloadTextMessageWindow();
        return;
    }
    OpenDialog* open = openDialogOf(kind);
    if (open && open->window)
        open->window->Unload();
}

// Covers the six kinds that have a slot in OpenDialogs. The text-message window is not touched
// here.
void UnloadAllBlockDialogs() {
    UnloadBlockDialog(model::BlockDialog::timer_form);
    UnloadBlockDialog(model::BlockDialog::counter_form);
    UnloadBlockDialog(model::BlockDialog::analog_form);
    UnloadBlockDialog(model::BlockDialog::frmTimeswitchBlock);
    UnloadBlockDialog(model::BlockDialog::compare_form);
    UnloadBlockDialog(model::BlockDialog::HourMeterFrm);
}

// Null when no timer dialog is open or when it has already unloaded; the other Open functions
// below follow the same rule.
timer_form* OpenTimerDialog() {
    return openWindow<timer_form>(openDialogs().timer);
}

counter_form* OpenCounterDialog() {
    return openWindow<counter_form>(openDialogs().counter);
}

compare_form* OpenCompareDialog() {
    return openWindow<compare_form>(openDialogs().compare);
}

analog_form* OpenAnalogDialog() {
    return openWindow<analog_form>(openDialogs().analog);
}

frmTimeswitchBlock* OpenTimeSwitchDialog() {
    return openWindow<frmTimeswitchBlock>(openDialogs().timeSwitch);
}

HourMeterFrm* OpenHourMeterDialog() {
    return openWindow<HourMeterFrm>(openDialogs().hourMeter);
}

// The current timer is read anew at each refresh, so the values follow the block that the dialog
// has made current.
bool RefreshTimerDialog() {
    return refreshOpenDialog(openDialogs().timer, editor::currentBlocks().TimerFormOpen, [] {
        timer_form* dialog = OpenTimerDialog();
        const int n = editor::currentBlocks().CurrentTimer;
        // Checked before indexing TimerParams: with no timer current, n = -1 ends in the error
        // message and not in a read outside the array.
        if (n < 0 || n >= model::kTimers)
            throw model::RunTimeError(model::ErrorKind::SubscriptOutOfRange);
        dialog->UpdateFieldsInRunTime(model::program().TimerParams[std::size_t(n)][model::TimerField::Units]);
    });
}

bool RefreshCounterDialog() {
    return refreshOpenDialog(openDialogs().counter, editor::currentBlocks().CounterFormOpen,
                             [] { OpenCounterDialog()->UpdateFieldsInRunTime(); });
}

bool RefreshAnalogDialog() {
    return refreshOpenDialog(openDialogs().analog, editor::currentBlocks().AnalogFormOpen,
                             [] { OpenAnalogDialog()->UpdateFieldsInRunTime(); });
}

bool RefreshTimeSwitchDialog() {
    return refreshOpenDialog(openDialogs().timeSwitch, editor::currentBlocks().TimeSwitchFormOpen,
                             [] { OpenTimeSwitchDialog()->UpdateFieldsInRunTime(); });
}

bool RefreshCompareDialog() {
    return refreshOpenDialog(openDialogs().compare, editor::currentBlocks().CompareFormOpen,
                             [] { OpenCompareDialog()->UpdateFieldsInRealTime(); });
}

// Checks the index as the timer's refresh does, then hands the dialog the Flags field of the
// current hour meter.
bool RefreshHourMeterDialog() {
    return refreshOpenDialog(openDialogs().hourMeter, editor::currentBlocks().HourMeterFormOpen, [] {
        const int n = editor::currentBlocks().CurrentHourMeter;
        if (n < 0 || n >= model::kHourMeters)
            throw model::RunTimeError(model::ErrorKind::SubscriptOutOfRange);
        OpenHourMeterDialog()->UpdateFieldsInRunTime(
            model::program().HourMeterParams[std::size_t(n)][model::HourMeterField::Flags]);
    });
}

// Each call stands to the left of &&, so the remaining dialogs are refreshed even after one has
// failed. If the counter's refresh fails, ok turns false, the analog dialog is still refreshed,
// and the result stays false.
bool RefreshBlockDialogs() {
    bool ok = RefreshTimerDialog();
    ok = RefreshCounterDialog() && ok;
    ok = RefreshAnalogDialog() && ok;
    ok = RefreshTimeSwitchDialog() && ok;
    ok = RefreshCompareDialog() && ok;
    ok = RefreshHourMeterDialog() && ok;
    return ok;
}

// The owner is captured as a plain pointer, so it must outlive the links or they must be filled
// again. Calling this again replaces the earlier callbacks.
void ConnectBlockDialogLinks(QWidget* owner) {
    model::WindowLinks& links = model::windowLinks();
    links.ShowBlockDialog = [owner](model::BlockDialog kind, bool modal) {
        ShowBlockDialog(kind, modal, owner);
    };
    links.UnloadBlockDialog = [](model::BlockDialog kind) { UnloadBlockDialog(kind); };
    links.RefreshBlockDialogs = [] { return RefreshBlockDialogs(); };
    links.UnloadAllBlockDialogs = [] { UnloadAllBlockDialogs(); };
}

} // namespace blocks
