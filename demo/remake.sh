#!/usr/bin/env bash
# Makes the demo's font and background picture again with the project's own tools:
#   demo/remake.sh [BUILD_DIR]      (default build/demo; build it first)
# The font comes from Debian's console-setup-linux package; see FONT-LICENSE.
set -euo pipefail
cd "$(dirname "$0")"
build=${1:-../build/demo}
"$build/tools/psf2vok" /usr/share/consolefonts/Uni2-TerminusBold16.psf.gz VOK8X16.FNT
"$build/tools/mkbackdrop" --ini VOK.INI BACKDROP.GIF
