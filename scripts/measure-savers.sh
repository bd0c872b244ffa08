#!/usr/bin/env bash
# Measures the CPU of each running screen saver and of the X server at several screen sizes,
# beside a bare Qt window with a 100 ms timer (build/bench/bare_window --timer 100) measured the
# same way in the same run, by hand: every program is started (a saver with "/s") on a private
# Xvfb display with openbox and beside a private PulseAudio server with a null sink; from 6 s
# after the start, the CPU time of the program and of Xvfb is read from /proc over 20 s and
# printed as a share of one core.
#   scripts/measure-savers.sh                      (after a build into ./build)
#   SAVERS="codrixa yumorin" SCREENS="1280x1024" scripts/measure-savers.sh
#   MEASURE_SECONDS=20 MEASURE_AFTER=6              (the defaults)
#   BEFORE=/baseline/build scripts/measure-savers.sh
#       also the savers of another build (its suite/<saver> folders), one after the other with
#       this build's in the same run, in a column of their own
#   INSTRUCTIONS=1 scripts/measure-savers.sh
#       also the instructions each program runs, counted by valgrind's callgrind, which the
#       machine's load does not change: from CG_AFTER s (default 5) after its window shows,
#       over CG_SECONDS s (default 40), in millions
# Prints one table: program | size (and build)... with "program + X server" in each cell, and
# the instruction counts below it.
set -u
here=$(cd "$(dirname "$0")" && pwd)
B=${SUITE_BUILD:-$here/../build}
savers=${SAVERS:-kendrilo yumorin codrixa pestivo fikkaro carapino}
screens=${SCREENS:-1280x1024 1920x1080 3840x2160}
after=${MEASURE_AFTER:-6}
seconds=${MEASURE_SECONDS:-20}
cg_after=${CG_AFTER:-5}
cg_seconds=${CG_SECONDS:-40}
bare="bare-window"
builds="now"
[ -n "${BEFORE:-}" ] && builds="before now"

if [ -z "${MEASURE_SAVERS_INSIDE:-}" ]; then
  [ -x "$B/bench/bare_window" ] || { echo "measure-savers: $B/bench/bare_window is missing: build first" >&2; exit 1; }
  out=$(mktemp -d "${TMPDIR:-/tmp}/measure-savers.XXXXXX")
  trap 'rm -rf "$out"' EXIT
  for size in $screens; do
    MEASURE_SAVERS_INSIDE=1 MEASURE_OUT="$out/$size" SUITE_DESKTOP_SCREEN=$size \
      "$here/with-sound.sh" "$here/with-desktop.sh" "$0" >/dev/null 2>&1
  done
  cell() { grep "^$1 $2 $3 " "$out/$4" 2>/dev/null | cut -d' ' -f4- || true; }
  table() {  # kind (cpu or ir)
    printf '| program |'
    for size in $screens; do for b in $builds; do printf ' %s %s |' "$size" "$b"; done; done
    printf '\n|---|'
    for size in $screens; do for b in $builds; do printf -- '---|'; done; done
    printf '\n'
    for s in $savers $bare; do
      printf '| %s |' "$s"
      for size in $screens; do for b in $builds; do
        v=$(cell "$1" "$s" "$b" "$size")
        [ "$s" = "$bare" ] && [ "$b" = before ] && v=$(cell "$1" "$s" now "$size")
        printf ' %s |' "${v:-?}"
      done; done
      printf '\n'
    done
  }
  table cpu
  echo "(CPU as % of one core: program + X server, ${seconds} s from ${after} s after the start;" \
    "the bare window once per size, shown in both columns)"
  if [ -n "${INSTRUCTIONS:-}" ]; then
    echo
    table ir
    echo "(millions of instructions of the program under callgrind, ${cg_seconds} s from ${cg_after} s after its window showed)"
  fi
  exit 0
fi

# Inside the private display and sound server: one program after the other.
tck=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
# The X server of this display: a child of the runner that started this script.
xvfb=$(pgrep -n -x Xvfb -P "$PPID")
home=$(mktemp -d "${TMPDIR:-/tmp}/measure-savers-home.XXXXXX")
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.config"
: >"$MEASURE_OUT"
exe_of() {  # name build
  if [ "$1" = "$bare" ]; then echo "$B/bench/bare_window"; return; fi
  if [ "$2" = before ]; then echo "$BEFORE/suite/$1/$1"; else echo "$B/suite/$1/$1"; fi
}
args_of() { if [ "$1" = "$bare" ]; then echo "--timer 100"; else echo "/s"; fi; }
programs() {  # name build pairs, the bare window first
  echo "$bare now"
  for s in $savers; do for b in $builds; do echo "$s $b"; done; done
}

programs | while read -r s b; do
  exe=$(exe_of "$s" "$b")
  # shellcheck disable=SC2046
  HOME=$home XDG_CONFIG_HOME=$home/.config "$exe" $(args_of "$s") </dev/null & pid=$!
  sleep "$after"
  a=$(cpu $pid); xa=$(cpu "$xvfb")
  sleep "$seconds"
  p=$(cpu $pid); xb=$(cpu "$xvfb")
  kill $pid 2>/dev/null; wait $pid 2>/dev/null
  awk -v s="$s" -v k="$b" -v a="$a" -v b="$p" -v xa="$xa" -v xb="$xb" -v t="$tck" -v n="$seconds" \
    'BEGIN { printf "cpu %s %s %.1f + %.1f\n", s, k, (b - a) * 100 / t / n, (xb - xa) * 100 / t / n }' >>"$MEASURE_OUT"
  sleep 1
done

[ -n "${INSTRUCTIONS:-}" ] || exit 0
cg=$home/callgrind
mkdir -p "$cg"
programs | while read -r s b; do
  exe=$(exe_of "$s" "$b")
  name=$(basename "$exe")
  # shellcheck disable=SC2046
  HOME=$home XDG_CONFIG_HOME=$home/.config valgrind --tool=callgrind --callgrind-out-file="$cg/$s.$b.out" \
    "$exe" $(args_of "$s") </dev/null >/dev/null 2>&1 & pid=$!
  ir="?"
  if "$B/bench/window_wait" --timeout 120000 "$name" >/dev/null; then
    sleep "$cg_after"
    callgrind_control -z $pid >/dev/null 2>&1
    sleep "$cg_seconds"
    callgrind_control -d $pid >/dev/null 2>&1
    dump=$(ls "$cg/$s.$b.out".* 2>/dev/null | head -n 1)
    [ -n "$dump" ] && ir=$(awk '/^(summary|totals):/ { printf "%.0f", $2 / 1e6; exit }' "$dump")
  fi
  kill $pid 2>/dev/null; wait $pid 2>/dev/null
  echo "ir $s $b ${ir:-?}" >>"$MEASURE_OUT"
  rm -f "$cg/$s.$b.out"*
  sleep 1
done
