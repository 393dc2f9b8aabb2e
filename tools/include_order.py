#!/usr/bin/env python3
"""Checks that the program's folders include only folders before them.

The folders stand in this order, each built on those before it:
  foundation, scene, viewer, album, print, services, upload, app
A file of one folder may include headers of its own folder and of the folders before it, never
of a folder after it. The touch-panel library stands apart: a library of its own that does not
link the program's, it includes only foundation's header-only helpers (handles, guarded calls),
and any folder may include it. Every include that breaks the order is printed as
"file:line: folder includes later-folder/header"; the exit status is 1 when there is one.

Usage: tools/include_order.py
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ORDER = ["foundation", "scene", "viewer", "album", "print", "services", "upload", "app"]
APART = "touchpanel"
INCLUDE = re.compile(r'\s*#\s*include\s+["<]([^">]+)[">]')


def allowed(folder, target):
    """Whether a file of folder may include a header of target (both program folders)."""
    if target == folder:
        return True
    if folder == APART:
        return target == "foundation"
    if target == APART:
        return True
    return ORDER.index(target) < ORDER.index(folder)


def breaches():
    program = set(ORDER) | {APART}
    for folder in ORDER + [APART]:
        base = os.path.join(ROOT, folder)
        for name in sorted(os.listdir(base)):
            if os.path.splitext(name)[1] not in (".h", ".cpp"):
                continue
            path = os.path.join(base, name)
            with open(path, encoding="utf-8", errors="replace") as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = match.group(1).split("/")[0]
                    if target in program and not allowed(folder, target):
                        yield f"{folder}/{name}:{number}: {folder} includes {match.group(1)}"


def main():
    found = list(breaches())
    for line in found:
        print(line)
    if not found:
        print("every folder includes only the folders before it")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
