#!/usr/bin/env bash
# Runs a command beside a private PipeWire sound stack whose only output is a null sink: the
# sound server of today's desktops, as scripts/with-sound.sh gives PulseAudio's own.
#
# Four processes, each a child of this script: a session bus (dbus-daemon), pipewire, its
# session manager wireplumber (which links streams to the sink) and pipewire-pulse (the
# PulseAudio server the programs talk to). They have their own runtime, config, state and home
# folders under a temporary folder, so they neither touch nor need a user session, and they
# work for root as for any user. The session manager watches no devices (no ALSA, camera or
# Bluetooth): its only sink is the null sink.
#
# The command sees PULSE_SERVER pointing at the server and SUITE_SOUND_MONITOR naming the
# source that records what the null sink plays (for parec). The stack is stopped afterwards
# and the command's exit status is returned. The stack counts as up once the session manager
# has made the null sink the default sink; it fails clearly when that takes more than 10 s.
set -u

if [ $# -eq 0 ]; then
  echo "usage: $0 command [args...]" >&2
  exit 2
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/suite-pipewire.XXXXXX")
mkdir -p "$dir/home" "$dir/config/pipewire/pipewire-pulse.conf.d" "$dir/config/wireplumber/main.lua.d" \
         "$dir/config/wireplumber/bluetooth.lua.d" "$dir/state" "$dir/data"
mkdir -m 700 "$dir/runtime"
sink=suite_null

# The packaged configuration with three additions, written with builtins (every process
# started here costs time): the PulseAudio server makes the null sink as it starts, and the
# session manager's device monitors are off before the packaged 90-enable-all.lua starts
# those still enabled.
printf '%s\n' "pulse.cmd = [ { cmd = \"load-module\" args = \"module-null-sink sink_name=$sink\" } ]" \
  >"$dir/config/pipewire/pipewire-pulse.conf.d/60-suite-null-sink.conf"
printf '%s\n' "alsa_monitor.enabled = false" "v4l2_monitor.enabled = false" "libcamera_monitor.enabled = false" \
  >"$dir/config/wireplumber/main.lua.d/60-suite-no-devices.lua"
printf '%s\n' "bluez_monitor.enabled = false" >"$dir/config/wireplumber/bluetooth.lua.d/60-suite-no-devices.lua"

pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[$i]}" 2>/dev/null
    wait "${pids[$i]}" 2>/dev/null
  done
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
  echo "with-pipewire.sh: $1" >&2
  for log in "$dir"/*.log; do
    [ -s "$log" ] && { echo "--- $(basename "$log")" >&2; cat "$log" >&2; }
  done
  exit 1
}

# Starts a server process with the private environment; its pid goes into pids.
start() {
  local name=$1
  shift
  (
    export HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime" PIPEWIRE_RUNTIME_DIR="$dir/runtime" \
           XDG_CONFIG_HOME="$dir/config" XDG_STATE_HOME="$dir/state" XDG_DATA_HOME="$dir/data" \
           DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/runtime/bus"
    unset PULSE_SERVER PIPEWIRE_REMOTE DISPLAY WAYLAND_DISPLAY
    exec "$@"
  ) >"$dir/$name.log" 2>&1 &
  pids+=($!)
}

# Waits (at most 10 s in all) until the command succeeds; fails when a server has died.
deadline=$((SECONDS + 10))
wait_for() {
  local what=$1
  shift
  while ! "$@" >/dev/null 2>&1; do
    for pid in "${pids[@]}"; do
      kill -0 "$pid" 2>/dev/null || fail "a server process ended while waiting for $what"
    done
    [ $SECONDS -lt $deadline ] || fail "no $what after 10 s"
    sleep 0.02
  done
}

start dbus dbus-daemon --session --nofork --nopidfile --address="unix:path=$dir/runtime/bus"
wait_for "session bus" test -S "$dir/runtime/bus"
start pipewire pipewire
wait_for "PipeWire socket" test -S "$dir/runtime/pipewire-0"
start wireplumber wireplumber
start pipewire-pulse pipewire-pulse

export PULSE_SERVER="unix:$dir/runtime/pulse/native"
# Up once the session manager has made the null sink the default sink: from then on it links
# every new stream to it.
default_is_ours() {
  local info
  info=$(pactl info 2>/dev/null) && [[ $info == *"Default Sink: $sink"* ]]
}
wait_for "PulseAudio server with the null sink as default sink" default_is_ours

export SUITE_SOUND_MONITOR="$sink.monitor"
"$@"
status=$?
exit $status
