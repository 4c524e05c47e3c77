#!/usr/bin/env bash
# Reliability run of the store under quillon (not part of ctest):
#  1. eight processes, each a workstation of its own (COMPUTERNAME WS1..WS8), create and erase
#     projects in one administration at the same time for DURATION seconds (default 60); afterwards
#     every project a process reported as created and not erased is there exactly once, erased ones
#     are gone, the numbers are unique and project.dat parses;
#  2. quillon processes killed with SIGKILL in the middle of creating projects leave a project.dat
#     that parses and no lock: the next create succeeds at once.
# BENCH_SMOKE=1 runs for a few seconds. BUILD_DIR names the build (default build/release).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BUILD_DIR:-build/release}
quillon=$PWD/$build/bin/quillon
generator=$PWD/$build/bin/make_bench_installation
for program in "$quillon" "$generator"; do
    [ -x "$program" ] || { echo "missing $program: build the preset first" >&2; exit 1; }
done
duration=${DURATION:-60}
[ "${BENCH_SMOKE:-0}" = 1 ] && duration=5
workers=8
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$generator" "$scratch/site" 500 10
export TARVELMOOR_UNC_ROOT=$scratch/site/unc TARVELMOOR_REGISTRY=$scratch/site/registry
admin=$TARVELMOOR_UNC_ROOT/ADMIN/data/Net/project.dat
# One workstation: creates a project or erases one of its own, logging what succeeded.
worker() {
    local id=$1 log=$scratch/worker$1.log end=$((SECONDS + duration)) k=0 rc
    local -a alive=()
    export COMPUTERNAME=WS$id
    mkdir -p "$scratch/work$id"
    cd "$scratch/work$id"
    : >"$log"
    while ((SECONDS < end)); do
        if ((${#alive[@]} == 0 || RANDOM % 3 != 0)); then
            k=$((k + 1))
            name="WS$id project $k"
            rc=0
            "$quillon" "$name" -create "HOST0$((RANDOM % 9 + 1))" </dev/null >/dev/null 2>&1 || rc=$?
            if ((rc == 0)); then
                echo "created $name" >>"$log"
                alive+=("$name")
            else
                echo "create-failed $rc $name" >>"$log"
            fi
        else
            i=$((RANDOM % ${#alive[@]}))
            name=${alive[$i]}
            rc=0
            "$quillon" "$name" -erase_y </dev/null >/dev/null 2>&1 || rc=$?
            if ((rc == 0)); then
                echo "erased $name" >>"$log"
                unset "alive[$i]"
                alive=("${alive[@]}")
            else
                echo "erase-failed $rc $name" >>"$log"
            fi
        fi
    done
}

# Checks the file: header, equal line lengths, unique names and numbers; prints the names present.
check_file() {
    awk -v out="$scratch/present.txt" '
        NR == 1 { if ($0 !~ /^04n[0-9][0-9][0-9][0-9][0-9][0-9][0-9]$/) { print "bad header: " $0; bad = 1 }; next }
        length == 0 { next }
        {
            if (len == 0) len = length
            if (length != len) { print "line " NR ": length " length " instead of " len; bad = 1 }
            if (substr($0, 1, 1) == "#") next
            if (substr($0, 51, 2) != "@n") { print "line " NR ": malformed"; bad = 1; next }
            name = substr($0, 1, 50); sub(/ +$/, "", name)
            number = substr($0, 53, 7)
            if (names[name]++) { print "name twice: " name; bad = 1 }
            if (numbers[number]++) { print "number twice: " number; bad = 1 }
            print name > out
        }
        END { exit bad }' "$admin"
}

echo "concurrency: $workers workstations creating and erasing projects for ${duration}s"
pids=()
for id in $(seq 1 $workers); do
    worker "$id" &
    pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done

failures=0
check_file || failures=$((failures + 1))
sort -u "$scratch/present.txt" >"$scratch/present.sorted"
created=0 erased=0 refused=0
for id in $(seq 1 $workers); do
    log=$scratch/worker$id.log
    created=$((created + $(grep -c '^created ' "$log" || true)))
    erased=$((erased + $(grep -c '^erased ' "$log" || true)))
    refused=$((refused + $(grep -c -- '-failed ' "$log" || true)))
    # Alive at the end: created and never erased.
    awk '/^created /{sub(/^created /, ""); alive[$0] = 1} /^erased /{sub(/^erased /, ""); delete alive[$0]}
         END { for (n in alive) print n }' "$log" | sort >"$scratch/alive$id"
    awk '/^erased /{sub(/^erased /, ""); print}' "$log" | sort >"$scratch/gone$id"
    missing=$(comm -23 "$scratch/alive$id" "$scratch/present.sorted" | wc -l)
    lingering=$(comm -12 "$scratch/gone$id" "$scratch/present.sorted" | wc -l)
    if ((missing != 0 || lingering != 0)); then
        echo "WS$id: $missing created projects missing, $lingering erased projects still there"
        failures=$((failures + 1))
    fi
done
echo "  $created created, $erased erased, $refused refused (lock waits or errors); $(wc -l <"$scratch/present.sorted") projects in the file"

echo "kill: SIGKILL of quillon processes in the middle of creating projects"
export COMPUTERNAME=WSK TARVELMOOR_LOCK_WAIT_MS=1000
mkdir -p "$scratch/workK" && cd "$scratch/workK"
for round in $(seq 1 30); do
    "$quillon" "Killed $round" -create HOST01 </dev/null >/dev/null 2>&1 &
    sleep "0.00$((RANDOM % 10))"
    kill -9 $! 2>/dev/null || true
    wait $! 2>/dev/null || true
done
check_file || failures=$((failures + 1))
start=$(date +%s%N)
if "$quillon" "After the kills" -create HOST02 </dev/null >/dev/null 2>&1; then
    echo "  the next create succeeded in $((($(date +%s%N) - start) / 1000000)) ms: no lock was left"
else
    echo "  the next create failed: a lock or a damaged file was left"
    failures=$((failures + 1))
fi

if ((failures == 0)); then echo "concurrency: all checks passed"; else echo "concurrency: $failures checks failed"; exit 1; fi
