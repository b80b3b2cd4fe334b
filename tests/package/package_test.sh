#!/usr/bin/env bash
# package_test.sh CASE BUILD_DIR SOURCE_DIR
#   deb      cpack makes vok_VERSION_ARCH.deb; its contents are the expected list;
#            lintian finds no error or warning; dpkg -x, vok-new, the shell's first screen
#   install  cmake --install --prefix, vok-new --minimal and the demo, first screens
#   refuse   vok-new on a folder that is not empty: message, status 1, folder unchanged
#   man      every manual page renders without a warning
set -euo pipefail
case_name=$1 build=$(readlink -f "$2") src=$(readlink -f "$3")
scratch=$(mktemp -d /tmp/vok-package-XXXXXX)
trap 'rm -rf "$scratch"' EXIT

die() { echo "FAIL: $*" >&2; exit 1; }
# The programs this test runs must be Debian's, not stand-ins of the same name.
need() {  # need PROGRAM PACKAGE
  local path; path=$(command -v "$1") || die "$1 is not installed (scripts/deps.sh test installs $2)"
  dpkg -S "$(readlink -f "$path")" 2>/dev/null | grep -q "^$2[:,]" ||
    dpkg -S "$path" 2>/dev/null | grep -q "^$2[:,]" || die "$path is not $2's $1"
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || die "no project version in $build/CMakeCache.txt"

# The demo's first screen and a clean exit, as the build's own staged demo shows it.
script_lines=$'snap first.png\nkey Alt+Q\n'
first_screen() {  # first_screen FOLDER -> FOLDER's first snapshot in $scratch/<n>.png
  local folder=$1 out=$2 status=0
  mkdir -p "$scratch/run"
  printf '%s' "$script_lines" > "$scratch/run/SCRIPT"
  rm -f "$scratch/run/first.png"
  (cd "$folder" && env -u DISPLAY -u WAYLAND_DISPLAY VOKPC_DISPLAY=headless \
      VOKPC_SCRIPT="$scratch/run/SCRIPT" timeout 20 ./vok >"$scratch/run/out" 2>&1) || status=$?
  [ "$status" -eq 0 ] || { cat "$scratch/run/out" >&2; die "$folder/vok ended with status $status"; }
  [ -f "$scratch/run/first.png" ] || die "$folder/vok wrote no snapshot"
  mv "$scratch/run/first.png" "$out"
}
reference_demo() {
  first_screen "$build/demo-stage" "$scratch/demo-ref.png"
}
# A shell folder made from the source tree's small configuration by hand: what
# vok-new --minimal must give.
reference_minimal() {
  local ref=$scratch/minimal-ref
  mkdir -p "$ref"
  cp -R "$src/packaging/minimal/." "$ref/"
  cp "$src/demo/VOK8X16.FNT" "$build/demo-stage/vok" "$build/demo-stage/boardstat" \
     "$build/demo-stage/vmode" "$ref/"
  first_screen "$ref" "$scratch/minimal-ref.png"
}

# Makes a shell with ROOT's vok-new and checks its first screen against the reference.
check_vok_new() {  # check_vok_new ROOT NAME [--minimal]
  local root=$1 name=$2; shift 2
  local folder="$scratch/shells/$name" out
  out=$("$root/bin/vok-new" "$folder" "$@") || die "vok-new $folder $* failed: $out"
  grep -qF "cd $folder && ./vok" <<<"$out" || die "vok-new did not print the command that starts the shell: $out"
  for p in vok boardstat vmode VOK.INI MAIN.MNU VOK8X16.FNT; do
    [ -f "$folder/$p" ] || die "vok-new left out $p"
  done
  first_screen "$folder" "$scratch/$name.png"
  if [ "${1:-}" = --minimal ]; then
    [ ! -e "$folder/BACKDROP.GIF" ] || die "--minimal copied the picture"
    cmp -s "$scratch/$name.png" "$scratch/minimal-ref.png" || die "$name's first screen is not the small configuration's"
  else
    cmp -s "$scratch/$name.png" "$scratch/demo-ref.png" || die "$name's first screen is not the demo's"
  fi
}

# Every path the package installs below /usr, sorted: the fixed part here, the two
# configurations as their source folders hold them.
expected_contents() {
  {
    printf '%s\n' bin/mkbackdrop bin/psf2vok bin/vok-new \
      lib/vok/boardstat lib/vok/libvokpc_window.so lib/vok/vmode lib/vok/vok \
      share/doc/vok/FONT-LICENSE share/doc/vok/README.md share/doc/vok/changelog.gz \
      share/doc/vok/copyright share/lintian/overrides/vok \
      share/man/man1/mkbackdrop.1.gz share/man/man1/psf2vok.1.gz share/man/man1/vok-new.1.gz \
      share/man/man1/vok.1.gz share/man/man1/vokcheck.1.gz
    [ ! -x "$build/tools/vokcheck" ] || echo bin/vokcheck
    (cd "$src/demo" && find . -type f ! -name stage.cmake ! -name remake.sh ! -name TOUR.SCR) |
      sed 's#^\./#share/vok/demo/#'
    (cd "$src/packaging/minimal" && find . -type f) | sed 's#^\./#share/vok/minimal/#'
  } | sort
}

case "$case_name" in
deb)
  need dpkg-deb dpkg; need lintian lintian
  arch=$(dpkg --print-architecture)
  (cd "$build" && cpack --config CPackConfig.cmake -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1) ||
    { cat "$scratch/cpack.log" >&2; die "cpack failed"; }
  deb="$scratch/pkg/vok_${version}_${arch}.deb"
  [ -f "$deb" ] || die "no $deb; cpack made: $(ls "$scratch/pkg")"
  dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's#^\./usr/##' | sort > "$scratch/contents"
  expected_contents > "$scratch/expected"
  diff -u "$scratch/expected" "$scratch/contents" || die "the package's contents differ from the expected list"
  dpkg-deb --field "$deb" Depends | grep -q 'libc6' || die "no dependencies taken from the binaries"
  lintian --fail-on error,warning "$deb" > "$scratch/lintian" 2>/dev/null ||
    { cat "$scratch/lintian" >&2; die "lintian reports errors or warnings"; }
  dpkg -x "$deb" "$scratch/root"
  reference_demo
  check_vok_new "$scratch/root/usr" demo
  ;;
