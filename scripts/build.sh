#!/usr/bin/env bash
# Configures and builds into build/ (override with BUILD_DIR). In CI, warnings are errors.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
WERROR=OFF
if [[ "${CI:-}" == "true" ]]; then WERROR=ON; fi
cmake -S "$ROOT" -B "$BUILD_DIR" -DSPOT_WERROR="$WERROR" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" -- --no-print-directory "$@"
