#!/bin/sh
# SIP calls through Kamailio: how many simultaneous real-time fax calls this
# machine holds between pairs of managers, stepped up until a call fails or
# slows; and how long a call takes to set up (INVITE to 200 OK) next to
# SIPp's own caller and answerer through the same Kamailio.
#
# One Kamailio on loopback (the configuration in examples/kamailio, digest
# authentication, every generated account with one password made for the
# run). Each pair is two managers in real time (-r), each one board with a
# SIP account on its own SIP port and media ports: board A (board 1 of the
# pair's socket directory) routes every number through SIP (`* sip`) and is
# given one fine page with kssend; board B (board 2) answers on its first
# ring (ksans 1: a SIP call rings at once with 180, and a board answers on
# the ring its count names, a ring every 6 s). T.38 steps: both boards
# offer T.38 and the caller re-INVITEs when it hears the answer tone. G.711
# steps: B has sip_t38 = no, so that re-INVITE gets 488 and the fax stays on
# audio. All faxes of a step are submitted together; the step holds when
# every page arrives pixel for pixel (netpbm decodes sent and received), each
# call ran in the step's mode, and the slowest call (dial to hang-up, in A's
# log) takes at most a quarter longer than one call alone.
#
# Set-up time is read from a capture of Kamailio's port on lo, the same way
# for every caller: from the caller's first INVITE reaching Kamailio to the
# 200 OK that Kamailio passes back to it (the 407 challenge and the
# authenticated INVITE in between). SIP_BENCH_SETUP_CALLS calls, one a
# second, between our boards and then from SIPp's uac to SIPp's uas, which
# registered and authenticate the same way.
#
#   sh bench/sip.sh                 (or bench/run sip)
#   SIP_BENCH_STEPS      pairs at each step (default "10 25 50 100 150")
#   SIP_BENCH_MODES      "t38 g711" (default), or one of them
#   SIP_BENCH_SETUP_CALLS  calls for the set-up time (default 10)
#   SIP_BENCH_PORT_BASE  first UDP port (default 20000): Kamailio, SIPp, then
#                        one SIP port per board from +100 and 8 media ports
#                        per board from +2000
# Progress goes to stderr; figures to stdout, ending "sip: N (goal 100)",
# N the smaller of the T.38 and the G.711 pairs held.
set -e
. "$(dirname "$0")/common.sh"

steps=${SIP_BENCH_STEPS:-"10 25 50 100 150"}
modes=${SIP_BENCH_MODES:-"t38 g711"}
setup_calls=${SIP_BENCH_SETUP_CALLS:-10}
port_base=${SIP_BENCH_PORT_BASE:-20000}
kamailio_children=${SIP_BENCH_KAMAILIO_CHILDREN:-8}
kamailio_port=$port_base
sipp_uas_port=$((port_base + 2))
sipp_uac_port=$((port_base + 4))
# Account numbers: the boards' from 5500001 on; SIPp's answerer and caller.
user_base=5500000
sipp_uas_user=5599001
sipp_uac_user=5599002
max_pairs=500
case $port_base in
'' | *[!0-9]*) echo "sip: SIP_BENCH_PORT_BASE is no port: $port_base" >&2; exit 2 ;;
esac
# Media ports run to 8 per board above +2000.
[ "$port_base" -ge 1024 ] && [ $((port_base + 2000 + 16 * max_pairs + 8)) -le 65535 ] \
    || { echo "sip: SIP_BENCH_PORT_BASE must leave room for $max_pairs pairs: $port_base" >&2; exit 2; }

for program in kamailio sipp dumpcap tshark python3 pcxtoppm ppmtopgm pgmtopbm; do
    command -v "$program" >/dev/null || {
        echo "sip: $program is missing (Debian packages kamailio, sip-tester, tshark, python3, netpbm)" >&2
        exit 1
    }
done
for n in $steps $setup_calls; do
    case $n in
    '' | *[!0-9]*) echo "sip: not a number of pairs: $n" >&2; exit 2 ;;
    esac
    [ "$n" -ge 1 ] && [ "$n" -le $max_pairs ] || { echo "sip: pairs must be 1 to $max_pairs: $n" >&2; exit 2; }
done

for mode in $modes; do
    case $mode in
    t38 | g711) ;;
    *) echo "sip: no mode named $mode (t38, g711)" >&2; exit 2 ;;
    esac
done

