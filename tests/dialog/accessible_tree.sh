#!/usr/bin/env bash
# What a screen reader reads: the dialog on a virtual X display, in a private
# D-Bus session with its own accessibility bus, and its accessible tree read
# with pyatspi (accessible_tree.py) in every pane, in the advanced view and in
# the Profile Management window, in English and in Japanese.  Every shown
# interactive control must have a name that is not its value, and the names a
# sighted person reads beside the controls must be there.
#   accessible_tree.sh DIALOG PPD WORK
set -u
dialog=$1 ppd=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
for tool in Xvfb xprop openbox dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/setup installs it)"; exit 77; }
done
"$python" -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is not installed (scripts/setup installs it)"; exit 77; }
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "SKIP: at-spi2-core is not installed (scripts/setup installs it)"; exit 77; }

# A private session bus: the accessibility bus and its registry start on it,
# and nothing of the desktop's is read.
if [ -z "${QV_PRIVATE_SESSION:-}" ]; then
  exec env QV_PRIVATE_SESSION=1 dbus-run-session -- "$0" "$@"
fi

rm -rf "$work" && mkdir -p "$work/home/Library/Preferences"
. "$(dirname "$0")/x_session.sh"
fail() { echo "FAIL: $*"; exit 1; }

start_display "$work"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb

# view, the dialog's options for it, then the names expected in English and
# in Japanese (separated by |).
views=(
  "standard|--pane options|Quick Color|Brightness|EdgeType|Color as Grayscale|Advanced Color Options|Print|Cancel|クイックカラー|印刷|キャンセル"
  "advanced|--pane options --click QuickColorPopup=4 --click GoToAdvancedOptionsButton|RGB Source|RGB Intent|Manage Profiles…|RGB ソース"
  "copies|--pane copies|Copies|Pages|部数|ページ"
  "paper|--pane paper"
  "features|--pane features"
  "summary|--pane summary"
  "profiles|--pane options --click QuickColorPopup=4 --click GoToAdvancedOptionsButton --click ManageProfileButton|Profile Name|File Name|Location|Profile List|プロファイル名"
)
status=0
for language in en ja; do
  for entry in "${views[@]}"; do
    IFS='|' read -r -a parts <<<"$entry"
    view=${parts[0]}
    read -r -a options <<<"${parts[1]}"
    expected=()
    for name in "${parts[@]:2}"; do
      # Names in Japanese script are checked in Japanese, the rest in English
      # (some titles, "RGB Source", stay in English in both).
      if LC_ALL=C.UTF-8 grep -qP '[\x{3000}-\x{9FFF}]' <<<"$name"; then
        [ "$language" = ja ] && expected+=("$name")
      else
        [ "$language" = en ] && expected+=("$name")
      fi
    done
    log="$work/$language-$view"
    env -u LC_ALL LC_CTYPE=C.UTF-8 LC_MESSAGES="$([ "$language" = ja ] && echo ja_JP.UTF-8 || echo en_US.UTF-8)" \
      "$dialog" --ppd "$ppd" --home "$work/home" "${options[@]}" >"$log.dialog" 2>&1 &
    pid=$!
    pids+=($pid)
    sleep 2
    if ! "$python" "$here/accessible_tree.py" "$pid" "${expected[@]}" >"$log.tree" 2>&1; then
      echo "== $language $view"
      cat "$log.tree" "$log.dialog"
      status=1
    else
      echo "$language $view: $(tail -n1 "$log.tree")"
    fi
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
done
[ "$status" -eq 0 ] || fail "controls without a proper name"
echo "PASS"
