#!/usr/bin/env bash
# The manual pages render without a single groff warning (man --warnings=w, every warning kind) at
# the widths of a wide and a narrow terminal, and each has the sections an administrator looks for.
# Argument: the directory of the pages.
set -euo pipefail
pages=$1
failures=0

fail() {
    echo "man pages test: $*" >&2
    failures=$((failures + 1))
}

for page in "$pages"/*.1; do
    name=$(basename "$page")
    for width in 80 60; do
        warnings=$(MANWIDTH=$width LC_ALL=C.UTF-8 man --warnings=w -l "$page" 2>&1 >/dev/null) ||
            fail "$name does not render: $warnings"
        [ -z "$warnings" ] || fail "$name at $width columns: $warnings"
    done
    for section in NAME SYNOPSIS DESCRIPTION ENVIRONMENT "EXIT STATUS" EXAMPLES "SEE ALSO"; do
        grep -qx "\.SH \"\?$section\"\?" "$page" || fail "$name has no section $section"
    done
done
for word in STDERR.OUT mit noping TARVELMOOR_UNC_ROOT TARVELMOOR_REGISTRY TARVELMOOR_TEXTS COMPUTERNAME; do
    grep -q "$word" "$pages/quillon.1" || fail "quillon.1 does not mention $word"
done
grep -qx '\.SH FILES' "$pages/quillon.1" || fail "quillon.1 has no section FILES"

[ "$failures" = 0 ] || exit 1
echo "man pages test: passed"
