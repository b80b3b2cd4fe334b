#!/usr/bin/env bash
# package_test.sh CASE BUILD_DIR SOURCE_DIR
#   deb      cpack makes vok_VERSION_ARCH.deb; its contents are the expected list;
#            lintian finds no error or warning; dpkg -x, vok-new, the shell's first screen
#   install  cmake --install --prefix, vok-new --minimal and the demo, first screens
#   refuse   vok-new on a folder that is not empty: message, status 1, folder unchanged
#   man      every manual page renders without a warning
#   remove   the .deb installed into a dpkg database of its own and removed: no file,
#            folder or record of it left, no maintainer script to keep one
#   launcher vok [FOLDER]: the folder made on first use and said in one line, the
#            default folder from XDG_DATA_HOME or HOME, the shell's status passed back
#   desktop  the menu and session entries valid, their icon installed, the session's
#            command starting the shell in the user's folder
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

# dpkg looks for its helpers (ldconfig) in the system folders.
PATH=$PATH:/usr/sbin:/sbin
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

# Builds the .deb from this tree into $scratch/pkg; its path in $deb.
make_deb() {
  local arch; arch=$(dpkg --print-architecture)
  (cd "$build" && cpack --config CPackConfig.cmake -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1) ||
    { cat "$scratch/cpack.log" >&2; die "cpack failed"; }
  deb="$scratch/pkg/vok_${version}_${arch}.deb"
  [ -f "$deb" ] || die "no $deb; cpack made: $(ls "$scratch/pkg")"
}

# vok_run NAME [-u VAR]... [VAR=VALUE]... -- [ARG]...: the launcher in $prefix, headless,
# with the script $scratch/run/SCRIPT; its status in $status, what it wrote in
# $scratch/NAME.out and $scratch/NAME.err.
vok_run() {
  local name=$1 settings=(); shift
  while [ "$1" != -- ]; do settings+=("$1"); shift; done
  shift
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY "${settings[@]}" VOKPC_DISPLAY=headless VOKPC_SCRIPT="$scratch/run/SCRIPT" \
    timeout 60 "$prefix/bin/vok" "$@" >"$scratch/$name.out" 2>"$scratch/$name.err" || status=$?
}
# made_lines NAME: how often the run NAME said that it made a shell.
made_lines() { grep -c '^vok: made a new shell from the demo in ' "$scratch/$1.err" || true; }

# Two uses of the default folder with the given settings: the first makes EXPECTED,
# says so in one line and shows the demo; the second uses it and says nothing of it.
check_default_folder() {  # check_default_folder NAME EXPECTED [SETTING]...
  local name=$1 expected=$2 use; shift 2
  local home=$scratch/home-$name
  mkdir -p "$home"
  printf 'snap first.png\nkey Alt+Q\n' >"$scratch/run/SCRIPT"
  for use in first second; do
    rm -f "$scratch/run/first.png"
    vok_run "$name-$use" "$@" HOME="$home" --
    [ "$status" -eq 0 ] || { cat "$scratch/$name-$use.err" >&2; die "$name, $use use: status $status"; }
    if [ "$use" = first ]; then
      [ "$(grep -c . "$scratch/$name-$use.err")" -eq 1 ] && [ "$(made_lines "$name-$use")" -eq 1 ] ||
        die "$name: the first use did not say in one line that it made the shell: $(cat "$scratch/$name-$use.err")"
      grep -qF " in $expected;" "$scratch/$name-$use.err" ||
        die "$name: the shell was not made in $expected: $(cat "$scratch/$name-$use.err")"
    else
      [ "$(made_lines "$name-$use")" -eq 0 ] || die "$name: the second use made the shell again"
    fi
    [ -x "$expected/vok" ] && [ -f "$expected/VOK.INI" ] || die "$name: no shell in $expected"
    cmp -s "$scratch/run/first.png" "$scratch/demo-ref.png" || die "$name, $use use: the first screen is not the demo's"
  done
}

# The shell's exit status comes back through the launcher, and settings reach it.
check_status() {  # check_status STATUS SCRIPT [SETTING]...
  local expected=$1 script=$2; shift 2
  printf '%b' "$script" >"$scratch/run/SCRIPT"
  vok_run status "$@" -- "$scratch/shells/named"
  [ "$status" -eq "$expected" ] ||
    die "vok with ${*:-no setting} and '$script': status $status, not $expected: $(cat "$scratch/status.err")"
}

