#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the programs need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config ccache git
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev
  libgl-dev libxkbcommon-dev libpng-dev
  libxcb1-dev libxcb-shape0-dev libxcb-xfixes0-dev libx11-dev libx11-xcb-dev
  libglib2.0-dev gsettings-desktop-schemas cinnamon-desktop-data mate-desktop-common
  libpulse-dev libcdio-dev libcdio-cdda-dev libcdio-paranoia-dev libcrypt-dev
  # tests, benchmarks, fuzzing
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  xvfb xauth openbox tint2 icewm xdotool imagemagick x11-utils
  pulseaudio pulseaudio-utils sox libcdio-utils bc python3
  pipewire pipewire-pulse wireplumber dbus-daemon
  # the desktop install's test checks the menu entries with desktop-file-validate
  desktop-file-utils
  # the instance lock's test gives a program a password database of its own
  libnss-wrapper
  # run time: fonts and voices
  fonts-ipafont-gothic espeak-ng
  # run time: opening files with their applications (gio), file types and their icons
  libglib2.0-bin shared-mime-info adwaita-icon-theme
  # run time: Qt's own translations of its standard dialogs; the Japanese locale they are tested in
  qt6-translations-l10n locales
  # starting a saver when the desktop is idle (the README's recipe: xautolock, and xset to keep
  # the X server's own blanking off)
  xautolock x11-xserver-utils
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
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The Japanese locale (UTF-8) that the programs' texts and the translated dialogs are tested in.
if ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
  $SUDO sed -i 's/^# *\(ja_JP\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
