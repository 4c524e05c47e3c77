#!/usr/bin/env bash
# The bash completion of tavprj, called as bash calls it (COMP_WORDS, COMP_CWORD): commands, each
# command's options, and the hosts of the administration after --host.
# Arguments: the directory of the programs (tavprj, tavreg) and the completion file.
set -uo pipefail
PATH=$1:$PATH
source "$2"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export TARVELMOOR_REGISTRY=$scratch/registry TARVELMOOR_UNC_ROOT=$scratch/unc COMPUTERNAME=WS01
mkdir -p "$TARVELMOOR_REGISTRY" "$TARVELMOOR_UNC_ROOT/ADMIN/data/Net"
printf 'ADMIN \\data\nHOSTB \\data\nHOSTC\t\\data\n' >"$TARVELMOOR_UNC_ROOT/ADMIN/data/Net/data.cfg"
tavreg add HKLM 'SOFTWARE\Tarvelmoor\Shared\InstallRoot' /v NetPath /d '\\ADMIN\data' >/dev/null

completion_program=tavprj completion_function=_tavprj
source "$(dirname "$0")/../support/completion_expect.sh"

expect 'projects' pro
expect '--host|--in-use|--json|--help' projects --
expect '--ping|--timeout|--json|--help' hosts --
expect 'HOSTB|HOSTC' projects --host HO
expect 'ADMIN|HOSTB|HOSTC' --json projects -H ''

[ "$failures" = 0 ] || exit 1
echo "tavprj completion: passed"
