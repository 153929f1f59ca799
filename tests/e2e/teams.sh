#!/usr/bin/env bash
# Usage: XSESSION_TOOLS=DIR teams.sh QUIZGRID
# The game started with three teams, on two monitors (Xorg's dummy driver)
# where there is one, else on one screen: a question awarded to team 2 with
# the key 2 in the presenter view, the room's strip read back before, after
# and once Backspace has undone it; a second Backspace gives the tile back;
# the final standings fill the room's screen with a line per team. strace
# watches that nothing is written.
set -uo pipefail
app=$(realpath "$1")
source "$(dirname "$0")/../../scripts/xsession.sh"

fail() { echo "FAIL: $*" >&2; [ -n "${shot:-}" ] && cp "$shot" "${TMPDIR:-/tmp}/teams-last.png" && echo "last screenshot: ${TMPDIR:-/tmp}/teams-last.png" >&2; exit 1; }

monitors=0
if [ -e /usr/lib/xorg/modules/drivers/dummy_drv.so ] && command -v Xorg >/dev/null; then
    xsession_start_monitors || exit 1
    monitors=1
else
    echo "no Xorg dummy driver: one screen, the keys on the room's windows" >&2
    xsession_start 1920x1080 || exit 1
fi
work=$(mktemp -d)
pid=
xsession_at_exit 'rm -rf "$work"'
xsession_at_exit '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null'
mkdir -p "$work/cache" "$work/runtime" "$work/game"
chmod 700 "$work/runtime"
export XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/runtime

# Width 1024: the strip fits under the board on either screen. Row r is worth r00.
data=$work/game/data.txt
{
    echo 1024
    for header in $(seq 17); do echo "Header line $header"; done
    for column in $(seq 7); do
        for row in $(seq 4); do
            echo "$row,Column $column,Green,${row}00,Question $column.$row?,Answer $column.$row"
        done
    done
} >"$data"

(cd "$work/game" && exec strace -f -qq -y -e trace=%file,creat -o "$work/strace.log" -- \
    "$app" --teams "Red,Blue,Green" "$data") >"$work/out.log" 2>&1 &
pid=$!

board=$(xsession_window "Game Grid") || fail "no board"
keys=$board
if [ $monitors = 1 ]; then
    presenter=$(xsession_window "Quiz Grid Presenter") || fail "no presenter view with two monitors"
    keys=$presenter
    echo "two monitors: the keys go to the presenter view"
fi

shot=$work/shot.rgb
# measure KIND X Y W H [ARG]: a measure of that part of the screen, in screen pixels
measure() {
    import -window root -depth 8 "rgb:$shot" || return 1
    python3 - "$XSESSION_SCREEN" "$@" <<'PY'
import os, sys
width, height = map(int, sys.argv[1].split("x"))
kind = sys.argv[2]
x, y, w, h = map(int, sys.argv[3:7])
data = open(os.environ["SHOT"], "rb").read()
def pixel(px, py):
    i = 3 * (py * width + px)
    return data[i], data[i + 1], data[i + 2]
if kind == "hash":           # the pixels themselves
    import hashlib
    print(hashlib.md5(bytes(b for yy in range(y, y + h) for b in data[3 * (yy * width + x):3 * (yy * width + x + w)])).hexdigest())
elif kind == "ink":          # pixels unlike the top left corner's, the background
    back = pixel(x, y)
    print(sum(1 for yy in range(y, y + h) for xx in range(x, x + w) if pixel(xx, yy) != back))
elif kind == "colour":       # the commonest colour
    from collections import Counter
    print("%02x%02x%02x" % Counter(pixel(xx, yy) for yy in range(y, y + h) for xx in range(x, x + w)).most_common(1)[0][0])
elif kind == "lines":        # bands of rows holding white text on dark blue, and the share of dark blue
    rows = [any(pixel(xx, yy) == (255, 255, 255) for xx in range(x, x + w, 2)) for yy in range(y, y + h)]
    bands = sum(1 for i, r in enumerate(rows) if r and (i == 0 or not rows[i - 1]))
    blue = sum(1 for yy in range(y, y + h, 4) for xx in range(x, x + w, 4) if pixel(xx, yy) == (0, 0, 128))
    print(bands, int(100 * blue / (len(range(y, y + h, 4)) * len(range(x, x + w, 4)))))
PY
}
export SHOT=$shot
rect() { # rect WINDOW PLACE...: "X Y W H" on the screen
    local origin place
    origin=$(xsession_origin "$1")
    place=$(xsession_place --file "$data" --rect "${@:2}") || return 1
    set -- $origin $place
    echo $(($1 + $3)) $(($2 + $4)) "$5" "$6"
}

