#!/usr/bin/env bash
# The window as a screen reader reads it: the program on its own session bus
# with an accessibility bus beside it, read and driven by a real AT-SPI
# client (access_client.py).
# Usage: access_test.sh TOLVANE   (needs DISPLAY)
set -uo pipefail
prog=$1
here=$(cd "$(dirname "$0")" && pwd)
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY"; exit 1; }
launcher=/usr/libexec/at-spi-bus-launcher
for need in dbus-run-session "$launcher" /usr/bin/python3; do
  command -v "$need" >/dev/null || { echo "FAIL: $need is missing (scripts/setup.sh test installs it)"; exit 1; }
done
/usr/bin/python3 -c 'import pyatspi' || { echo "FAIL: python3-pyatspi is missing"; exit 1; }

if [ -z "${ACCESS_INSIDE:-}" ]; then
  # A private session bus: the accessibility bus it starts is ours alone.
  ACCESS_INSIDE=1 exec dbus-run-session -- bash "$0" "$@"
fi

tag=access
source "$here/lib.sh"
mkdir -p "$tmp/files"
for n in a b c a_new; do echo "$n" > "$tmp/files/$n.txt"; done

"$launcher" --launch-immediately 2>/dev/null & pids+=($!)
# The bridge needs the bus, and no NO_AT_BRIDGE (the other tests set it).
unset NO_AT_BRIDGE
GTK_A11Y=atk "$prog" "$tmp/files/a.txt" "$tmp/files/b.txt" "$tmp/files/c.txt" & app=$!
pids+=($app)
wait_window "$title" >/dev/null || { fail "the window did not appear"; exit 1; }

timeout 120 /usr/bin/python3 "$here/access_client.py" "$tmp/files" || fail "the client's checks"
# The client closed the window last: the program ends, and cleanly (in the
# sanitizer build that includes its leak check).
for _ in $(seq 1 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then
  fail "the program is still running after its window closed"
else
  wait "$app"
  rc=$?
  [ "$rc" -eq 0 ] && pass "the program ended cleanly" || fail "the program ended with $rc"
fi
[ "$failures" -eq 0 ] && echo "access: all passed"
exit $((failures > 0))
