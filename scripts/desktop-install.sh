#!/usr/bin/env bash
# Installs the suite for the user as desktop programs are installed, or takes it away again.
# Needs no root and writes only under the user's data and configuration folders:
#
#   scripts/desktop-install.sh install <build folder> [--autostart]
#   scripts/desktop-install.sh uninstall
#   scripts/desktop-install.sh --help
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
# (kind, SHA-256 of the file as placed, absolute path) and per folder the install created. It
# only ever names files whose bytes the install put there. A file the install did not place, or
# one that no longer holds what was placed (a settings file or a bonus wallpaper the programs
# wrote over it, the user's own menu entry, a folder or a link put in its place), is never
# overwritten or removed: both steps keep it and name it. Folders are removed only where the
# install created them, when empty, and only in the suite folder, the menu entries' folder,
# the icon folders and the autostart folder.
#
# Each step is a transaction. Beside the suite folder (in the data folder) are:
#   .pomurika-install.lock       one install or uninstall at a time (flock; a second one waits)
#   .pomurika-staging/           everything an install is about to place, laid out first
#   .pomurika-install.journal    written (atomically) once the staging folder is complete and
#                                before anything is moved in: every folder and file the install
#                                is about to place, with its SHA-256 and the SHA-256 of the file
#                                of an earlier install it replaces, and the files it removes
#   .pomurika-uninstall.list     the install list, taken over by an uninstall under way
# Whatever is interrupted (Ctrl-C, a kill, a full disk), the next install or uninstall first
# finishes it: an install from its journal, an uninstall from the list it took over. An
# install interrupted before its journal changed nothing; its staging folder is cleared.
set -euo pipefail
shopt -s nullglob

me=${0##*/}
die() { echo "$me: $*" >&2; exit 1; }
say() { printf '%s\n' "$*"; }
usage() {
  cat <<EOF
usage: $me install <build folder> [--autostart]
       $me uninstall
       $me --help

  install <build folder>   install the suite from an already built tree for this user (or update
                           an install in place): the programs into
                           \${XDG_DATA_HOME:-~/.local/share}/pomurika, menu entries and icons
  --autostart              with install: also start the wallpaper changer and the mascot at
                           login; without it, autostart entries of an earlier install are removed
  uninstall                remove what the install placed; the programs' settings stay
  --help                   show this help

Files the programs or the user wrote are never overwritten or removed: they are kept and named.
One install or uninstall runs at a time; a second one waits for it (at most
\${POMURIKA_INSTALL_WAIT:-300} seconds).
EOF
}
usage_error() {
  echo "$me: $*" >&2
  echo "Try '$me --help'." >&2
  exit 2
}

# ---- command line ---------------------------------------------------------------------------

command=${1:-}
case "$command" in
  --help | -h)
    [ $# -eq 1 ] || usage_error "--help takes nothing else"
    usage
    exit 0
    ;;
  install)
    [ $# -ge 2 ] || usage_error "install needs the build folder"
    build_arg=$2
    with_autostart=0
    shift 2
    for a in "$@"; do
      case "$a" in
        --autostart) with_autostart=1 ;;
        *) usage_error "install takes only --autostart after the build folder, not '$a'" ;;
      esac
    done
    ;;
  uninstall)
    [ $# -eq 1 ] || usage_error "uninstall takes nothing else, not '$2'"
    ;;
  '') usage_error "no command given" ;;
  *) usage_error "unknown command '$command'" ;;
esac

# ---- where things go ----------------------------------------------------------------------

