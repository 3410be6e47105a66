#!/usr/bin/env bash
# Private Xvfb servers for the checks under X, the start-up benchmarks and the packaging check.
#
# Sourced (bash):
#   source tools/xvfb.sh
#   trap 'xvfb_stop' EXIT        # or call it from the script's own EXIT trap
#   xvfb_start 800x600           # exports DISPLAY once the server answers; sets XVFB_PID
# Run:
#   tools/xvfb.sh serve 800x600  # prints the display (":N") once the server answers, then keeps
#                                # the server until it is sent SIGTERM, SIGINT or SIGHUP; for
#                                # programs that start and end a server themselves
#
# Display numbers are never reused within a run: every server takes the next number of a counter
# shared by all the servers started on this machine (1000 to 8999, round and round), skipping any
# number whose lock file or socket is still there. A number picked afresh keeps servers apart even
# when others end at the same time: X servers share one socket folder (/tmp/.X11-unix) and each
# removes its socket and lock file by name when it ends, so a server given the number of one that
# is still ending (Xvfb -displayfd takes the lowest free number) could have them removed under it.
#
# Servers run with -noreset, so that each keeps one state for the whole check instead of starting
# over whenever its last client leaves (the xdpyinfo that checks it answers is one).
#
# xvfb_stop ends the server and waits until it has gone (so its socket and lock are removed) but
# never more than five seconds. Needs Xvfb, xdpyinfo (x11-utils) and flock (util-linux).

XVFB_PID=
xvfb_counter=${KALVO_XVFB_COUNTER:-/tmp/kalvo-xvfb-next-display}

# Prints the next display number of the shared counter (a random one when the counter cannot be
# used).
xvfb_next_number() {
    (
        flock 9 || exit 1
        number=$(cat "$xvfb_counter" 2>/dev/null || true)
        case $number in '' | *[!0-9]*) number=$((1000 + RANDOM % 8000)) ;; esac
        [ "$number" -ge 1000 ] && [ "$number" -lt 9000 ] || number=1000
        echo $((number + 1)) >"$xvfb_counter" || exit 1
        echo "$number"
    ) 2>/dev/null 9>>"$xvfb_counter.lock" || echo $((1000 + RANDOM % 8000))
}

# True when nothing of an earlier server with this number is left.
xvfb_number_free() {
    [ ! -e "/tmp/.X$1-lock" ] && [ ! -e "/tmp/.X11-unix/X$1" ] &&
        ! grep -q "@/tmp/.X11-unix/X$1\$" /proc/net/unix 2>/dev/null
}

# True while the process is running (not gone, not a zombie).
xvfb_alive() {
    local state
    state=$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null) || return 1
    [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}

# xvfb_start WIDTHxHEIGHT: starts a server with a 24-bit screen of that size, waits until a
# client can connect, exports DISPLAY and sets XVFB_PID. Returns non-zero after five servers that
# did not answer.
xvfb_start() {
    local size=$1 attempt number log
    log=$(mktemp)
    for attempt in 1 2 3 4 5; do
        number=$(xvfb_next_number)
        while ! xvfb_number_free "$number"; do number=$(xvfb_next_number); done
        Xvfb ":$number" -noreset -nolisten tcp -screen 0 "${size}x24" >"$log" 2>&1 &
        XVFB_PID=$!
        for _ in $(seq 400); do # up to 20 s on a loaded machine
            xvfb_alive "$XVFB_PID" || break
            if DISPLAY=:$number xdpyinfo >/dev/null 2>&1; then
                export DISPLAY=:$number
                rm -f "$log"
                return 0
            fi
            sleep 0.05
        done
        echo "Xvfb :$number did not answer (attempt $attempt): $(tail -n 3 "$log")" >&2
        xvfb_stop
    done
    rm -f "$log"
    echo "FAIL Xvfb did not start" >&2
    return 1
}

# Ends the server of xvfb_start, if any, and waits until it has gone.
xvfb_stop() {
    local pid=$XVFB_PID
    [ -n "$pid" ] || return 0
    XVFB_PID=
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 100); do
        xvfb_alive "$pid" || break
        sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -u
    if [ $# -ne 2 ] || [ "$1" != serve ]; then
        echo "usage: $0 serve WIDTHxHEIGHT" >&2
        exit 2
    fi
    trap 'xvfb_stop; exit 0' TERM INT HUP
    xvfb_start "$2" || exit 1
    echo "$DISPLAY"
    # wait returns when a trapped signal arrives (the trap then ends the server) or the server
    # ends by itself.
    wait "$XVFB_PID"
    status=$?
    XVFB_PID=
    exit $status
fi
