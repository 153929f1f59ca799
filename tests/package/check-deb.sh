#!/usr/bin/env bash
# Builds the Debian package with cpack, has lintian check it, checks its
# control data and file list (every program with its manual page), installs
# it into a temporary root, runs the installed checker on the installed
# sample sets, reads the installed end sound, and removes the package again,
# leaving nothing.
# Usage: check-deb.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# dpkg works on another root only as root; fakeroot stands in otherwise.
# Its log would go to this system's, whatever the root.
dpkg=(dpkg --log="$work/dpkg.log")
[ "$(id -u)" -eq 0 ] || dpkg=(fakeroot "${dpkg[@]}" --force-not-root)

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log"; fail "cpack -G DEB failed"; }
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, got: ${debs[*]}"
deb=${debs[0]}

# Debian's own checker, with no error and no warning. Its complaint about
# being run as root is no finding.
command -v lintian >/dev/null || fail "lintian is missing (scripts/deps.sh installs it)"
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian"; }

# Control data: the Qt runtime libraries come from dpkg-shlibdeps, the fonts
# from the build files; apt must be able to satisfy them all.
[ "$(dpkg-deb -f "$deb" Package)" = quizgrid ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Section)" = education ] || fail "section"
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6core6 libqt6gui6 libqt6widgets6 libqt6multimedia6 fonts-liberation2 qt6-image-formats-plugins libqt6svg6; do
    grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done
apt-get -s -qq install "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt cannot satisfy: $depends"; }

expected=$(
    {
        printf '%s\n' /usr/bin/quizgrid /usr/bin/quizgrid-check /usr/share/applications/quizgrid.desktop \
            /usr/share/icons/hicolor/scalable/apps/quizgrid.svg /usr/share/doc/quizgrid/data-format.md \
            /usr/bin/quizgrid-edit /usr/share/applications/quizgrid-edit.desktop \
            /usr/share/icons/hicolor/scalable/apps/quizgrid-edit.svg /usr/share/man/man1/quizgrid-edit.1.gz \
            /usr/share/doc/quizgrid/copyright /usr/share/doc/quizgrid/changelog.Debian.gz \
            /usr/share/man/man6/quizgrid.6.gz /usr/share/man/man1/quizgrid-check.1.gz \
            /usr/share/lintian/overrides/quizgrid /usr/share/metainfo/org.quizgrid.quizgrid.metainfo.xml \
            /usr/share/quizgrid/sounds/times-up.wav
        # The sample sets and the media folder beside them.
        (cd "$source/examples" && find . -type f) | sed 's|^\./|/usr/share/quizgrid/examples/|'
    } | sort
)

# Regular files only, owned by root, executables 0755 and the rest 0644.
listing=$(dpkg-deb -c "$deb" | grep -v '^d')
actual=$(awk '{ sub(/^\./, "", $6); print $6 }' <<<"$listing" | sort)
diff <(echo "$expected") <(echo "$actual") >&2 || fail "file list differs (< expected, > in the package)"
# Every program has its manual page, in whichever section.
for program in $(grep '^/usr/bin/' <<<"$actual"); do
    grep -Eq "^/usr/share/man/man[1-9]/$(basename "$program")\.[1-9]\.gz$" <<<"$actual" \
        || fail "$program has no manual page"
