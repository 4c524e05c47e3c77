#!/usr/bin/env bash
# Reliability runs of the store under quillon:
#  1. eight processes, each a workstation of its own (COMPUTERNAME WS1..WS8), create and erase
#     projects in one administration at the same time;
#  2. soak: six workstations create, move between three hosts (HOST03 on a file system of its own,
#     so moves there copy), erase and reorganise projects while a seventh runs -restore, -update,
#     -update HOST and -setalldirto nr|name in a loop;
#  3. kill loop: every command, the maintenance ones included, killed with SIGKILL at random moments;
#  4. kill points: moves (across file systems too) and creates killed at each of their steps.
# Afterwards check_installation.py checks the file, the directories and what the logs reported.
# DURATION (seconds of 1 and 2, default 60) and KILLS (default 3000) size the runs; BENCH_SMOKE=1 runs
# a few seconds. BUILD_DIR names the build (default build/release).
set -euo pipefail
cd "$(dirname "$0")/../.."
bench=$PWD/bench/concurrency
source bench/support/prologue.sh
quillon=$(bench_program quillon)
generator=$(bench_program make_bench_installation)
command -v python3 >/dev/null || { echo "python3 is needed for the checks" >&2; exit 1; }

# A private mount namespace lets HOST03 live on a tmpfs of its own without touching the machine.
if [ -z "${CONCURRENCY_NAMESPACE:-}" ]; then
    for how in "-m" "-rm"; do
        if unshare $how true 2>/dev/null; then
            exec env CONCURRENCY_NAMESPACE=1 unshare $how bash "$0" "$@"
        fi
    done
fi

duration=${DURATION:-60}
kills=${KILLS:-3000}
if [ "${BENCH_SMOKE:-0}" = 1 ]; then
    duration=4
    kills=40
fi
scratch=$(mktemp -d)
trap 'umount "$scratch/site/unc/HOST03/data" 2>/dev/null || true; rm -rf "$scratch"' EXIT
failures=0

"$generator" "$scratch/site" 1 3
export TARVELMOOR_UNC_ROOT=$scratch/site/unc TARVELMOOR_REGISTRY=$scratch/site/registry
admin=$TARVELMOOR_UNC_ROOT/ADMIN/data/Net
hosts=(HOST01 HOST02 HOST03)
host03=$TARVELMOOR_UNC_ROOT/HOST03/data
cp -a "$host03" "$scratch/host03.saved"
if mount -t tmpfs tmpfs "$host03" 2>/dev/null; then
    cp -a "$scratch/host03.saved/." "$host03/"
    echo "HOST03 is on a tmpfs of its own: moves to and from it copy"
else
    echo "HOST03 could not get a tmpfs of its own (mount refused): moves to it rename like the others"
fi

check() {
    local roots=()
    for host in "${hosts[@]}"; do roots+=("$host=$TARVELMOOR_UNC_ROOT/$host/data/prj"); done
    python3 "$bench/check_installation.py" "$admin" "${roots[@]}" "$@"
}

# Runs one quillon command and logs it as "<what> <host> <name>" on success, "<what>-failed <rc> ..."
# otherwise. Sets rc.
run_logged() {
    local log=$1 what=$2 host=$3 name=$4
    shift 4
    rc=0
    "$quillon" "$@" </dev/null >/dev/null 2>&1 || rc=$?
    if ((rc == 0)); then
        echo "$what $host $name" >>"$log"
    else
        echo "$what-failed $rc $host $name" >>"$log"
    fi
}

