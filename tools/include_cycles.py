#!/usr/bin/env python3
"""Lists the include cycles among the units of a source folder.

A unit is a header/source pair (scene/file_list.h and scene/file_list.cpp are one unit).
Unit A depends on unit B when A's header or source includes B's header. Every group of
units that reach each other is printed on one line; the exit status is 1 when there is one.

Usage: tools/include_cycles.py [FOLDER ...]   (default: every source folder of the program)
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_FOLDERS = ["foundation", "app", "scene", "viewer", "album", "print", "services", "upload", "touchpanel"]
INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')


def unit_graph(folder):
    graph = {}
    base = os.path.join(ROOT, folder)
    for name in sorted(os.listdir(base)) if os.path.isdir(base) else []:
        stem, ext = os.path.splitext(name)
        if ext not in (".h", ".cpp"):
            continue
        unit = f"{folder}/{stem}"
        edges = graph.setdefault(unit, set())
        with open(os.path.join(base, name), encoding="utf-8", errors="replace") as source:
            for line in source:
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = os.path.splitext(match.group(1))[0]
                if target.startswith(folder + "/") and target != unit:
                    edges.add(target)
    return graph


def cycles(graph):
    """Strongly connected groups of more than one unit (Tarjan, iterative)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = 0
    for start in graph:
        if start in index:
            continue
        work = [(start, iter(sorted(graph.get(start, ()))))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(graph.get(child, ())))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == node:
                        break
                if len(group) > 1:
                    found.append(sorted(group))
    return found


def main(folders):
    status = 0
    for folder in folders or DEFAULT_FOLDERS:
        for group in cycles(unit_graph(folder)):
            print(f"cycle of {len(group)} units: " + " ".join(group))
            status = 1
    if status == 0:
        print("no include cycles")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
