#!/usr/bin/env bash
# The bash completion of tavreg, called as bash calls it (COMP_WORDS, COMP_CWORD) against hives in a
# temporary directory: key names below the key typed so far, plain, quoted and in the one-word form,
# without regard to case; the switches and types around them.
# Arguments: the directory of the tavreg program and the completion file.
set -uo pipefail
PATH=$1:$PATH
source "$2"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export TARVELMOOR_REGISTRY=$scratch

tavreg add HKLM 'SOFTWARE\Tarvelmoor\Shared\InstallRoot' /v NetPath /d '\\SERVER\data' >/dev/null
tavreg add HKLM 'SOFTWARE\Tarvelmoor\Shared\Settings' /v PrjNameCtrl /t REG_DWORD /d 2 >/dev/null
tavreg add HKLM 'SOFTWARE\Tarvelmoor Two\A b' /ve /d x >/dev/null
tavreg add HKCU 'Software\Tarvelmoor\Quillon' /v Left /t REG_DWORD /d 1 >/dev/null

completion_program=tavreg completion_function=_tavreg
source "$(dirname "$0")/../support/completion_expect.sh"

expect 'query' qu
expect 'HKLM|HKCU|HKEY_LOCAL_MACHINE|HKEY_CURRENT_USER' query hk
expect 'SOFTWARE' query HKLM ''
expect 'SOFTWARE' query HKLM so
expect 'SOFTWARE\Tarvelmoor|SOFTWARE\Tarvelmoor Two' query HKLM 'SOFTWARE\\T'
expect 'software\tarvelmoor\Shared' add HKLM "'software\\tarvelmoor\\sh"
expect 'SOFTWARE\Tarvelmoor\Shared\InstallRoot|SOFTWARE\Tarvelmoor\Shared\Settings' \
    delete hklm 'SOFTWARE\\Tarvelmoor\\Shared\\'
expect 'SOFTWARE\Tarvelmoor Two\A b' query HKLM 'SOFTWARE\\Tarvelmoor\ Two\\'
expect 'Software\Tarvelmoor' export HKCU 'Software\\Tar'
expect 'HKCU\Software\Tarvelmoor' query 'HKCU\\Software\\T'
expect '' query HKLM 'NoSuchKey\\'
expect '/v|/ve|/s' query HKLM SOFTWARE /
expect 'REG_EXPAND_SZ' add HKLM 'SOFTWARE\\X' /t REG_E
expect '' add HKLM 'SOFTWARE\\X' /v ''

[ "$failures" = 0 ] || exit 1
echo "tavreg completion: passed"
