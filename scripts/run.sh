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
if ! { cmake -S "$ROOT" -B "$BUILD_DIR" -DSPOT_WERROR="$WERROR" &&
    cmake --build "$BUILD_DIR" -j "$(nproc)" --target spotdiff interface_art game_sounds \
        level_content -- --no-print-directory; } >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi
GAME="$BUILD_DIR/src/app/spotdiff"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${SDL_VIDEODRIVER:-}" ]]; then
    echo "spotdiff: no display to open a window on; render offscreen instead: $GAME --screenshot shot.png --frames 200" >&2
    exit 1
fi
exec "$GAME" "$@"
