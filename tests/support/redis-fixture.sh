#!/usr/bin/env bash
# Starts and stops the Redis server the multiplayer tests run against.
#
#   redis-fixture.sh start STATE_DIR   start redis-server on a free loopback port, without
#                                      persistence, and write STATE_DIR/redis.env (host, port)
#   redis-fixture.sh stop STATE_DIR    stop the server started there, by its process id
set -euo pipefail

[[ $# -eq 2 ]] || { echo "usage: $0 start|stop STATE_DIR" >&2; exit 2; }
action="$1"
state="$2"
pid_file="$state/redis.pid"
env_file="$state/redis.env"

# shellcheck source=scripts/server-process.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/server-process.sh"
server_pattern='redis-server.*:%PORT%\b'
# Whether PID is the server this script started on PORT (a recycled id is left alone).
is_our_server() { server_is_ours "$1" "$2" "$server_pattern"; }
stop_server() { stop_recorded_server "$pid_file" "$server_pattern" "$env_file"; }

case "$action" in
stop)
    stop_server
    exit 0
    ;;
start) ;;
*) echo "usage: $0 start|stop STATE_DIR" >&2; exit 2 ;;
esac

if ! command -v redis-server >/dev/null 2>&1; then
    echo "redis-fixture: redis-server is not installed (Debian package redis-server;" \
         "scripts/setup.sh installs it); the multiplayer service tests (label redis) cannot run" >&2
    exit 1
fi
mkdir -p "$state"
stop_server
port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
redis-server --bind 127.0.0.1 --port "$port" --save "" --appendonly no --maxclients 10000 \
    --dir "$state" --logfile "$state/redis.log" >/dev/null 2>&1 &
pid=$!
echo "$pid $port" >"$pid_file"
for _ in $(seq 100); do
    if redis-cli -h 127.0.0.1 -p "$port" ping 2>/dev/null | grep -q PONG; then
        printf 'host=127.0.0.1\nport=%s\n' "$port" >"$env_file"
        exit 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
echo "redis-fixture: redis-server did not come up on port $port (see $state/redis.log)" >&2
stop_server
exit 1
