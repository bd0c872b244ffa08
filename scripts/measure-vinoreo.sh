#!/usr/bin/env bash
# Measures the CD player by hand on a private X display and PulseAudio server: its CPU time
# while the demo disc plays and the dancers dance, with the tray open and with no drive, its
# peak memory, and the time from a click on pause during a dance until the pause key is lit.
#   scripts/measure-vinoreo.sh          (after a build into ./build)
#
# With "tracks": the time from a press of play, next and previous until sound comes out of the
# sink (recorded from its monitor), on the demo disc and on a cue sheet + bin image of six tracks
# of 5 s with pregaps, as a ripper writes them.
#   scripts/measure-vinoreo.sh tracks [rounds]      (PulseAudio)
#   VINOREO_MEASURE_SOUND=pipewire scripts/measure-vinoreo.sh tracks [rounds]
set -u
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${VINOREO_MEASURE_INSIDE:-}" ]; then
  export VINOREO_MEASURE_INSIDE=1
  sound=with-sound.sh
  [ "${VINOREO_MEASURE_SOUND:-}" = pipewire ] && sound=with-pipewire.sh
  exec "$here/$sound" "$here/with-desktop.sh" "$0" "$@"
fi
B=$here/../build/suite
S=$(mktemp -d "${TMPDIR:-/tmp}/vinoreo-measure.XXXXXX")
trap 'rm -rf "$S"' EXIT
mkdir -p "$S/vinoreo" "$S/discs" "$S/config"
cp "$B/vinoreo/vinoreo" "$S/vinoreo/"
cp "$B"/discs/demo.* "$S/discs/"

if [ "${1:-}" = tracks ]; then
  rounds=${2:-5}
  # No play mode stored: normal mode, in which next and previous step one track.
  printf '[Setting]\r\nLeft=100\r\nTop=80\r\n' >"$S/vinoreo/CD_Set.ini"
  export XDG_CONFIG_HOME=$S/config
  run() {  # label
    "$S/vinoreo/vinoreo" & local pid=$!
    sleep 3
    echo "$1 ($(pactl info | sed -n 's/^Server Name: //p')):"
    python3 "$here/vinoreo-click-latency.py" tracks "$rounds"
    kill $pid; wait $pid 2>/dev/null
  }
  run "demo disc"
  # Six tracks of 5 s, each a tone of its own after a 2 s pregap of silence, in one bin file.
  img=$S/rip
  mkdir -p "$img" "$S/config/pomurika/settings"
  printf 'FILE "rip.bin" BINARY\r\n' >"$img/rip.cue"
  at=0
  for t in 1 2 3 4 5 6; do
    sox -n -r 44100 -c 2 -b 16 -e signed -t raw "$img/gap$t.raw" trim 0 2
    sox -n -r 44100 -c 2 -b 16 -e signed -t raw "$img/tone$t.raw" synth 5 sine $((300 + 100 * t)) vol 0.4
    cat "$img/gap$t.raw" "$img/tone$t.raw" >>"$img/rip.bin"
    printf '  TRACK %02d AUDIO\r\n    INDEX 00 %02d:%02d:00\r\n    INDEX 01 %02d:%02d:00\r\n' \
      $t $((at / 60)) $((at % 60)) $(((at + 2) / 60)) $(((at + 2) % 60)) >>"$img/rip.cue"
    at=$((at + 7))
  done
  rm -f "$img"/*.raw
  printf '[Images]\nImage1=%s\nDemo=False\n' "$img/rip.cue" >"$S/config/pomurika/settings/cdaudio.ini"
  run "image of six tracks"
  exit 0
fi
# Repeat all, so the short demo disc plays on; the window at (100, 80).
printf '[ヴィノレオ]\r\nPlayMode=1\r\n[Setting]\r\nLeft=100\r\nTop=80\r\n' | iconv -f UTF-8 -t CP932 >"$S/vinoreo/CD_Set.ini"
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
