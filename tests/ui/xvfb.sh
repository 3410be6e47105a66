# Sourced by the checks under Xvfb: starts a server on a display it picks itself (so that checks
# running at once, or a lock left by a killed server, never get in each other's way) and exports
# DISPLAY. Needs $work (a scratch folder) and leaves the server as a job of the caller's shell.
# Usage: start_xvfb WIDTHxHEIGHT
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || { echo "FAIL Xvfb did not start"; return 1; }
    export DISPLAY=:$(head -n 1 "$work/display")
}