build_targets casmgr kssend ksans kestro-bench-call
make_workspace
casmgr="$build/bin/casmgr"
figures="$root/bench/sip_figures.py"
# Two descriptors a call and a few more per process; Kamailio and SIPp
# take theirs from the same limit.
ulimit -n 65536 2>/dev/null || ulimit -n "$(ulimit -Hn)" 2>/dev/null || true

kamailio_pid=""
capture_pid=""
sipp_pids=""
manager_pids=""
cleanup_boards() {
    stop_managers
    stop_capture
    for pid in $sipp_pids $kamailio_pid; do
        kill -- "-$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    sipp_pids="" kamailio_pid=""
}

# wait_until SECONDS WHAT COMMAND...: polls COMMAND; fails naming WHAT when
# it does not succeed within SECONDS.
wait_until() {
    seconds=$1 what=$2
    deadline=$(($(date +%s) + seconds))
    shift 2
    until "$@"; do
        if [ "$(date +%s)" -ge "$deadline" ]; then
            echo "sip: $what: not within $seconds s" >&2
            return 1
        fi
        sleep 0.2
    done
}

log_has() {
    grep -q "$2" "$1" 2>/dev/null
}

# "busy total" jiffies of the whole machine (every other user's work counts).
machine_ticks() {
    awk '/^cpu / { print $2 + $3 + $4 + $7 + $8, $2 + $3 + $4 + $5 + $6 + $7 + $8 }' /proc/stat
}

load_average() {
    cut -d' ' -f1-3 /proc/loadavg
}

# --- Capture of Kamailio's port ---------------------------------------------

capture_start() {
    capture_file="$work/$1.pcapng"
    setsid dumpcap -i lo -f "udp port $kamailio_port" -w "$capture_file" >"$work/dumpcap-$1.out" 2>&1 &
    capture_pid=$!
    wait_until 20 "dumpcap capturing on lo" log_has "$work/dumpcap-$1.out" "Capturing on"
}

stop_capture() {
    [ -n "$capture_pid" ] || return 0
    kill -INT "$capture_pid" 2>/dev/null || true
    wait "$capture_pid" 2>/dev/null || true
    capture_pid=""
}

# setup_times CAPTURE: "calls median-ms worst-ms" of the calls in it.
setup_times() {
    python3 "$figures" setup "$1" "$kamailio_port"
}

# --- Pairs of managers --------------------------------------------------------

# write_board DIR USER INDEX T38: a board's SETTINGS, its SIP and media ports
# taken from its index.
write_board() {
    mkdir -p "$1"
    media=$((port_base + 2000 + $3 * 8))
    cat >"$1/SETTINGS" <<EOF
sip_registrar = 127.0.0.1:$kamailio_port
sip_user = $2
sip_password_file = $password_file
sip_port = $((port_base + 100 + $3))
sip_media_ports = $media-$((media + 7))
sip_t38 = $4
EOF
    chmod 600 "$1/SETTINGS"
}

# Managers of ours that died (zombies until waited for).
dead_managers() {
    ps --ppid $$ -o stat=,comm= | grep -c '^Z.*casmgr' || true
}

count_logs() {
    grep -l "$1" "$work"/pairs/*/$2.log 2>/dev/null | wc -l
}

# start_pairs N MODE: N pairs started together; returns once every board
# answers on its socket and has registered with Kamailio.
start_pairs() {
    pairs=$1
    answer_t38=yes
    [ "$2" = g711 ] && answer_t38=no
    rm -rf "$work/pairs"
    i=1
    while [ $i -le "$pairs" ]; do
        d="$work/pairs/$i"
        mkdir -p "$d/run"
        write_board "$d/a" $((user_base + 2 * i - 1)) $((2 * i - 1)) yes
        echo "* sip" >"$d/a/DIALPLAN"
        write_board "$d/b" $((user_base + 2 * i)) $((2 * i)) "$answer_t38"
        CASMGR_RUNDIR="$d/run" "$casmgr" -b 1 -d "$d/a" -r 2>"$d/a.log" &
        manager_pids="$manager_pids $!"
        CASMGR_RUNDIR="$d/run" "$casmgr" -b 2 -d "$d/b" -r 2>"$d/b.log" &
        manager_pids="$manager_pids $!"
        i=$((i + 1))
    done
    # Starting and registering: a minute, and more for many boards.
    deadline=$(($(date +%s) + 60 + pairs))
    answering=1 registered=0 said=0
    while :; do
        # B answers on its first ring once its socket is there (in order).
        while [ $answering -le "$pairs" ] && [ -S "$work/pairs/$answering/run/cas-CC.sock" ]; do
            status=0
            CASMGR_RUNDIR="$work/pairs/$answering/run" "$build/bin/ksans" 1 -b 2 -q >/dev/null 2>&1 || status=$?
            [ $status = 1 ] || { echo "sip: ksans 1 on pair $answering ended $status" >&2; return 1; }
            answering=$((answering + 1))
        done
        registered=$(count_logs "SIP registered as" "[ab]")
        [ "$registered" -ge $((2 * pairs)) ] && [ $answering -gt "$pairs" ] && break
        if [ "$(dead_managers)" -gt 0 ]; then
            echo "sip: a manager ended while starting:" >&2
            grep -L "SIP registered as" "$work"/pairs/*/[ab].log | head -n 3 | while read -r log; do
                echo "--- $log" >&2
                tail -n 5 "$log" >&2
            done
            return 1
        fi
        now=$(date +%s)
        if [ "$now" -ge "$deadline" ]; then
            echo "sip: $registered of $((2 * pairs)) boards registered in time; one that did not:" >&2
            tail -n 5 "$(grep -L "SIP registered as" "$work"/pairs/*/[ab].log | head -n 1)" >&2
            return 1
        fi
        if [ $((now - said)) -ge 5 ]; then
            echo "  $registered of $((2 * pairs)) boards registered" >&2
            said=$now
        fi
        sleep 0.5
    done
}

