#!/usr/bin/env bash
# Starts the workstation window on the demo installation under Xvfb and writes a picture of it, or of
# its office standard copy dialog, a project's properties or the network browse dialog (Add host):
# tools/screenshot.sh [output.png] [width height]   (default docs/window.png at 760 x 520)
# tools/screenshot.sh standard|properties output.png
# tools/screenshot.sh browse output.png
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
program=(window_screenshot)
if [[ "${1:-}" == standard || "${1:-}" == properties ]]; then
    program=(dialog_screenshot "$1")
    shift
elif [[ "${1:-}" == browse ]]; then
    program=(browse_screenshot)
    shift
fi
out=$(realpath -m "${1:-docs/window.png}")
size=("${@:2}")

bash tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target make_demo_installation "${program[0]}" >/dev/null
demo=$root/build/screenshot-demo
"$root/build/release/bin/make_demo_installation" "$demo" >/dev/null

export TARVELMOOR_UNC_ROOT=$demo/unc TARVELMOOR_REGISTRY=$demo/registry COMPUTERNAME=WS01
cd "$demo/work"
touch noping   # the demo's hosts are directories, not computers on a network
xvfb-run -a -s "-screen 0 1280x900x24 -nolisten tcp" \
    "$root/build/release/bin/${program[0]}" "${program[@]:1}" "$out" "${size[@]}"
