# Sourced by the scripts that start a local server and stop it by its process id (the cloud test
# server, the duel server and the tests' Redis fixture); defines functions only.
#
# PID_FILE holds "PID PORT" of the server started there. PATTERN is an extended regular
# expression its command line matches, with %PORT% standing for the port.

# Whether PID is the server started on PORT (a recycled id is left alone).
server_is_ours() {
    local pid="$1" port="$2" pattern="${3//%PORT%/$2}"
    { tr "\0" " " <"/proc/$pid/cmdline"; } 2>/dev/null | grep -Eq "$pattern"
}

# Stops the server recorded in PID_FILE (gently, then by force after 5 s) and removes PID_FILE
# and the further files named.
stop_recorded_server() {
    local pid_file="$1" pattern="$2"
    shift 2
    [[ -f "$pid_file" ]] || return 0
    local pid port
    read -r pid port <"$pid_file" || true
    rm -f "$pid_file" "$@"
    [[ "$pid" =~ ^[0-9]+$ && "$port" =~ ^[0-9]+$ ]] || return 0
    server_is_ours "$pid" "$port" "$pattern" || return 0
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 50); do
        server_is_ours "$pid" "$port" "$pattern" || return 0
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
}
