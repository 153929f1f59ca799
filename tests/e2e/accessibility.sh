#!/usr/bin/env bash
# Usage: XSESSION_TOOLS=DIR accessibility.sh QUIZGRID QUIZGRID_EDIT [presenter]
# The game on one screen, its chooser and the editor as a screen reader sees
# them: the accessibility tree read through AT-SPI (accessibility.py), on an
# accessibility bus of the session's own, started here as a desktop starts it.
# With "presenter": the game on two monitors (Xorg's dummy driver), its
# presenter view read the same way.
set -uo pipefail
app=$(realpath "$1")
editor=$(realpath "$2")
mode=${3:-}
here=$(dirname "$(realpath "$0")")
source "$here/../../scripts/xsession.sh"

for need in /usr/libexec/at-spi-bus-launcher /usr/libexec/at-spi2-registryd; do
    [ -x "$need" ] || { echo "SKIP: $need missing (at-spi2-core)"; exit 0; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi missing"; exit 0; }

if [ "$mode" = presenter ]; then
    # The presenter view shows only beside a second screen.
    [ -e /usr/lib/xorg/modules/drivers/dummy_drv.so ] && command -v Xorg >/dev/null ||
        { echo "SKIP: no Xorg dummy driver for two monitors"; exit 0; }
    xsession_start_monitors || exit 1
else
    xsession_start 1280x1024 || exit 1
fi
work=$(mktemp -d)
launcher=
pid=
xsession_at_exit 'rm -rf "$work"'
xsession_at_exit '[ -n "$pid" ] && kill "$pid" 2>/dev/null'
xsession_at_exit '[ -n "$launcher" ] && kill "$launcher" 2>/dev/null'
mkdir -p "$work/cache" "$work/runtime" "$work/game"
chmod 700 "$work/runtime"
export XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/runtime

# The bus launcher owns org.a11y.Bus on the session bus and starts the
# accessibility bus, whose registry it activates.
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/launcher.log" 2>&1 &
launcher=$!
xsession_wait "$XSESSION_PATIENCE" dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress >/dev/null || { echo "FAIL: no accessibility bus"; cat "$work/launcher.log"; exit 1; }

data=$work/game/data.txt
{
    echo 1024
    for header in $(seq 17); do echo "Header line $header"; done
    for column in $(seq 7); do
        for row in $(seq 4); do
            echo "$row,Topic $column,Green,${row}00,Question $column.$row?,Answer $column.$row"
        done
    done
} >"$data"

# run PART TITLE PROGRAM ARG...: PROGRAM started in the game's folder, read
# once its window TITLE shows, and ended.
run() {
    local part=$1 title=$2
    shift 2
    (cd "$work/game" && QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec "$@") >"$work/out.log" 2>&1 &
    pid=$!
    xsession_window "$title" >/dev/null || { echo "FAIL: no $title"; cat "$work/out.log"; return 1; }
    /usr/bin/python3 "$here/accessibility.py" "$part" "$pid"
    local status=$?
    [ $status -eq 0 ] || cat "$work/out.log"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=
    return $status
}

# A second set in the folder, so that the chooser lists more than one file.
cp "$data" "$work/game/other.txt"
# For the editor a set with a check to read: a colour misspelt.
sed 's/^3,Topic 3,Green,300,/3,Topic 3,Purpel,300,/' "$data" >"$work/game/check.txt"
failed=0
if [ "$mode" = presenter ]; then
    run presenter "Quiz Grid Presenter" "$app" --teams "Red,Blue" "$data" || failed=1
    exit $failed
fi
run game "Game Grid" "$app" "$data" || failed=1
run chooser "Select Data File" "$app" || failed=1
run editor "check.txt — Quiz Grid Editor" "$editor" check.txt || failed=1
exit $failed
