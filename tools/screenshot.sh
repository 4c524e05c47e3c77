#!/usr/bin/env bash
# Starts the workstation window on the demo installation under Xvfb and writes a picture of it:
# tools/screenshot.sh [output.png] [width height]   (default docs/window.png at 760 x 520)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$(realpath -m "${1:-docs/window.png}")
size=("${@:2}")

bash tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target make_demo_installation window_screenshot >/dev/null
demo=$root/build/screenshot-demo
"$root/build/release/bin/make_demo_installation" "$demo" >/dev/null

export TARVELMOOR_UNC_ROOT=$demo/unc TARVELMOOR_REGISTRY=$demo/registry COMPUTERNAME=WS01
cd "$demo/work"
touch noping   # the demo's hosts are directories, not computers on a network
xvfb-run -a -s "-screen 0 1280x900x24 -nolisten tcp" \
    "$root/build/release/bin/window_screenshot" "$out" "${size[@]}"
