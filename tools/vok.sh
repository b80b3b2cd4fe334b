#!/bin/sh
# vok: the command people run. The shell finds everything in its own folder, so the
# programs stay in ../lib/vok beside this script and vok-new copies them into a
# folder; this picks the folder, makes it from the demo the first time, and becomes
# the shell in it. exec keeps one process: the shell's exit status and the signals
# sent to it (a logout, a service manager) are the shell's own, not a wrapper's.
#   vok [FOLDER]
set -u

usage() {
  cat <<'EOF'
usage: vok [FOLDER]
  Runs the vok menu shell from FOLDER, by default $XDG_DATA_HOME/vok
  (~/.local/share/vok). A missing or empty FOLDER is first made from the demo
  with vok-new. The VOKPC_ settings in the environment reach the shell.
EOF
}
fail() { echo "vok: $*" >&2; exit 1; }

folder="" given=0
for arg in "$@"; do
  case $arg in
    -h|--help) usage; exit 0 ;;
    -?*) usage >&2; exit 2 ;;
    *) [ "$given" = 0 ] || { usage >&2; exit 2; }; folder=$arg given=1 ;;
  esac
done
[ "$given" = 0 ] || [ -n "$folder" ] || { usage >&2; exit 2; }

if [ "$given" = 0 ]; then
  # A relative XDG_DATA_HOME is no setting at all, as for every program that reads it.
  data=${XDG_DATA_HOME:-}
  case $data in
    /*) ;;
    *) [ -n "${HOME:-}" ] || fail "HOME is not set: name the shell's folder (vok FOLDER)"
       data=$HOME/.local/share ;;
  esac
  folder=$data/vok
fi

# First use: vok-new makes the folder; what it prints for a person at a terminal is
# left out, its errors are not.
empty() { [ -d "$1" ] && entries=$(ls -A -- "$1") && [ -z "$entries" ]; }
if [ ! -e "$folder" ] && [ ! -L "$folder" ] || empty "$folder"; then
  here=$(dirname -- "$(readlink -f -- "$0")")
  "$here/vok-new" "$folder" >/dev/null || fail "could not make a shell in $folder"
  folder=$(cd -P -- "$folder" && pwd) || fail "cannot enter $folder"
  echo "vok: made a new shell from the demo in $folder; its VOK.INI and menu files are yours to change" >&2
fi

[ -d "$folder" ] || fail "$folder is not a folder"
[ -f "$folder/vok" ] && [ -x "$folder/vok" ] ||
  fail "$folder is not a shell's folder: it holds no vok program (vok-new makes one)"
# The shell's DOS current folder starts as the host's: the shell's own, as when it is
# started with cd FOLDER && ./vok.
cd -P -- "$folder" >/dev/null || fail "cannot enter $folder"
exec ./vok
