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

# Whether PID is the server this script started on PORT (a recycled id is left alone).
is_our_server() {
    local pid="$1" port="$2"
    { tr "\0" " " <"/proc/$pid/cmdline"; } 2>/dev/null | grep -q "redis-server.*:$port\b"
}

stop_server() {
    [[ -f "$pid_file" ]] || return 0
    local pid port
    read -r pid port <"$pid_file" || true
    rm -f "$pid_file" "$env_file"
    [[ "$pid" =~ ^[0-9]+$ && "$port" =~ ^[0-9]+$ ]] || return 0
    is_our_server "$pid" "$port" || return 0
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 50); do
        is_our_server "$pid" "$port" || return 0
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
}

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
