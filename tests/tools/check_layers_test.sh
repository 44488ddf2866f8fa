#!/usr/bin/env bash
# Runs tools/check-layers over small trees: each case is a file or two with their include lines, and whether
# the check must pass them.
set -u
check="$(dirname "$0")/../../tools/check-layers"
failures=0
said=""

# write_tree <folder> <file> <line>... [-- <file> <line>...]: the files of one case.
write_tree() {
    local tree=$1 file=$2
    shift 2
    mkdir -p "$tree/$(dirname "$file")"
    : >"$tree/$file"
    while [ $# -gt 0 ]; do
        if [ "$1" = "--" ]; then
            file=$2
            shift 2
            mkdir -p "$tree/$(dirname "$file")"
            : >"$tree/$file"
            continue
        fi
        printf '%s\n' "$1" >>"$tree/$file"
        shift
    done
}

expect() { # expect <pass|fail> <file> <include line>... [-- <file> <include line>...]
    local want=$1
    shift
    local tree
    tree=$(mktemp -d)
    write_tree "$tree" "$@"
    if said=$("$check" "$tree" 2>&1); then got=pass; else got=fail; fi
    if [ "$got" != "$want" ]; then
        echo "FAILED: '$*' should $want"
        failures=$((failures + 1))
    fi
    rm -rf "$tree"
}

# expect_said <text>: the message of the last case holds the text.
expect_said() {
    case "$said" in
    *"$1"*) ;;
    *)
        echo "FAILED: the message '$said' should say '$1'"
        failures=$((failures + 1))
        ;;
    esac
}

expect pass model/a.cpp '#include "platform/forms.h"'
expect pass model/a.cpp '#include "model/program_model.h"' '#include <QString>'
expect pass model/a.cpp '#include "b.h"'
expect fail model/a.cpp '#include "shell/frm_main.h"'
expect fail model/a.cpp '#include "runtime/run_state.h"'
expect fail platform/a.cpp '#include "model/program_model.h"'
expect fail runtime/a.cpp '#include "editor/editor_state.h"'
expect pass runtime/a.cpp '#include "comm/link_state.h"'
expect fail runtime/program_check.cpp '#include "run_windows/error_form.h"'
expect pass run_windows/error_form.cpp '#include "editor/editor_state.h"' '#include "runtime/error_list.h"'
expect fail run_windows/error_form.cpp '#include "shell/frm_main.h"'
expect pass editor/a.cpp '#include "editor_menus/palette_form.h"'
expect fail editor/a.cpp '#include "shell/frm_main.h"'
expect pass shell/a.cpp '#include "editor/ladder_window.h"'
expect fail engine/a.cpp '#include "platform/forms.h"'
expect pass engine/a.cpp '#include "engine/scan.h"'
expect fail keyboard/a.cpp '#include "platform/forms.h"'
expect fail shell/a.cpp '#include "raiser/main.h"'
expect fail newfolder/a.cpp '#include "platform/forms.h"'
expect fail model/a.cpp '#include "support/test_env.h"'
# The communication code sits under the windows that use it.
expect fail comm/link.cpp '#include "transfer/transfer_form.h"'
expect fail comm/link.cpp '#include "comm_setup/ser_setting_form.h"'
expect pass transfer/transfer_form.cpp '#include "comm/link.h"' '#include "editor/program_open_save.h"'
expect fail comm/a.cpp '#include "runtime/b.h"' -- runtime/b.cpp '#include "comm/a.h"'

# Two folders of one layer lean on each other only one way; a folder's files include each other freely.
expect fail editor/a.cpp '#include "print/b.h"' -- print/b.cpp '#include "editor/a.h"'
expect_said 'folders editor/ and print/ include each other'
expect_said 'editor/a.cpp:1: includes "print/b.h"'
expect_said 'print/b.cpp:1: includes "editor/a.h"'
expect fail editor/a.cpp '#include "editor/c.h"' '#include "editor_menus/b.h"' -- \
    editor_menus/b.cpp '#include "model/x.h"' '#include "editor/a.h"'
expect_said 'editor/a.cpp:2: includes "editor_menus/b.h"'
expect_said 'editor_menus/b.cpp:2: includes "editor/a.h"'
expect pass editor/a.cpp '#include "editor/c.h"' -- print/b.cpp '#include "editor/a.h"'
expect pass editor/a.cpp '#include "editor/b.h"' -- editor/b.cpp '#include "editor/a.h"'
expect pass editor/a.cpp '#include "b.h"' -- editor/b.cpp '#include "a.h"'
expect pass run_windows/a.cpp '#include "runtime/b.h"' -- runtime/b.cpp '#include "model/c.h"'
# Nor round a circle of three: each step is one way, the whole is not.
expect fail editor/a.cpp '#include "print/b.h"' -- print/b.cpp '#include "textmsg/c.h"' -- \
    textmsg/c.cpp '#include "editor/a.h"'
expect_said 'folders editor/, print/, textmsg/ include each other round a circle'
expect_said 'textmsg/c.cpp:1: includes "editor/a.h"'
expect pass editor/a.cpp '#include "print/b.h"' -- print/b.cpp '#include "textmsg/c.h"' -- \
    editor/d.cpp '#include "textmsg/c.h"'

[ "$failures" = 0 ] && echo "check-layers: all cases as expected"
exit $((failures > 0))
