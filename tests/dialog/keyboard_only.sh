#!/usr/bin/env bash
# The Profile Management window with the keyboard alone, on a virtual X
# display with a window manager: xdotool sends keys only, never a mouse
# event (the window itself is opened by the dialog's scripted --click
# options).  A list with one profile is made first with colorpane.  In the
# window: Tab into the list, Down selects its row, Space unticks the row's
# Menu box, Tab reaches Add, Space adds; the name is typed as key events
# ("Épreuve crème" on the legacy Canadian French layout: Shift and the É
# key, the è key), then the file name; Tab reaches the local OK, then the
# window's OK.  The list file holds the new profile with its name whole, and
# the first one unticked.
#   keyboard_only.sh DIALOG COLORPANE PPD WORK
set -u
dialog=$1 colorpane=$2 ppd=$3 work=$4
for tool in Xvfb xprop xdotool openbox setxkbmap; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/setup installs it)"; exit 77; }
done

rm -rf "$work" && mkdir -p "$work/home/Library/Preferences"
. "$(dirname "$0")/x_session.sh"
fail() { echo "FAIL: $*"; [ -f "$work/dialog.log" ] && sed 's/^/  dialog: /' "$work/dialog.log"; exit 1; }

list="$work/home/Library/Preferences/net.colorpane.printers.QV17PS.profile.plist"
"$colorpane" --ppd "$ppd" --home "$work/home" --click QuickColorPopup=4 --click GoToAdvancedOptionsButton \
  --click ManageProfileButton --click AddButton --type 'ProfileNameEditText=First' \
  --type FileNameEditText=FIRST.ICC --click OKLocalButton --click OKOverallButton >"$work/seed.log" 2>&1 ||
  fail "colorpane could not make the first profile: $(cat "$work/seed.log")"
rows() {
  "$colorpane" --ppd "$ppd" --home "$work/home" --click QuickColorPopup=4 --click GoToAdvancedOptionsButton \
    --click ManageProfileButton --list --click CancelOverallButton 2>/dev/null
}
rows | grep -q "^1	.*FIRST.ICC" || fail "the first profile is not ticked: $(rows)"

start_display "$work"
# The legacy Canadian French layout, which has É and è on keys of their own:
# xdotool sends Shift and the key for É, and the key for è, as a person's
# fingers would.  (Where a letter has no key of its own, xdotool binds a
# spare key for a moment, and a busy machine may read the key after it is
# unbound: a letter a real keyboard never loses.)
setxkbmap -layout ca -variant fr-legacy || fail "setxkbmap could not choose the ca fr-legacy layout"

# The command line's scripted clicks (no mouse event) open the window; from
# there on everything is a key.
QT_QPA_PLATFORM=xcb "$dialog" --ppd "$ppd" --home "$work/home" --click QuickColorPopup=4 \
  --click GoToAdvancedOptionsButton --click ManageProfileButton >"$work/dialog.log" 2>&1 &
dialog_pid=$!
pids+=($dialog_pid)
window=$(timeout 60 xdotool search --sync --limit 1 --name '^Profile Management$' 2>/dev/null | head -n1)
[ -n "$window" ] || fail "the Profile Management window did not open"
sleep 1
xdotool windowactivate --sync "$window" 2>/dev/null
sleep 0.5
key() { xdotool key --delay 80 "$@"; sleep 0.3; }
# The focus starts at the list popup; Tab goes into the list.
key Tab Down space Tab space
xdotool type --delay 80 "Épreuve crème"
sleep 0.3
key Tab
xdotool type --delay 80 "EPREUVE.ICC"
sleep 0.3
# File name, Browse, Location, local Cancel, local OK; then the window's
# Cancel and OK (the local OK greys out and the focus moves on).
key Tab Tab Tab Tab space
key Tab space

for _ in $(seq 100); do xdotool search --name '^Profile Management$' >/dev/null 2>&1 || break; sleep 0.1; done
xdotool search --name '^Profile Management$' >/dev/null 2>&1 && fail "the window is still open"
main=$(timeout 20 xdotool search --limit 1 --name '^Print$' 2>/dev/null | head -n1)
[ -n "$main" ] && xdotool windowactivate --sync "$main" key Escape 2>/dev/null
for _ in $(seq 100); do kill -0 "$dialog_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$dialog_pid" 2>/dev/null && fail "the dialog is still running"

[ -f "$list" ] || fail "no profile list file"
grep -q '>Épreuve crème<' "$list" ||
  fail "the typed name is not in the list file: $(grep -A1 'ProfileName000[01]<' "$list" | grep -o '<string>[^<]*' | head -2)"
grep -q 'EPREUVE.ICC' "$list" || fail "the typed file name is not in the list file"
rows | grep -q "^0	.*FIRST.ICC" || fail "Space did not untick the row Down selected: $(rows)"
echo "PASS"
