#!/usr/bin/env bash
# Installs the build into a staging prefix and uses it as a Linux system would: the layout, the
# SOVERSIONs, RUNPATHs without a build path, a C program per library built through pkg-config, a
# CMake project through the package config, and the programs run from the prefix.
# Arguments: the build directory and the source directory.
set -euo pipefail
build=$1
source=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
prefix=$stage/prefix

fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for program in quillon tavreg tavinfo tavprj; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is missing"
done
for library in TavCor_Reg10 tav_inf veskadel; do
    [ -L "$prefix/lib/lib$library.so" ] || fail "lib/lib$library.so is not a link"
    [ -e "$prefix/lib/lib$library.so.1" ] || fail "lib/lib$library.so.1 is missing"
    soname=$(readelf -d "$prefix/lib/lib$library.so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
    [ "$soname" = "lib$library.so.1" ] || fail "lib$library.so has the SONAME '$soname'"
    [ -f "$prefix/lib/pkgconfig/$library.pc" ] || fail "lib/pkgconfig/$library.pc is missing"
done
headers=$(cd "$prefix/include/tarvelmoor" && ls | tr '\n' ' ')
[ "$headers" = "TavCor_Reg10.h tav_inf.h veskadel.h " ] || fail "include/tarvelmoor holds: $headers"
for page in quillon tavreg tavinfo tavprj; do
    [ -f "$prefix/share/man/man1/$page.1" ] || fail "man page $page.1 is missing"
done
for completion in tavprj tavreg; do
    [ -f "$prefix/share/bash-completion/completions/$completion" ] || fail "completion $completion is missing"
done
[ -f "$prefix/share/tarvelmoor/texts/en.txt" ] || fail "the English text catalogue is missing"

# Nothing installed points back into the build or the source tree.
for file in "$prefix"/bin/* "$prefix"/lib/*.so.*; do
    runpath=$(readelf -d "$file" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
    [ -z "$runpath" ] || [ "$runpath" = '$ORIGIN/../lib' ] || fail "$file has the RUNPATH '$runpath'"
    ! grep -qF "$(realpath "$build")" "$file" || fail "$file names the build directory"
    ! grep -qF "$(realpath "$source")" "$file" || fail "$file names the source directory"
done

# tavprj, which scripts start again and again, loads no library but the C library.
needed=$(readelf -d "$prefix/bin/tavprj" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | grep -v '^libc\.so\|^ld-linux' || true)
[ -z "$needed" ] || fail "tavprj loads $(echo $needed)"

# A small C program per library, built through pkg-config and run against the staged libraries.
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
for library in TavCor_Reg10 tav_inf veskadel; do
    program=$stage/uses_$library
    # shellcheck disable=SC2046
    cc -Wall -Wextra -Werror -o "$program" "$source/tests/install/uses_$library.c" $(pkg-config --cflags --libs "$library") \
        || fail "uses_$library.c does not build through pkg-config"
    LD_LIBRARY_PATH=$prefix/lib "$program" >/dev/null || fail "uses_$library does not run"
done

# A CMake project takes the package, with the version resource function.
cmake -S "$source/tests/install/consumer" -B "$stage/consumer" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null \
    || fail "find_package(Tarvelmoor) fails"
cmake --build "$stage/consumer" >/dev/null || fail "the consumer does not build"
answer=$(LD_LIBRARY_PATH=$prefix/lib "$stage/consumer/consumer")
[ "$answer" = 'Consumer Software\Tarvelmoor\Consumer\2009.0' ] || fail "the consumer's version resource reads '$answer'"

# The programs run from the prefix and find their libraries and catalogues there: quillon, which
# loads libTavCor_Reg10, shows its usage text for six words.
"$prefix/bin/tavprj" --version | grep -q '^tavprj ' || fail "tavprj --version"
unset TARVELMOOR_TEXTS
mkdir -p "$stage/work"
status=0
(cd "$stage/work" && env -u LD_LIBRARY_PATH "$prefix/bin/quillon" a b c d e f >"$stage/out" 2>"$stage/err") || status=$?
[ "$status" = 22 ] || fail "the installed quillon exits with $status: $(cat "$stage/err")"
! grep -q "text catalogue" "$stage/err" || fail "the installed catalogues are not found: $(cat "$stage/err")"
# The SMB client is loaded when the network is browsed, not at every start.
env -u LD_LIBRARY_PATH ldd "$prefix/bin/quillon" >"$stage/ldd.txt"
! grep -q libsmbclient "$stage/ldd.txt" || fail "the installed quillon links libsmbclient"
echo "install test: passed"
