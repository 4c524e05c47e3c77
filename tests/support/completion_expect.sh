# Sourced by the completion tests: calls a bash completion function as bash calls it (COMP_WORDS,
# COMP_CWORD) and counts the mismatches in "failures".
# Set before sourcing: completion_program (the command) and completion_function (its completion).
failures=0

# expect WANTED WORD...: completes the last word, given as typed (escapes and quotes included), and
# compares COMPREPLY joined by "|" with WANTED.
expect() {
    local wanted=$1 got
    shift
    COMP_WORDS=("$completion_program" "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    "$completion_function" 2>/dev/null
    got=$(IFS='|'; echo "${COMPREPLY[*]}")
    if [ "$got" != "$wanted" ]; then
        echo "completion of '${COMP_WORDS[*]}': got '$got', wanted '$wanted'" >&2
        failures=$((failures + 1))
    fi
}