[ -n "${HOME:-}" ] || die "HOME is not set"
case "$HOME" in /*) ;; *) die "HOME is not an absolute path: $HOME" ;; esac
# An XDG folder variable that is empty or relative is ignored, as the XDG base directory rules say.
xdg_dir() { case "$1" in /*) printf '%s' "${1%/}" ;; *) printf '%s' "$2" ;; esac; }
data=$(xdg_dir "${XDG_DATA_HOME:-}" "${HOME%/}/.local/share")
config=$(xdg_dir "${XDG_CONFIG_HOME:-}" "${HOME%/}/.config")
suite=$data/pomurika
apps=$data/applications
icons=$data/icons
hicolor=$icons/hicolor
autostart=$config/autostart
list=$suite/install-list.txt
store=$config/pomurika
lockfile=$data/.pomurika-install.lock
journal=$data/.pomurika-install.journal
staging=$data/.pomurika-staging
undo=$data/.pomurika-uninstall.list
# The folders the install may create and remove (each one itself and what is below it).
owned_roots=("$suite" "$apps" "$icons" "$autostart")

wait_limit=${POMURIKA_INSTALL_WAIT:-300}
[[ $wait_limit =~ ^[0-9]{1,6}$ ]] || die "POMURIKA_INSTALL_WAIT is no number of seconds: $wait_limit"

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

# For the tests of interrupted runs only: POMURIKA_INSTALL_STOP_AT names a point of the run
# (before-copy, in-copy, in-moves, after-moves, in-list, in-removal) where the script sends
# POMURIKA_INSTALL_STOP_WITH (KILL unless given) to its own process group.
stop_at=${POMURIKA_INSTALL_STOP_AT:-}
stop_with=${POMURIKA_INSTALL_STOP_WITH:-KILL}
stop_point() {
  if [ "$stop_at" = "$1" ]; then kill -s "$stop_with" 0; fi
}

# ---- small helpers ------------------------------------------------------------------------

# Is $1 strictly inside the folder $2?
inside() { [[ $1 == "$2"/* ]]; }

# Folders planned by this install (not made yet) count as real folders for the checks below.
declare -A planned=()
real_folder() { [ -n "${planned[$1]:-}" ] || { [ -d "$1" ] && [ ! -L "$1" ]; }; }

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
    real_folder "$d" || return 1
  done
  return 0
}

# A folder the install may create, record and remove: one of the owned roots or below one,
# with no "." or ".." step.
owned_folder() {
  local r
  case "$1/" in */./* | */../* | *//*) return 1 ;; esac
  for r in "${owned_roots[@]}"; do
    if [ "$1" = "$r" ] || inside "$1" "$r"; then return 0; fi
  done
  return 1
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
# The named regular files (not links) whose sum is not known yet, NUL-separated, for sum_files.
sum_unknown() {
  local path
  for path in "$@"; do
    if [ -z "${sums[$path]:-}" ] && [ -f "$path" ] && [ ! -L "$path" ]; then printf '%s\0' "$path"; fi
  done
}

# A regular file (not a link) whose bytes are still those recorded as placed ($2) or, for a
# file an interrupted install was about to place, those ($3).
still_ours() {
  local sum
  [ -f "$1" ] && [ ! -L "$1" ] || return 1
  sha "$1"
  [ "$sum" = "$2" ] || { [ -n "${3:-}" ] && [ "$sum" = "$3" ]; }
}

# Did the file $1 get all its $2 lines? (A write that fails half-way on a full disk may leave
# the last line written after all.)
has_lines() { [ "$(wc -l <"$1")" = "$2" ]; }

# Removes a file or folder tree the install itself made for its own work (the staging folder,
# a temporary file); a link there is removed as a link.
clear_own() { if [ -e "$1" ] || [ -L "$1" ]; then rm -rf -- "$1"; fi; }

# ---- one install or uninstall at a time -----------------------------------------------------

# The lock is a file beside the suite folder, held with flock while the step runs and removed
# at its end (a run that waited on a removed file takes the new one).
take_lock() {
  mkdir -p -- "$data" || die "cannot make the folder $data"
  local deadline=$((SECONDS + wait_limit)) said=0 left
  while :; do
    [ ! -L "$lockfile" ] || die "$lockfile is a link; not using it"
    { exec 9>>"$lockfile"; } 2>/dev/null || die "cannot open the lock file $lockfile"
    if ! flock -n 9; then
      if [ "$said" = 0 ]; then
        say "Another install or uninstall of the suite is running; waiting for it to end (at most $wait_limit seconds)..."
        said=1
      fi
      left=$((deadline - SECONDS))
      if [ "$left" -le 0 ] || ! flock -w "$left" 9; then
        die "another install or uninstall of the suite still runs after $wait_limit seconds (it holds $lockfile); stopped, nothing was changed"
      fi
    fi
    if [ "$(stat -L -c %d:%i /dev/fd/9)" = "$(stat -c %d:%i -- "$lockfile" 2>/dev/null)" ]; then
      locked=1
      [ "$said" = 0 ] || say "The other install or uninstall has ended; going on."
      return 0
    fi
    exec 9>&-
  done
}
locked=0
drop_lock() {
  if [ "$locked" = 1 ]; then rm -f -- "$lockfile"; fi
  locked=0
}

# What an interruption leaves: before the journal nothing has changed; after it, the next run
# finishes the step.
phase=start
layout=""
on_exit() {
  if [ "$phase" = prepare ]; then
    clear_own "$staging"
    if [ -n "$layout" ] && [ "$layout" != "$staging" ]; then clear_own "$layout"; fi
  fi
  drop_lock  # last: a run waiting for the lock may start at once
}
on_signal() {
  trap - INT TERM
  case "$phase" in
    prepare) echo "$me: interrupted; nothing was changed." >&2 ;;
    apply | uninstall)
      echo "$me: interrupted; the next install or uninstall finishes what this one began." >&2 ;;
  esac
  if [ "$1" = INT ]; then exit 130; else exit 143; fi
}
trap on_exit EXIT
trap 'on_signal INT' INT
trap 'on_signal TERM' TERM

# ---- the list of what was placed ----------------------------------------------------------

# Checks that $1 is a file this script wrote, not a link or something too large.
own_text_file() {
  if [ -L "$1" ] || [ ! -f "$1" ]; then die "$1 is not a regular file; not touching the install"; fi
  if [ "$(stat -c %s -- "$1")" -gt 16777216 ]; then die "$1 is too large to be ours"; fi
}

declare -A old_hash=() old_kind=() alt_hash=()
old_dirs=()
have_old_list=0

read_list() {  # $1 = the list
  [ -e "$1" ] || [ -L "$1" ] || return 0
  own_text_file "$1"
  have_old_list=1
  local kind hash path
  while IFS=$'\t' read -r kind hash path; do
    case "$kind" in
      '#'* | '') continue ;;
      dir) if [[ $path == /* ]] && owned_folder "$path"; then old_dirs+=("$path"); fi ;;
      file | entry | icon | autostart)
        [[ $hash =~ ^[0-9a-f]{64}$ && $path == /* ]] || continue
        old_hash[$path]=$hash
        old_kind[$path]=$kind
        ;;
    esac
  done <"$1"
}

# The journal: "dir <path>", "place <kind> <new sha> <old sha or -> <path> <source in staging>",
# "have <kind> <sha> <path>" (holds the shipped bytes already), "remove <kind> <sha> <path>",
# and "end" last. A journal without its end line was never completed and is not used.
j_dirs=()
j_items=()
# Splits a journal item into tag, kind, new (its sha), old (the sha it replaces, or -), path and
# src (its source in the staging folder, for "place").
item_fields() {
  local r=$1 t=$'\t'
  tag=${r%%"$t"*} r=${r#*"$t"}
  kind=${r%%"$t"*} r=${r#*"$t"}
  new=${r%%"$t"*} r=${r#*"$t"}
  if [ "$tag" = place ]; then
    old=${r%%"$t"*} r=${r#*"$t"}
    path=${r%%"$t"*} src=${r#*"$t"}
  else
    path=$r old=- src=""
  fi
}
read_journal() {
  j_dirs=()
  j_items=()
  own_text_file "$journal"
  local tag a b c d e complete=0
  while IFS=$'\t' read -r tag a b c d e; do
    case "$tag" in
      dir) [[ $a == /* ]] && owned_folder "$a" && j_dirs+=("$a") ;;
      place)
        [[ $b =~ ^[0-9a-f]{64}$ && ($c == - || $c =~ ^[0-9a-f]{64}$) && $d == /* && -n $e ]] || continue
        case "/$e/" in */../* | *//*) continue ;; esac
        j_items+=("place"$'\t'"$a"$'\t'"$b"$'\t'"$c"$'\t'"$d"$'\t'"$e")
        ;;
      have | remove)
        [[ $b =~ ^[0-9a-f]{64}$ && $c == /* ]] || continue
        j_items+=("$tag"$'\t'"$a"$'\t'"$b"$'\t'"$c")
        ;;
      end) complete=1 ;;
    esac
  done <"$journal"
  [ "$complete" = 1 ]
}

# ---- folders --------------------------------------------------------------------------------

# Plans the folder $1 and whatever is missing above it (made when the journal is applied);
# records each planned folder that lies in an owned root. Below $2 every step must be a real
# folder: a link there is never followed.
new_dirs=()
declare -A recorded=()
record_dir() { if [ -z "${recorded[$1]:-}" ]; then recorded[$1]=1; new_dirs+=("$1"); fi; }
plan_folder() {
  local target=$1 strict=$2 rest d="" c
  rest=${target#/}
  while [ -n "$rest" ]; do
    c=${rest%%/*}
    if [[ $rest == */* ]]; then rest=${rest#*/}; else rest=""; fi
    [ -n "$c" ] || continue
    d=$d/$c
    [ -z "${planned[$d]:-}" ] || continue
    if [ -e "$d" ] || [ -L "$d" ]; then
      [ -d "$d" ] || return 1
      if [ -L "$d" ] && inside "$d" "$strict"; then return 1; fi
    else
      planned[$d]=1
      if owned_folder "$d"; then record_dir "$d"; fi
    fi
  done
}

