#!/usr/bin/env bash
# Runs a command on a private X display (Xvfb, 1024x768x24) with a window manager.
#
#   SUITE_DESKTOP_NO_WM=1      no window manager (for the fallbacks that must work without one)
#   SUITE_DESKTOP_WM=icewm     icewm with its own taskbar in place of openbox
#   SUITE_DESKTOP_TASKBAR=1    also start tint2 (taskbar and notification area; openbox only)
#   SUITE_DESKTOP_SCREEN=WxH   another screen size (default 1024x768)
#   SUITE_DESKTOP_WM_WAIT=S    how long the window manager may take to start (default 90 s)
#
# Xvfb takes a free display number of its own choice. The command sees DISPLAY; both servers
# are stopped afterwards and the command's exit status is returned.
set -u

if [ $# -eq 0 ]; then
  echo "usage: $0 command [args...]" >&2
  exit 2
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/suite-desktop.XXXXXX")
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

# Xvfb picks a free display number itself and writes it to the -displayfd pipe once it
# accepts connections, so two runners started at the same moment never share a display.
# -nolisten tcp keeps it local.
display=""
fifo="$dir/displayfd"
mkfifo "$fifo"
Xvfb -displayfd 4 -screen 0 "${SUITE_DESKTOP_SCREEN:-1024x768}x24" -nolisten tcp -noreset 4>"$fifo" >"$dir/xvfb.log" 2>&1 &
xvfb_pid=$!
if read -r -t 10 n <"$fifo" && [ -n "$n" ]; then
  display=":$n"
  pids+=("$xvfb_pid")
else
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
fi
if [ -z "$display" ]; then
  echo "with-desktop: no X display could be started" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
export DISPLAY="$display"
# A private desktop is a session of its own, with its own runtime folder: the programs' instance
# locks of two sessions running side by side never meet (a sound server started around this
# script stays reachable through PULSE_SERVER).
mkdir -m 0700 "$dir/runtime"
export XDG_RUNTIME_DIR="$dir/runtime"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

wm=${SUITE_DESKTOP_WM:-openbox}
if [ "${SUITE_DESKTOP_NO_WM:-0}" != 1 ]; then
  case "$wm" in
    openbox) openbox --sm-disable >"$dir/wm.log" 2>&1 & ;;
    # icewm draws its own taskbar (with a notification area) along the bottom edge; a private
    # configuration folder keeps the user's own preferences out of the tests.
    icewm) mkdir -p "$dir/icewm"
           ICEWM_PRIVCFG="$dir/icewm" HOME="$dir" icewm --replace >"$dir/wm.log" 2>&1 & ;;
    *) echo "with-desktop: unknown window manager '$wm'" >&2; exit 2 ;;
  esac
  pids+=($!)
  # Wait until the window manager manages the screen (it sets _NET_SUPPORTING_WM_CHECK on the
  # root) and, for icewm, until its taskbar has reserved its strip (_NET_WORKAREA set).
  for _ in $(seq 1 100); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
      if [ "$wm" != icewm ] || xprop -root _NET_WORKAREA 2>/dev/null | grep -q "= "; then break; fi
    fi
    sleep 0.05
  done
  # The check window is set early in a window manager's start; on a loaded machine its start
  # can go on for seconds after it, and openbox drops a map request that comes in that time (the
  # window is never shown). So a window of our own is mapped, again every 2 s while none has been
  # framed (its parent is no longer the root), and the command starts once one has been framed
  # and has gone again.
  limit=${SUITE_DESKTOP_WM_WAIT:-90}
  end=$((SECONDS + limit)); framed=0
  while [ $framed != 1 ] && [ $SECONDS -lt $end ]; do
    xmessage -title suite-wm-probe -geometry +0+0 . >/dev/null 2>&1 &
    probe=$!
    try=$((SECONDS + 2))
    while [ $SECONDS -le $try ]; do
      if xwininfo -children -name suite-wm-probe 2>/dev/null | grep "Parent window id" | grep -qv "(the root window)"; then
        framed=1; break
      fi
      sleep 0.05
    done
    kill "$probe" 2>/dev/null
    wait "$probe" 2>/dev/null
    while [ $SECONDS -lt $end ] && xwininfo -name suite-wm-probe >/dev/null 2>&1; do sleep 0.05; done
  done
  if [ $framed != 1 ]; then
    echo "with-desktop: the window manager ($wm) framed no window within $limit s" >&2
    cat "$dir/wm.log" >&2
    exit 1
  fi
fi
if [ "${SUITE_DESKTOP_TASKBAR:-0}" = 1 ] && [ "$wm" = openbox ]; then
  tint2 >"$dir/tint2.log" 2>&1 &
  pids+=($!)
  sleep 0.5
fi

"$@"
status=$?
exit $status