# Every path the package installs below /usr, sorted: the fixed part here, the two
# configurations as their source folders hold them.
expected_contents() {
  {
    printf '%s\n' bin/mkbackdrop bin/psf2vok bin/vok bin/vok-new \
      lib/vok/boardstat lib/vok/libvokpc_window.so lib/vok/vmode lib/vok/vok \
      share/doc/vok/FONT-LICENSE share/doc/vok/README.md share/doc/vok/changelog.gz \
      share/doc/vok/copyright share/lintian/overrides/vok \
      share/man/man1/mkbackdrop.1.gz share/man/man1/psf2vok.1.gz share/man/man1/vok-new.1.gz \
      share/man/man1/vok.1.gz share/man/man1/vokcheck.1.gz \
      share/applications/vok.desktop share/xsessions/vok.desktop \
      share/icons/hicolor/scalable/apps/vok.svg
    [ ! -x "$build/tools/vokcheck" ] || echo bin/vokcheck
    (cd "$src/demo" && find . -type f ! -name stage.cmake ! -name remake.sh ! -name TOUR.SCR) |
      sed 's#^\./#share/vok/demo/#'
    (cd "$src/packaging/minimal" && find . -type f) | sed 's#^\./#share/vok/minimal/#'
  } | sort
}

case "$case_name" in
deb)
  need dpkg-deb dpkg; need lintian lintian
  make_deb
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
remove)
  need dpkg dpkg; need dpkg-deb dpkg; need dpkg-query dpkg
  make_deb
  # dpkg keeps a removed package listed ("rc") while it has conffiles or a postrm.
  extra=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's#^\./##' | grep -v -x -e '' -e control -e md5sums || true)
  [ -z "$extra" ] || die "the package's control archive holds more than control and md5sums: $extra"
  # A tree and a database of its own, so that the machine's are not touched; the
  # dependencies are the machine's, not in that database.
  inst=$scratch/inst admin=$scratch/admin
  mkdir -p "$inst" "$admin/updates" "$admin/info" "$admin/triggers"
  : >"$admin/status"; : >"$admin/available"
  dpkg_here() { dpkg --instdir="$inst" --admindir="$admin" --log=/dev/null --force-depends --force-not-root "$@"; }
  dpkg_here -i "$deb" >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log" >&2; die "dpkg -i failed"; }
  state=$(dpkg-query --admindir="$admin" -W -f='${db:Status-Abbrev}' vok)
  [ "$state" = "ii " ] || die "after dpkg -i the package is '$state', not installed"
  [ -x "$inst/usr/bin/vok" ] && [ -x "$inst/usr/lib/vok/vok" ] || die "dpkg -i installed no programs"
  dpkg_here -r vok >>"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log" >&2; die "dpkg -r failed"; }
  state=$(dpkg-query --admindir="$admin" -W -f='${db:Status-Abbrev}' vok 2>/dev/null) || true
  [ -z "$state" ] || die "after dpkg -r dpkg still lists the package as '$state'"
  left=$(find "$inst" -mindepth 1; find "$admin/info" -name 'vok.*')
  [ -z "$left" ] || die "dpkg -r left behind: $left"
  ;;
