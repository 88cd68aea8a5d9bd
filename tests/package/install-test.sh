#!/usr/bin/env bash
# The Debian package as a family's computer gets it: unpacked into a temporary root whose
# files are then made read-only, the menu entry and AppStream data validated, the unpacked
# program started by an account with a home of its own on a virtual X server, one character
# played to the end with the mouse, the program ended with "退出". The account's settings
# and progress must be in its own ~/.local/share/mirelo, and nothing below the root may
# have changed.
#   tests/package/install-test.sh DEB PLAY_POINTS
# DEB: the package (./package.sh makes it); PLAY_POINTS: the click-point tool of the test
# build (build/tests/package_play_points).
set -euo pipefail
deb="$(realpath "$1")"
points_tool="$(realpath "$2")"
work="$(mktemp -d)"
root="$work/root"
home="$work/home"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  chmod -R u+w "$root" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "install test: $*" >&2
  if [ -s "$work/program.log" ]; then
    echo "--- the program's output:" >&2
    tail -n 40 "$work/program.log" >&2
  fi
  exit 1
}
# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
  local tenths=$1; shift
  for _ in $(seq 1 "$tenths"); do "$@" && return 0; sleep 0.1; done
  return 1
}

echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
echo "depends: $(dpkg-deb -f "$deb" Depends)"
echo "recommends: $(dpkg-deb -f "$deb" Recommends)"
# The dependencies resolve from the machine's package sources (nothing is installed).
if ! apt-get install --simulate --no-install-recommends "$deb" >"$work/apt.log" 2>&1; then
  cat "$work/apt.log" >&2
  fail "the dependencies do not resolve"
fi
echo "apt would add to this machine: $(awk '$1 == "Inst" { printf "%s ", $2 }' "$work/apt.log")"

dpkg-deb -x "$deb" "$root"
desktop="$(ls "$root"/usr/share/applications/*.desktop)"
metainfo="$(ls "$root"/usr/share/metainfo/*.metainfo.xml)"
desktop-file-validate "$desktop"
echo "desktop-file-validate $(basename "$desktop"): ok"
appstreamcli validate --no-net "$metainfo"
grep -qx 'Categories=Education;.*' "$desktop" || fail "the menu entry is not in Education"
icon="$(sed -n 's/^Icon=//p' "$desktop")"
for size in 16 22 24 32 48 64 128 256; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png"
  file "$png" | grep -q "PNG image data, $size x $size," || fail "no $size x $size icon $icon"
done
[ -x "$root/usr/bin/mirelo" ] || fail "no /usr/bin/mirelo"
# Every data file the program reads; without the centre lines writing mode takes any drawing.
for data in hz.mdb medians.bin help.html 首页帮助.txt; do
  [ -s "$root/usr/share/mirelo/$data" ] || fail "no /usr/share/mirelo/$data"
done
conf="$root/etc/mirelo/mirelo.conf"
[ "$(stat -c %a "$conf")" = 644 ] || fail "mirelo.conf is not readable by every account"
key="$(sed -n 's/^db_password=//p' "$conf")"
[ -n "$key" ] || fail "mirelo.conf carries no database key"
# Installed, the window scales to the screen and the display mode is left alone.
[ "$(sed -n 's/^display_switch=//p' "$conf")" = 0 ] || fail "the installed mirelo.conf switches the display"

chmod -R a-w "$root"
listing() { find "$root" -printf '%P %s %T@ %m\n' | sort; }
listing >"$work/before"

# A virtual X server of the program's screen size.
exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp -noreset 2>/dev/null)
pids+=($!)
read -r -t 20 display <&3 || fail "the X server did not start"
export DISPLAY=":$display"

# A web site on this machine that records the request lines: the result of the character
# arrives there once its last piece is down.
exec 4< <(python3 "$(dirname "${BASH_SOURCE[0]}")/../support/page_site.py" "$work/requests")
pids+=($!)
read -r -t 20 port <&4 || fail "the web site did not start"

