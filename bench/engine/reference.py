#!/usr/bin/env python3
"""The plain in-process reference of a batch without backup: one os.scandir walk that does not
follow links, a dictionary by name, shutil.copyfile for every match. Prints its wall time."""
import os
import shutil
import sys
import time


def walk(folder, by_name):
    stack = [folder]
    while stack:
        with os.scandir(stack.pop()) as entries:
            for entry in entries:
                if entry.is_dir(follow_symlinks=False):
                    stack.append(entry.path)
                else:
                    by_name.setdefault(entry.name, []).append(entry.path)


def main(search, drop):
    start = time.perf_counter()
    by_name = {}
    walk(search, by_name)
    replaced = 0
    for name in sorted(os.listdir(drop)):
        source = os.path.join(drop, name)
        for target in by_name.get(name, []):
            shutil.copyfile(source, target)
            replaced += 1
    print(f"{time.perf_counter() - start:.6f} {replaced}")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