launcher)
  prefix=$scratch/prefix
  cmake --install "$build" --prefix "$prefix" >/dev/null
  reference_demo
  cd "$scratch"

  # Asked for, the usage is on standard output with status 0; a wrong line is status 2.
  for tool in vok vok-new; do
    out=$("$prefix/bin/$tool" --help 2>"$scratch/err") || die "$tool --help gave status $?"
    grep -q "^usage: $tool " <<<"$out" || die "$tool --help printed no usage: $out"
    [ ! -s "$scratch/err" ] || die "$tool --help wrote to standard error: $(cat "$scratch/err")"
    status=0; "$prefix/bin/$tool" --no-such-option >/dev/null 2>&1 || status=$?
    [ "$status" -eq 2 ] || die "$tool --no-such-option gave status $status, not 2"
  done
  status=0; "$prefix/bin/vok" a b >/dev/null 2>&1 || status=$?
  [ "$status" -eq 2 ] || die "vok with two folders gave status $status, not 2"

  # The default folder: below XDG_DATA_HOME when that is an absolute path, else in HOME.
  check_default_folder unset "$scratch/home-unset/.local/share/vok" -u XDG_DATA_HOME
  check_default_folder empty "$scratch/home-empty/.local/share/vok" XDG_DATA_HOME=
  check_default_folder relative "$scratch/home-relative/.local/share/vok" XDG_DATA_HOME=data
  check_default_folder absolute "$scratch/xdg/vok" XDG_DATA_HOME="$scratch/xdg"
  [ ! -e "$scratch/data" ] || die "a relative XDG_DATA_HOME was taken as a folder"
  [ ! -e "$scratch/home-absolute/.local" ] || die "XDG_DATA_HOME given, the shell was made in HOME"

  # A folder named: made when missing or empty, then used as it is; one that holds
  # other things is refused and left alone.
  printf 'key Alt+Q\n' >"$scratch/run/SCRIPT"
  mkdir -p "$scratch/home-named" "$scratch/shells/empty" "$scratch/other"
  echo mine >"$scratch/other/NOTES.TXT"
  for folder in "$scratch/shells/named" "$scratch/shells/empty"; do
    for use in 1 0; do
      vok_run named HOME="$scratch/home-named" -- "$folder"
      [ "$status" -eq 0 ] || { cat "$scratch/named.err" >&2; die "vok $folder: status $status"; }
      [ "$(made_lines named)" -eq "$use" ] || die "vok $folder: said $(made_lines named) times that it made it, not $use"
      [ -x "$folder/vok" ] || die "vok $folder: no shell made there"
    done
  done
  [ ! -e "$scratch/home-named/.local" ] || die "with a folder named, the default one was made"
  before=$(cd "$scratch/other" && find . -exec stat -c '%n %s %Y %a' {} + | sort)
  vok_run other -- "$scratch/other"
  [ "$status" -eq 1 ] || die "vok on a folder that is no shell gave status $status, not 1"
  grep -q "holds no vok program" "$scratch/other.err" || die "no message for a folder that is no shell: $(cat "$scratch/other.err")"
  after=$(cd "$scratch/other" && find . -exec stat -c '%n %s %Y %a' {} + | sort)
  [ "$before" = "$after" ] || die "vok changed a folder that is no shell"

  check_status 0 'key Alt+Q\n'
  check_status 3 'key Down\n'  # the script runs out while the shell waits
  check_status 2 'key Alt+Q\n' VOKPC_MEMORY=1
  grep -q "VOKPC_MEMORY" "$scratch/status.err" || die "the shell did not name the setting it refused"
  ;;
desktop)
  need desktop-file-validate desktop-file-utils
  prefix=$scratch/prefix
  cmake --install "$build" --prefix "$prefix" >/dev/null
  app=$prefix/share/applications/vok.desktop session=$prefix/share/xsessions/vok.desktop
  for entry in "$app" "$session"; do
    [ -f "$entry" ] || die "$entry is not installed"
    out=$(desktop-file-validate "$entry" 2>&1) || die "desktop-file-validate $entry: $out"
    [ -z "$out" ] || die "desktop-file-validate $entry: $out"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    compgen -G "$prefix/share/icons/hicolor/*/apps/$icon.*" >/dev/null || die "$entry: no icon '$icon' in hicolor"
  done
  [ "$(sed -n 's/^Exec=//p' "$app")" = vok ] || die "the menu entry does not run vok"
  # The session's command as a display manager runs it, vok on the PATH: the shell in
  # the user's folder, made on first use, in kiosk use and full screen.
  exec_line=$(sed -n 's/^Exec=//p' "$session")
  for word in VOKPC_KIOSK=1 VOKPC_FULLSCREEN=1 vok; do
    grep -qw -- "$word" <<<"$exec_line" || die "the session's Exec '$exec_line' has no $word"
  done
  reference_demo
  mkdir -p "$scratch/home"
  printf 'snap first.png\n' >"$scratch/run/SCRIPT"
  status=0
  (cd "$scratch/home" && env -u XDG_DATA_HOME -u DISPLAY -u WAYLAND_DISPLAY HOME="$scratch/home" \
     PATH="$prefix/bin:$PATH" VOKPC_DISPLAY=headless VOKPC_SCRIPT="$scratch/run/SCRIPT" \
     timeout 60 sh -c "exec $exec_line" >"$scratch/session.out" 2>"$scratch/session.err") || status=$?
  # The script runs out while the shell waits, whether or not kiosk use starts it again.
  [ "$status" -eq 3 ] || { cat "$scratch/session.err" >&2; die "the session's command gave status $status, not 3"; }
  [ -x "$scratch/home/.local/share/vok/vok" ] || die "the session did not make the user's folder"
  cmp -s "$scratch/run/first.png" "$scratch/demo-ref.png" || die "the session did not show the demo"
  ;;
*) die "unknown case $case_name" ;;
esac
echo "ok: $case_name"
