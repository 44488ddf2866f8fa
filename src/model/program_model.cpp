/*
 * Keeps the program and its modified flag as function-local statics, which all callers share
 * through the returned references.
 */
#include "model/program_model.h"

namespace model {

ProgramData& program() {
    static ProgramData data;
    return data;
}

bool& ProgramModified() {
    static bool modified = false;
    return modified;
}

// The spans view the arrays of c itself, so writes land there and c must outlive them.
std::array<std::span<QString>, 17> commentArraysInFileOrder(ElementComments& c) {
    return {c.InputCommentsI,   c.InputCommentsJ,    c.InputCommentsK,     c.InputCommentsL,
            c.OutputCommentsQ,  c.OutputCommentsU,   c.OutputCommentsV,    c.OutputCommentsW,
            c.AuxRelayComments, c.TimerComments,     c.CounterComments,    c.AnalogComments,
            c.CompareComments,  c.HourMeterComments, c.TimeSwitchComments, c.ZKeyComments,
            c.TextComments};
}

} // namespace model
