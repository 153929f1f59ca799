# Sourced by scripts/run and scripts/test: installs what is missing.
# Usage: need_packages PACKAGE...
need_packages() {
    local missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    # Another install may hold the package lock (a shared machine): wait for it rather than fail.
    local apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
    "${sudo[@]}" "${apt[@]}" update -qq
    "${sudo[@]}" "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
}

# scdoc turns the manual pages' sources into roff; XCB reads the desktop's X settings (ui/xsettings.h); Python makes the game's sounds
# (sounds/make-sound.py), which Qt Multimedia plays. Pictures in WebP and SVG are read through
# Qt's image-format plugins and its SVG plugin (PNG, JPEG and GIF come with Qt itself).
BUILD_PACKAGES=(cmake make g++ qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libgl-dev fonts-liberation2 fontconfig
    scdoc python3 qt6-image-formats-plugins libqt6svg6 pkgconf libxcb1-dev)
# Two monitors come from Xorg's dummy driver cut by xrandr (scripts/xsession.sh); the host
# sheet's PDF is read back with poppler's tools.
TEST_PACKAGES=(xvfb openbox metacity xfwm4 fvwm dbus-daemon xdotool imagemagick x11-utils strace dpkg-dev desktop-file-utils libxml2-utils fakeroot
    pkgconf libxcb1-dev libxcb-xtest0-dev libxcb-damage0-dev
    lintian appstream acl attr xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils poppler-utils
    # Colour emoji: the font whose glyphs make emoji sequences costly to lay out, for the bounds on shown text.
    fonts-noto-color-emoji
    # The teams test reads the screen's pixels with a few lines of Python.
    python3
    # The sound tests' own sound server with a null output, and pactl to see its streams (tests/common/soundserver.h).
    pulseaudio pulseaudio-utils
    # The accessibility test reads the tree as a screen reader does, over AT-SPI.
    at-spi2-core python3-pyatspi)
# The harness's X client (tests/common/xclient.h) is XCB, with XTEST for clicks and keys and DAMAGE
# to see frames drawn: the test packages bring it. The shell tests' harness (scripts/xsession.sh)
# drives the display with xdotool, xprop and xwininfo (x11-utils) and import (imagemagick). The profilers find where the benchmark's time and
# memory go (docs/performance.md).
BENCH_PACKAGES=(linux-perf heaptrack valgrind)
# scripts/stress-test: the load that keeps every core and the disk busy beside the suite.
STRESS_PACKAGES=(stress-ng)
# The sanitizer and fuzz build: clang with its sanitizer and libFuzzer runtimes.
SANITIZER_PACKAGES=(clang libclang-rt-14-dev llvm)

# Usage: configure_sanitizer_build SOURCE_DIR BUILD_DIR [FUZZ_SECONDS]
# The ASan+UBSan build of everything, tests and fuzz targets included; its
# fuzz tests run FUZZ_SECONDS in all, 60 unless given, shared by the targets.
configure_sanitizer_build() {
    CC=clang CXX=clang++ cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIZGRID_WERROR=ON \
        -DBUILD_TESTING=ON -DQUIZGRID_SANITIZE=ON -DQUIZGRID_FUZZ=ON -DQUIZGRID_FUZZ_SECONDS="${3:-60}" >/dev/null
}
