#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the programs need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config ccache git
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev
  libgl-dev libxkbcommon-dev
  libxcb1-dev libxcb-shape0-dev libxcb-xfixes0-dev libx11-dev libx11-xcb-dev
  libglib2.0-dev gsettings-desktop-schemas cinnamon-desktop-data mate-desktop-common
  libpulse-dev libcdio-dev libcdio-cdda-dev libcdio-paranoia-dev libcrypt-dev
  # tests, benchmarks, fuzzing
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  xvfb xauth openbox tint2 icewm xdotool imagemagick x11-utils
  pulseaudio pulseaudio-utils sox libcdio-utils bc python3
  pipewire pipewire-pulse wireplumber dbus-daemon
  # run time: fonts and voices
  fonts-ipafont-gothic espeak-ng
  # run time: opening files with their applications (gio), file types and their icons
  libglib2.0-bin shared-mime-info adwaita-icon-theme
)

# One question to dpkg for the whole list: the run command asks it at every start.
declare -A installed=()
while read -r name status; do
  if [ "$status" = "install ok installed" ]; then installed[${name%%:*}]=1; fi
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
