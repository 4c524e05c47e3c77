#!/usr/bin/env bash
# List tool benchmark: "tavprj projects --json" on an administration of 100,000 projects against
# "cat project.dat" (reading the file at all), both timed by hyperfine in the same run, as a ratio.
# BENCH_SMOKE=1 runs a tiny size with few runs. BUILD_DIR names the build (default build/release).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/support/prologue.sh
tavprj=$(bench_program tavprj)
generator=$(bench_program make_bench_installation)
command -v hyperfine >/dev/null || { echo "hyperfine is missing: tools/install-deps.sh installs it" >&2; exit 1; }

if [ "${BENCH_SMOKE:-0}" = 1 ]; then
    projects=2000 runs=3
else
    projects=100000 runs=30
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$generator" "$scratch/site" "$projects" 10
export TARVELMOOR_UNC_ROOT=$scratch/site/unc TARVELMOOR_REGISTRY=$scratch/site/registry COMPUTERNAME=WS01
admin=$TARVELMOOR_UNC_ROOT/ADMIN/data/Net/project.dat
listed=$("$tavprj" projects --json | grep -c '"number"')
[ "$listed" = "$projects" ] || { echo "tavprj listed $listed of $projects projects" >&2; exit 1; }

# "tavprj --version" is the program's start-up alone (loading, libraries, settings untouched): its share
# of the list's time is what no pass over the records can save.
hyperfine --shell=none --warmup 3 --runs "$runs" --export-json "$scratch/times.json" \
    --command-name cat "cat $admin" --command-name tavprj "$tavprj projects --json" \
    --command-name startup "$tavprj --version" >/dev/null
# Median wall time (a millisecond command's mean follows the odd slow run) and mean processor time
# (user + system) of a command, in seconds.
times() {
    python3 -c 'import json, sys
r = next(r for r in json.load(open(sys.argv[1]))["results"] if r["command"] == sys.argv[2])
print(r["median"], r["user"] + r["system"])' "$scratch/times.json" "$1"
}
read -r cat_wall cat_cpu <<<"$(times cat)"
read -r tavprj_wall tavprj_cpu <<<"$(times tavprj)"
read -r startup_wall startup_cpu <<<"$(times startup)"
echo "tavprj: $projects projects, $(du -h "$admin" | cut -f1) project.dat (median wall time, and processor time for a busy machine)"
awk -v cw="$cat_wall" -v cc="$cat_cpu" -v tw="$tavprj_wall" -v tc="$tavprj_cpu" -v sw="$startup_wall" \
    -v sc="$startup_cpu" 'BEGIN {
    printf "  cat project.dat          %8.2f ms   cpu %8.2f ms\n", cw * 1000, cc * 1000
    printf "  tavprj projects --json   %8.2f ms   cpu %8.2f ms   ratio to cat %.1f, cpu %.1f (target at most 5)\n",
           tw * 1000, tc * 1000, tw / cw, tc / cc
    printf "  tavprj --version         %8.2f ms   cpu %8.2f ms   start-up share of the list %.0f%%\n",
           sw * 1000, sc * 1000, 100 * sw / tw
}'
