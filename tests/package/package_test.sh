#!/bin/sh
# The Debian package as a user gets it, built by CPack from this build tree
# (no second build) and unpacked as dpkg would install it.
#   sh package_test.sh STEP BUILD_DIR SOURCE_DIR [XWINDOW]
# Steps (the first one builds the package the others use):
#   build      cpack -G DEB; the control fields
#   lintian    lintian reports no error
#   desktop    the desktop entry, the MIME types, the icons, the metainfo
#   start      the unpacked program, started with a fresh home on an X server
#              of its own and the source tree's data out of reach, fills the
#              per-user folder from the package's data, opens an estimate given
#              on the command line and ends with status 0 when its window is
#              closed
#   nosource   the unpacked program without its data folder takes nothing from
#              the source tree
set -eu
step=$1
build=$2
src=$3
xwindow=${4:-}
out=$build/package-test

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

deb() {
    set -- "$out"/sekisan_*.deb
    [ -f "$1" ] || fail "no package in $out (the build step makes it)"
    echo "$1"
}

# A folder of the test's own, outside the build tree (a program run from the
# build tree is a developer's, not an installed one), gone at the end.
tmp=$(mktemp -d "${TMPDIR:-/tmp}/sekisan-package.XXXXXX")
xpid=""
cleanup() {
    [ -z "$xpid" ] || kill "$xpid" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

unpack() {
    dpkg-deb -x "$(deb)" "$tmp/root"
}

# Xvfb on a free display; sets DISPLAY_NUMBER.
startX() {
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1920x1080x24 3>"$tmp/display" 2>"$tmp/xvfb.log" &
    xpid=$!
    i=0
    while [ ! -s "$tmp/display" ]; do
        i=$((i + 1))
        [ $i -le 200 ] || { cat "$tmp/xvfb.log"; fail "Xvfb did not start"; }
        sleep 0.05
    done
    DISPLAY_NUMBER=$(cat "$tmp/display")
}

# Runs the unpacked program in the background as a new user's desktop starts
# it: a fresh home, none of the variables of the build or the tests; sets
# PROGRAM_PID. With HIDE=1 the source tree's data/ is covered by an empty
# folder for the program (a mount namespace of its own, where the system
# allows one).
startProgram() {
    mkdir -p "$tmp/home" "$tmp/run"
    chmod 700 "$tmp/run"
    set -- timeout -s KILL 120 "$tmp/root/usr/bin/sekisan" "$@"
    if [ "${HIDE:-0}" = 1 ]; then
        if unshare -rm true 2>/dev/null; then
            set -- unshare -rm sh -c 'mount -t tmpfs -o ro tmpfs "$0" && exec "$@"' "$src/data" "$@"
        else
            echo "note: no mount namespace here; the source tree's data stays in reach"
        fi
    fi
    env -i PATH=/usr/bin:/bin HOME="$tmp/home" LANG=C.UTF-8 XDG_RUNTIME_DIR="$tmp/run" \
        DISPLAY=":$DISPLAY_NUMBER" QT_QPA_PLATFORM=xcb "$@" >"$tmp/program.log" 2>&1 &
    PROGRAM_PID=$!
}

programFolder=.local/share/sekisan

case $step in
build)
    rm -rf "$out"
    mkdir -p "$out"
    "${CPACK:-cpack}" -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
        { cat "$out/cpack.log"; fail "cpack"; }
    d=$(deb)
    echo "package: $d"
    dpkg-deb -f "$d"
    for field in Package Version Architecture Maintainer Section Priority Depends Recommends Description; do
        [ -n "$(dpkg-deb -f "$d" $field)" ] || fail "no $field"
    done
    depends=$(dpkg-deb -f "$d" Depends)
    # the libraries of the binary (dpkg-shlibdeps) and the documents' fonts
    for need in libc6 libqt6widgets6 libqt6printsupport6 libxlsxwriter libzip4 libcanberra0 \
        fonts-ipafont-gothic fonts-ipafont-mincho fonts-crosextra-carlito; do
        echo "$depends" | grep -q "$need" || fail "Depends lacks $need"
    done
    dpkg-deb -f "$d" Recommends | grep -q libreoffice-calc || fail "Recommends lacks libreoffice-calc"
    dpkg-deb -c "$d" >"$out/contents"
    for f in ./usr/bin/sekisan ./usr/share/sekisan/data/setutei.kxt ./usr/share/doc/sekisan/copyright; do
        grep -q " $f\$" "$out/contents" || fail "the package lacks $f"
    done
    ;;

