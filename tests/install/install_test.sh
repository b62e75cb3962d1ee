#!/usr/bin/env bash
# install_test.sh MODE BUILD CMAKE CPACK
#   prefix: cmake --install into a temporary prefix, move the prefix, and run
#           the installed programs from an unrelated folder.
#   deb:    cpack -G DEB, check the package's metadata and contents, unpack it
#           with dpkg-deb -x and run its colorpane the same way.
# Exit 77 (skipped) when the package tools are missing.
set -euo pipefail
mode=$1 build=$2 cmake=$3 cpack=$4

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/elsewhere"
fail() { echo "FAIL: $*" >&2; exit 1; }

# The sample printer's summary from the tree whose root is $1.
run_summary() {
    local root=$1 out
    out=$(cd "$tmp/elsewhere" && "$root/bin/colorpane" --ppd "$root/share/colorpane/ppd/ORVEN-QV17.ppd" \
              --home "$tmp/home" --summary) || fail "$root/bin/colorpane exited with $?"
    grep -q $'^Quick Color\t' <<<"$out" || fail "no Quick Color line in the summary: $out"
    [ "$(wc -l <<<"$out")" -eq 27 ] || fail "the summary has $(wc -l <<<"$out") lines, not 27"
}

# Every ELF file of the tree finds its libraries inside the tree, never in the build folder.
check_runpaths() {
    local root=$1 file runpath
    while IFS= read -r file; do
        head -c4 "$file" | grep -q $'\x7fELF' || continue
        runpath=$(readelf -d "$file" | sed -n 's/.*R\(UN\)\?PATH.*\[\(.*\)\]/\2/p')
        case $runpath in *"$build"*) fail "$file still looks in the build folder: $runpath" ;; esac
        if [[ $file != */libqvplatform.so ]]; then
            [[ $runpath == *'$ORIGIN'* ]] || fail "$file has no \$ORIGIN in its run path: '$runpath'"
        fi
    done < <(find "$root/bin" "$root/lib" -type f)
}

mkdir -p "$tmp/home/Library/Preferences"
case $mode in
prefix)
    "$cmake" --install "$build" --prefix "$tmp/staged" >/dev/null
    mv "$tmp/staged" "$tmp/moved"
    root=$tmp/moved
    for f in bin/colorpane bin/colorpane-walk lib/colorpane/libqvplatform.so \
             lib/colorpane/ColorOptions.plugin/Contents/Info.plist \
             lib/colorpane/ColorOptions.plugin/Contents/Linux/ColorOptions.so \
             lib/colorpane/ColorOptions.plugin/Contents/Resources/ja.lproj \
             share/man/man1/colorpane.1 share/man/man1/colorpane-dialog.1 share/man/man1/colorpane-walk.1; do
        [ -e "$root/$f" ] || fail "$f is not installed"
    done
    check_runpaths "$root"
    run_summary "$root"
    (cd "$tmp/elsewhere" && "$root/bin/colorpane-walk" --help >/dev/null) || fail "the installed colorpane-walk does not start"
    # The man pages render without warnings and carry the version.
    for page in "$root"/share/man/man1/*.1; do
        warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
        [ -z "$warnings" ] || fail "$page: $warnings"
        grep -q '^\.TH .*"colorpane [0-9]' "$page" || fail "$page names no version"
    done
    if [ -e "$root/bin/colorpane-dialog" ]; then
        (cd "$tmp/elsewhere" && QT_QPA_PLATFORM=offscreen "$root/bin/colorpane-dialog" \
             --ppd "$root/share/colorpane/ppd/ORVEN-QV17.ppd" --home "$tmp/home" --screenshot "$tmp/shot.png") ||
            fail "the installed colorpane-dialog exited with $?"
        [ -s "$tmp/shot.png" ] || fail "the installed colorpane-dialog wrote no screenshot"
        desktop=$root/share/applications/colorpane-dialog.desktop
        [ -e "$desktop" ] || fail "no desktop entry"
        exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
        icon=$(sed -n 's/^Icon=//p' "$desktop")
        [ -x "$root/bin/$exec_name" ] || fail "the desktop entry runs $exec_name, which is not installed"
        [ -e "$root/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "the desktop entry's icon $icon is not installed"
        if command -v desktop-file-validate >/dev/null; then
            desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
        fi
    fi
    ;;
deb)
    for tool in dpkg-deb dpkg-shlibdeps; do
        command -v $tool >/dev/null || { echo "no $tool: skipped"; exit 77; }
    done
    (cd "$build" && "$cpack" -G DEB -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; fail "cpack failed"; }
    deb=$(ls "$tmp"/pkg/colorpane_*.deb)
    info=$(dpkg-deb --info "$deb")
    depends=$(sed -n 's/^ Depends: //p' <<<"$info")
    for lib in libcups2 libsnmp libplist; do
        grep -q "$lib" <<<"$depends" || fail "the package does not depend on $lib: $depends"
    done
    if [ -e "$build/bin/colorpane-dialog" ]; then
        grep -q libqt6widgets6 <<<"$depends" || fail "the package does not depend on Qt 6 Widgets: $depends"
    fi
    contents=$(dpkg-deb -c "$deb")
    for f in ./usr/bin/colorpane ./usr/share/man/man1/colorpane.1 ./usr/lib/colorpane/libqvplatform.so; do
        grep -q " $f\$" <<<"$contents" || fail "$f is not in the package"
    done
    dpkg-deb -x "$deb" "$tmp/root"
    check_runpaths "$tmp/root/usr"
    run_summary "$tmp/root/usr"
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
echo "ok"
