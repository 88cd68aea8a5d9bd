#!/usr/bin/env bash
# The server's Debian package unpacked into a temporary root, as it lies once installed:
# it finds its content from its own place, keeps a teacher, a class and a child in a data
# directory of its own, serves the character page with its stroke chart and keeps a result.
#   tests/package/server-install-test.sh DEB
set -euo pipefail
deb="$(realpath "$1")"
work="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "server install test: $*" >&2; [ -s "$work/server.log" ] && tail -n 20 "$work/server.log" >&2; exit 1; }

dpkg-deb -x "$deb" "$work/root"
server="$work/root/usr/bin/mirelo-server"
for f in lib/systemd/system/mirelo-server.service share/mirelo-server/stroke-order.tsv share/mirelo-server/fonts/MireloStrokeKai.ttf; do
  [ -f "$work/root/usr/$f" ] || fail "the package lacks /usr/$f"
done
[ -f "$work/root/etc/default/mirelo-server" ] || fail "the package lacks /etc/default/mirelo-server"
"$server" --help | grep -q -- "--add-teacher" || fail "--help does not list the commands"
data="$work/data"
echo "a-long-password" | "$server" --data "$data" --add-teacher wang || fail "--add-teacher"
"$server" --data "$data" --add-class wang class1 || fail "--add-class"
code="$("$server" --data "$data" --add-child class1 child1)" || fail "--add-child"
"$server" --data "$data" --listen 127.0.0.1:0 2>"$work/server.log" &
pid=$!
port=""
for _ in $(seq 1 100); do
  port="$(sed -n 's|.*listening on http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/server.log")"
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || fail "the server does not listen"
python3 - "$port" "$code" <<'PY' || fail "the pages"
import sys, urllib.request
port, code = sys.argv[1], sys.argv[2]
base = "http://127.0.0.1:%s" % port
page = urllib.request.urlopen(base + "/hanzi.asp?z=%C9%CF&f=true&m=" + code).read().decode()
assert "<svg" in page, "no stroke chart: the content was not found"
r = urllib.request.urlopen(base + "/vorla.asp?z=%C9%CF&f=ok&b=&e=" + code + "&c=3&s=%C9%CF,,,,,")
assert r.status == 200
PY
rows="$("$server" --data "$data" --export-csv class1 | wc -l)"
[ "$rows" = "2" ] || fail "the result was not kept ($rows lines of CSV)"
echo "server install test: passed"
