#!/usr/bin/env bash
# Runs a command beside a private PulseAudio server whose only output is a null sink.
#
# The server has its own runtime, state and home folders under a temporary folder, so it
# neither touches nor needs a user session, and it works for root as for any user. The
# command sees PULSE_SERVER pointing at the server and SUITE_SOUND_MONITOR naming the source
# that records what the null sink plays (for parec). The server is stopped afterwards and the
# command's exit status is returned.
#
# The null sink runs without rewinds: with them it renders up to two seconds of silence ahead
# whenever it is idle, and a sound's drain is then reported that much after its end, which no
# sound card does.
set -u

if [ $# -eq 0 ]; then
  echo "usage: $0 command [args...]" >&2
  exit 2
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/suite-sound.XXXXXX")
mkdir -p "$dir/home" "$dir/runtime" "$dir/state"
chmod 700 "$dir/runtime"
socket="$dir/runtime/native"
sink=suite_null

server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

(
  export HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime" XDG_CONFIG_HOME="$dir/home/.config" \
         XDG_STATE_HOME="$dir/state" PULSE_STATE_PATH="$dir/state" PULSE_RUNTIME_PATH="$dir/runtime"
  unset PULSE_SERVER DBUS_SESSION_BUS_ADDRESS
  exec pulseaudio --daemonize=no --system=false --exit-idle-time=-1 -n \
    --disallow-exit --use-pid-file=no --disable-shm=no --log-target=stderr --log-level=error \
    --load="module-null-sink sink_name=$sink rate=44100 channels=2 norewinds=1" \
    --load="module-native-protocol-unix socket=$socket auth-anonymous=1"
) 2>"$dir/server.log" &
server_pid=$!

# Wait (at most 5 s) for the server to answer.
export PULSE_SERVER="unix:$socket"
ok=0
for _ in $(seq 1 100); do
  if pactl info >/dev/null 2>&1; then ok=1; break; fi
  if ! kill -0 "$server_pid" 2>/dev/null; then break; fi
  sleep 0.05
done
if [ $ok -ne 1 ]; then
  echo "with-sound.sh: the PulseAudio server did not start:" >&2
  cat "$dir/server.log" >&2
  exit 1
fi
pactl set-default-sink "$sink" >/dev/null 2>&1

export SUITE_SOUND_MONITOR="$sink.monitor"
"$@"
status=$?
exit $status
