#!/usr/bin/env bash
# Store benchmark of quillon's project commands on a generated administration (10 hosts):
#  - "quillon <name> -exist" and "-info" for a project at the end of 100,000 projects against
#    "grep -F -m1 <name> project.dat" (the time to find the line at all), as ratios;
#  - "-create host" then "-erase_y" of 1,000 projects with 1,000 and with 100,000 projects in the
#    administration: the time per command at the large size over that at the small one.
# BENCH_SMOKE=1 runs tiny sizes. BUILD_DIR names the build (default build/release).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/support/prologue.sh
quillon=$(bench_program quillon)
generator=$(bench_program make_bench_installation)

if [ "${BENCH_SMOKE:-0}" = 1 ]; then
    large=2000 small=200 batch=20 repeats=3
else
    large=100000 small=1000 batch=1000 repeats=20
fi
hosts=10
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

now() { date +%s%N; }

# Mean nanoseconds of each command line given, all timed by hyperfine in one run.
mean_ns() {
    local json=$scratch/hyperfine.json
    hyperfine --shell=none --ignore-failure --warmup 1 --runs "$repeats" --export-json "$json" "$@" >/dev/null 2>&1
    python3 -c 'import json, sys
for r in json.load(open(sys.argv[1]))["results"]: print(int(r["mean"] * 1e9))' "$json"
}

# Sets up the environment of a generated installation with `$1` projects in $scratch/$1.
installation() {
    "$generator" "$scratch/$1" "$1" "$hosts"
    export TARVELMOOR_UNC_ROOT=$scratch/$1/unc TARVELMOOR_REGISTRY=$scratch/$1/registry COMPUTERNAME=WS01
    cd "$scratch/$1/work"
}

# Mean nanoseconds per command of creating and then erasing `batch` projects.
create_erase_ns() {
    local start end i
    start=$(now)
    for ((i = 1; i <= batch; i++)); do
        "$quillon" "Bench $i" -create "HOST0$((i % 9 + 1))" </dev/null >/dev/null 2>&1 || { echo "create failed" >&2; exit 1; }
    done
    for ((i = 1; i <= batch; i++)); do
        "$quillon" "Bench $i" -erase_y </dev/null >/dev/null 2>&1 || { echo "erase failed" >&2; exit 1; }
    done
    end=$(now)
    echo $(((end - start) / (2 * batch)))
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
ms() { awk -v a="$1" 'BEGIN { printf "%.2f ms", a / 1e6 }'; }

echo "store_commands: $large projects on $hosts hosts (create/erase: $batch at $small and at $large)"
installation "$large"
name=$(printf "Project %07d" "$large")
admin=$TARVELMOOR_UNC_ROOT/ADMIN/data/Net/project.dat
"$quillon" "$name" -exist </dev/null >/dev/null 2>&1 || { echo "the last project is not found" >&2; exit 1; }
{ read -r grep_ns; read -r exist_ns; read -r info_ns; } < <(mean_ns "grep -F -m1 '$name' $admin" \
    "$quillon '$name' -exist" "$quillon '$name' -info")
echo "  grep -F -m1          $(ms "$grep_ns")"
echo "  quillon -exist       $(ms "$exist_ns")   ratio to grep $(ratio "$exist_ns" "$grep_ns")"
echo "  quillon -info        $(ms "$info_ns")   ratio to grep $(ratio "$info_ns" "$grep_ns")"
large_ns=$(create_erase_ns)
cd "$OLDPWD"

installation "$small"
small_ns=$(create_erase_ns)
echo "  create+erase at $small   $(ms "$small_ns") per command"
echo "  create+erase at $large   $(ms "$large_ns") per command   ratio $(ratio "$large_ns" "$small_ns")"
