/*
 * Pairs the tables of a CompiledProgram with their names, so that a test can loop over them and
 * name the one that fails. The result holds spans, not copies: it stays valid only as long as the
 * CompiledProgram passed in, so that object must be kept in a variable and not be a temporary when
 * the list is stored.
 */
#pragma once
// The compiler's source tables by name, so that a test can walk every one of them.
#include "runtime/compiler.h"

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace drawing {

// Every source table of a compile with its name.
inline std::vector<std::pair<std::string, std::span<const int16_t>>>
sourceTables(const runtime::CompiledProgram& c) {
    // The names are written by hand beside the members, so a table added to CompiledProgram needs
    // its own line here, or loops over this list pass it by without notice.
    return {
        {"CoilSourceQD", c.CoilSourceQD},
        {"CoilSourceQP", c.CoilSourceQP},
        {"CoilSourceQS", c.CoilSourceQS},
        {"CoilSourceQR", c.CoilSourceQR},
        {"CoilSourceUD", c.CoilSourceUD},
        {"CoilSourceUP", c.CoilSourceUP},
        {"CoilSourceUS", c.CoilSourceUS},
        {"CoilSourceUR", c.CoilSourceUR},
        {"CoilSourceVD", c.CoilSourceVD},
        {"CoilSourceVP", c.CoilSourceVP},
        {"CoilSourceVS", c.CoilSourceVS},
        {"CoilSourceVR", c.CoilSourceVR},
        {"CoilSourceWD", c.CoilSourceWD},
        {"CoilSourceWP", c.CoilSourceWP},
        {"CoilSourceWS", c.CoilSourceWS},
        {"CoilSourceWR", c.CoilSourceWR},
        {"CoilSourceMD", c.CoilSourceMD},
        {"CoilSourceMP", c.CoilSourceMP},
        {"CoilSourceMS", c.CoilSourceMS},
        {"CoilSourceMR", c.CoilSourceMR},
        {"TimerTriggerSource", c.TimerTriggerSource},
        {"TimerResetSource", c.TimerResetSource},
        {"CounterCountSource", c.CounterCountSource},
        {"CounterDirectionSource", c.CounterDirectionSource},
        {"CounterResetSource", c.CounterResetSource},
        {"HourMeterEnableSource", c.HourMeterEnableSource},
        {"HourMeterResetSource", c.HourMeterResetSource},
        {"HourMeterResetAllSource", c.HourMeterResetAllSource},
        {"TextTriggerSource", c.TextTriggerSource},
        {"TextResetSource", c.TextResetSource},
    };
}

} // namespace drawing