# Where to click, found with the package's own data on this screen.
mkdir -p "$work/tool-home"
HOME="$work/tool-home" XDG_RUNTIME_DIR="$work/tool-home" "$points_tool" "$root" >"$work/points" 2>"$work/points.log" \
  || { cat "$work/points.log" >&2; fail "no click points"; }
point() { awk -v k="$1" '$1 == k { print $(NF-1), $NF }' "$work/points"; }
# The account: its own home and runtime directory; its own settings file sends the web
# panel to the local site (and so shows that the user's file is read over the system's).
mkdir -p "$home/.config/mirelo" "$work/run"
chmod 700 "$work/run"
echo "web_host=http://127.0.0.1:$port" >"$home/.config/mirelo/mirelo.conf"
(cd "$home" && exec env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$work/run" \
  DISPLAY="$DISPLAY" LANG=C.UTF-8 "$root/usr/bin/mirelo" >"$work/program.log" 2>&1) &
program=$!
pids+=($program)

# The program's windows on the screen (its main window, the start help).
windows() { test "$(xdotool search --onlyvisible --name '^Mirelo3\.2$' 2>/dev/null | wc -l)" "$@"; }
# The first run opens the start help over the main window: close it.
wait_for 600 windows -ge 2 || fail "the start help did not open"
# shellcheck disable=SC2046
xdotool mousemove $(point help) click 1
wait_for 100 windows -eq 1 || fail "the start help did not close"

# Each piece from the tray onto the board in the writing order: a click picks it up, a
# click puts it down.
pieces=0
while read -r x y; do
  xdotool mousemove "$x" "$y" click 1
  sleep 0.2
  # shellcheck disable=SC2046
  xdotool mousemove $(point board) click 1
  sleep 0.2
  pieces=$((pieces + 1))
done < <(point piece)
# z=%B8%DF is 高, the first character of a first run; c= its number of strokes.
result="vorla.asp?z=%B8%DF&f=ok&b=&e=&c=$pieces&"
wait_for 300 grep -qF "$result" "$work/requests" || fail "no right result for the character"
echo "played: $(grep -F "$result" "$work/requests")"

# "退出": the settings and progress are written, the credits show; a click ends them.
# shellcheck disable=SC2046
xdotool mousemove $(point exit) click 1
wait_for 300 test -s "$home/.local/share/mirelo/xxjd.cfg" || fail "no progress written"
for _ in $(seq 1 60); do
  kill -0 "$program" 2>/dev/null || break
  xdotool mousemove 512 384 click 1 2>/dev/null || true
  sleep 0.5
done
kill -0 "$program" 2>/dev/null && fail "the program did not end"
wait "$program" || fail "the program ended with status $?"

state="$home/.local/share/mirelo"
settings_size="$(stat -c %s "$state/tamocf.cfg")"
progress_size="$(stat -c %s "$state/xxjd.cfg")"
echo "written: $state: tamocf.cfg $settings_size bytes, xxjd.cfg $progress_size bytes"
[ "$settings_size" = 672 ] || fail "tamocf.cfg is not 672 bytes"
[ "$progress_size" = 132 ] || fail "xxjd.cfg is not 132 bytes"
# The stored textbook is the installed one.
book="$(head -c 672 "$state/tamocf.cfg" | tail -c 128 | tr -d '\0' | iconv -f GB18030 -t UTF-8)"
[ "$book" = "$root/usr/share/mirelo/book/基础篇.txt" ] || fail "the settings name the textbook $book"
listing >"$work/after"
diff "$work/before" "$work/after" || fail "files below the unpacked root changed"
echo "unchanged: every file below the unpacked root"
! grep -qF -- "$key" "$work/program.log" "$work/points" "$work/requests" || fail "the database key was printed"
echo "install-test: 1 passed, 0 failed"
