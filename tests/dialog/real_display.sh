#!/usr/bin/env bash
# The dialog in a person's hands: on a virtual X display with a window
# manager, the mouse and keys driven with xdotool at the places where the
# Profile Management window's resource puts its controls.  Two profiles are
# added by clicking into the fields and typing, the first row is selected by
# a click and deleted, OK closes the window, and the list file keeps only
# the second profile.
#   real_display.sh DIALOG PPD RESOURCE WORK
set -u
dialog=$1 ppd=$2 resource=$3 work=$4
for tool in Xvfb xprop xdotool openbox python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/setup installs it)"; exit 77; }
done

rm -rf "$work" && mkdir -p "$work/home/Library/Preferences"
. "$(dirname "$0")/x_session.sh"
fail() { echo "FAIL: $*"; [ -f "$work/dialog.log" ] && sed 's/^/  dialog: /' "$work/dialog.log"; exit 1; }

start_display "$work"

# Centres of the window's controls, from the resource (top, left, bottom,
# right bounds).
centre() {
  python3 - "$resource" "$1" <<'EOF'
import plistlib, sys
windows = plistlib.load(open(sys.argv[1], 'rb'))['Windows']
def find(controls):
    for c in controls:
        if c.get('Name') == sys.argv[2]:
            return c
        found = find(c.get('Children', []))
        if found:
            return found
t, l, b, r = find(windows['Profile Management']['Controls'])['Bounds']
print((l + r) // 2, (t + b) // 2)
EOF
}

QT_QPA_PLATFORM=xcb "$dialog" --ppd "$ppd" --home "$work/home" --click QuickColorPopup=4 \
  --click GoToAdvancedOptionsButton --click ManageProfileButton >"$work/dialog.log" 2>&1 &
dialog_pid=$!
pids+=($dialog_pid)

window=$(xdotool search --sync --limit 1 --name '^Profile Management$' 2>/dev/null | head -n1)
[ -n "$window" ] || fail "the Profile Management window did not appear"
sleep 1

click() { # NAME or X Y in the window
  local x y
  if [ $# -eq 1 ]; then read -r x y < <(centre "$1"); else x=$1 y=$2; fi
  xdotool mousemove --window "$window" "$x" "$y" click 1
  sleep 0.4
}
type_text() { xdotool type --delay 60 "$1"; sleep 0.4; }

for profile in "My proof:PROOF.ICC" "Second:SECOND.ICC"; do
  click AddButton
  click ProfileNameEditText
  type_text "${profile%%:*}"
  click FileNameEditText
  type_text "${profile#*:}"
  click OKLocalButton
done
# The first row: below the list's header, in the profile-name column.
read -r lx ly < <(centre ProfileListBrowser)
click "$lx" $((36 + 30))
click DeleteButton
click OKOverallButton

# The main dialog is left; Escape is its Cancel.
main=$(xdotool search --sync --limit 1 --name '^Print$' 2>/dev/null | head -n1)
[ -n "$main" ] && xdotool windowactivate --sync "$main" key Escape 2>/dev/null
for _ in $(seq 100); do kill -0 "$dialog_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$dialog_pid" 2>/dev/null && fail "the dialog is still running"
wait "$dialog_pid"
status=$?
[ "$status" -eq 0 ] || fail "the dialog ended with status $status"

list="$work/home/Library/Preferences/net.colorpane.printers.QV17PS.profile.plist"
[ -f "$list" ] || fail "no profile list file"
grep -q SECOND.ICC "$list" && grep -q '>Second<' "$list" || fail "the second profile is not in the list file"
grep -q PROOF.ICC "$list" && fail "the deleted profile is still in the list file"
grep -q '>My proof<' "$list" && fail "the deleted profile's name is still in the list file"
echo "PASS"
