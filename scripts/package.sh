#!/usr/bin/env bash
# Builds the Debian package, installs it into a scratch root with dpkg, lists what a desktop
# needs of it (program, desktop entry, icons, metadata, manual page, copyright) and checks it
# with lintian, which must report no error. Needs a configured build (./scripts/build.sh).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
for tool in dpkg lintian; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "package.sh: $tool is missing (apt install $tool)" >&2
        exit 1
    fi
done
(cd "$BUILD_DIR" && cpack -G DEB >/dev/null)
deb="$(ls "$BUILD_DIR"/spotdiff_*_amd64.deb | tail -n 1)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/var/lib/dpkg/updates" "$scratch/var/lib/dpkg/info"
touch "$scratch/var/lib/dpkg/status"
dpkg --root="$scratch" --force-depends --force-not-root --force-script-chrootless -i "$deb" \
    >/dev/null 2>&1
echo "installed $(basename "$deb") into a scratch root:"
dpkg --root="$scratch" -L spotdiff |
    grep -E '^/usr/games/|\.desktop$|/icons/hicolor/.*/spotdiff\.(png|svg)$|metainfo\.xml$|man6/|doc/spotdiff/'
echo "lintian:"
if lintian --fail-on error "$deb"; then
    echo "no error"
else
    exit 1
fi
