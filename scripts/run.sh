#!/usr/bin/env bash
# One command on a fresh machine: install what is missing, build, start the game.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh"
exec "${BUILD_DIR:-$ROOT/build}/src/app/spotdiff" "$@"
