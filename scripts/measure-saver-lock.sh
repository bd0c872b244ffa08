#!/usr/bin/env bash
# Measures, by hand, how soon a locked screen saver answers a wrong password: the time from the
# Return that ends a wrong password to the wrong-password message on the screen. Each saver runs
# with "/s" on a private X display with openbox and no sound server, with a password set through
# its own "/a" dialog. Each sample moves the pointer 2 pixels (the password box opens), keeps the
# box open HOLD seconds (so that a timer of the saver falls due meanwhile), types a wrong
# password, and times from just before "xdotool key Return" until build/bench/window_wait sees
# the message window mapped (polled every 5 ms); Return then closes the message.
#   scripts/measure-saver-lock.sh [saver...]      (after a build into ./build; default: all six)
#   SAMPLES=6 HOLD=6.5                            (the defaults)
#   BUILD=/other/build scripts/measure-saver-lock.sh
#   BEFORE=/baseline/build scripts/measure-saver-lock.sh   (also the baseline's savers)
# Prints one line per saver and build: the times in ms, ">30000" where no message came within
# 30 s, "nobox" where no password box came.
set -u
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${MEASURE_LOCK_INSIDE:-}" ]; then
  export MEASURE_LOCK_INSIDE=1
  SUITE_DESKTOP_TASKBAR=0 SUITE_DESKTOP_WM=openbox SUITE_DESKTOP_NO_WM=0 exec "$here/with-desktop.sh" "$0" "$@"
fi
B=${BUILD:-$here/../build}
wait_for=$B/bench/window_wait
[ -x "$wait_for" ] || { echo "measure-saver-lock: $wait_for is missing: build first" >&2; exit 1; }
samples=${SAMPLES:-6}
hold=${HOLD:-6.5}
savers=("$@")
[ ${#savers[@]} -gt 0 ] || savers=(kendrilo yumorin pestivo codrixa carapino fikkaro)
export PULSE_SERVER=unix:/nonexistent/no-sound-server  # nothing listens there

ms() { echo $(( $(date +%s%N) / 1000000 )); }

measure() {  # label executable
  local label=$1 exe=$2 name home root saver pid box msg t0 t1 out=""
  name=$(basename "$exe")
  home=$(mktemp -d "${TMPDIR:-/tmp}/measure-saver-lock.XXXXXX")
  mkdir -p "$home/config" "$home/run"
  chmod 700 "$home/run"
  (
    export HOME=$home XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/run
    cd "$(dirname "$exe")" || exit 1
    # The password, through the saver's own change dialog (new password, confirmation).
    root=$(xwininfo -root | awk '/Window id/ { print $4 }')
    "$exe" /a $((root)) &
    sleep 1.5
    xdotool type --delay 30 sakura; xdotool key Tab; xdotool type --delay 30 sakura; xdotool key Return
    sleep 0.8
    xdotool key Return
    wait
    "$exe" /s &
    pid=$!
    saver=$("$wait_for" --timeout 10000 "$name") || { echo "$label: no saver window"; kill $pid; exit 0; }
    sleep 1
    for _ in $(seq "$samples"); do
      xdotool mousemove_relative -- 2 0
      box=$("$wait_for" --timeout 10000 "$name" "$saver") || { out="$out nobox"; break; }
      sleep "$hold"
      xdotool type --delay 20 wrong
      t0=$(ms)
      xdotool key Return
      msg=$("$wait_for" "$name" "$saver" "$box") || { out="$out >30000"; break; }
      t1=$(ms)
      out="$out $((t1 - t0))"
      xdotool key Return
      # Until the message and the box are gone.
      for _ in $(seq 300); do
        "$wait_for" --timeout 1 "$name" "$saver" >/dev/null || break
        sleep 0.02
      done
      sleep 1
    done
    echo "$label:$out"
    kill $pid 2>/dev/null
    wait $pid 2>/dev/null
  )
  rm -rf "$home"
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for s in "${savers[@]}"; do
  [ -n "${BEFORE:-}" ] && measure "$s(before)" "$BEFORE/suite/$s/$s"
  measure "$s" "$B/suite/$s/$s"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
