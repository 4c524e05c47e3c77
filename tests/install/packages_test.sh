#!/usr/bin/env bash
# Builds the Debian packages with CPack and checks what they hold: the runtime package the programs
# in bin, the libraries with their SOVERSIONs, manual pages, completions and catalogues; the -dev
# package the link names, the public headers (in include/tarvelmoor only), pkg-config and CMake
# files. The unpacked runtime package runs: its programs find their libraries beside them, and quillon
# starts without the SMB client, which it only recommends.
# Arguments: the build directory and the project version.
set -euo pipefail
build=$1
version=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

fail() { echo "packages test: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$stage" >"$stage/cpack.log" 2>&1 ||
    fail "cpack failed: $(tail -20 "$stage/cpack.log")"
runtime=$stage/tarvelmoor_${version}_$(dpkg --print-architecture).deb
dev=$stage/tarvelmoor-dev_${version}_$(dpkg --print-architecture).deb
[ -f "$runtime" ] || fail "no runtime package: $(ls "$stage")"
[ -f "$dev" ] || fail "no -dev package: $(ls "$stage")"

# The paths a package holds, one a line, without "./"; a link as "path -> target".
contents() { dpkg-deb -c "$1" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +\.\//, ""); print }' | grep -v '/$'; }
contents "$runtime" >"$stage/runtime.txt"
contents "$dev" >"$stage/dev.txt"
holds() { grep -qxF -- "$2" "$stage/$1.txt" || fail "$1 package lacks $2"; }
only() { # only PACKAGE DIRECTORY EXPECTED...: the files below DIRECTORY are exactly EXPECTED
    local package=$1 directory=$2 found wanted
    shift 2
    found=$(grep "^$directory/" "$stage/$package.txt" | sort | tr '\n' ' ' || true)
    wanted=$( (($# == 0)) || printf '%s\n' "$@" | sort | tr '\n' ' ')
    [ "$found" = "$wanted" ] || fail "$package package holds in $directory: $found (wanted: $wanted)"
}

only runtime usr/bin usr/bin/quillon usr/bin/tavreg usr/bin/tavinfo usr/bin/tavprj
only dev usr/bin
only runtime usr/include
only dev usr/include usr/include/tarvelmoor/TavCor_Reg10.h usr/include/tarvelmoor/tav_inf.h \
    usr/include/tarvelmoor/veskadel.h
for library in TavCor_Reg10 tav_inf veskadel; do
    holds runtime "usr/lib/lib$library.so.$version"
    holds runtime "usr/lib/lib$library.so.1 -> lib$library.so.$version"
    holds dev "usr/lib/lib$library.so -> lib$library.so.1"
    holds dev "usr/lib/pkgconfig/$library.pc"
    ! grep -q "^usr/lib/lib$library.so " "$stage/runtime.txt" || fail "the runtime package holds lib$library.so"
done
holds dev usr/lib/cmake/Tarvelmoor/TarvelmoorConfig.cmake
holds dev usr/lib/cmake/Tarvelmoor/VersionResource.cmake
only runtime usr/share/man usr/share/man/man1/quillon.1 usr/share/man/man1/tavreg.1 \
    usr/share/man/man1/tavinfo.1 usr/share/man/man1/tavprj.1
only runtime usr/share/bash-completion usr/share/bash-completion/completions/tavprj \
    usr/share/bash-completion/completions/tavreg
holds runtime usr/share/tarvelmoor/texts/en.txt
holds runtime usr/share/tarvelmoor/texts/de.txt

[ "$(dpkg-deb -f "$runtime" Version)" = "$version" ] || fail "runtime version $(dpkg-deb -f "$runtime" Version)"
dpkg-deb -f "$runtime" Depends | grep -q 'libc6' || fail "the runtime package does not depend on libc6"
[[ "$(dpkg-deb -f "$runtime" Depends)" != *libsmbclient* ]] || fail "the runtime package depends on libsmbclient"
[ "$(dpkg-deb -f "$runtime" Recommends)" = libsmbclient ] || fail "the runtime package does not recommend libsmbclient"
[ "$(dpkg-deb -f "$dev" Version)" = "$version" ] || fail "-dev version $(dpkg-deb -f "$dev" Version)"
[ "$(dpkg-deb -f "$dev" Depends)" = "tarvelmoor (= $version)" ] || fail "-dev depends on $(dpkg-deb -f "$dev" Depends)"

# Unpacked anywhere, the programs run with the libraries of the package.
dpkg-deb -x "$runtime" "$stage/root"
for library in TavCor_Reg10 tav_inf veskadel; do
    soname=$(readelf -d "$stage/root/usr/lib/lib$library.so.$version" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
    [ "$soname" = "lib$library.so.1" ] || fail "lib$library has the SONAME '$soname'"
done
env -u LD_LIBRARY_PATH "$stage/root/usr/bin/tavprj" --version | grep -qx "tavprj $version" ||
    fail "the packaged tavprj does not run"
# ldd's whole answer first: grep -q stops reading at its match, and pipefail would count ldd's SIGPIPE.
env -u LD_LIBRARY_PATH ldd "$stage/root/usr/bin/quillon" >"$stage/ldd.txt"
grep -qF "libTavCor_Reg10.so.1 => $stage/root/usr/" "$stage/ldd.txt" ||
    fail "the packaged quillon does not load the package's libTavCor_Reg10"
! grep -q libsmbclient "$stage/ldd.txt" || fail "the packaged quillon links libsmbclient, which only browsing needs"
echo "packages test: passed"
