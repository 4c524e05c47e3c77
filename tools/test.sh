#!/usr/bin/env bash
# The whole test suite: installs what is needed, builds and runs every test normally and under the
# sanitizers (the thread sanitizer for the tests labelled "tsan": those that run threads of our code),
# smoke-runs the benchmarks and runs each fuzz target for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-5}

for preset in release asan; do
    echo "== build and test: $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs" --timeout 600
done

echo "== build and test: tsan (the tests of our threads)"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan -j "$jobs" --timeout 600

echo "== benchmarks (smoke run)"
for b in build/release/bin/bench_*; do
    [ -x "$b" ] || continue
    BENCH_SMOKE=1 "$b" >/dev/null
done
for s in bench/*.sh bench/*/*.sh; do
    [ -f "$s" ] || continue
    case $s in
    bench/support/*) continue ;;     # sourced by the others
    bench/concurrency/*) continue ;; # its short run is one of the tests above
    esac
    BENCH_SMOKE=1 BUILD_DIR=build/release bash "$s" >/dev/null
done

echo "== fuzz targets, ${fuzz_seconds}s each"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
for f in build/fuzz/bin/fuzz_*; do
    [ -x "$f" ] || continue
    work=$(mktemp -d) # the log beside the corpus, not at a guessable name in the shared directory
    mkdir "$work/corpus"
    seeds="fuzz/corpus/$(basename "$f" | sed 's/^fuzz_//')"
    [ -d "$seeds" ] && cp -r "$seeds"/. "$work/corpus"/
    echo "-- $(basename "$f")"
    "$f" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 "$work/corpus" >/dev/null 2>"$work/log" \
        || { tail -n 40 "$work/log"; exit 1; }
    rm -rf "$work"
done
echo "== all tests passed"
