# Sourced by the benchmark scripts after they have changed to the source root: finds the build to
# measure (BUILD_DIR, relative to the source root or absolute; default build/release).

bench_build=${BUILD_DIR:-build/release}
[[ $bench_build == /* ]] || bench_build=$PWD/$bench_build

# bench_program NAME: the path of a program of the build; stops the benchmark when it is missing.
bench_program() {
    local program=$bench_build/bin/$1
    [ -x "$program" ] || { echo "missing $program: build the preset first" >&2; exit 1; }
    echo "$program"
}
