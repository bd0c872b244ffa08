#!/usr/bin/env bash
# Installs the suite for the user as desktop programs are installed, or takes it away again.
# Needs no root and writes only under the user's data and configuration folders:
#
#   scripts/desktop-install.sh install <build folder> [--autostart]
#   scripts/desktop-install.sh uninstall
#
# install   lays the suite out from an already built tree into
#           ${XDG_DATA_HOME:-~/.local/share}/pomurika/ (one folder per program, as ./suite),
#           adds a menu entry for each program a user starts by hand to .../applications/ and
#           their icons to .../icons/hicolor/; with --autostart also entries for the wallpaper
#           changer and the mascot in ${XDG_CONFIG_HOME:-~/.config}/autostart/, without it it
#           takes away the autostart entries an earlier install added. Run again, it updates
#           in place.
# uninstall removes what the install placed, as its list names it, and nothing else.
#
# The list of what was placed is "install-list.txt" in the installed folder: one line per file
# (kind, SHA-256 of the file as placed, absolute path) and per folder the install created. A
# file that no longer holds what was placed (a settings file or a bonus wallpaper the programs
# wrote over it, a folder or a link put in its place) is never overwritten or removed; files the
# programs wrote (INI files, the mascot's region files, unlocked bonus wallpapers, the per-user
# store in ~/.config/pomurika) are kept, and both steps say what they kept.
set -euo pipefail
shopt -s nullglob

me=${0##*/}
die() { echo "$me: $*" >&2; exit 1; }
say() { printf '%s\n' "$*"; }
usage() {
  echo "usage: $me install <build folder> [--autostart] | $me uninstall" >&2
  exit 2
}

# ---- where things go ----------------------------------------------------------------------

[ -n "${HOME:-}" ] || die "HOME is not set"
case "$HOME" in /*) ;; *) die "HOME is not an absolute path: $HOME" ;; esac
# An XDG folder variable that is empty or relative is ignored, as the XDG base directory rules say.
xdg_dir() { case "$1" in /*) printf '%s' "${1%/}" ;; *) printf '%s' "$2" ;; esac; }
data=$(xdg_dir "${XDG_DATA_HOME:-}" "${HOME%/}/.local/share")
config=$(xdg_dir "${XDG_CONFIG_HOME:-}" "${HOME%/}/.config")
suite=$data/pomurika
apps=$data/applications
hicolor=$data/icons/hicolor
autostart=$config/autostart
list=$suite/install-list.txt
store=$config/pomurika

# Desktop entries are UTF-8 text, one value per line: the folders they name must fit.
for d in "$data" "$config"; do
  case "$d" in *[[:cntrl:]]*) die "the folder '$d' holds a control character; a menu entry cannot name it" ;; esac
  printf '%s' "$d" | iconv -f UTF-8 -t UTF-8 >/dev/null 2>&1 ||
    die "the folder '$d' is not valid UTF-8; a menu entry cannot name it"
done

# The programs a user starts by hand: id, title (the window's own), comment, Japanese comment,
# menu categories. The screen savers are started by the idle tool or by hand with their
# switches, and get no entry.
programs=(
  "tessavel|テッサベル|Dress-up clock: the heroines of ポムリカ tell the time|ポムリカの着せ替え時計|Utility;Clock;"
  "lumasol|ルマソル|Bath clock: the heroines of ポムリカ tell the time|ポムリカのお風呂の時計|Utility;Clock;"
  "vinoreo|ヴィノレオ|CD player with two dancing heroines|ヒロインが踊るCDプレーヤー|AudioVideo;Audio;Player;"
  "diarvo|カレンダー|Calendar with holidays and notes per day|祝日と予定のカレンダー|Office;Calendar;"
  "portelle|ランチャー|Launcher: five program slots for each character|キャラクターごとのランチャー|Utility;"
  "murivex|ムリベクス|Wallpaper changer in the notification area|壁紙チェンジャー|Settings;DesktopSettings;"
  "mirevane|マスコット|Desktop mascot riding on the active window|デスクトップマスコット|Game;Amusement;"
)
autostarted=(murivex mirevane)
icon_sizes=(16 32 48 128)

# ---- small helpers ------------------------------------------------------------------------

# Is $1 strictly inside the folder $2?
inside() { [[ $1 == "$2"/* ]]; }

# The folder of $1 and each folder between it and the root $2 are real folders (no links),
# and the path has no "." or ".." step: nothing reached through it leaves the root.
plain_path_under() {
  local path=$1 root=$2 rel d c
  inside "$path" "$root" || return 1
  rel=${path#"$root"/}
  case "/$rel/" in */./* | */../* | *//*) return 1 ;; esac
  d=$root
  while [[ $rel == */* ]]; do
    c=${rel%%/*}
    rel=${rel#*/}
    d=$d/$c
    [ -d "$d" ] && [ ! -L "$d" ] || return 1
  done
  return 0
}

