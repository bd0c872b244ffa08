#!/usr/bin/env bash
# Measures the launcher by hand on a private X display and PulseAudio server: the time from
# its start to its window on the screen, its CPU time at rest (blinking) and while a voice
# plays (a character change, a launch), and its peak memory; records the change voice from
# the sink's monitor and takes screenshots into $PORTELLE_SHOTS (default /tmp).
#   scripts/measure-portelle.sh          (after a build into ./build)
set -u
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${PORTELLE_MEASURE_INSIDE:-}" ]; then
  export PORTELLE_MEASURE_INSIDE=1
  exec "$here/with-sound.sh" "$here/with-desktop.sh" "$0" "$@"
fi
B=$here/../build/suite
shots=${PORTELLE_SHOTS:-/tmp}
S=$(mktemp -d "${TMPDIR:-/tmp}/portelle-measure.XXXXXX")
trap 'rm -rf "$S"' EXIT
mkdir -p "$S/portelle" "$S/config/pomurika/settings"
cp "$B/portelle/portelle" "$S/portelle/"
cp -r "$B/portelle/WAV" "$S/portelle/"
# The window at (100, 80); slot 0 of ペルノ holds a program that does nothing.
printf '[Setting]\r\nLeft=100\r\nTop=80\r\n' >"$S/portelle/moraRun.ini"
printf '[IconPath0]\n0=/bin/true\n' >"$S/config/pomurika/settings/ランチャー.ini"
export XDG_CONFIG_HOME=$S/config
tck=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }
measure() {  # pid seconds label
  local a b
  a=$(cpu "$1"); sleep "$2"; b=$(cpu "$1")
  echo "$3: $(echo "scale=2; ($b - $a) * 100 / $tck / $2" | bc)% of a core over $2 s"
}
click() { xdotool mousemove $((100 + $1)) $((80 + $2)) mousedown 1 sleep 0.05 mouseup 1; }

t0=$(date +%s%N)
"$S/portelle/portelle" & pid=$!
until xdotool search --onlyvisible --class '^portelle$' >/dev/null 2>&1; do sleep 0.005; done
t1=$(date +%s%N)
# The canvas's centre shows the character once the window is painted (the screen is black).
until [ "$(import -window root -crop 1x1+251+222 -depth 8 txt:- 2>/dev/null | tail -1 | grep -c '#000000')" = 0 ]; do
  sleep 0.005
done
t2=$(date +%s%N)
echo "start to window mapped: $(( (t1 - t0) / 1000000 )) ms; to the canvas painted (seen by a screenshot): $(( (t2 - t0) / 1000000 )) ms"
sleep 1
import -window root -crop 260x240+90+70 "$shots/portelle-start.png"
measure $pid 60 "at rest, blinking"

# A character change: the poses (650 ms), then the change voice.
parec --device="$SUITE_SOUND_MONITOR" --file-format=wav "$shots/portelle-change.wav" & rec=$!
sleep 0.3
click 43 $((84 + 18 * 3 + 9))  # フィッカ
sleep 0.7
measure $pid 1 "change voice playing"
sleep 1.5
kill $rec; wait $rec 2>/dev/null
python3 /work/shared/tools/speech_gaps.py "$shots/portelle-change.wav" 2>/dev/null || true
import -window root -crop 260x240+90+70 "$shots/portelle-changed.png"
click 43 $((84 + 9))  # back to ペルノ
sleep 3

# A launch of slot 0: three poses (400 ms), the launch voice, the opening, the rest.
click 32 50
sleep 0.25
import -window root -crop 260x240+90+70 "$shots/portelle-launch.png"
sleep 0.2
measure $pid 1 "launch voice playing"
sleep 3
grep VmHWM "/proc/$pid/status"
click 212 12  # close
wait $pid
echo "exit status $?"
