#!/usr/bin/env bash
# Starts and stops a local multiplayer server (redis-server) so that two game windows on this
# machine can duel each other.
#
#   duel-server.sh start [PORT]   start redis-server on 127.0.0.1:PORT (default 6379, the
#                                 game's default), without persistence, and print the setting
#                                 that points the game at it
#   duel-server.sh stop           stop the server started here, by its process id
#
#   eval "$(./scripts/duel-server.sh start 6390)"
#   ./build/src/app/spotdiff & ./build/src/app/spotdiff
#   ./scripts/duel-server.sh stop
set -euo pipefail

state="${XDG_RUNTIME_DIR:-/tmp}/spotdiff-duel-server"
pid_file="$state/redis.pid"

usage() {
    echo "usage: $0 start [PORT] | stop" >&2
    exit 2
}

# shellcheck source=scripts/server-process.sh
source "$(dirname "${BASH_SOURCE[0]}")/server-process.sh"
server_pattern='redis-server.*:%PORT%\b'
# Whether PID is the server this script started on PORT (a recycled id is left alone).
is_our_server() { server_is_ours "$1" "$2" "$server_pattern"; }
stop_server() { stop_recorded_server "$pid_file" "$server_pattern"; }

[[ $# -ge 1 ]] || usage
case "$1" in
stop)
    stop_server
    exit 0
    ;;
start)
    port="${2:-6379}"
    [[ "$port" =~ ^[0-9]+$ ]] || usage
    ;;
*) usage ;;
esac

if ! command -v redis-server >/dev/null 2>&1; then
    echo "duel-server: redis-server is not installed (./scripts/setup.sh installs it)" >&2
    exit 1
fi
mkdir -p "$state"
stop_server
redis-server --bind 127.0.0.1 --port "$port" --save "" --appendonly no \
    --dir "$state" --logfile "$state/redis.log" >/dev/null 2>&1 &
pid=$!
echo "$pid $port" >"$pid_file"
for _ in $(seq 100); do
    if redis-cli -h 127.0.0.1 -p "$port" ping 2>/dev/null | grep -q PONG; then
        echo "export SPOTDIFF_DUEL_SERVER=127.0.0.1:$port"
        exit 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
echo "duel-server: redis-server did not come up on port $port (see $state/redis.log)" >&2
stop_server
exit 1
