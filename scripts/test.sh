#!/usr/bin/env bash
# One command on a fresh machine: install what is missing, build, check formatting,
# run every test. Ends with CTest's summary; exits non-zero on any failure.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
"$ROOT/scripts/setup.sh"
"$ROOT/scripts/check-format.sh"
"$ROOT/scripts/build.sh"
# The object-store tests need the S3 test server; their fixture (scripts/moto-fixture.sh)
# starts and stops it, and fails them with the reason when it cannot.
if ! command -v moto_server >/dev/null 2>&1; then
    echo "moto_server is not installed: the object-store tests (label moto) will fail." \
        "It comes with the Python package moto and its server extra." >&2
fi
cd "$BUILD_DIR"
ctest --output-on-failure -j "$(nproc)" "$@"
