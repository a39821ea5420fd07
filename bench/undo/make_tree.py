#!/usr/bin/env python3
"""Builds the undo benchmark's fixture: a search tree of FILES small files all named asset.png, one
in each leaf folder (sections of 100 folders), and a drop folder holding one asset.png, so that a
single dropped file replaces every one of them. Reuses a tree that is complete and whose files all
hold their original content; `--check` only tells whether that is so (exit status 0 or 1).

Usage: make_tree.py ROOT FILES [--check]"""
import os
import shutil
import sys

NAME = "asset.png"
ORIGINAL = b"o" * 64
DROPPED = b"n" * 96
PER_SECTION = 100


def targets(root, files):
    """The paths of the FILES files the dropped one replaces."""
    return [os.path.join(root, "search", f"section{i // PER_SECTION:03d}",
                         f"folder{i % PER_SECTION:02d}", NAME) for i in range(files)]


def whole(root, files):
    """Whether the tree is complete and every target holds its original content."""
    marker = os.path.join(root, ".complete")
    if not os.path.exists(marker) or open(marker).read() != f"{files}\n":
        return False
    for path in targets(root, files):
        try:
            with open(path, "rb") as f:
                if f.read() != ORIGINAL:
                    return False
        except OSError:
            return False
    return True


def build(root, files):
    if whole(root, files):
        return
    if os.path.exists(root):
        shutil.rmtree(root)
    for path in targets(root, files):
        os.makedirs(os.path.dirname(path))
        with open(path, "wb") as f:
            f.write(ORIGINAL)
    os.makedirs(os.path.join(root, "drop"))
    with open(os.path.join(root, "drop", NAME), "wb") as f:
        f.write(DROPPED)
    with open(os.path.join(root, ".complete"), "w") as f:
        f.write(f"{files}\n")
    print(f"built {files} files named {NAME} under {root}", file=sys.stderr)


if __name__ == "__main__":
    root, files = sys.argv[1], int(sys.argv[2])
    if sys.argv[3:] == ["--check"]:
        sys.exit(0 if whole(root, files) else 1)
    build(root, files)
