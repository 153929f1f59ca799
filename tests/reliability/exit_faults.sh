#!/usr/bin/env bash
# Usage: exit_faults.sh QUIZGRID XCLOSE
# Runs the game on a display of its own and closes its windows at awkward
# moments: the board during the chooser's wait, during a picker flash and
# while the question window shows; the chooser at start-up. Each run must end
# by itself with status 0 and no sanitizer report.
set -uo pipefail
app=$(realpath "$1")
xclose=$(realpath "$2")

for tool in Xvfb openbox xdotool; do
    command -v "$tool" >/dev/null || { echo "exit_faults: $tool is missing (scripts/deps.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
wm_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
# A timeout's TERM must not leave the display and its window manager behind.
trap 'exit 1' TERM INT HUP

# Xvfb picks a free display and writes its number once it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "exit_faults: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
export QT_QPA_PLATFORM=xcb
# A window manager, so that the board is maximised as on a desktop.
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!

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

# wait_for SECONDS COMMAND...: true once COMMAND succeeds.
wait_for() {
    local tries=$(($1 * 10))
    shift
    for _ in $(seq "$tries"); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

window() { # window NAME [--onlyvisible]: the game's window called NAME
    xdotool search --all --pid "$app_pid" ${2:-} --name "^$1\$" 2>/dev/null | head -n1
}
shown() { [ -n "$(window "$1" --onlyvisible)" ]; }
click() { # click NAME X Y: a left click at X, Y inside the window
    xdotool mousemove --window "$(window "$1" --onlyvisible)" "$2" "$3" click 1
}

start_game() {
    mkdir -p "$work/run"
    cp "$work/data.txt" "$work/run/data.txt"
    (cd "$work/run" && exec "$app") >"$work/app.out" 2>"$work/app.err" &
    app_pid=$!
    wait_for 20 shown "Select Data File"
}

# The chooser opens on its folder, which holds data.txt alone.
load_file() {
    for _ in $(seq 20); do
        click "Select Data File" 240 50 # the first file in File1
        sleep 0.2
        click "Select Data File" 104 56 # Select
        wait_for 1 shown "Game Grid" && return 0
    done
    return 1
}

close_window() { # close_window NAME: as the window manager's close button does
    local id
    id=$(window "$1")
    [ -n "$id" ] && "$xclose" "$id"
}

failures=0
passes=0
finish() { # finish NAME: the run must end by itself, cleanly
    local name=$1 status
    if ! wait_for 20 eval '! kill -0 "$app_pid"'; then
        echo "FAIL: $name: still running 20 s after the close"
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
    echo "FAIL: $name: could not $*"
    [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    app_pid=
    failures=$((failures + 1))
    return 1
}

# Tile (c, r) of a width-1024 board lies at board units 32 + 124(c - 1),
# 64 + 124r, 120 square; these are the centres in pixels.
heading1=(91 120)   # tile (1, 0): the picker's start
tile21=(214 239)    # tile (2, 1)
newgame=(72 22)     # Command8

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
    click "Game Grid" "${heading1[@]}"
    sleep 0.5
    close_window "Game Grid"
    finish "$name"
fi

name="board closed while the question window shows"
if step "$name" start_game && step "$name" load_file; then
    click "Game Grid" "${tile21[@]}"
    if step "$name" wait_for 10 shown "QA Grid"; then
        close_window "Game Grid"
        finish "$name"
    fi
fi

name="board closed while the question window shows and the picker runs"
if step "$name" start_game && step "$name" load_file; then
    click "Game Grid" "${heading1[@]}"
    sleep 0.4
    click "Game Grid" "${tile21[@]}"
    if step "$name" wait_for 10 shown "QA Grid"; then
        sleep 0.4
        close_window "Game Grid"
        finish "$name"
    fi
fi

name="board closed during the chooser's wait after New Game"
if step "$name" start_game && step "$name" load_file; then
    click "Game Grid" "${newgame[@]}"
    if step "$name" wait_for 10 shown "Select Data File"; then
        close_window "Game Grid"
        finish "$name"
    fi
fi

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
