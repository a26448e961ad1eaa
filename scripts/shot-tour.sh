#!/usr/bin/env bash
# Shots of what a new player meets, in each given language and both orientations: the chapter
# screen, level 1 with its first pointing and its finds, the level-complete window, and level
# 2 lost on time with its rescue and the failed window.
#
#   shot-tour.sh OUT_DIR [LOCALE...]    (default locales: en_US th_TH ja_JP)
#
# Each run is a `spotdiff --script` run (offline, in memory); the shots go to
# OUT_DIR/LOCALE/. The program is build/src/app/spotdiff (BUILD_DIR changes the build folder).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
program="${BUILD_DIR:-$root/build}/src/app/spotdiff"
[[ $# -ge 1 ]] || {
    echo "usage: $0 OUT_DIR [LOCALE...]" >&2
    exit 2
}
out="$(mkdir -p "$1" && cd "$1" && pwd)"
shift
locales=("$@")
[[ ${#locales[@]} -gt 0 ]] || locales=(en_US th_TH ja_JP)
[[ -x "$program" ]] || {
    echo "$program is not built" >&2
    exit 1
}

scripts="$(mktemp -d)"
trap 'rm -rf "$scripts"' EXIT

# The taps are those of tests/app/scripts/level-won.txt and level-lost-rescue.txt (portrait).
cat >"$scripts/chapters-landscape.txt" <<'END'
at 4    tap 171 885.5      # Play
at 7    rotate landscape   # after the screen's own portrait lock
at 9    shot chapters-landscape.png
END
cat >"$scripts/won.txt" <<'END'
at 4    tap 171 885.5      # Play
at 9    shot chapters-portrait.png
at 9    tap 100 300        # level 1
at 11.5 shot level-pointing-portrait.png
at 12   tap 519.8 942.9
at 15.5 tap 509.9 697.2
at 18.5 tap 294.8 484.5
at 19.5 tap 207.5 430.5
at 20.5 tap 100.4 465.6
at 21   shot level-found-portrait.png
at 21.5 tap 209.3 530.4
at 22.5 tap 383.9 477.3
at 27.5 shot won-portrait.png
END
cat >"$scripts/won-landscape.txt" <<'END'
at 4    tap 171 885.5      # Play
at 9    tap 100 300        # level 1
at 12   tap 519.8 942.9
at 15.5 tap 509.9 697.2
at 18.5 tap 294.8 484.5
at 19   rotate landscape
at 20   shot level-found-landscape.png
at 20.1 rotate portrait
at 21   tap 207.5 430.5
at 21.5 tap 100.4 465.6
at 22   tap 209.3 530.4
at 22.5 tap 383.9 477.3
at 23   rotate landscape
at 28   shot won-landscape.png
END
cat >"$scripts/lost.txt" <<'END'
at 4    tap 171 885.5      # Play
at 9    tap 100 300        # level 1
at 12   tap 519.8 942.9
at 15.5 tap 509.9 697.2
at 18.5 tap 294.8 484.5
at 19.5 tap 207.5 430.5
at 20.5 tap 100.4 465.6
at 21.5 tap 209.3 530.4
at 22.5 tap 383.9 477.3
at 29.5 tap 460 788        # Next: level 2
at 33.5 shot level-two-clock-portrait.png
at 34   tap 320 368        # OK on the clock's explanation
at 40   shot level-two-portrait.png
at 40.1 rotate landscape
at 41   shot level-two-landscape.png
at 41.1 rotate portrait
at 118  shot rescue-portrait.png
at 118.1 rotate landscape
at 119  shot rescue-landscape.png
at 119.1 rotate portrait
at 120  tap 570 297        # give up the rescue
at 124  shot failed-portrait.png
at 124.1 rotate landscape
at 125  shot failed-landscape.png
END

for locale in "${locales[@]}"; do
    mkdir -p "$out/$locale"
    for script in "$scripts"/*.txt; do
        (cd "$out/$locale" && LC_ALL="$locale.UTF-8" SDL_AUDIODRIVER=dummy \
            "$program" --script "$script" >/dev/null)
    done
    echo "$out/$locale: $(ls "$out/$locale" | wc -l) shots"
done
