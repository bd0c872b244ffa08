#!/usr/bin/env bash
# Measures the CPU of each running screen saver and of the X server at several screen sizes,
# by hand: every saver is started with "/s" on a private Xvfb display with openbox and beside a
# private PulseAudio server with a null sink; from 6 s after the start, the CPU time of the
# saver and of Xvfb is read from /proc over 20 s and printed as a share of one core.
#   scripts/measure-savers.sh                      (after a build into ./build)
#   SAVERS="codrixa yumorin" SCREENS="1280x1024" scripts/measure-savers.sh
#   MEASURE_SECONDS=20 MEASURE_AFTER=6              (the defaults)
# Prints one table: saver | size... with "saver + X server" in each cell.
set -u
here=$(cd "$(dirname "$0")" && pwd)
B=${SUITE_BUILD:-$here/../build}/suite
savers=${SAVERS:-kendrilo yumorin codrixa pestivo fikkaro carapino}
screens=${SCREENS:-1280x1024 1920x1080 3840x2160}
after=${MEASURE_AFTER:-6}
seconds=${MEASURE_SECONDS:-20}

if [ -z "${MEASURE_SAVERS_INSIDE:-}" ]; then
  out=$(mktemp -d "${TMPDIR:-/tmp}/measure-savers.XXXXXX")
  trap 'rm -rf "$out"' EXIT
  for size in $screens; do
    MEASURE_SAVERS_INSIDE=1 MEASURE_OUT="$out/$size" SUITE_DESKTOP_SCREEN=$size \
      "$here/with-sound.sh" "$here/with-desktop.sh" "$0" >/dev/null 2>&1
  done
  printf '| saver |'
  for size in $screens; do printf ' %s |' "$size"; done
  printf '\n|---|'
  for size in $screens; do printf -- '---|'; done
  printf '\n'
  for s in $savers; do
    printf '| %s |' "$s"
    for size in $screens; do printf ' %s |' "$(grep "^$s " "$out/$size" 2>/dev/null | cut -d' ' -f2- || echo '?')"; done
    printf '\n'
  done
  echo "(CPU as % of one core: saver + X server, ${seconds} s from ${after} s after \"/s\")"
  exit 0
fi

# Inside the private display and sound server: one saver after the other.
tck=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
# The X server of this display: a child of the runner that started this script.
xvfb=$(pgrep -n -x Xvfb -P "$PPID")
home=$(mktemp -d "${TMPDIR:-/tmp}/measure-savers-home.XXXXXX")
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.config"
: >"$MEASURE_OUT"
for s in $savers; do
  HOME=$home XDG_CONFIG_HOME=$home/.config "$B/$s/$s" /s & pid=$!
  sleep "$after"
  a=$(cpu $pid); xa=$(cpu "$xvfb")
  sleep "$seconds"
  b=$(cpu $pid); xb=$(cpu "$xvfb")
  kill $pid 2>/dev/null; wait $pid 2>/dev/null
  awk -v s="$s" -v a="$a" -v b="$b" -v xa="$xa" -v xb="$xb" -v t="$tck" -v n="$seconds" \
    'BEGIN { printf "%s %.1f + %.1f\n", s, (b - a) * 100 / t / n, (xb - xa) * 100 / t / n }' >>"$MEASURE_OUT"
  sleep 1
done
