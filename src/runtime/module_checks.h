#pragma once
// The program against the hardware it is written for: no element of an expansion module that the model
// dialog has not selected, no analog function block on a model without analog inputs, and no text message
// or Z key on a model without an LCD.
namespace runtime {

void CheckModuleSelection();
void CheckModelLimits();

} // namespace runtime