# Makes the journal's folders, shorter paths first (a folder above an owned root that is
# missing, such as the configuration folder, is made without being recorded).
make_folders() {
  local d above=() missing=()
  declare -A made=()
  while IFS= read -r -d '' d; do
    if [ -e "$d" ] || [ -L "$d" ]; then continue; fi
    if [ -z "${made[${d%/*}]:-}" ] && [ ! -d "${d%/*}" ]; then above+=("${d%/*}"); fi
    made[$d]=1
    missing+=("$d")
  done < <(for d in "${j_dirs[@]}"; do printf '%d\t%s\0' "${#d}" "$d"; done | sort -z -n | cut -z -f2-)
  [ ${#missing[@]} -gt 0 ] || return 0
  # (parents first: mkdir makes its arguments in order)
  if [ ${#above[@]} -gt 0 ]; then mkdir -p -- "${above[@]}" 2>/dev/null || true; fi
  mkdir -- "${missing[@]}" || die "cannot make the folders of the install (is the disk full?); run the install again to finish it"
}

# Removes the folders that an install created, deepest first, where they are empty now and lie
# in an owned root.
remove_folders() {
  local d
  while IFS= read -r -d '' d; do
    owned_folder "$d" || continue
    if [ -d "$d" ] && [ ! -L "$d" ]; then rmdir -- "$d" 2>/dev/null || true; fi
  done < <(for d in "$@"; do printf '%d\t%s\0' "${#d}" "$d"; done | sort -z -rn | cut -z -f2-)
}

# ---- placing and removing files -------------------------------------------------------------

kept=()
notes=()

# The files to move, as pairs of source and target, renamed in one go by move_now (a rename
# replaces a file, or a link itself, and never writes through one; over a folder it fails).
# Where the target lies on another file system than the staging folder, the file is copied
# beside the target first (".pomurika-new.<name>", cleared by the next run if left) and renamed.
moves=()
move_now() {
  [ ${#moves[@]} -gt 0 ] || return 0
  local stop=""
  [ "$stop_at" != in-moves ] || stop=$stop_with
  printf '%s\0' "${moves[@]}" |
    STOP_WITH=$stop perl -MFile::Copy=copy -MErrno=EXDEV -e '
      $/ = "\0"; my @pairs; my $failed = 0;
      while (defined(my $s = <STDIN>)) { my $d = <STDIN>; chomp $s; chomp $d; push @pairs, [$s, $d]; }
      for my $i (0 .. $#pairs) {
        kill $ENV{STOP_WITH}, 0 if $ENV{STOP_WITH} ne "" && $i == int(@pairs / 2);
        my ($s, $d) = @{$pairs[$i]};
        next if rename $s, $d;
        if ($! == EXDEV) {
          (my $t = $d) =~ s{([^/]*)$}{.pomurika-new.$1};
          if (copy($s, $t) && chmod((stat $s)[2] & 07777, $t) && rename $t, $d) { unlink $s; next; }
          unlink $t;
        }
        print STDERR "cannot place $d: $!\n"; $failed = 1;
      }
      exit $failed' ||
    die "placing the files failed; run the install again to finish it (or the uninstall to take it away)"
  moves=()
}

# Removes a listed file when it still holds what was placed (remove_now takes them away, in
# one go); says why when it does not.
to_remove=()
removed=0
remove_now() {
  local n=${#to_remove[@]} half
  if [ "$n" -gt 0 ]; then
    half=$((n / 2))
    if [ "$stop_at" = in-removal ] && [ "$half" -gt 0 ]; then
      printf '%s\0' "${to_remove[@]:0:half}" | xargs -0 rm -f --
      stop_point in-removal
    fi
    printf '%s\0' "${to_remove[@]}" | xargs -0 rm -f --
    removed=$((removed + n))
  fi
  to_remove=()
}
remove_placed() {  # path hash kind [hash of an interrupted install]
  local path=$1 hash=$2 kind=$3 alt=${4:-} root
  root_of "$kind" || return 0
  if ! plain_path_under "$path" "$root"; then
    [ -e "$path" ] || [ -L "$path" ] || return 0
    notes+=("left as it is (reached through a link or outside $root): $path")
    return 0
  fi
  if [ ! -e "$path" ] && [ ! -L "$path" ]; then return 0; fi
  if still_ours "$path" "$hash" "$alt"; then
    to_remove+=("$path")
  elif [ -L "$path" ] || [ ! -f "$path" ]; then
    notes+=("left as it is (no longer the file placed here): $path")
  else
    kept+=("$path")
  fi
}

# Applies the journal: makes its folders, moves in each file whose target still holds what
# the plan found there (nothing, or the earlier install's file), removes what the earlier
# install placed and this one does not, writes the list of what is now placed, then clears the
# staging folder and the journal. The same steps finish an interrupted install.
placed_files=0
apply_journal() {
  phase=apply
  placed_files=0
  read_journal || die "internal error: the journal is incomplete"
  local item tag kind new old path src t paths=()
  for item in "${j_items[@]}"; do
    item_fields "$item"
    if [ "$tag" = place ]; then
      paths+=("$path" "$staging/$src")
      t=${path%/*}/.pomurika-new.${path##*/}
      if [ -f "$t" ] || [ -L "$t" ]; then rm -f -- "$t"; fi
    else
      paths+=("$path")
    fi
  done
  make_folders
  sum_files < <(sum_unknown "${paths[@]}")

  local root
  for item in "${j_items[@]}"; do
    item_fields "$item"
    [ "$tag" = place ] || continue
    root_of "$kind" || continue
    if ! plain_path_under "$path" "$root"; then
      notes+=("not placed (a folder on its way is a link or no folder): $path")
    elif [ -L "$path" ] || { [ -e "$path" ] && [ ! -f "$path" ]; }; then
      notes+=("left as it is (not a file of ours): $path")
    elif [ -f "$path" ] && [ "${sums[$path]:-}" = "$new" ]; then
      :  # placed already
    elif [ ! -f "$staging/$src" ] || [ -L "$staging/$src" ]; then
      if [ -e "$path" ]; then kept+=("$path"); fi
    elif [ ! -e "$path" ] || { [ "$old" != - ] && [ "${sums[$path]:-}" = "$old" ]; }; then
      moves+=("$staging/$src" "$path")
      sums[$path]=$new
    else
      kept+=("$path")  # written over since the plan was made
    fi
  done
  move_now

  for item in "${j_items[@]}"; do
    item_fields "$item"
    [ "$tag" = remove ] || continue
    remove_placed "$path" "$new" "$kind"
  done
  remove_now
  stop_point after-moves

  # The list names the folders that exist and each file that holds what was placed.
  local tmp=$staging/install-list.new lines=() d
  for item in "${j_items[@]}"; do
    item_fields "$item"
    case "$tag" in place | have) ;; *) continue ;; esac
    if [ -f "$path" ] && [ ! -L "$path" ] && [ "${sums[$path]:-}" = "$new" ]; then
      lines+=("$kind"$'\t'"$new"$'\t'"$path")
      [ "$kind" != file ] || placed_files=$((placed_files + 1))
    elif [ "$tag" = have ] && [ -f "$path" ]; then
      kept+=("$path")
    fi
  done
  local dirs=()
  for d in "${j_dirs[@]}"; do
    if [ -d "$d" ] && [ ! -L "$d" ]; then dirs+=("$d"); fi
  done
  {
    printf '# Placed by scripts/desktop-install.sh; "uninstall" removes exactly these.\n'
    printf '# kind\tsha256\tpath\n'
    for d in "${dirs[@]}"; do printf 'dir\t-\t%s\n' "$d"; done
    local i=0
    for item in "${lines[@]}"; do
      printf '%s\n' "$item"
      i=$((i + 1))
      if [ "$i" = $((${#lines[@]} / 2)) ]; then stop_point in-list; fi
    done
  } >"$tmp" && has_lines "$tmp" $((2 + ${#dirs[@]} + ${#lines[@]})) ||
    die "cannot write the list of what was placed (is the disk full?); run the install again to finish it"
  mv -f -T -- "$tmp" "$list" || die "cannot write $list; run the install again to finish it"
  clear_own "$staging"
  rm -f -- "$journal"
  phase=finished
}

# ---- menu entries -------------------------------------------------------------------------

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

# Says what was left alone and what was kept, each once; $1 = a folder whose kept files are
# listed elsewhere.
report() {
  local n shown=()
  declare -A seen=()
  for n in "${notes[@]}"; do
    [ -z "${seen[$n]:-}" ] || continue
    seen[$n]=1
    say "  $n"
  done
  for n in "${kept[@]}"; do
    [ -z "${seen[$n]:-}" ] || continue
    seen[$n]=1
    if [ -z "${1:-}" ] || ! inside "$n" "$1"; then shown+=("$n"); fi
  done
  if [ ${#shown[@]} -gt 0 ]; then
    say "Kept, as the programs or the user wrote them (the suite's own file is not put there):"
    for n in "${shown[@]}"; do say "  $n"; done
  fi
}

# ---- install --------------------------------------------------------------------------------

# Plans one file: $1 its source in the staging folder, $2 its kind, $3 its target.
declare -A handled=()  # every path this install places or leaves alone on purpose
plan_items=()
plan_file() {
  local src=$1 kind=$2 dst=$3 root sum new
  root_of "$kind"
  handled[$dst]=1
  if ! plan_folder "${dst%/*}" "$root" || ! plain_path_under "$dst" "$root"; then
    notes+=("not placed (a folder on its way is a link or no folder): $dst")
    return 0
  fi
  if [ -L "$dst" ] || { [ -e "$dst" ] && [ ! -f "$dst" ]; }; then
    notes+=("left as it is (not a file of ours): $dst")
    return 0
  fi
  new=${sums[$src]}
  if [ -f "$dst" ]; then
    sha "$dst"
    if [ "$sum" = "$new" ]; then
      plan_items+=("have"$'\t'"$kind"$'\t'"$new"$'\t'"$dst")
    elif [ -n "${old_hash[$dst]:-}" ] && [ "$sum" = "${old_hash[$dst]}" ]; then
      plan_items+=("place"$'\t'"$kind"$'\t'"$new"$'\t'"${old_hash[$dst]}"$'\t'"$dst"$'\t'"${src#"$staging"/}")
    else
      kept+=("$dst")  # not placed by an install, or written over since
    fi
  else
    plan_items+=("place"$'\t'"$kind"$'\t'"$new"$'\t'"-"$'\t'"$dst"$'\t'"${src#"$staging"/}")
  fi
}

write_journal() {
  local tmp=$staging/journal.new d item
  {
    printf '# An install of the suite under way (scripts/desktop-install.sh); the next run finishes it.\n'
    for d in "${new_dirs[@]}"; do printf 'dir\t%s\n' "$d"; done
    for item in "${plan_items[@]}"; do printf '%s\n' "$item"; done
    printf 'end\n'
  } >"$tmp" && has_lines "$tmp" $((2 + ${#new_dirs[@]} + ${#plan_items[@]})) ||
    die "cannot write the install's journal (is the disk full?); nothing was changed"
  phase=apply  # from here on the staging folder stays for the next run
  mv -f -T -- "$tmp" "$journal" || die "cannot write $journal; nothing was changed"
}

# Finishes what an interrupted run began: an uninstall that took the list over, or an install
# whose journal was written. An install stopped before its journal left only its staging folder.
recover() {
  if [ -e "$undo" ] || [ -L "$undo" ]; then
    say "Finishing the uninstall that was interrupted."
    uninstall_now || true
    sums=()
    return 0
  fi
  if [ -e "$journal" ] || [ -L "$journal" ]; then
    if [ -L "$journal" ] || [ ! -f "$journal" ] || ! read_journal; then
      notes+=("an incomplete journal of an earlier install was removed: nothing had been moved in")
      rm -f -- "$journal"
    elif [ "$command" = install ]; then
      say "Finishing the install that was interrupted."
      apply_journal
      sums=()
      return 0
    else
      return 0  # the uninstall takes the interrupted install's files with it
    fi
  fi
  clear_own "$staging"
}

do_install() {
  local build=$1 with_autostart=$2
  [ -f "$build/cmake_install.cmake" ] || die "'$build' is not a built tree (no cmake_install.cmake in it)"
  if [ -L "$suite" ] || { [ -e "$suite" ] && [ ! -d "$suite" ]; }; then
    die "$suite is a link or no folder; not installing into it"
  fi
  take_lock
  recover
  phase=prepare
  old_hash=() old_kind=() alt_hash=() old_dirs=()
  have_old_list=0
  read_list "$list"
  # Folders that earlier installs created stay ours while they are still real folders.
  local d
  for d in "${old_dirs[@]}"; do
    if [ -d "$d" ] && [ ! -L "$d" ]; then record_dir "$d"; fi
  done
  plan_folder "$suite" "$suite" || die "cannot make the folder $suite"

  # The suite is laid out into the staging folder first. CMake takes a '\' in a path for a
  # '/' and a ';' for a list's separator: with one of them in the path the suite is laid out in
  # a temporary folder and copied into the staging folder from there.
  clear_own "$staging"
  mkdir -- "$staging" || die "cannot make the folder $staging"
  layout=$staging
  if [[ $data == *[\\\;]* ]]; then layout=$(mktemp -d "${TMPDIR:-/tmp}/pomurika-install.XXXXXX"); fi
  say "Installing the suite into $suite"
  stop_point before-copy
  # Stripped: the debugging information stays in the build tree.
  if ! cmake --install "$build" --prefix "$layout/suite" --strip >"$layout/cmake.log" 2>&1; then
    cat "$layout/cmake.log" >&2
    die "laying out the suite from '$build' failed (is the disk full?); nothing was changed"
  fi
  if [ "$layout" != "$staging" ]; then
    cp -R -- "$layout/suite" "$staging/suite" || die "copying the suite into $staging failed; nothing was changed"
    rm -rf -- "$layout"
  fi
  rm -f -- "$layout/cmake.log"
  stop_point in-copy

  # Icons (the theme sizes, from the suite's own icon folder), menu entries and the autostart
  # entries when asked for, each a file of its own in the staging folder.
  local entry id size icon title comment comment_ja categories
  local targets=()  # source, kind, target
  mkdir -- "$staging/entries" "$staging/autostart"
  if [ -d "$staging/suite/icons/hicolor" ]; then
    cp -R -- "$staging/suite/icons/hicolor" "$staging/icons" || die "staging the icons failed (is the disk full?); nothing was changed"
  fi
  for entry in "${programs[@]}"; do
    id=${entry%%|*}
    for size in "${icon_sizes[@]}"; do
      icon=$staging/icons/${size}x${size}/apps/pomurika-$id.png
      if [ -f "$icon" ] && [ ! -L "$icon" ]; then
        targets+=("$icon" icon "$hicolor/${size}x${size}/apps/pomurika-$id.png")
      else
        notes+=("no ${size}x${size} icon for $id in the build")
      fi
    done
    IFS='|' read -r id title comment comment_ja categories <<<"$entry"
    if [ ! -f "$staging/suite/$id/$id" ] || [ ! -x "$staging/suite/$id/$id" ]; then
      notes+=("$id is not built: no menu entry")
      continue
    fi
    write_entry "$id" "$title" "$comment" "$comment_ja" "$categories" "$suite/$id/$id" "$staging/entries/pomurika-$id.desktop" ||
      die "staging the menu entries failed (is the disk full?); nothing was changed"
    targets+=("$staging/entries/pomurika-$id.desktop" entry "$apps/pomurika-$id.desktop")
    if [ "$with_autostart" = 1 ] && [[ " ${autostarted[*]} " == *" $id "* ]]; then
      cp -- "$staging/entries/pomurika-$id.desktop" "$staging/autostart/pomurika-$id.desktop" ||
        die "staging the autostart entries failed (is the disk full?); nothing was changed"
      targets+=("$staging/autostart/pomurika-$id.desktop" autostart "$autostart/pomurika-$id.desktop")
    fi
  done

  # The suite's files, in a fixed order.
  local rel suite_targets=()
  while IFS= read -r -d '' rel; do
    case "$rel" in *[[:cntrl:]]*) notes+=("skipped a file with a control character in its name"); continue ;; esac
    if [ -L "$staging/suite/$rel" ] || [ ! -f "$staging/suite/$rel" ]; then continue; fi
    suite_targets+=("$staging/suite/$rel" file "$suite/$rel")
  done < <(cd "$staging/suite" && find . \( -type f -o -type l \) -printf '%P\0' | LC_ALL=C sort -z)
  targets=("${suite_targets[@]}" "${targets[@]}")

  # Sums of what is to be placed, of what lies at the targets and of what was listed, in one go.
  local i paths=()
  for ((i = 0; i < ${#targets[@]}; i += 3)); do paths+=("${targets[i]}" "${targets[i + 2]}"); done
  sum_files < <(sum_unknown "${paths[@]}" "${!old_hash[@]}")

  for ((i = 0; i < ${#targets[@]}; i += 3)); do
    plan_file "${targets[i]}" "${targets[i + 1]}" "${targets[i + 2]}"
  done

  # What an earlier install placed and this one does not (files of an older build, autostart
  # entries no longer asked for) goes, while it still holds what was placed.
  local path dropped_autostart=0
  while IFS= read -r -d '' path; do
    [ -n "$path" ] && [ -z "${handled[$path]:-}" ] || continue
    [ "${old_kind[$path]}" != autostart ] || dropped_autostart=1
    plan_items+=("remove"$'\t'"${old_kind[$path]}"$'\t'"${old_hash[$path]}"$'\t'"$path")
  done < <(printf '%s\0' "${!old_hash[@]}" | LC_ALL=C sort -z)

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

  write_journal
  apply_journal
  refresh_caches
  drop_lock

  case "$suite" in
    *%*) say "  Note: the folder's path holds a '%': desktops built on GLib (GNOME, Xfce, ...) cannot start"
         say "  a program from a menu entry whose path holds one; start them as $suite/<program>/<program>" ;;
  esac
  say "Installed: $placed_files files in $suite,"
  say "  menu entries in $apps, icons in $hicolor"
  if [ "$with_autostart" = 1 ]; then
    say "  autostart entries for the wallpaper changer and the mascot in $autostart"
  elif [ "$dropped_autostart" = 1 ]; then
    say "  the autostart entries of the earlier install are taken away"
  fi
  report
}

# ---- uninstall ------------------------------------------------------------------------------

# Takes away what the list names (or the list an interrupted uninstall took over), with the
# files of an install whose journal was written but not finished: first the list becomes the
# uninstall's own (so that an interruption is finished by the next run), then the files that
# still hold what was placed go, then the folders the install made, where empty, then the
# staging folder, the journal and the list.
uninstall_now() {
  phase=uninstall
  old_hash=() old_kind=() alt_hash=() old_dirs=()
  have_old_list=0
  local from=$list
  if [ -e "$undo" ] || [ -L "$undo" ]; then from=$undo; fi
  read_list "$from"
  local had_list=$have_old_list item tag kind new old path src
  if [ -e "$journal" ] && [ ! -L "$journal" ] && [ -f "$journal" ] && read_journal; then
    had_list=1
    old_dirs+=("${j_dirs[@]}")
    for item in "${j_items[@]}"; do
      item_fields "$item"
      case "$tag" in
        place | have)
          alt_hash[$path]=$new
          [ -n "${old_hash[$path]:-}" ] || old_hash[$path]=$new
          old_kind[$path]=$kind
          ;;
      esac
      if [ "$tag" = place ]; then
        local t=${path%/*}/.pomurika-new.${path##*/}
        if [ -f "$t" ] || [ -L "$t" ]; then rm -f -- "$t"; fi
      fi
    done
  fi
  if [ "$had_list" = 0 ]; then
    clear_own "$staging"
    rm -f -- "$journal" "$undo"
    return 1
  fi
  if [ "$from" = "$list" ]; then
    if [ -e "$list" ]; then
      mv -f -T -- "$list" "$undo" 2>/dev/null ||
        { cp -- "$list" "$undo.new" && mv -f -T -- "$undo.new" "$undo" && rm -f -- "$list"; } ||
        die "cannot take over $list (is the disk full?); nothing was removed"
    else
      printf '# An uninstall of the suite under way; the list was taken over by an interrupted install.\n' >"$undo.new" &&
        mv -f -T -- "$undo.new" "$undo" || die "cannot write $undo (is the disk full?); nothing was removed"
    fi
  fi
  rm -f -- "$list"
  clear_own "$staging"

  local listed=()
  for path in "${!old_hash[@]}"; do listed+=("$path"); done
  sum_files < <(sum_unknown "${listed[@]}")
  for path in "${listed[@]}"; do
    remove_placed "$path" "${old_hash[$path]}" "${old_kind[$path]}" "${alt_hash[$path]:-}"
  done
  remove_now
  remove_folders "${old_dirs[@]}"
  rm -f -- "$journal"
  rm -f -- "$undo"
  phase=finished
  refresh_caches
  return 0
}

do_uninstall() {
  if [ -L "$suite" ] || { [ -e "$suite" ] && [ ! -d "$suite" ]; }; then
    die "$suite is a link or no folder; not touching it"
  fi
  take_lock
  if ! uninstall_now; then
    drop_lock
    say "Nothing to uninstall: no list of an install in $suite"
    return 0
  fi
  drop_lock

  say "Uninstalled: $removed files removed."
  report "$suite"
  # Everything left in the suite folder was written by the programs (or the user).
  if [ -d "$suite" ] && [ ! -L "$suite" ]; then
    local left=() path
    while IFS= read -r -d '' path; do left+=("$path"); done < <(find "$suite" -mindepth 1 \( \! -type d -o -empty \) -print0 | LC_ALL=C sort -z)
    if [ ${#left[@]} -gt 0 ]; then
      say "Kept in $suite (what the programs wrote there, as settings, region files and bonus wallpapers, and what else was put there since):"
      for path in "${left[@]}"; do say "  $path"; done
    fi
  fi
  if [ -d "$store" ]; then
    say "Kept: $store (the programs' per-user settings store)"
  fi
}

# ---- run ------------------------------------------------------------------------------------

case "$command" in
  install)
    build=$(cd -- "$build_arg" 2>/dev/null && pwd) || die "no build folder '$build_arg'"
    do_install "$build" "$with_autostart"
    ;;
  uninstall)
    do_uninstall
    ;;
esac