# The strip under the board: from the last row's bottom, half a tile high.
xsession_settle
read -r x y w h <<<"$(rect "$board" tile 1 4)"
read -r x7 _ w7 _ <<<"$(rect "$board" tile 7 4)"
strip="$x $((y + h + 6)) $((x7 + w7 - x)) $((h / 2 - 8))"
ink=$(measure ink $strip)
[ "$ink" -gt 200 ] || fail "no team names under the board ($ink pixels of ink)"
echo "strip under the board: $ink pixels of ink"

# Tile (2, 1), worth 100, opened for the room.
xsession_click_at "$board" --file "$data" tile 2 1
question=$(xsession_window "QA Grid") || fail "no question window"
xsession_settle
read -r hx hy hw hh <<<"$(rect "$question" question-heading)"
read -r ax ay aw ah <<<"$(rect "$question" question-area)"
band_top=$((hy + hh + 6))
band_h=$((ay - band_top - 4))
third=$((aw / 3))
red="$ax $band_top $third $band_h"
blue="$((ax + third)) $band_top $third $band_h"
red0=$(measure hash $red)
blue0=$(measure hash $blue)
[ "$(measure ink $blue)" -gt 50 ] || fail "no strip in the question window"

changed() { [ "$(measure hash $blue)" != "$blue0" ]; }
same() { [ "$(measure hash $blue)" = "$blue0" ]; }
xdotool key --window "$keys" 2
xsession_wait 20 changed || fail "key 2 did not change Blue's total"
xsession_settle
[ "$(measure hash $red)" = "$red0" ] || fail "key 2 changed Red's total too"
echo "key 2: Blue's total redrawn, Red's unchanged"

xdotool key --window "$keys" BackSpace
xsession_wait 20 same || fail "Backspace did not bring Blue's total back"
echo "Backspace: Blue's total as before, pixel for pixel"

# The next Backspace undoes the opening: back to the board, the tile green again.
xdotool key --window "$keys" BackSpace
xsession_wait 20 xsession_shown "Game Grid" || fail "the second Backspace did not go back to the board"
xsession_settle
read -r tx ty tw th <<<"$(rect "$board" tile 2 1)"
colour=$(measure colour $((tx + 2)) $((ty + 2)) 10 10)
[ "$colour" = "008000" ] || fail "tile 2 1 shows #$colour, not its green, after its opening was undone"
echo "second Backspace: tile 2 1 given back"

# Green takes tile (3, 2), worth 200; the standings then fill the room's screen.
xsession_click_at "$board" --file "$data" tile 3 2
question=$(xsession_window "QA Grid") || fail "no question window"
xdotool key --window "$keys" 3
xdotool key --window "$keys" Escape
xsession_wait 20 xsession_shown "Game Grid" || fail "Escape did not go back to the board"
xdotool key --window "$keys" f
read -r bx by <<<"$(xsession_origin "$board")"
bw=$(xwininfo -id "$board" | awk '/Width:/ { print $2 }')
bh=$(xwininfo -id "$board" | awk '/Height:/ { print $2 }')
standings() { read -r lines blue <<<"$(measure lines "$bx" "$by" "$bw" "$bh")"; [ "$lines" = 4 ] && [ "$blue" -gt 60 ]; }
xsession_wait 20 standings || fail "the standings show $lines lines, $blue% dark blue"
echo "standings: a title and three teams over $blue% of the room's screen"
xdotool key --window "$keys" f

xsession_close "$board"
xsession_wait 30 sh -c "! kill -0 $pid 2>/dev/null" || fail "the game did not end"
pid=

# Nothing written: no call that changes the file system, no open that may
# write, outside the cache and runtime folders and /dev/null.
writes=$(grep -E '\b(creat|mkdir|mkdirat|unlink|unlinkat|rename|renameat2?|link|linkat|symlink|truncate|chmod|utimensat)\(|O_WRONLY|O_RDWR|O_CREAT|O_TRUNC' "$work/strace.log" |
    grep -v -e "$work/cache" -e "$work/runtime" -e '"/dev/null"' -e '</dev/null>' -e 'ENOENT' || true)
[ "$(wc -l <"$work/strace.log")" -gt 100 ] || fail "the strace log is too short to be the whole run"
[ -z "$writes" ] || fail "written: $writes"
echo "nothing written"
