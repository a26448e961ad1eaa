#!/usr/bin/env bash
# One command on a fresh machine: install what is missing, build the game and its content (not
# the tests and benchmarks), start the game. Quiet when everything is already built.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
"$ROOT/scripts/setup.sh"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
WERROR=OFF
if [[ "${CI:-}" == "true" ]]; then WERROR=ON; fi
if ! cmake -S "$ROOT" -B "$BUILD_DIR" -DSPOT_WERROR="$WERROR" >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi
# The build's progress goes to standard error as one line that counts up (a first build takes
# several minutes); nothing is shown when everything is already built.
progress() {
    local shown=""
    while IFS= read -r line; do
        printf '%s\n' "$line" >>"$log"
        # "Built target" lines come also when nothing is built; only real work is shown.
        if [[ "$line" =~ ^\[\ *([0-9]+)%\]\ (Building|Linking|Generating) ]]; then
            local percent="${BASH_REMATCH[1]}"
            if [[ "$percent" != "$shown" ]]; then
                shown="$percent"
                if [[ -t 2 ]]; then
                    printf '\rBuilding the game: %3s%%' "$percent" >&2
                elif ((percent % 10 == 0)); then
                    printf 'Building the game: %s%%\n' "$percent" >&2
                fi
            fi
        fi
    done
    if [[ -n "$shown" && -t 2 ]]; then printf '\n' >&2; fi
}
if ! cmake --build "$BUILD_DIR" -j "$(nproc)" --target spotdiff interface_art game_sounds \
    level_content -- --no-print-directory 2>&1 | progress; then
    cat "$log" >&2
    exit 1
fi
GAME="$BUILD_DIR/src/app/spotdiff"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${SDL_VIDEODRIVER:-}" ]]; then
    echo "spotdiff: no display to open a window on; render offscreen instead: $GAME --screenshot shot.png --frames 300" >&2
    exit 1
fi
exec "$GAME" "$@"
