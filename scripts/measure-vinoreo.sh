#!/usr/bin/env bash
# Measures the CD player by hand on a private X display and PulseAudio server: its CPU time
# while the demo disc plays and the dancers dance, with the tray open and with no drive, its
# peak memory, and the time from a click on pause during a dance until the pause key is lit.
#   scripts/measure-vinoreo.sh          (after a build into ./build)
set -u
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${VINOREO_MEASURE_INSIDE:-}" ]; then
  export VINOREO_MEASURE_INSIDE=1
  exec "$here/with-sound.sh" "$here/with-desktop.sh" "$0" "$@"
fi
B=$here/../build/suite
S=$(mktemp -d "${TMPDIR:-/tmp}/vinoreo-measure.XXXXXX")
trap 'rm -rf "$S"' EXIT
mkdir -p "$S/vinoreo" "$S/discs" "$S/config"
cp "$B/vinoreo/vinoreo" "$S/vinoreo/"
cp "$B"/discs/demo.* "$S/discs/"
# Repeat all, so the short demo disc plays on; the window at (100, 80).
printf '[ヴィノレオ]\r\nPlayMode=1\r\n[Setting]\r\nLeft=100\r\nTop=80\r\n' >"$S/vinoreo/CD_Set.ini"
export XDG_CONFIG_HOME=$S/config
tck=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }
measure() {  # pid seconds label
  local a b
  a=$(cpu "$1"); sleep "$2"; b=$(cpu "$1")
  echo "$3: $(echo "scale=2; ($b - $a) * 100 / $tck / $2" | bc)% of a core over $2 s"
}

"$S/vinoreo/vinoreo" & pid=$!
sleep 3
xdotool mousemove 176 344 click 1  # play
sleep 2
measure $pid 40 "playing and dancing"
python3 "$here/vinoreo-click-latency.py" 12
xdotool mousemove 300 360 click 1  # eject: the tray opens
sleep 3
measure $pid 40 "tray open"
grep VmHWM "/proc/$pid/status"
kill $pid; wait $pid 2>/dev/null

rm -rf "$S/discs"  # the demo disc listed but missing: a drive without a disc
"$S/vinoreo/vinoreo" & pid=$!
sleep 3
measure $pid 40 "drive without a disc"
grep VmHWM "/proc/$pid/status"
kill $pid; wait $pid 2>/dev/null
