#!/usr/bin/env bash
# Usage: XSESSION_TOOLS=DIR exit_faults.sh QUIZGRID
# Runs the game on a display of its own and closes its windows at awkward
# moments: the board during the chooser's wait, during a picker flash and
# while the question window shows; the chooser at start-up. Each run must end
# by itself with status 0 and no sanitizer report.
set -uo pipefail
app=$(realpath "$1")
source "$(dirname "$0")/../../scripts/xsession.sh"

xsession_start || exit 1
work=$(mktemp -d)
app_pid=
xsession_at_exit 'rm -rf "$work"'
xsession_at_exit '[ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null'

# A whole question set at width 1024, so the tiles sit where we click.
{
    echo 1024
    for header in $(seq 17); do echo "Header line $header"; done
    for column in $(seq 7); do
        for row in $(seq 4); do
            echo "$row,Column $column,Green,${row}0,Question $column.$row?,Answer $column.$row"
        done
    done
} >"$work/data.txt"

window() { # window NAME [--onlyvisible]: the game's window called NAME
    xsession_find "$1" --all --pid "$app_pid" ${2:-}
}
shown() { [ -n "$(window "$1" --onlyvisible)" ]; }
click() { # click NAME PLACE...: a left click on PLACE (see xplace) in the window
    local id
    id=$(window "$1" --onlyvisible)
    [ -n "$id" ] && xsession_click_at "$id" --file "$work/data.txt" "${@:2}"
}
flashing() { # true while the board shows a tile lit, which only the picker does here
    local id
    id=$(window "Game Grid" --onlyvisible)
    [ -n "$id" ] && [ -n "$(xsession_lit "$id" --file "$work/data.txt")" ]
}

start_game() {
    mkdir -p "$work/run"
    cp "$work/data.txt" "$work/run/data.txt"
    (cd "$work/run" && exec "$app") >"$work/app.out" 2>"$work/app.err" &
    app_pid=$!
    xsession_wait "$XSESSION_PATIENCE" shown "Select Data File"
}

# The chooser opens on its folder, which holds data.txt alone; its list
# fills in the background, so the first click may find it empty.
load_file() {
    for _ in $(seq 20); do
        click "Select Data File" chooser-first-file
        xsession_settle 2
        click "Select Data File" chooser-select
        xsession_wait 1 shown "Game Grid" && return 0
    done
    return 1
}

close_window() { # close_window NAME: as the window manager's close button does
    local id
    id=$(window "$1")
    [ -n "$id" ] && xsession_close "$id"
}

failures=0
passes=0
finish() { # finish NAME: the run must end by itself, cleanly
    local name=$1 status
    if ! xsession_wait "$XSESSION_PATIENCE" eval '! kill -0 "$app_pid"'; then
        echo "FAIL: $name: still running $XSESSION_PATIENCE s after the close; shown: $(xsession_captions)"
        kill -9 "$app_pid" 2>/dev/null
        wait "$app_pid" 2>/dev/null
        app_pid=
        failures=$((failures + 1))
        return
    fi
    wait "$app_pid"
    status=$?
    app_pid=
    if [ "$status" -ne 0 ] || grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: ' "$work/app.err"; then
        echo "FAIL: $name: exit status $status"
        cat "$work/app.err"
        failures=$((failures + 1))
    else
        echo "PASS: $name"
        passes=$((passes + 1))
    fi
    rm -rf "$work/run"
}

step() { # step NAME COMMAND...: a step that must work for the run to go on
    local name=$1
    shift
    "$@" && return 0
    echo "FAIL: $name: could not $*; shown: $(xsession_captions)"
    [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    app_pid=
    failures=$((failures + 1))
    return 1
}

name="chooser closed during the wait at start-up"
if step "$name" start_game; then
    close_window "Select Data File"
    finish "$name"
fi

name="board closed during the chooser's wait at start-up"
if step "$name" start_game; then
    close_window "Game Grid"
    finish "$name"
fi

name="board closed during a picker flash"
if step "$name" start_game && step "$name" load_file; then
    click "Game Grid" tile 1 0 # the picker's start
    if step "$name" xsession_wait "$XSESSION_PATIENCE" flashing; then
        close_window "Game Grid"
        finish "$name"
    fi
fi

name="board closed while the question window shows"
if step "$name" start_game && step "$name" load_file; then
    click "Game Grid" tile 2 1
    if step "$name" xsession_wait "$XSESSION_PATIENCE" shown "QA Grid"; then
        close_window "Game Grid"
        finish "$name"
    fi
fi

name="board closed while the question window shows and the picker runs"
if step "$name" start_game && step "$name" load_file; then
    click "Game Grid" tile 1 0
    if step "$name" xsession_wait "$XSESSION_PATIENCE" flashing; then
        click "Game Grid" tile 2 1
        if step "$name" xsession_wait "$XSESSION_PATIENCE" shown "QA Grid" && step "$name" xsession_settle; then
            close_window "Game Grid"
            finish "$name"
        fi
    fi
fi

name="board closed during the chooser's wait after New Game"
if step "$name" start_game && step "$name" load_file; then
    click "Game Grid" new-game
    if step "$name" xsession_wait "$XSESSION_PATIENCE" shown "Select Data File"; then
        close_window "Game Grid"
        finish "$name"
    fi
fi

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
