# Sourced by the checks under Xvfb: starts a server on a display it picks itself (so that checks
# running at once, or a lock left by a killed server, never get in each other's way), waits until
# a client can connect, and exports DISPLAY. A server that never answers is replaced, a few
# times. Needs $work (a scratch folder) and leaves the server as a job of the caller's shell.
# Usage: start_xvfb WIDTHxHEIGHT
start_xvfb() {
    local attempt server
    for attempt in 1 2 3 4 5; do
        rm -f "$work/display"
        Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
        server=$!
        for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
        if [ -s "$work/display" ]; then
            export DISPLAY=:$(head -n 1 "$work/display")
            for _ in $(seq 50); do
                xdpyinfo >/dev/null 2>&1 && return 0
                sleep 0.1
            done
        fi
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
        echo "Xvfb attempt $attempt did not answer; starting another" >&2
    done
    echo "FAIL Xvfb did not start"
    return 1
}
