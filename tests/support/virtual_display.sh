#!/usr/bin/env bash
# virtual_display.sh COMMAND [ARGS...]: runs COMMAND on a virtual X display of its own (Xvfb,
# 1280x720x24) and exits with its code, stopping the display after it.
#
# Xvfb picks the free display number itself and says which once it takes connections
# (-displayfd), so runs started at the same moment never share a display. (xvfb-run -a picks
# one from the lock files it sees, and two runs that look at once pick the same: the second
# then draws on the first one's display, without its key, and dies when the first one ends.
# The more runs share a core, the wider that gap.)
set -uo pipefail

if [ $# -eq 0 ]; then
  echo "usage: virtual_display.sh COMMAND [ARGS...]" >&2
  exit 2
fi
if ! command -v Xvfb >/dev/null; then
  echo "virtual_display.sh: Xvfb is not installed (scripts/deps.sh installs it)" >&2
  exit 127
fi

work=$(mktemp -d)
server=
stop() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$work"
}
trap stop EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" 2>"$work/server.log" &
server=$!
# A loaded machine may take a while to start it; a server that gave up says why.
for _ in $(seq 1 1200); do
  display=$(head -n 1 "$work/display" 2>/dev/null)
  [ -n "$display" ] && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "virtual_display.sh: Xvfb did not start:" >&2
    cat "$work/server.log" >&2
    exit 1
  fi
  sleep 0.05
done
if [ -z "${display:-}" ]; then
  echo "virtual_display.sh: Xvfb gave no display within a minute" >&2
  exit 1
fi

# A fresh display has no session bus. Unless one is given, libdbus (which SDL opens with the
# video) would fork to start one, and in a sanitizer build a fork while a worker thread allocates
# can leave the child hung on the sanitizer's lock, and the game waiting on it, for good. An
# address that does not exist makes it go without.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus"
fi
DISPLAY=":$display" "$@"
rc=$?
exit "$rc"