done
while read -r mode owner _ _ _ path; do
    [ "$owner" = root/root ] || fail "$path is owned by $owner"
    case $path in
    ./usr/bin/*) [ "$mode" = -rwxr-xr-x ] || fail "$path has mode $mode" ;;
    *) [ "$mode" = -rw-r--r-- ] || fail "$path has mode $mode" ;;
    esac
done <<<"$listing"

# Install into an empty root. Its database knows no other package, so the
# dependencies, checked above against this system, are forced here.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
"${dpkg[@]}" --root="$root" --force-depends -i "$deb" >"$work/install.log" 2>&1 \
    || { cat "$work/install.log"; fail "dpkg -i failed"; }
installed=$("${dpkg[@]}" --root="$root" -L quizgrid | while read -r path; do
    [ -f "$root$path" ] && echo "$path"
done | sort)
diff <(echo "$expected") <(echo "$installed") >&2 || fail "installed files differ (< expected, > installed)"

# The menu starts the Exec command from PATH, which holds /usr/bin.
entry=$root/usr/share/applications/quizgrid.desktop
desktop-file-validate "$entry" || fail "desktop entry does not validate"
grep -qx 'Categories=Game;' "$entry" || fail "desktop entry is not in the Game category"
# A file manager's "Open with" hands the game the file chosen there.
grep -Eqx 'Exec=[^ ]+ %f' "$entry" || fail "desktop entry does not pass a file (%f)"
program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[ -x "$root/usr/bin/$program" ] || fail "Exec=$program is not an installed program"
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "Icon=$icon has no installed SVG"
xmllint --noout "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" || fail "icon is not well-formed SVG"
# The editor's entry: "Quiz Grid Editor" in the menu, opening the file chosen.
editor=$root/usr/share/applications/quizgrid-edit.desktop
desktop-file-validate "$editor" || fail "the editor's desktop entry does not validate"
grep -qx 'Name=Quiz Grid Editor' "$editor" || fail "the editor's desktop entry is not named Quiz Grid Editor"
grep -qx 'Exec=quizgrid-edit %f' "$editor" || fail "the editor's desktop entry does not start quizgrid-edit on a file"
xmllint --noout "$root/usr/share/icons/hicolor/scalable/apps/$(sed -n 's/^Icon=//p' "$editor").svg" \
    || fail "the editor's icon is missing or not well-formed SVG"
# Software centres: the metadata, and the desktop entry it launches.
command -v appstreamcli >/dev/null || fail "appstreamcli is missing (scripts/deps.sh installs it)"
appstreamcli validate-tree --no-net "$root" >"$work/appstream.log" 2>&1 \
    || { cat "$work/appstream.log"; fail "appstreamcli validate-tree"; }
# The newest release named in the changelog and in the metadata is this one.
version=$(dpkg-deb -f "$deb" Version)
changelog=$(zcat "$root/usr/share/doc/quizgrid/changelog.Debian.gz" | sed -n '1s/^quizgrid (\([^)]*\)).*/\1/p')
[ "$changelog" = "$version" ] || fail "the changelog's newest entry is $changelog, the package is $version"
release=$(xmllint --xpath 'string(//releases/release[1]/@version)' "$root"/usr/share/metainfo/*.metainfo.xml)
[ "$release" = "${version%-*}" ] || fail "the metadata's newest release is $release, the package is $version"
for binary in quizgrid quizgrid-check quizgrid-edit; do
    if ldd "$root/usr/bin/$binary" | grep 'not found' >&2; then
        fail "$binary needs libraries that are not installed"
    fi
done
# Started as the menu starts it, the game comes up and waits in its chooser:
# still running when stopped, rather than failing at once.
status=0
(cd "$root/usr/share/quizgrid/examples" && XDG_RUNTIME_DIR="$work" XDG_CACHE_HOME="$work" \
    QT_QPA_PLATFORM=offscreen timeout 3 "$root/usr/bin/$program" >"$work/start.log" 2>&1) || status=$?
[ "$status" -eq 124 ] || { cat "$work/start.log"; fail "the installed game did not start and wait (status $status)"; }
"$root/usr/bin/quizgrid-check" "$root"/usr/share/quizgrid/examples/*.txt >"$work/check.log" \
    || { cat "$work/check.log"; fail "the installed checker rejects the installed sample sets"; }

# The end sound as the game plays it: a 16-bit PCM WAV of a second or two.
python3 - "$root/usr/share/quizgrid/sounds/times-up.wav" <<'PY' || fail "the installed end sound is not a short 16-bit WAV"
import sys, wave
with wave.open(sys.argv[1]) as sound:
    seconds = sound.getnframes() / sound.getframerate()
    assert sound.getsampwidth() == 2 and 0.5 < seconds < 2, (sound.getsampwidth(), seconds)
PY

"${dpkg[@]}" --root="$root" --purge quizgrid >"$work/remove.log" 2>&1 \
    || { cat "$work/remove.log"; fail "dpkg --purge failed"; }
left=$(find "$root" -mindepth 1 -not -path "$root/var" -not -path "$root/var/lib" -not -path "$root/var/lib/dpkg*")
[ -z "$left" ] || fail "left behind after removal: $left"
echo "package ok: $(basename "$deb")"
