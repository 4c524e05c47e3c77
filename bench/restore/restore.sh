#!/usr/bin/env bash
# Restore benchmark: "quillon -restore" on an installation with project directories over 4 hosts and
# no project.dat, against a baseline that lists every host's "prj" with find and reads every
# project's information file with cat; and the restore of twice as many directories against the
# restore of the first size (linearity). Every command is timed by hyperfine.
# BENCH_SMOKE=1 runs tiny sizes. BUILD_DIR names the build (default build/release).
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/support/prologue.sh
quillon=$(bench_program quillon)
generator=$(bench_program make_restore_installation)
command -v hyperfine >/dev/null || { echo "hyperfine is missing: tools/install-deps.sh installs it" >&2; exit 1; }
if [ "${BENCH_SMOKE:-0}" = 1 ]; then
    small=200 runs=2
else
    small=10000 runs=5
fi
large=$((2 * small))
hosts=4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
ms() { awk -v a="$1" 'BEGIN { printf "%.1f ms", a / 1e6 }'; }

# Generates a fresh installation of `$1` projects in $scratch/$1.
installation() {
    "$generator" "$scratch/$1" "$1" "$hosts"
    sync
}

# Mean nanoseconds of a command line (a shell command), timed by hyperfine; `$1` runs before each
# timing and is not counted.
mean_ns() {
    local json=$scratch/hyperfine.json
    hyperfine --runs "$runs" --prepare "$1" --export-json "$json" "$2" >/dev/null
    python3 -c 'import json, sys; print(int(json.load(open(sys.argv[1]))["results"][0]["mean"] * 1e9))' "$json"
}

# The baseline on the installation of `$1` projects: list every host's "prj" with find and read every
# project's information file.
baseline_ns() {
    local unc=$scratch/$1/unc
    mean_ns true "for host in $unc/HOST0*; do find \$host/data/prj -mindepth 1 -maxdepth 1 -name '*.prj' >/dev/null; done;
        find $unc/HOST0*/data/prj -mindepth 2 -maxdepth 2 -name project.inf -print0 | xargs -0 cat >/dev/null"
}

# quillon -restore on the installation of `$1` projects, each run from no project.dat; checks that
# every project came in.
restore_ns() {
    local admin=$scratch/$1/unc/ADMIN/data/Net registered
    (
        export TARVELMOOR_UNC_ROOT=$scratch/$1/unc TARVELMOOR_REGISTRY=$scratch/$1/registry COMPUTERNAME=WS01
        cd "$scratch/$1/work"
        mean_ns "rm -f $admin/project.dat $admin/project.dat.old" "$quillon -restore </dev/null >/dev/null 2>&1"
    )
    registered=$(($(wc -l <"$admin/project.dat") - 1))
    [ "$registered" = "$1" ] || { echo "restore registered $registered of $1 projects" >&2; exit 1; }
}

echo "restore: $small and $large project directories on $hosts hosts, no project.dat (hyperfine, $runs runs each)"
installation "$small"
base_ns=$(baseline_ns "$small")
small_ns=$(restore_ns "$small")
installation "$large"
large_ns=$(restore_ns "$large")
echo "  find + cat ($small)        $(ms "$base_ns")"
echo "  quillon -restore ($small)  $(ms "$small_ns")   ratio to find + cat $(ratio "$small_ns" "$base_ns")"
echo "  quillon -restore ($large)  $(ms "$large_ns")   ratio to $small $(ratio "$large_ns" "$small_ns")"
