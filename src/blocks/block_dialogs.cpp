#include "blocks/block_dialogs.h"

#include "blocks/timer_dialog.h"
#include "editor/current_blocks.h"
#include "model/app_identity.h"
#include "model/block_fields.h"
#include "model/program_model.h"
#include "model/run_time_error.h"
#include "platform/forms.h"
#include "textmsg/text_message_window.h"

#include <QPointer>

#include <memory>

namespace blocks {
namespace {

struct OpenDialogs {
    QPointer<timer_form> timer;
    // Set when a refresh of the open timer dialog failed; cleared by the next opening.
    bool timerRefreshFailed = false;
};

OpenDialogs& openDialogs() {
    static OpenDialogs dialogs;
    return dialogs;
}

void showTimerDialog(bool modal, QWidget* owner) {
    OpenDialogs& open = openDialogs();
    open.timerRefreshFailed = false;
    if (modal) {
        auto dialog = std::make_unique<timer_form>(owner);
        dialog->setShownModal(true);
        open.timer = dialog.get();
        dialog->Form_Load();
        platform::showModal(*dialog);
        dialog->Unload();
        return;
    }
    auto* dialog = new timer_form(owner);
    dialog->setWindowFlag(Qt::Window);
    dialog->setShownModal(false);
    open.timer = dialog;
    dialog->Form_Load();
    dialog->show();
}

} // namespace

void ShowBlockDialog(model::BlockDialog kind, bool modal, QWidget* owner) {
    if (kind == model::BlockDialog::timer_form)
        showTimerDialog(modal, owner);
    else if (kind == model::BlockDialog::run_text_form)
        textmsg::ShowTextMessageWindow(modal, owner);
}

void UnloadBlockDialog(model::BlockDialog kind) {
    if (kind == model::BlockDialog::run_text_form) {
        textmsg::UnloadTextMessageWindow();
        return;
    }
    if (kind != model::BlockDialog::timer_form)
        return;
    if (timer_form* dialog = openDialogs().timer)
        dialog->Unload();
}

void UnloadAllBlockDialogs() {
    UnloadBlockDialog(model::BlockDialog::timer_form);
}

timer_form* OpenTimerDialog() {
    timer_form* dialog = openDialogs().timer;
    return dialog && !dialog->unloaded() ? dialog : nullptr;
}

bool RefreshTimerDialog() {
    OpenDialogs& open = openDialogs();
    timer_form* dialog = OpenTimerDialog();
    if (!editor::currentBlocks().TimerFormOpen || !dialog || open.timerRefreshFailed)
        return true;
    const int n = editor::currentBlocks().CurrentTimer;
    try {
        if (n < 0 || n >= model::kTimers)
            throw model::RunTimeError(model::ErrorKind::SubscriptOutOfRange);
        dialog->UpdateFieldsInRunTime(model::program().TimerParams[std::size_t(n)][model::TimerField::Units]);
        return true;
    } catch (const model::RunTimeError& error) {
        open.timerRefreshFailed = true;
        platform::MsgBox(error.description(), platform::vbCritical, model::AppTitle);
        return false;
    }
}

bool RefreshBlockDialogs() {
    return RefreshTimerDialog();
}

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
