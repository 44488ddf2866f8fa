#pragma once
// Emptying and tidying the program: the reset after a failed read, the clear of New and Open, and the
// clean-up that gives blocks the ladder does not use their empty values after a load. Emptying the program
// also clears the simulated states of its elements, so the reset sits with the run-time state.
namespace runtime {

// Resets the model to an empty "Untitled.h53" program after reading a program file failed.
void InitProgramData();
// Empties the program, keeping its model code, expansions, name and path.
void ClearProgram();
// After a load: every block the ladder does not use gets its empty parameters and no comment, and the
// comments of unused inputs, outputs, auxiliary relays and Z keys are dropped.
void ClearUnusedBlocks();
// After a load: empties every text message whose used flag is clear.
void ClearUnusedTextMessages();

} // namespace runtime
