#pragma once
// Opening and closing the block dialogs. Outside a run a dialog is modal and the opener waits for it;
// during a run it is modeless beside the run, and the run refreshes it after every pass until it is
// unloaded. The dialogs are held by guarded pointers, so a dialog that has gone is never refreshed.
#include "model/window_links.h"

class QWidget;

namespace blocks {

// Shows the kind's dialog on its current block: modal (returning once it has closed) or modeless with
// `owner` as its owner. Kinds without a dialog here show nothing.
void ShowBlockDialog(model::BlockDialog kind, bool modal, QWidget* owner);
// Unloads the kind's open dialog without storing.
void UnloadBlockDialog(model::BlockDialog kind);
// The end of a run: every open block dialog goes, nothing is stored.
void UnloadAllBlockDialogs();
// The open dialog of each kind, if any.
class timer_form;
class counter_form;
class compare_form;
class analog_form;
class frmTimeswitchBlock;
class HourMeterFrm;
timer_form* OpenTimerDialog();
counter_form* OpenCounterDialog();
compare_form* OpenCompareDialog();
analog_form* OpenAnalogDialog();
frmTimeswitchBlock* OpenTimeSwitchDialog();
HourMeterFrm* OpenHourMeterDialog();

// After a scan pass: the Current Status of the open timer dialog, from the run's live values. An error in
// the refresh is shown once for this opening of the dialog, which is not refreshed again; the result is
// false for the pass that met it, so that the run can end.
bool RefreshTimerDialog();
bool RefreshCounterDialog();
bool RefreshAnalogDialog();
bool RefreshTimeSwitchDialog();
bool RefreshCompareDialog();
bool RefreshHourMeterDialog();
// Every open block dialog's refresh, in the run's order.
bool RefreshBlockDialogs();

// Fills the window links through which the editor and the run reach the block dialogs.
void ConnectBlockDialogLinks(QWidget* owner);

} // namespace blocks