lintian)
    d=$(deb)
    lintian --fail-on error --tag-display-limit 0 "$d" || fail "lintian reports an error"
    ;;

desktop)
    unpack
    share=$tmp/root/usr/share
    set -- "$share"/applications/*.desktop
    [ $# = 1 ] && [ -f "$1" ] || fail "one desktop entry expected in share/applications"
    entry=$1
    desktop-file-validate "$entry" || fail "desktop-file-validate"
    appstreamcli validate --no-net "$share"/metainfo/*.metainfo.xml || fail "appstreamcli validate"
    grep -qx "Exec=sekisan %f" "$entry" || fail "Exec is not the program with one file"
    [ -x "$tmp/root/usr/bin/sekisan" ] || fail "no usr/bin/sekisan"
    grep -qx "Categories=Office;" "$entry" || fail "not in Office"
    # The MIME types: *.kas and *.kxt are the program's, the entry opens the
    # estimates.
    update-mime-database "$share/mime" >"$tmp/mime.log" 2>&1 || { cat "$tmp/mime.log"; fail "update-mime-database"; }
    grep -qx "50:application/x-sekisan-estimate:\*\.kas" "$share/mime/globs2" || fail "*.kas is no estimate"
    grep -qx "50:application/x-sekisan-settings:\*\.kxt" "$share/mime/globs2" || fail "*.kxt is no settings file"
    grep -q "^MimeType=.*application/x-sekisan-estimate;" "$entry" || fail "the entry does not open estimates"
    # The icon of the entry, in the theme's sizes.
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ -f "$share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon"
    for size in 16 22 24 32 48 64 128 256; do
        png=$share/icons/hicolor/${size}x$size/apps/$icon.png
        file "$png" | grep -q "PNG image data, $size x $size" || fail "no ${size}x$size icon $icon"
    done
    ;;

start)
    unpack
    data=$tmp/root/usr/share/sekisan/data
    # a file only this package's data holds
    echo "package" >"$data/package-marker"
    cp "$src/tests/fixtures/files/windows.kas" "$tmp/見積.kas"
    startX
    HIDE=1 startProgram "$tmp/見積.kas"
    DISPLAY=":$DISPLAY_NUMBER" "$xwindow" close 60 >"$tmp/windows" || {
        cat "$tmp/windows" "$tmp/program.log"
        kill "$PROGRAM_PID" 2>/dev/null || true
        fail "the main window did not come alone"
    }
    cat "$tmp/windows"
    rc=0
    wait "$PROGRAM_PID" || rc=$?
    [ $rc = 0 ] || { cat "$tmp/program.log"; fail "the program ended with status $rc (137: still running 120 s after the start)"; }
    # The estimate is open: its project in the caption.
    grep -q "^title: 事務所新築" "$tmp/windows" || fail "the estimate's project is not in the caption"
    # The desktop finds the menu entry for the window by its class, and the
    # icon in the window.
    wmClass=$(sed -n 's/^StartupWMClass=//p' "$tmp/root"/usr/share/applications/*.desktop)
    grep -qx "class: sekisan/$wmClass/" "$tmp/windows" || fail "the window's class is not the entry's $wmClass"
    grep -qx "icon: 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256" "$tmp/windows" ||
        fail "the window lacks the icon's sizes"
    # The per-user folder holds the package's data, file for file.
    folder=$tmp/home/$programFolder
    [ -f "$folder/package-marker" ] || fail "the per-user folder was not filled from the package"
    (cd "$data" && find . -type f) >"$tmp/shipped"
    while read -r f; do
        cmp -s "$data/$f" "$folder/$f" || fail "the per-user folder lacks $f"
    done <"$tmp/shipped"
    ;;

nosource)
    unpack
    rm -rf "$tmp/root/usr/share/sekisan/data"
    startX
    startProgram
    # the first window (the start-up's message for the missing reference
    # values) comes after the per-user folder was filled
    DISPLAY=":$DISPLAY_NUMBER" "$xwindow" shown 60 >"$tmp/windows" || { cat "$tmp/program.log"; fail "no window"; }
    kill "$PROGRAM_PID"
    wait "$PROGRAM_PID" || true
    found=$(find "$tmp/home/$programFolder" -type f 2>/dev/null | head -5)
    [ -z "$found" ] || fail "the installed program took files from elsewhere: $found"
    ;;

*)
    fail "unknown step $step"
    ;;
esac
echo "ok: $step"
