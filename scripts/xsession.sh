# Sourced by scripts that drive the real program from outside: a private X
# display (Xvfb, on a display number it picks itself, so parallel runs do not
# collide) with openbox on it, ended when the script exits. Positions come
# from xplace, built from the C++ harness's own metrics (tests/common): no
# script holds a pixel position of its own.
#
#   XSESSION_TOOLS=BUILD/tests/common   # where xplace and xclose are
#   source scripts/xsession.sh
#   xsession_start 1920x1080            # exports DISPLAY; WxH, 1280x1024 by default
#   board=$(xsession_window "Game Grid")
#   xsession_click_at "$board" --width 1024 tile 2 1
#
# xsession_start takes the script's EXIT trap: add cleanup of your own with
# xsession_at_exit. Needs Xvfb, openbox, dbus-daemon, xdotool, xprop and
# xwininfo (x11-utils), and import (imagemagick) for screenshots. Every
# program started after xsession_start runs on the session's own D-Bus
# session bus (DBUS_SESSION_BUS_ADDRESS), ended with the script.
#
# Two monitors, a laptop and a projector, as Qt sees them on a real machine:
#   xsession_start_monitors              # laptop 1366x768 at 0,0; projector 1920x1080 at 1366,0
#   xsession_unplug                      # the projector goes, as when its cable is pulled
#   xsession_plug                        # and comes back
# Xvfb has one screen and no RandR monitors, so this runs Xorg with the dummy
# video driver (xserver-xorg-core, xserver-xorg-video-dummy) on one mode that
# spans both, cut into two monitors with xrandr (x11-xserver-utils).

XSESSION_TOOLS=${XSESSION_TOOLS:-}
_xsession_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# How long, in seconds, a wait gives what it waits for: far longer than a
# busy machine takes, and a wait ends as soon as its condition holds.
XSESSION_PATIENCE=${XSESSION_PATIENCE:-60}
XSESSION_SCREEN=
XSESSION_DIR=
_xsession_server=
_xsession_manager=
_xsession_bus=
_xsession_exits=()

# xsession_at_exit COMMAND: runs COMMAND (a string, for eval) when the script
# exits, before the display goes; the last one added runs first.
xsession_at_exit() {
    _xsession_exits=("$1" "${_xsession_exits[@]}")
}

_xsession_exit() {
    local command
    for command in "${_xsession_exits[@]}"; do
        eval "$command" || true
    done
    [ -n "$_xsession_manager" ] && kill "$_xsession_manager" 2>/dev/null
    if [ -n "$_xsession_server" ]; then
        kill "$_xsession_server" 2>/dev/null
        wait "$_xsession_server" 2>/dev/null
    fi
    if [ -n "$_xsession_bus" ]; then
        kill "$_xsession_bus" 2>/dev/null
        wait "$_xsession_bus" 2>/dev/null
    fi
    [ -n "$XSESSION_DIR" ] && rm -rf "$XSESSION_DIR"
    return 0
}

# xsession_wait SECONDS COMMAND...: true once COMMAND succeeds, tried every
# 0.05 s; false when SECONDS (whole) pass first.
xsession_wait() {
    local end=$(($(date +%s%N) + $1 * 1000000000))
    shift
    while :; do
        "$@" >/dev/null 2>&1 && return 0
        [ "$(date +%s%N)" -lt "$end" ] || return 1
        sleep 0.05
    done
}

_xsession_manager_runs() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# _xsession_prepare TOOL...: checks that the tools are there, makes the
# session's folder and the pipe the server writes its display number to,
# takes the EXIT trap and starts the session bus.
_xsession_prepare() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "xsession: $tool is missing (scripts/deps.sh installs it)" >&2; return 1; }
    done
    XSESSION_DIR=$(mktemp -d)
    trap _xsession_exit EXIT
    # A timeout's TERM must not leave the display and its window manager behind.
    trap 'exit 1' TERM INT HUP
    mkfifo "$XSESSION_DIR/display"
    _xsession_start_bus
}