# The root under which a listed path must lie, by its kind, into `root`. (The helpers set
# variables rather than print: a command substitution forks, and they run for every file.)
root_of() {
  case "$1" in
    file) root=$suite ;;
    entry) root=$apps ;;
    icon) root=$hicolor ;;
    autostart) root=$autostart ;;
    *) return 1 ;;
  esac
}

# SHA-256 of files: sums[path] for every NUL-separated path read from standard input, in one
# run of sha256sum (the suite has hundreds of files), and one file's sum.
declare -A sums=()
sum_files() {
  local rec
  while IFS= read -r -d '' rec; do
    sums[${rec:66}]=${rec:0:64}
  done < <(xargs -0 -r sha256sum -z --)
}
sha() {  # into `sum`
  if [ -z "${sums[$1]:-}" ]; then sums[$1]=$(sha256sum <"$1" | cut -d' ' -f1); fi
  sum=${sums[$1]}
}

# A regular file (not a link) whose bytes are still those recorded as placed.
still_ours() {
  local sum
  [ -f "$1" ] && [ ! -L "$1" ] || return 1
  sha "$1"
  [ "$sum" = "$2" ]
}

# Sums of the listed files that are still regular files, taken in one go.
listed_files() {
  local path
  for path in "${!old_hash[@]}"; do
    if [ -f "$path" ] && [ ! -L "$path" ]; then printf '%s\0' "$path"; fi
  done
}
sum_listed() { sum_files < <(listed_files); }

# ---- the list of what was placed ----------------------------------------------------------

declare -A old_hash=() old_kind=()
old_dirs=()
have_old_list=0

read_list() {
  [ -e "$list" ] || [ -L "$list" ] || return 0
  if [ -L "$list" ] || [ ! -f "$list" ]; then
    die "$list is not a regular file; not touching the install"
  fi
  if [ "$(stat -c %s -- "$list")" -gt 16777216 ]; then die "$list is too large to be ours"; fi
  have_old_list=1
  local kind hash path
  while IFS=$'\t' read -r kind hash path; do
    case "$kind" in
      '#'* | '') continue ;;
      dir) [[ $path == /* ]] && old_dirs+=("$path") ;;
      file | entry | icon | autostart)
        [[ $hash =~ ^[0-9a-f]{64}$ && $path == /* ]] || continue
        old_hash[$path]=$hash
        old_kind[$path]=$kind
        ;;
    esac
  done <"$list"
}

new_lines=()    # "kind<TAB>hash<TAB>path" of what this install placed
new_dirs=()     # folders this install (or an earlier one) created
declare -A handled=()  # every path this install placed or left alone on purpose

write_list() {
  local tmp
  tmp=$(mktemp "$suite/.install-list.XXXXXX")
  {
    printf '# Placed by scripts/desktop-install.sh; "uninstall" removes exactly these.\n'
    printf '# kind\tsha256\tpath\n'
    local d line
    for d in "${new_dirs[@]}"; do printf 'dir\t-\t%s\n' "$d"; done
    for line in "${new_lines[@]}"; do printf '%s\n' "$line"; done
  } >"$tmp"
  mv -f -T -- "$tmp" "$list"
}

# ---- folders --------------------------------------------------------------------------------

# Creates the folder $1 and whatever is missing above it; records each folder it creates.
# Below $2 every step must be a real folder: a link there is never followed.
make_folder() {
  local target=$1 strict=$2 rest d="" c
  rest=${target#/}
  while [ -n "$rest" ]; do
    c=${rest%%/*}
    if [[ $rest == */* ]]; then rest=${rest#*/}; else rest=""; fi
    [ -n "$c" ] || continue
    d=$d/$c
    if [ -e "$d" ] || [ -L "$d" ]; then
      [ -d "$d" ] || return 1
      if [ -L "$d" ] && inside "$d" "$strict"; then return 1; fi
    else
      mkdir -- "$d" || return 1
      new_dirs+=("$d")
    fi
  done
}

# ---- install --------------------------------------------------------------------------------

kept=()
notes=()