# Processor seconds the running managers have used, both ends of every pair.
manager_cpu_seconds() {
    for pid in $manager_pids; do cat "/proc/$pid/stat" 2>/dev/null; done \
        | awk -v hz="$(getconf CLK_TCK)" '{ s += $14 + $15 } END { printf "%.1f", s / hz }'
}

# Stops every manager; one that does not end in 20 s is killed (if it is
# still ours).
stop_managers() {
    [ -n "$manager_pids" ] || return 0
    kill $manager_pids 2>/dev/null || true
    (
        sleep 20
        for pid in $manager_pids; do
            [ "$(awk '/^PPid:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)" = $$ ] && kill -9 "$pid" 2>/dev/null
        done
    ) &
    watchdog=$!
    for pid in $manager_pids; do wait "$pid" 2>/dev/null || true; done
    kill "$watchdog" 2>/dev/null || true
    wait "$watchdog" 2>/dev/null || true
    manager_pids=""
}

# submit PAIR: board A of the pair faxes the page to board B.
submit() {
    CASMGR_RUNDIR="$work/pairs/$1/run" "$build/bin/kssend" "$page" $((user_base + 2 * $1)) \
        -b 1 -q -0 -h -k >"$work/pairs/$1/kssend.out" 2>&1
}

# run_calls N MODE GAP DEADLINE: N pairs, each faxing once (all together, or
# GAP seconds apart), waiting at most DEADLINE seconds from the last
# submission for the calls to end. Sets calls_delivered, calls_ended,
# calls_slowest and calls_median (seconds) and calls_busy (percent of the
# machine); each pair's failure goes to stderr. Runs in this shell, so that
# the exit trap knows the managers.
run_calls() {
    pairs=$1 mode=$2 gap=$3 call_seconds=$4
    calls_delivered=0 calls_ended=0 calls_slowest=0 calls_median=0 calls_busy=0 calls_core=0 calls_note=""
    if ! start_pairs "$pairs" "$mode"; then
        calls_note="; not every board started and registered in time"
        stop_managers
        return 0
    fi
    set -- $(machine_ticks)
    busy0=$1 total0=$2
    echo "  all $((2 * pairs)) boards registered; submitting" >&2
    submitters=""
    i=1
    while [ $i -le "$pairs" ]; do
        submit $i &
        submitters="$submitters $!"
        [ "$gap" = 0 ] || sleep "$gap"
        i=$((i + 1))
    done
    failed=0
    for pid in $submitters; do wait "$pid" || failed=$((failed + 1)); done
    if [ $failed != 0 ]; then
        echo "sip: $failed submission(s) failed, such as:" >&2
        cat "$work"/pairs/*/kssend.out | head -n 5 >&2
        calls_note="; $failed submission(s) failed"
        stop_managers
        return 0
    fi
    deadline=$(($(date +%s) + call_seconds)) said=$(date +%s)
    while :; do
        ended=$(count_logs ': complete\|failed with CAS code' a)
        [ "$ended" -ge "$pairs" ] && break
        now=$(date +%s)
        if [ "$now" -ge "$deadline" ]; then
            echo "  deadline: $ended of $pairs calls ended" >&2
            break
        fi
        if [ $((now - said)) -ge 10 ]; then
            echo "  $ended of $pairs calls ended" >&2
            said=$now
        fi
        sleep 0.5
    done
    # Receivers store their fax a moment after the sender hangs up.
    tries=0
    until [ "$(count_logs 'page(s) received' b)" -ge "$(count_logs ': complete' a)" ] || [ $tries -ge 30 ]; do
        tries=$((tries + 1))
        sleep 0.5
    done
    set -- $(machine_ticks)
    busy=$(awk -v a="$busy0" -v b="$1" -v c="$total0" -v d="$2" 'BEGIN { printf "%.0f", (b - a) * 100 / (d - c) }')
    cpu=$(manager_cpu_seconds)
    stop_managers
    set -- $(python3 "$figures" calls "$mode" "$page" "$work"/pairs/*)
    calls_delivered=$1 calls_ended=$2 calls_slowest=$3 calls_median=$4 calls_busy=$busy
    # Each pair's share of a core over a call, its start and registration included.
    calls_core=$(awk -v c="$cpu" -v n="$pairs" -v t="$calls_median" 'BEGIN { if (t <= 0) t = 1; printf "%.2f", c * 100 / n / t }')
}

mode_name() {
    if [ "$1" = t38 ]; then echo "T.38"; else echo "G.711"; fi
}

# --- Kamailio, the accounts and the page ---------------------------------

step "making the page and the accounts"
mkdir -p "$work/pages" "$work/kamailio"
"$build/bin/kestro-bench-call" pages "$work/pages" 1
page="$work/pages/page01.pcx"
password=$(od -An -tx1 -N12 /dev/urandom | tr -d ' \n')
password_file="$work/sip-password"
(umask 077 && printf '%s\n' "$password" >"$password_file")

step "starting Kamailio"
# The example's markers filled outside its comments; one account line takes
# every user of this run (the boards' and SIPp's numbers) with the one password.
sed -e '/^#!ifdef WITH_TLS$/,/^#!endif$/d' \
    -e '/^#/!s|@LISTEN@|127.0.0.1:'"$kamailio_port"'|' \
    -e '/^#/!s|@TRUNK_IP@|0.0.0.0|' \
    -e '/^@TRUNK@$/d' \
    -e "s|^children=.*|children=$kamailio_children|" \
    -e '/^@ACCOUNTS@$/c\
    if ($au =~ "^55[0-9][0-9][0-9][0-9][0-9]$") $var(password) = "'"$password"'";' \
    "$root/examples/kamailio/kamailio.cfg" >"$work/kamailio/kamailio.cfg"
chmod 600 "$work/kamailio/kamailio.cfg"
if grep -v '^#' "$work/kamailio/kamailio.cfg" | grep -q '@[A-Z_]*@'; then
    echo "sip: examples/kamailio/kamailio.cfg has markers this benchmark does not fill" >&2
    exit 1
fi
# Shared memory for the transactions and registrations of every call at
# once; its own process group, so that every child goes with it.
setsid kamailio -f "$work/kamailio/kamailio.cfg" -DD -E -m 512 -M 32 -Y "$work/kamailio" \
    -P "$work/kamailio/kamailio.pid" >"$work/kamailio.log" 2>&1 &
kamailio_pid=$!
wait_until 20 "Kamailio listening on $kamailio_port" log_has "$work/kamailio.log" "SO_RCVBUF is finally"

# --- Set-up time -------------------------------------------------------------

echo "load average before the run: $(load_average) (the machine may be shared)"
echo "call set-up through Kamailio, INVITE to 200 OK (407 challenge and authenticated INVITE included), $setup_calls calls one a second, from a capture on lo:"

step "set-up time of $setup_calls calls between our boards"
echo "set-up time: $setup_calls calls between our boards" >&2
capture_start setup-ours
run_calls "$setup_calls" t38 1 300
stop_capture
ours_delivered=$calls_delivered
set -- $(setup_times "$work/setup-ours.pcapng")
ours_calls=$1 ours_median=$2 ours_worst=$3
echo "  our boards (B answering on its first ring): median $ours_median ms, worst $ours_worst ms ($ours_calls calls; $ours_delivered of $setup_calls pages delivered$calls_note)"

step "set-up time of $setup_calls calls from SIPp's uac to SIPp's uas"
echo "set-up time: $setup_calls calls from SIPp's uac to its uas" >&2
sipp -sf "$root/bench/sipp/register.xml" -i 127.0.0.1 -p $sipp_uas_port -mp $((port_base + 20)) \
    -s $sipp_uas_user -au $sipp_uas_user -ap "$password" -m 1 -nostdin -timeout 20s -timeout_error \
    -trace_err -error_file "$work/sipp-register.log" "127.0.0.1:$kamailio_port" >/dev/null 2>&1 || {
    echo "sip: SIPp's answerer did not register" >&2
    exit 1
}
capture_start setup-sipp
setsid sipp -sf "$root/bench/sipp/uas.xml" -i 127.0.0.1 -p $sipp_uas_port -mp $((port_base + 20)) \
    -m "$setup_calls" -nostdin -timeout 120s -trace_err -error_file "$work/sipp-uas.log" >/dev/null 2>&1 &
sipp_pids=$!
sipp_status=0
sipp -sf "$root/bench/sipp/uac.xml" -i 127.0.0.1 -p $sipp_uac_port -mp $((port_base + 40)) \
    -s $sipp_uas_user -key caller $sipp_uac_user -au $sipp_uac_user -ap "$password" \
    -m "$setup_calls" -r 1 -rp 1000 -nostdin -timeout 120s -timeout_error \
    -trace_err -error_file "$work/sipp-uac.log" "127.0.0.1:$kamailio_port" >/dev/null 2>&1 || sipp_status=$?
stop_capture
kill -- "-$sipp_pids" 2>/dev/null || true
wait "$sipp_pids" 2>/dev/null || true
sipp_pids=""
set -- $(setup_times "$work/setup-sipp.pcapng")
sipp_calls=$1 sipp_median=$2 sipp_worst=$3
echo "  SIPp uac -> SIPp uas: median $sipp_median ms, worst $sipp_worst ms ($sipp_calls calls; SIPp's uac ended $sipp_status)"
if [ "$ours_calls" = 0 ] || [ "$sipp_calls" = 0 ]; then
    echo "sip: no call was set up in a capture" >&2
    exit 1
fi
setup_line="sip set-up time against SIPp's uac/uas: median $(ratio "$ours_median" "$sipp_median")x, worst $(ratio "$ours_worst" "$sipp_worst")x (lower is better)"

# --- The step-up ---------------------------------------------------------------

# held MODE: steps MODE up; sets held_pairs to the most pairs that held and
# prints a line per step.
held() {
    mode=$1
    name=$(mode_name "$mode")
    held_pairs=0
    step "one $name call alone"
    echo "one $name call alone (load average $(load_average))" >&2
    capture_start "$mode-1"
    run_calls 1 "$mode" 0 300
    stop_capture
    if [ "$calls_delivered" != 1 ]; then
        echo "  one $name call alone did not deliver its page$calls_note"
        return 0
    fi
    alone=$calls_slowest
    echo "  one $name call alone: $alone s from the dial to the hang-up, both managers $calls_core% of a core"
    for n in $steps; do
        step "$n simultaneous $name calls"
        load=$(load_average)
        echo "$n simultaneous $name calls (load average $load)" >&2
        capture_start "$mode-$n"
        # However loaded, the calls end by twice one call's time and a minute.
        run_calls "$n" "$mode" 0 "$(awk -v a="$alone" 'BEGIN { printf "%d", a * 2 + 60 }')"
        stop_capture
        set -- $(setup_times "$work/$mode-$n.pcapng")
        echo "  $name, $n pairs: $calls_delivered of $n pages delivered, $calls_ended calls ended," \
            "slowest $calls_slowest s ($(ratio "$calls_slowest" "$alone")x one alone), median $calls_median s;" \
            "set-up median $2 ms, worst $3 ms; our managers $calls_core% of a core a pair," \
            "machine $calls_busy% busy, load average $load$calls_note"
        [ "$calls_delivered" = "$n" ] || break
        [ "$(awk -v s="$calls_slowest" -v a="$alone" 'BEGIN { print (s <= a * 1.25) ? 1 : 0 }')" = 1 ] || break
        held_pairs=$n
    done
}

echo "simultaneous real-time fax calls of one fine page, between manager pairs through Kamailio:"
t38="" g711=""
for mode in $modes; do
    held "$mode"
    eval "$mode=\$held_pairs"
    echo "$(mode_name "$mode") pairs held: $held_pairs"
done
figure=""
for count in $t38 $g711; do
    [ -z "$figure" ] || [ "$count" -lt "$figure" ] && figure=$count
done
echo "$setup_line"
echo "sip: $figure (goal 100)"