# _xsession_start_bus: a D-Bus session bus of the session's own, exported
# for every program the script starts: with none, libdbus would start one
# through dbus-launch (dbus-x11) for each program, outliving it. It
# activates no services (tests/common/sessionbus.conf).
_xsession_start_bus() {
    command -v dbus-daemon >/dev/null || { echo "xsession: dbus-daemon is missing (scripts/deps.sh installs it)" >&2; return 1; }
    local address=
    mkdir "$XSESSION_DIR/bus"
    mkfifo "$XSESSION_DIR/bus-address"
    dbus-daemon --config-file="$_xsession_top/tests/common/sessionbus.conf" --nofork --print-address=3 \
        --address="unix:dir=$XSESSION_DIR/bus" 3>"$XSESSION_DIR/bus-address" 2>/dev/null &
    _xsession_bus=$!
    read -r -t "$XSESSION_PATIENCE" address <"$XSESSION_DIR/bus-address" || true
    [ -n "$address" ] || { echo "xsession: dbus-daemon gave no address for the session bus" >&2; return 1; }
    export DBUS_SESSION_BUS_ADDRESS=$address
}

# _xsession_connect NAME LOG: once the server has written its display number
# to the pipe, exports DISPLAY and puts Qt on X11. The read ends at that line,
# or at the pipe's end when the server fails: then says so, with its LOG.
_xsession_connect() {
    local number=
    read -r -t "$XSESSION_PATIENCE" number <"$XSESSION_DIR/display" || true
    if [ -z "$number" ]; then
        echo "xsession: $1 did not start" >&2
        cat "$2" >&2
        return 1
    fi
    export DISPLAY=:$number
    export QT_QPA_PLATFORM=xcb
}

# _xsession_start_manager: starts openbox and waits until it runs.
_xsession_start_manager() {
    openbox --sm-disable >"$XSESSION_DIR/openbox.log" 2>&1 &
    _xsession_manager=$!
    if ! xsession_wait "$XSESSION_PATIENCE" _xsession_manager_runs; then
        echo "xsession: openbox did not take over the screen" >&2
        cat "$XSESSION_DIR/openbox.log" >&2
        return 1
    fi
}

# xsession_start [WxH]: starts the display and its window manager and waits
# until the manager runs; exports DISPLAY and puts Qt on X11. Fails, saying
# why, when either does not come up.
xsession_start() {
    XSESSION_SCREEN=${1:-1280x1024}
    case $XSESSION_SCREEN in
    *[!0-9x]* | x* | *x | *x*x* | '') echo "xsession: the screen size is WxH, not $XSESSION_SCREEN" >&2; return 2 ;;
    esac
    _xsession_prepare Xvfb openbox xdotool xprop xwininfo || return 1
    # Without -noreset the server resets when its last client goes (every
    # xdotool and xprop here is one), dropping a client that connects meanwhile.
    Xvfb -displayfd 3 -screen 0 "${XSESSION_SCREEN}x24" -nolisten tcp -noreset \
        3>"$XSESSION_DIR/display" >"$XSESSION_DIR/xvfb.log" 2>&1 &
    _xsession_server=$!
    _xsession_connect Xvfb "$XSESSION_DIR/xvfb.log" || return 1
    _xsession_start_manager
}

# The two monitors: name, size in pixels and in millimetres, place; as
# XSession::Laptop and XSession::Projector (tests/common/xsession.h).
XSESSION_LAPTOP="laptop 1366/361x768/203+0+0"
XSESSION_PROJECTOR="projector 1920/508x1080/286+1366+0"
XSESSION_OUTPUT=

# xsession_start_monitors: as xsession_start, on Xorg's dummy driver with two
# monitors (XSESSION_LAPTOP, the primary, and XSESSION_PROJECTOR).
xsession_start_monitors() {
    XSESSION_SCREEN=3286x1080
    _xsession_prepare Xorg xrandr openbox xdotool xprop xwininfo || return 1
    Xorg -displayfd 3 -config "$_xsession_top/tests/common/twomonitors.conf" -logfile "$XSESSION_DIR/xorg.log" -noreset \
        -nolisten tcp 3>"$XSESSION_DIR/display" >"$XSESSION_DIR/xorg.out" 2>&1 &
    _xsession_server=$!
    _xsession_connect Xorg "$XSESSION_DIR/xorg.out" || return 1
    XSESSION_OUTPUT=$(xrandr | awk '/ connected/ { print $1; exit }')
    # shellcheck disable=SC2086 # name, geometry and output are separate arguments
    xrandr --setmonitor $XSESSION_LAPTOP "$XSESSION_OUTPUT" >/dev/null || return 1
    xsession_plug || return 1
    _xsession_start_manager
}

