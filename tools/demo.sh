#!/usr/bin/env bash
# The demo: installs the packages, builds the release, creates the demo installation in build/demo and
# takes a short tour of quillon's project commands on it, showing each command line and exit code.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash tools/install-deps.sh
echo "== Building (release preset)"
cmake --preset release >/dev/null
cmake --build --preset release --target quillon make_demo_installation >/dev/null

demo=$root/build/demo
echo "== Creating the demo installation"
"$root/build/release/bin/make_demo_installation" "$demo"

# The demo's world: its shares below build/demo/unc, its settings hives, and this computer as WS01.
export TARVELMOOR_UNC_ROOT=$demo/unc TARVELMOOR_REGISTRY=$demo/registry COMPUTERNAME=WS01
quillon=$root/build/release/bin/quillon
cd "$demo/work"

# Runs one command; its message boxes appear on the terminal (or standard error without one).
run() {
    local shown=() word
    for word in "$@"; do
        [[ $word == *" "* ]] && shown+=("\"$word\"") || shown+=("$word")
    done
    echo
    echo "\$ quillon ${shown[*]}"
    local rc=0
    "$quillon" "$@" </dev/null 2>&1 || rc=$?
    echo "=> exit code $rc"
}

echo
echo "== Tour of the project commands (administration: $demo/unc/ADMIN/data/Net/project.dat)"
run "Harbour Tower" -exist
run "No Such Project" -exist
run "Harbour Tower" -info
run "Archive Bridge 2008" -info
run "Bridge A7" -getpath path.txt
echo "path.txt: $(cat path.txt)"
run "Bridge A7" -getnumber
run "Demo Project" -create WS01 -name
run "Demo Project" -info
run "Demo Project" -move_y HOSTB
run "Demo Project" -getpath path.txt
echo "path.txt: $(cat path.txt)"
run "Demo Project" -erase_y
run "Demo Project" -exist
run "../../etc" -create WS01
run prj_name -unknown-switch
echo
echo "Exit codes: 253 is -3 (project does not exist), 248 is -8 (invalid project name), 22 the usage text."
echo "The demo stays in $demo; run quillon there with:"
echo "  TARVELMOOR_UNC_ROOT=$demo/unc TARVELMOOR_REGISTRY=$demo/registry COMPUTERNAME=WS01 $quillon <prj_name> -info"