# One workstation: creates projects, and moves, erases or reorganises one of its own.
workstation() {
    local id=$1 log=$2 operations=$3 prefix=$4 end=$((SECONDS + duration)) k=0 host name i choice
    local -a alive=()
    export COMPUTERNAME=WS$id
    mkdir -p "$scratch/work$id"
    cd "$scratch/work$id"
    : >"$log"
    while ((SECONDS < end)); do
        choice=$((RANDOM % 10))
        if ((${#alive[@]} == 0 || choice < 4)); then
            k=$((k + 1))
            name="$prefix WS$id project $k"
            host=${hosts[$((RANDOM % ${#hosts[@]}))]}
            run_logged "$log" created "$host" "$name" "$name" -create "$host"
            ((rc == 0)) && alive+=("$name")
            continue
        fi
        [ "$operations" = create-erase ] && choice=9
        i=$((RANDOM % ${#alive[@]}))
        name=${alive[$i]}
        if ((choice < 7)); then
            host=${hosts[$((RANDOM % ${#hosts[@]}))]}
            run_logged "$log" moved "$host" "$name" "$name" -move_y "$host"
        elif ((choice < 8)); then
            run_logged "$log" reorganised - "$name" "$name" -reorg
        else
            rc=0
            "$quillon" "$name" -erase_y </dev/null >/dev/null 2>&1 || rc=$?
            if ((rc == 0)); then
                echo "erased $name" >>"$log"
                unset "alive[$i]"
                alive=("${alive[@]}")
            else
                echo "erased-failed $rc - $name" >>"$log"
            fi
        fi
    done
}

# The seventh workstation: maintenance in a loop until the others are done.
maintenance() {
    local log=$1 round=0
    export COMPUTERNAME=WS7
    mkdir -p "$scratch/work7" && cd "$scratch/work7"
    : >"$log"
    while [ ! -e "$scratch/done" ]; do
        round=$((round + 1))
        case $((round % 5)) in
        0) run_logged "$log" restore - - -restore ;;
        1) run_logged "$log" update - - -update ;;
        2) run_logged "$log" update-host "${hosts[$((RANDOM % 3))]}" - -update "${hosts[$((RANDOM % 3))]}" ;;
        3) run_logged "$log" setalldirto - nr -setalldirto nr ;;
        4) run_logged "$log" setalldirto - name -setalldirto name ;;
        esac
    done
}

# Counts "<kind>" and "<kind>-failed" lines of the logs, e.g. "created 812 (3 refused)".
tally() {
    local kind=$1 done failed
    shift
    done=$(cat "$@" | grep -c "^$kind " || true)
    failed=$(cat "$@" | grep -c "^$kind-failed " || true)
    echo "$kind $done ($failed refused)"
}

echo "1. concurrency: 8 workstations creating and erasing projects for ${duration}s"
pids=()
for id in $(seq 1 8); do
    workstation "$id" "$scratch/create$id.log" create-erase Busy &
    pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
logs=("$scratch"/create*.log)
echo "  $(tally created "${logs[@]}"), $(tally erased "${logs[@]}")"
check --logs "${logs[@]}" || failures=$((failures + 1))

echo "2. soak: 6 workstations create, move, erase and reorganise for ${duration}s beside -restore, -update, -update HOST, -setalldirto"
pids=()
for id in $(seq 1 6); do
    workstation "$id" "$scratch/soak$id.log" all Soak &
    pids+=($!)
done
maintenance "$scratch/maintenance.log" &
keeper=$!
for pid in "${pids[@]}"; do wait "$pid"; done
touch "$scratch/done"
wait "$keeper"
logs=("${logs[@]}" "$scratch"/soak*.log)
soak=("$scratch"/soak*.log)
echo "  workstations: $(tally created "${soak[@]}"), $(tally moved "${soak[@]}"), $(tally erased "${soak[@]}"), $(tally reorganised "${soak[@]}")"
echo "  maintenance: $(tally restore "$scratch/maintenance.log"), $(tally update "$scratch/maintenance.log"), $(tally update-host "$scratch/maintenance.log"), $(tally setalldirto "$scratch/maintenance.log")"
grep -ho -- '-failed [0-9]*' "${soak[@]}" "$scratch/maintenance.log" | sort | uniq -c | sed 's/^/    exit codes of refusals: /' || true
check --logs "${logs[@]}" || failures=$((failures + 1))

echo "3. kill loop: $kills commands killed with SIGKILL at random moments"
export COMPUTERNAME=WSK TARVELMOOR_LOCK_WAIT_MS=2000
mkdir -p "$scratch/workK" && cd "$scratch/workK"
commands=(create create move move erase reorg restore update update-host setalldirto-nr setalldirto-name usercfg)
damaged=0
declare -A killed=()
for round in $(seq 1 "$kills"); do
    what=${commands[$((RANDOM % ${#commands[@]}))]}
    name="Killed $((RANDOM % 60))"
    host=${hosts[$((RANDOM % 3))]}
    case $what in
    create) args=("$name" -create "$host") ;;
    move) args=("$name" -move_y "$host") ;;
    erase) args=("$name" -erase_y) ;;
    reorg) args=("$name" -reorg) ;;
    restore) args=(-restore) ;;
    update) args=(-update) ;;
    update-host) args=(-update "$host") ;;
    setalldirto-nr) args=(-setalldirto nr) ;;
    setalldirto-name) args=(-setalldirto name) ;;
    usercfg) args=(-usercfg $((32 * (RANDOM % 2 + 1)))) ;;
    esac
    "$quillon" "${args[@]}" </dev/null >/dev/null 2>&1 &
    victim=$!
    sleep "0.0$(printf '%02d' $((RANDOM % 25)))"
    kill -9 "$victim" 2>/dev/null || true
    status=0
    wait "$victim" 2>/dev/null || status=$?
    ((status == 137)) && killed[$what]=$((${killed[$what]:-0} + 1))
    # The file parses after every kill: header, equal line lengths, records or free slots.
    if ! awk 'NR == 1 { if ($0 !~ /^04n[0-9][0-9][0-9][0-9][0-9][0-9][0-9]$/) exit 1; next }
              { if (!len) len = length; if (length != len) exit 1
                if (substr($0, 1, 1) != "#" && substr($0, 51, 2) != "@n") exit 1 }' "$admin/project.dat"; then
        damaged=$((damaged + 1))
        echo "  round $round ($what): project.dat does not parse"
    fi
done
total=0
for what in "${!killed[@]}"; do total=$((total + ${killed[$what]})); done
echo "  $total kills of $kills commands ($(for what in "${commands[@]}"; do echo "$what"; done | sort -u | while read -r w; do printf '%s %s, ' "$w" "${killed[$w]:-0}"; done | sed 's/, $//')); project.dat failed to parse $damaged times"
((damaged == 0)) || failures=$((failures + 1))
start=$(date +%s%N)
if TARVELMOOR_LOCK_WAIT_MS=0 "$quillon" "After the kills" -create HOST01 </dev/null >/dev/null 2>&1; then
    echo "  a create without waiting succeeded in $((($(date +%s%N) - start) / 1000000)) ms: no lock was left"
else
    echo "  a create without waiting failed: a lock or a damaged file was left"
    failures=$((failures + 1))
fi
if "$quillon" -restore </dev/null >/dev/null 2>&1; then
    echo "  one -restore, then:"
    check --work-files || failures=$((failures + 1))
else
    echo "  the -restore after the kills failed"
    failures=$((failures + 1))
fi

echo "4. kill points: a move or create killed at each of its steps, moves across file systems too"
# Each point is where a process killed at exactly that moment leaves the most behind; the restore
# afterwards must complete or take back every such move and create.
points=(create-record create-directory move-journal move-copied move-in-place move-source-gone move-tree move-record
        usercfg-count)
rounds=$((${BENCH_SMOKE:-0} == 1 ? 2 : 6))
pointLog=$scratch/points.log
: >"$pointLog"
hit=0
tries=0
for point in "${points[@]}"; do
    for round in $(seq 1 "$rounds"); do
        name="Point $point $round"
        # Moves go from HOST01 to HOST03 (another file system) and back, and to HOST02 (the same one).
        case $((round % 3)) in
        1) from=HOST01 to=HOST03 ;;
        2) from=HOST03 to=HOST01 ;;
        0) from=HOST01 to=HOST02 ;;
        esac
        # Steps that only a copy has are reached across file systems alone.
        case $point in move-copied | move-in-place | move-source-gone) [ "$to" = HOST02 ] && from=HOST03 ;; esac
        case $point in
        create-*) args=("$name" -create "$from") ;;
        usercfg-*) args=(-usercfg $((32 * (round + 2)))) ;; # above any count the kill loop left
        *)
            "$quillon" "$name" -create "$from" </dev/null >/dev/null 2>&1 || true
            args=("$name" -move_y "$to")
            ;;
        esac
        tries=$((tries + 1))
        status=0
        { TARVELMOOR_KILL_AT=$point "$quillon" "${args[@]}" </dev/null >/dev/null 2>&1 || status=$?; } 2>/dev/null
        if ((status == 137)); then hit=$((hit + 1)); else echo "  $point, round $round: exit $status, not killed"; fi
        case $point in
        create-record) ;; # killed before its directory existed: the project may go
        usercfg-*) ;;
        *) echo "kept $name" >>"$pointLog" ;;
        esac
        # Every other round the project is moved on before anything recovers the cut-off move.
        if ((round % 2 == 0)) && [ "${point#move-}" != "$point" ]; then
            "$quillon" "$name" -move_y HOST02 </dev/null >/dev/null 2>&1 || true
        fi
    done
done
echo "  $hit of $tries commands killed at their point"
((hit == tries)) || failures=$((failures + 1))
if "$quillon" -restore </dev/null >/dev/null 2>&1; then
    echo "  one -restore, then:"
    check --work-files --logs "$pointLog" || failures=$((failures + 1))
else
    echo "  the -restore after the kill points failed"
    failures=$((failures + 1))
fi

if ((failures == 0)); then echo "concurrency: all checks passed"; else echo "concurrency: $failures checks failed"; exit 1; fi
