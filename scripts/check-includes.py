#!/usr/bin/env python3
"""The one-way rule between the game's folders.

The folders are layered bottom to top in the order of GAME_FOLDERS in src/game/CMakeLists.txt.
A file in src/<folder>/ may include engine/, platform/ and the game folders listed before its
own, never one listed after it. Prints every break as file:line and the rule it breaks; exits 1
when there is one, 2 when the order cannot be read. tests/, bench/, tools/ and src/app/ are
outside the layers and may include anything.

Usage: check-includes.py [source root]   (default: the checkout this script lives in)
"""

import pathlib
import re
import sys

# TEMPORARY: includes other changes in flight remove (the back-button chain, the per-run
# session state). Each entry is (file, included header); the integrator deletes them as those
# changes land. Nothing else belongs here.
EXCEPTIONS = {
    # Per-run state read across folders: it moves into the session object.
    ("src/frame/AudioReplaceManager.cpp", "profile/XMLParser.h"),  # the data folder
    ("src/play/LevelContent.cpp", "home/MainMenu.h"),  # the selected level and picture
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/[^"]*"')
FOLDERS = re.compile(r"set\(\s*GAME_FOLDERS\s+([^)]*)\)")


def read_order(root):
    text = (root / "src/game/CMakeLists.txt").read_text()
    found = FOLDERS.search(text)
    if not found:
        return None
    return found.group(1).split()


def main(argv):
    root = pathlib.Path(argv[1]) if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent
    order = read_order(root)
    if not order:
        print("check-includes: no GAME_FOLDERS list in src/game/CMakeLists.txt", file=sys.stderr)
        return 2
    rank = {folder: n for n, folder in enumerate(order)}
    breaks = []
    used_exceptions = set()
    for folder in order:
        for path in sorted((root / "src" / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp") or not path.is_file():
                continue
            name = path.relative_to(root).as_posix()
            lines = path.read_text(errors="replace").splitlines()
            for number, line in enumerate(lines, 1):
                match = INCLUDE.match(line)
                if not match or match.group(1) not in rank:
                    continue
                target = match.group(1)
                if rank[target] <= rank[folder]:
                    continue
                header = line.split('"')[1]
                if (name, header) in EXCEPTIONS:
                    used_exceptions.add((name, header))
                    continue
                breaks.append(f"{name}:{number}: includes \"{header}\", but {folder}/ lies below "
                              f"{target}/ ({' < '.join(order)}); a folder includes only the "
                              f"folders below it")
    for entry in sorted(EXCEPTIONS - used_exceptions):
        breaks.append(f"{entry[0]}: the exception for \"{entry[1]}\" is no longer needed; "
                      f"remove it from scripts/check-includes.py")
    for line in breaks:
        print(line)
    return 1 if breaks else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
