#!/usr/bin/env bash
# A maintainer's check for memory faults, not part of CI: installs what is missing, builds
# every target with the address and undefined-behaviour sanitizers into build-sanitize/
# (override with SANITIZE_BUILD_DIR) and runs every test there.
#
# The vptr check stays off: GCC 12 computes the wrong object for calls through a pointer to
# a member function under it and reports a fault that is not there. Leak reports stay off
# too: fontconfig and SDL keep allocations of their own until exit, which read as leaks in
# the tools and the desktop tests.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${SANITIZE_BUILD_DIR:-$ROOT/build-sanitize}"
FLAGS="-fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined -fno-omit-frame-pointer -O1 -g"
export ASAN_OPTIONS="detect_leaks=0:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1"
"$ROOT/scripts/setup.sh"
cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_CXX_FLAGS="$FLAGS" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" -- --no-print-directory
cd "$BUILD_DIR"
ctest --output-on-failure -j "$(nproc)" "$@"
