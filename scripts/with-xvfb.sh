#!/usr/bin/env bash
# Runs a command under an X server of its own (Xvfb) whose screen is WIDTHxHEIGHTxDEPTH, and stops
# the server however the command ends. The server picks a free display itself and reports it
# (-displayfd): runs started at the same moment never share one, as with a number guessed from
# the lock files. Only the command's holder of the cookie may connect. Exits with the command's
# status.
#
#   scripts/with-xvfb.sh SCREEN COMMAND [ARGUMENT...]
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: scripts/with-xvfb.sh WIDTHxHEIGHTxDEPTH COMMAND [ARGUMENT...]" >&2; exit 2; }
screen=$1
shift
for tool in Xvfb xauth; do
  command -v "$tool" >/dev/null 2>&1 || { echo "with-xvfb: $tool not found" >&2; exit 1; }
done

folder=$(mktemp -d "${TMPDIR:-/tmp}/with-xvfb.XXXXXX")
server=
command=
stop_server() {
  for process in $command $server; do
    kill "$process" 2>/dev/null || true
    wait "$process" 2>/dev/null || true
  done
  rm -rf "$folder"
}
trap stop_server EXIT
# An interrupted or terminated run stops the command and leaves through the EXIT trap at once.
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# The server takes every cookie of its file whatever display the entry names; the command's
# clients look theirs up by the display, known only once the server has reported it.
export XAUTHORITY="$folder/Xauthority"
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
touch "$XAUTHORITY"
xauth add :0 . "$cookie" 2>/dev/null

mkfifo "$folder/display"
# -noreset: by default the server resets whenever its last client leaves, and a client that
# connects during the reset fails to open the display (a capture tool that connects and leaves
# again and again beside the command makes that likely).
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset -auth "$XAUTHORITY" 3>"$folder/display" \
  >"$folder/server.log" 2>&1 &
server=$!
# The number comes once the server accepts clients; a server that stops first closes the pipe.
number=
read -r -t 60 number <"$folder/display" || true
if ! [[ "$number" =~ ^[0-9]+$ ]]; then
  echo "with-xvfb: Xvfb did not start: $(tail -n 3 "$folder/server.log")" >&2
  exit 1
fi
xauth remove :0 2>/dev/null
xauth add ":$number" . "$cookie" 2>/dev/null
export DISPLAY=":$number"

# In the background, so that a signal to this script is handled while the command runs; the
# command keeps this script's standard input.
"$@" <&0 &
command=$!
status=0
wait "$command" || status=$?
command=
exit "$status"