# xsession_unplug / xsession_plug: the projector goes, and comes back.
xsession_unplug() {
    xrandr --delmonitor "${XSESSION_PROJECTOR%% *}" >/dev/null
}
xsession_plug() {
    # shellcheck disable=SC2086
    xrandr --setmonitor $XSESSION_PROJECTOR none >/dev/null
}

# xsession_find CAPTION [XDOTOOL_SEARCH_OPTION...]: the first window called
# CAPTION, e.g. xsession_find "QA Grid" --all --pid "$pid"; nothing if none.
xsession_find() {
    local caption=$1
    shift
    xdotool search "$@" --name "^$caption\$" 2>/dev/null | head -n1
}

# xsession_shown CAPTION [XDOTOOL_SEARCH_OPTION...]: true while a visible
# window is called CAPTION.
xsession_shown() {
    [ -n "$(xsession_find "$1" --onlyvisible "${@:2}")" ]
}

# xsession_captions: the captions of the visible windows, for a wait that
# runs out to say what it saw.
xsession_captions() {
    local id names=()
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        names+=("'$(xdotool getwindowname "$id" 2>/dev/null)'")
    done
    [ ${#names[@]} -gt 0 ] && echo "${names[*]}" || echo "no window"
}

# xsession_window CAPTION [SECONDS]: waits until a visible window is called
# CAPTION (XSESSION_PATIENCE by default) and prints its id; fails, saying
# what shows instead, if none comes.
xsession_window() {
    xsession_wait "${2:-$XSESSION_PATIENCE}" xsession_shown "$1" ||
        { echo "xsession: no window '$1'; shown: $(xsession_captions)" >&2; return 1; }
    xsession_find "$1" --onlyvisible
}

# xsession_origin WINDOW: "X Y", where the window's client area starts on
# the screen.
xsession_origin() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
                             END { print x, y }'
}

# xsession_place PLACE...: xplace on this session's screen; see xplace.
xsession_place() {
    [ -x "$XSESSION_TOOLS/xplace" ] || { echo "xsession: no xplace in '$XSESSION_TOOLS'" >&2; return 1; }
    "$XSESSION_TOOLS/xplace" --screen "$XSESSION_SCREEN" "$@"
}

# xsession_click WINDOW X Y: a left click at X, Y in the window's client area.
xsession_click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

# xsession_click_at WINDOW PLACE...: a left click at the centre of a place,
# e.g. xsession_click_at "$board" --file data.txt tile 1 0.
xsession_click_at() {
    local window=$1 position
    shift
    position=$(xsession_place "$@") || return 1
    # shellcheck disable=SC2086 # "X Y" is two arguments
    xsession_click "$window" $position
}

# xsession_close WINDOW: asks the window to close, as its close button does;
# reaches hidden windows too.
xsession_close() {
    [ -x "$XSESSION_TOOLS/xclose" ] || { echo "xsession: no xclose in '$XSESSION_TOOLS'" >&2; return 1; }
    "$XSESSION_TOOLS/xclose" "$1"
}

# xsession_shot FILE: the whole screen as a person sees it.
xsession_shot() {
    import -window root "$1"
}

# xsession_lit WINDOW PLACE_OPTION...: the question tiles that the board
# WINDOW shows lit now, "C R" a line, e.g. xsession_lit "$board" --width 1024.
xsession_lit() {
    local window=$1 origin
    shift
    origin=$(xsession_origin "$window") || return 1
    xsession_shot "$XSESSION_DIR/lit.png" || return 1
    # shellcheck disable=SC2086 # "X Y" is two arguments
    xsession_place "$@" lit "$XSESSION_DIR/lit.png" $origin
}

_xsession_same_twice() {
    local shot
    shot=$(import -window root rgb:- | md5sum)
    [ "$shot" = "$_xsession_last_shot" ] && return 0
    _xsession_last_shot=$shot
    return 1
}

# xsession_settle [SECONDS]: waits until two screenshots in a row are the
# same, so what was just clicked is drawn (XSESSION_PATIENCE at most by default).
xsession_settle() {
    _xsession_last_shot=
    xsession_wait "${1:-$XSESSION_PATIENCE}" _xsession_same_twice
}
