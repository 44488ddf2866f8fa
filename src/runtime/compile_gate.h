#pragma once
// The compile gate in front of every run of the program, the device simulator and every transfer to a
// controller: the program must compile and the program check must have found no error.
namespace runtime {

// True to refuse (the caller must not run or transfer the program), after telling the user why; false
// to go on. A failed compile has already shown its own error before the gate's message.
bool CheckNoProgramErrors();

} // namespace runtime
