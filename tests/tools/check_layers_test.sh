#!/usr/bin/env bash
# Runs tools/check-layers over small trees: each case is one include and whether the check must pass it.
set -u
check="$(dirname "$0")/../../tools/check-layers"
failures=0

expect() { # expect <pass|fail> <including file> <include line>...
    local want=$1 file=$2
    shift 2
    local tree
    tree=$(mktemp -d)
    mkdir -p "$tree/$(dirname "$file")"
    printf '%s\n' "$@" >"$tree/$file"
    if "$check" "$tree" 2>/dev/null; then got=pass; else got=fail; fi
    if [ "$got" != "$want" ]; then
        echo "FAILED: $file with '$*' should $want"
        failures=$((failures + 1))
    fi
    rm -rf "$tree"
}

expect pass model/a.cpp '#include "platform/forms.h"'
expect pass model/a.cpp '#include "model/program_model.h"' '#include <QString>'
expect pass model/a.cpp '#include "b.h"'
expect fail model/a.cpp '#include "shell/frm_main.h"'
expect fail model/a.cpp '#include "runtime/run_state.h"'
expect fail platform/a.cpp '#include "model/program_model.h"'
expect fail runtime/a.cpp '#include "editor/editor_state.h"'
expect pass runtime/a.cpp '#include "comm/link_state.h"'
expect fail runtime/program_check.cpp '#include "runtime/error_form.h"'
expect pass runtime/error_form.cpp '#include "editor/editor_state.h"'
expect fail runtime/error_form.cpp '#include "shell/frm_main.h"'
expect pass editor/a.cpp '#include "editor_menus/palette_form.h"'
expect fail editor/a.cpp '#include "shell/frm_main.h"'
expect pass shell/a.cpp '#include "editor/ladder_window.h"'
expect fail engine/a.cpp '#include "platform/forms.h"'
expect pass engine/a.cpp '#include "engine/scan.h"'
expect fail keyboard/a.cpp '#include "platform/forms.h"'
expect fail shell/a.cpp '#include "raiser/main.h"'
expect fail newfolder/a.cpp '#include "platform/forms.h"'
expect fail model/a.cpp '#include "support/test_env.h"'

[ "$failures" = 0 ] && echo "check-layers: all cases as expected"
exit $((failures > 0))