# Puts the file $1 at $3 (kind $2), replacing an earlier install's file there only while that
# still holds what was placed. $4 = copy to copy rather than move.
place() {
  local src=$1 kind=$2 dst=$3 how=${4:-move} root sum
  root_of "$kind"
  handled[$dst]=1
  if ! make_folder "${dst%/*}" "$root" || ! plain_path_under "$dst" "$root"; then
    notes+=("not placed (a folder on its way is a link or no folder): $dst")
    return 0
  fi
  if [ -L "$dst" ] || { [ -e "$dst" ] && [ ! -f "$dst" ]; }; then
    notes+=("left as it is (not a file of ours): $dst")
    return 0
  fi
  if [ -f "$dst" ]; then
    if [ -n "${old_hash[$dst]:-}" ]; then
      sha "$dst"
      if [ "$sum" != "${old_hash[$dst]}" ]; then
        kept+=("$dst")
        return 0
      fi
    elif [ "$have_old_list" = 1 ]; then
      kept+=("$dst")
      return 0
    fi
  fi
  sha "$src"
  sums[$dst]=$sum
  if [ "$how" = copy ]; then
    # a new file beside the target, then renamed over it: a running program keeps its file
    local tmp=${dst%/*}/.pomurika-new.$$
    cp --remove-destination -T -- "$src" "$tmp"
    mv -f -T -- "$tmp" "$dst"
  else
    moves+=("$src" "$dst")
  fi
  new_lines+=("$kind"$'\t'"$sum"$'\t'"$dst")
}

# The files to move, as pairs of source and target, renamed in one go by move_now (a rename
# replaces a file, or a link itself, and never writes through one; over a folder it fails).
moves=()
move_now() {
  [ ${#moves[@]} -gt 0 ] || return 0
  printf '%s\0' "${moves[@]}" |
    perl -e '$/ = "\0"; my $failed = 0;
             while (defined(my $s = <STDIN>)) { my $d = <STDIN>; chomp $s; chomp $d;
               unless (rename $s, $d) { print STDERR "cannot place $d: $!\n"; $failed = 1 } }
             exit $failed' || die "placing the files failed"
  moves=()
}

# Removes a listed file when it still holds what was placed (remove_now takes them away, in
# one go); says why when it does not.
to_remove=()
remove_now() {
  if [ ${#to_remove[@]} -gt 0 ]; then
    printf '%s\0' "${to_remove[@]}" | xargs -0 rm -f --
    removed=$((removed + ${#to_remove[@]}))
  fi
  to_remove=()
}
remove_placed() {
  local path=$1 hash=$2 kind=$3 root
  root_of "$kind" || return 0
  if ! plain_path_under "$path" "$root"; then
    [ -e "$path" ] || [ -L "$path" ] || return 0
    notes+=("left as it is (reached through a link or outside $root): $path")
    return 0
  fi
  if [ ! -e "$path" ] && [ ! -L "$path" ]; then return 0; fi
  if still_ours "$path" "$hash"; then
    to_remove+=("$path")
  elif [ -L "$path" ] || [ ! -f "$path" ]; then
    notes+=("left as it is (no longer the file placed here): $path")
  else
    kept+=("$path")
  fi
}

# Escapes a path for the Exec key: quoted when it holds a reserved character, with '"', '`',
# '$' and '\' escaped inside the quotes, '%' doubled, then '\' doubled once more as every
# string value of a desktop entry wants.
exec_value() {
  local s=$1 q
  if [[ $s =~ [[:space:]\"\'\\\<\>~\|\&\;\$\*\?\#\(\)\`] ]]; then
    q=${s//\\/\\\\}
    q=${q//\"/\\\"}
    q=${q//\`/\\\`}
    q=${q//\$/\\\$}
    s="\"$q\""
  fi
  s=${s//%/%%}
  s=${s//\\/\\\\}
  printf '%s' "$s"
}

write_entry() {  # id title comment comment_ja categories exe file
  {
    printf '[Desktop Entry]\n'
    printf 'Type=Application\n'
    printf 'Version=1.4\n'
    printf 'Name=%s\n' "$2"
    printf 'Comment=%s\n' "$3"
    printf 'Comment[ja]=%s\n' "$4"
    printf 'Exec=%s\n' "$(exec_value "$6")"
    printf 'Icon=pomurika-%s\n' "$1"
    printf 'Terminal=false\n'
    printf 'StartupNotify=false\n'
    printf 'Categories=%s\n' "$5"
  } >"$7"
}

refresh_caches() {
  # The icon cache and the desktop database are brought up to date only where the user already
  # has them (a cache left behind would outlive the folder it describes).
  if [ -d "$hicolor" ]; then
    touch -c -- "$hicolor" 2>/dev/null || true
    if [ -f "$hicolor/icon-theme.cache" ] && command -v gtk-update-icon-cache >/dev/null; then
      gtk-update-icon-cache -q -t -f -- "$hicolor" >/dev/null 2>&1 || true
    fi
  fi
  if [ -f "$apps/mimeinfo.cache" ] && command -v update-desktop-database >/dev/null; then
    update-desktop-database -q -- "$apps" >/dev/null 2>&1 || true
  fi
}

# Says what was left alone and what was kept; $1 = a folder whose kept files are listed
# elsewhere.
report() {
  local n shown=()
  for n in "${notes[@]}"; do say "  $n"; done
  for n in "${kept[@]}"; do
    if [ -z "${1:-}" ] || ! inside "$n" "$1"; then shown+=("$n"); fi
  done
  if [ ${#shown[@]} -gt 0 ]; then
    say "Kept, as the programs or the user wrote them since:"
    for n in "${shown[@]}"; do say "  $n"; done
  fi
}

do_install() {
  local build=$1 with_autostart=$2
  [ -f "$build/cmake_install.cmake" ] || die "'$build' is not a built tree (no cmake_install.cmake in it)"
  if [ -L "$suite" ] || { [ -e "$suite" ] && [ ! -d "$suite" ]; }; then
    die "$suite is a link or no folder; not installing into it"
  fi
  read_list
  # Folders that earlier installs created stay ours while they are still real folders.
  local d
  for d in "${old_dirs[@]}"; do
    if [ -d "$d" ] && [ ! -L "$d" ]; then new_dirs+=("$d"); fi
  done
  make_folder "$suite" "$suite" || die "cannot make the folder $suite"

  # The suite is laid out into a fresh folder beside the target first, then moved file by file.
  # CMake takes a '\' in a path for a '/' and a ';' for a list's separator: with one of them in
  # the path the suite is laid out in a temporary folder and copied beside the target from there.
  local staging layout
  staging=$(mktemp -d "$data/.pomurika-install.XXXXXX")
  layout=$staging
  if [[ $data == *[\\\;]* ]]; then layout=$(mktemp -d "${TMPDIR:-/tmp}/pomurika-install.XXXXXX"); fi
  trap 'rm -rf -- "$staging" "$layout"' EXIT
  say "Installing the suite into $suite"
  # Stripped: the debugging information stays in the build tree.
  if ! cmake --install "$build" --prefix "$layout/suite" --strip >"$layout/cmake.log" 2>&1; then
    cat "$layout/cmake.log" >&2
    die "laying out the suite from '$build' failed"
  fi
  if [ "$layout" != "$staging" ]; then
    cp -R -- "$layout/suite" "$staging/suite"
    rm -rf -- "$layout"
  fi
  # The mascot's region files are built from its strips: when the strips changed, the old
  # files no longer fit them (the program builds them anew at its next start).
  local old_stamp=$suite/mirevane/strips.stamp new_stamp=$staging/suite/mirevane/strips.stamp
  if [ -f "$new_stamp" ] && [ -f "$old_stamp" ] && [ ! -L "$old_stamp" ] &&
     [ -d "$suite/mirevane" ] && [ ! -L "$suite/mirevane" ] && ! cmp -s "$old_stamp" "$new_stamp"; then
    local f n=0
    for f in "$suite"/mirevane/crd[1-5].dt[0-9]; do
      if [ -f "$f" ] && [ ! -L "$f" ]; then rm -f -- "$f"; n=$((n + 1)); fi
    done
    [ "$n" = 0 ] || notes+=("the mascot's pictures changed: its $n region files will be built again")
  fi

  sum_files < <(find "$staging/suite" -type f -print0)
  sum_listed

  local rel
  while IFS= read -r -d '' rel; do
    case "$rel" in *[[:cntrl:]]*) notes+=("skipped a file with a control character in its name"); continue ;; esac
    if [ -L "$staging/suite/$rel" ] || [ ! -f "$staging/suite/$rel" ]; then continue; fi
    place "$staging/suite/$rel" file "$suite/$rel"
  done < <(cd "$staging/suite" && find . \( -type f -o -type l \) -printf '%P\0' | LC_ALL=C sort -z)
  move_now

  # Icons: the theme sizes, from the suite's own icon folder.
  local id size icon
  for entry in "${programs[@]}"; do
    id=${entry%%|*}
    for size in "${icon_sizes[@]}"; do
      icon=$suite/icons/hicolor/${size}x${size}/apps/pomurika-$id.png
      if [ -f "$icon" ] && [ ! -L "$icon" ]; then
        place "$icon" icon "$hicolor/${size}x${size}/apps/pomurika-$id.png" copy
      else
        notes+=("no ${size}x${size} icon for $id in the build")
      fi
    done
  done

  # Menu entries, and the autostart entries when asked for.
  local title comment comment_ja categories rest exe file
  mkdir -p -- "$staging/entries"
  for entry in "${programs[@]}"; do
    IFS='|' read -r id title comment comment_ja categories <<<"$entry"
    exe=$suite/$id/$id
    if [ ! -x "$exe" ]; then notes+=("$id is not built: no menu entry"); continue; fi
    file=$staging/entries/pomurika-$id.desktop
    write_entry "$id" "$title" "$comment" "$comment_ja" "$categories" "$exe" "$file"
    place "$file" entry "$apps/pomurika-$id.desktop" copy
    if [ "$with_autostart" = 1 ] && [[ " ${autostarted[*]} " == *" $id "* ]]; then
      place "$file" autostart "$autostart/pomurika-$id.desktop" copy
    fi
  done

  # What an earlier install placed and this one did not (files of an older build, autostart
  # entries no longer asked for) goes, while it still holds what was placed.
  local path removed=0 dropped_autostart=0
  for path in "${!old_hash[@]}"; do
    [ -z "${handled[$path]:-}" ] || continue
    [ "${old_kind[$path]}" != autostart ] || dropped_autostart=1
    remove_placed "$path" "${old_hash[$path]}" "${old_kind[$path]}"
  done
  remove_now

  write_list
  rm -rf -- "$staging" "$layout"
  trap - EXIT
  refresh_caches

  case "$suite" in
    *%*) say "  Note: the folder's path holds a '%': desktops built on GLib (GNOME, Xfce, ...) cannot start"
         say "  a program from a menu entry whose path holds one; start them as $suite/<program>/<program>" ;;
  esac
  say "Installed: $(printf '%s\n' "${new_lines[@]}" | grep -c '^file') files in $suite,"
  say "  menu entries in $apps, icons in $hicolor"
  if [ "$with_autostart" = 1 ]; then
    say "  autostart entries for the wallpaper changer and the mascot in $autostart"
  elif [ "$dropped_autostart" = 1 ]; then
    say "  the autostart entries of the earlier install are taken away"
  fi
  report
}

# ---- uninstall ------------------------------------------------------------------------------

do_uninstall() {
  if [ -L "$suite" ] || { [ -e "$suite" ] && [ ! -d "$suite" ]; }; then
    die "$suite is a link or no folder; not touching it"
  fi
  read_list
  if [ "$have_old_list" = 0 ]; then
    say "Nothing to uninstall: no list of an install in $suite"
    return 0
  fi
  local path removed=0
  sum_listed
  for path in "${!old_hash[@]}"; do
    remove_placed "$path" "${old_hash[$path]}" "${old_kind[$path]}"
  done
  remove_now
  rm -f -- "$list"
  # Folders the install created, deepest first, where they are empty now.
  local d
  while IFS= read -r -d '' d; do
    if [ -d "$d" ] && [ ! -L "$d" ]; then rmdir -- "$d" 2>/dev/null || true; fi
  done < <(for d in "${old_dirs[@]}"; do printf '%d\t%s\0' "${#d}" "$d"; done | sort -z -rn | cut -z -f2-)
  refresh_caches

  say "Uninstalled: $removed files removed."
  report "$suite"
  # Everything left in the suite folder was written by the programs (or the user).
  if [ -d "$suite" ] && [ ! -L "$suite" ]; then
    local left=()
    while IFS= read -r -d '' path; do left+=("$path"); done < <(find "$suite" -mindepth 1 \( \! -type d -o -empty \) -print0 | LC_ALL=C sort -z)
    if [ ${#left[@]} -gt 0 ]; then
      say "Kept in $suite (what the programs wrote there, as settings, region files and bonus wallpapers, and what else was put there since):"
      for path in "${left[@]}"; do say "  ${path#"$suite"/}"; done
    fi
  fi
  if [ -d "$store" ]; then
    say "Kept: $store (the programs' per-user settings store)"
  fi
}

# ---- command line ---------------------------------------------------------------------------

[ $# -ge 1 ] || usage
case "$1" in
  install)
    [ $# -ge 2 ] || usage
    build=$2
    with_autostart=0
    shift 2
    for a in "$@"; do
      case "$a" in
        --autostart) with_autostart=1 ;;
        *) usage ;;
      esac
    done
    build=$(cd -- "$build" 2>/dev/null && pwd) || die "no build folder '$2'"
    do_install "$build" "$with_autostart"
    ;;
  uninstall)
    [ $# -eq 1 ] || usage
    do_uninstall
    ;;
  *) usage ;;
esac
