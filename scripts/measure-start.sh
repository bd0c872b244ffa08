#!/usr/bin/env bash
# Measures how fast the desktop programs start, side by side with a bare Qt window: the time
# from the exec of a program to its first window mapped (whatever window it is), on a private
# X display with openbox and no tray, with no sound server, in the state a second start finds
# (the settings files and region caches that a first start wrote). The starts are interleaved
# (bare window, program A, bare window, program B, ...), ROUNDS rounds (default 7); the table
# gives each program's median, and its ratio to the bare window's median of the same run.
#   scripts/measure-start.sh [program...]      (after a build into ./build; default: all seven)
#   ROUNDS=15 scripts/measure-start.sh tessavel
#   BUILD=/other/build scripts/measure-start.sh          (the programs of another build tree)
#   BEFORE=/baseline/build scripts/measure-start.sh      (also the baseline's programs, each
#                                                          started right after this build's)
# Each start is timed by build/bench/start_to_map, which watches the root window for the map
# and ends the program (and so frees its instance lock) before the next start. Besides the
# wall time it reports the CPU time the program had used by the map ("cpu ms", a median; less
# disturbed than the wall time on a loaded machine), and "paired" is the median of each
# start's ratio to the bare window started just before it (robust when the load drifts).
set -u
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${MEASURE_START_INSIDE:-}" ]; then
  export MEASURE_START_INSIDE=1
  SUITE_DESKTOP_TASKBAR=0 SUITE_DESKTOP_WM=openbox SUITE_DESKTOP_NO_WM=0 exec "$here/with-desktop.sh" "$0" "$@"
fi
B=${BUILD:-$here/../build}
timer=$B/bench/start_to_map
bare=$B/bench/bare_window
for f in "$timer" "$bare"; do
  [ -x "$f" ] || { echo "measure-start: $f is missing: build first" >&2; exit 1; }
done
rounds=${ROUNDS:-7}
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(tessavel lumasol mirevane vinoreo diarvo portelle murivex)

S=$(mktemp -d "${TMPDIR:-/tmp}/measure-start.XXXXXX")
trap 'rm -rf "$S"' EXIT
# The programs write their settings beside themselves: a private copy of each program folder
# (and of the demo disc that the CD player finds beside them), per build tree.
entries=()  # label:executable
copy() {  # build label
  mkdir -p "$S/$2"
  for p in "${programs[@]}"; do
    [ -x "$1/suite/$p/$p" ] || { echo "measure-start: no program $p in $1/suite" >&2; exit 1; }
    cp -r "$1/suite/$p" "$S/$2/"
  done
  [ -d "$1/suite/discs" ] && cp -r "$1/suite/discs" "$S/$2/"
}
copy "$B" suite
[ -n "${BEFORE:-}" ] && copy "$BEFORE" before
for p in "${programs[@]}"; do
  [ -n "${BEFORE:-}" ] && entries+=("$p(before):$S/before/$p/$p")
  entries+=("$p:$S/suite/$p/$p")
done
mkdir -p "$S/config" "$S/run"
chmod 700 "$S/run"
export XDG_CONFIG_HOME=$S/config XDG_RUNTIME_DIR=$S/run
export PULSE_SERVER=unix:$S/no-sound-server  # nothing listens there

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
# The first start of each writes its settings files (and the mascot its region caches); it ends
# as at a logoff, so that the window's place is saved too.
for e in "${entries[@]}"; do
  "$timer" --term --after-map 2500 -- "${e#*:}" >/dev/null || echo "measure-start: the first start of ${e%%:*} showed no window" >&2
done

declare -A times cpus pairs
for ((r = 1; r <= rounds; r++)); do
  last=""
  for e in "${entries[@]}"; do
    label=${e%%:*}
    # One bare window before each program (a baseline and its program share one).
    if [ "${label%(before)}" != "$last" ]; then
      read -r tb _ _ c _ < <("$timer" -- "$bare")
      times[bare]+="$tb "
      cpus[bare]+="$c "
    fi
    last=${label%(before)}
    read -r t _ _ c _ < <("$timer" -- "${e#*:}")
    times[$label]+="$t "
    cpus[$label]+="$c "
    pairs[$label]+="$(awk -v t="$t" -v b="$tb" 'BEGIN { if (t + 0 > 0 && b + 0 > 0) printf "%.3f", t / b; else print "none" }') "
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

median() { tr ' ' '\n' | grep -E '^[0-9.]+$' | sort -n | awk '{a[NR]=$1} END {if (NR == 0) print "none"; else if (NR % 2) print a[(NR+1)/2]; else printf "%.2f\n", (a[NR/2]+a[NR/2+1])/2}'; }
b=$(echo "${times[bare]}" | median)
printf '%-18s %10s %7s %7s %8s   %s\n' program "median ms" ratio paired "cpu ms" "all starts (ms)"
printf '%-18s %10s %7s %7s %8s   %s\n' bare_window "$b" 1.00 1.00 "$(echo "${cpus[bare]}" | median)" "${times[bare]}"
for e in "${entries[@]}"; do
  label=${e%%:*}
  m=$(echo "${times[$label]}" | median)
  ratio=$(awk -v m="$m" -v b="$b" 'BEGIN { if (m == "none" || b == 0) print "-"; else printf "%.2f", m / b }')
  paired=$(echo "${pairs[$label]}" | median | awk '{ if ($1 == "none") print "-"; else printf "%.2f", $1 }')
  printf '%-18s %10s %7s %7s %8s   %s\n' "$label" "$m" "$ratio" "$paired" "$(echo "${cpus[$label]}" | median)" "${times[$label]}"
done
