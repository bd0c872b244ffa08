#!/usr/bin/env bash
# Kills a program with SIGKILL in the middle of the save it makes when it closes, at every step
# of that save in turn, and counts how often its settings file is left neither as before nor
# as after the save, and how many temporary files stay beside it.
#
#   scripts/with-desktop.sh scripts/kill-during-save.sh BUILD_DIR PROGRAM [ROUNDS]
#
# PROGRAM: diarvo (the calendar; "Left" and "Top" of "calen.ini") or vinoreo (the CD player;
# "PlayMode", "Left" and "Top" of "CD_Set.ini"). The program runs from a copy of its folder in
# BUILD_DIR/suite, is moved to a new place and closed by SIGTERM (the session's end), which
# makes it save. testing/kill_during_save/kill_at_step.c, preloaded, kills it just before the
# k-th fsync or rename of its settings file; k runs over every step of the save, ROUNDS times
# (default 10). The temporary files are counted once over all kills, without clearing them
# between runs, as a user's folder would collect them.
set -u

if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD_DIR diarvo|vinoreo [ROUNDS]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
program=$2
rounds=${3:-10}
here=$(cd "$(dirname "$0")/.." && pwd)

case $program in
  diarvo)
    ini=calen.ini title="カレンダー"
    before=$'[Setting]\r\nLeft=1\r\nTop=2\r\n'
    keys="Left Top"
    ;;
  vinoreo)
    ini=CD_Set.ini title="ヴィノレオ"
    # "01" reads as play mode 1 and is written back as "1": the key changes with the save.
    before=$'[ヴィノレオ]\r\nPlayMode=01\r\n[Setting]\r\nLeft=1\r\nTop=2\r\n'
    keys="PlayMode Left Top"
    ;;
  *)
    echo "unknown program $program" >&2
    exit 2
    ;;
esac

work=$(mktemp -d "${TMPDIR:-/tmp}/kill-during-save.XXXXXX")
trap 'rm -rf "$work"' EXIT
cc -shared -fPIC -O2 -o "$work/kill_at_step.so" "$here/testing/kill_during_save/kill_at_step.c" -ldl || exit 1
cp -r "$build/suite/$program" "$work/program"
folder=$work/program
export XDG_CONFIG_HOME=$work/config

value() {  # value KEY: the key's text as stored, or "-" when absent
  local v
  v=$(tr -d '\r' <"$folder/$ini" 2>/dev/null | grep -m1 "^$1=" | cut -d= -f2-)
  echo "${v:--}"
}

# One run: start, wait for the window, move it, end the session; the kill comes at step $1
# (0: none). Prints "old", "new" or "mixed".
run() {
  local step=$1
  printf '%s' "$before" | iconv -f UTF-8 -t CP932 >"$folder/$ini"
  local old=() k
  for k in $keys; do old+=("$(value "$k")"); done
  rm -f "$work/steps"
  KILL_MATCH=$ini KILL_AT_STEP=$step KILL_LOG=$work/steps LD_PRELOAD=$work/kill_at_step.so \
    "$folder/$program" >/dev/null 2>&1 &
  local pid=$!
  local wid
  wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -1)
  sleep 1.5  # the first activation may speak
  [ -n "$wid" ] && xdotool windowmove "$wid" 300 200 2>/dev/null
  sleep 0.7
  kill -TERM "$pid" 2>/dev/null
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  local changed=0 same=0 i=0
  for k in $keys; do
    if [ "$(value "$k")" = "${old[$i]}" ]; then same=$((same + 1)); else changed=$((changed + 1)); fi
    i=$((i + 1))
  done
  if [ "$changed" -eq 0 ]; then echo old; elif [ "$same" -eq 0 ]; then echo new; else echo mixed; fi
}

# A run without a kill tells how many steps the save takes.
result=$(run 0)
steps=$(tail -1 "$work/steps" 2>/dev/null || echo 0)
echo "$program: a close without a kill leaves the file $result; the save takes $steps steps (fsync or rename of $ini)"
[ "$steps" -gt 0 ] || exit 1

kills=0 mixed=0 old=0 new=0
for _ in $(seq "$rounds"); do
  for step in $(seq "$steps"); do
    r=$(run "$step")
    kills=$((kills + 1))
    case $r in mixed) mixed=$((mixed + 1)) ;; old) old=$((old + 1)) ;; new) new=$((new + 1)) ;; esac
  done
done
temps=$(find "$folder" -maxdepth 1 -name ".$ini*.tmp" | wc -l)
echo "$program: $kills kills during the save: $old left the old set, $new the new set, $mixed a mix; $temps temporary files left"