install)
  cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
  reference_demo; reference_minimal
  check_vok_new "$scratch/prefix" demo
  check_vok_new "$scratch/prefix" minimal --minimal
  ;;
refuse)
  cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
  folder="$scratch/in-use"
  mkdir -p "$folder/sub"; echo mine > "$folder/NOTES.TXT"; echo deep > "$folder/sub/x"
  before=$(cd "$folder" && find . -exec stat -c '%n %s %Y %a' {} + | sort)
  status=0
  "$scratch/prefix/bin/vok-new" "$folder" 2>"$scratch/err" || status=$?
  [ "$status" -eq 1 ] || die "vok-new on a folder in use gave status $status, not 1"
  grep -q "not empty" "$scratch/err" || die "vok-new gave no message: $(cat "$scratch/err")"
  after=$(cd "$folder" && find . -exec stat -c '%n %s %Y %a' {} + | sort)
  [ "$before" = "$after" ] || die "vok-new changed the folder it refused"
  # A file where the folder should be is refused as well.
  status=0
  "$scratch/prefix/bin/vok-new" "$folder/NOTES.TXT" 2>/dev/null || status=$?
  [ "$status" -eq 1 ] && [ "$(cat "$folder/NOTES.TXT")" = mine ] || die "vok-new took a file for a folder"
  ;;
man)
  need mandoc mandoc; need groff groff-base
  for page in "$src"/docs/man/*.1; do
    lint=$(mandoc -T lint -W warning "$page" 2>&1) || true
    [ -z "$lint" ] || die "mandoc: $lint"
    warn=$(groff -ww -man -z "$page" 2>&1) || true
    [ -z "$warn" ] || die "groff: $warn"
  done
  ;;
*) die "unknown case $case_name" ;;
esac
echo "ok: $case_name"
