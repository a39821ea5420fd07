#!/usr/bin/env python3
"""Builds the batch benchmarks' fixture: a search tree of FILES files in FOLDERS folders (20 top
folders of leaf folders), and a drop folder of DROPPED files, each named like 1 to 5 files of the
tree. Reuses a tree that is already complete (a marker file records its shape)."""
import os
import random
import sys


def build(root, files=200_000, folders=20_000, dropped=200, seed=7, filler_bytes=64):
    """Files that no dropped file is named like hold `filler_bytes` bytes each (0 keeps a tree of
    millions of files to its inodes)."""
    marker = os.path.join(root, ".complete")
    shape = f"{files} {folders} {dropped} {seed}\n"
    if filler_bytes != 64:
        shape = f"{files} {folders} {dropped} {seed} {filler_bytes}\n"
    if os.path.exists(marker) and open(marker).read() == shape:
        return
    if os.path.exists(root):
        import shutil
        shutil.rmtree(root)
    rng = random.Random(seed)
    search = os.path.join(root, "search")
    drop = os.path.join(root, "drop")
    os.makedirs(drop)
    # 20 top folders, each with its share of leaf folders: two levels, as real sites have.
    top = 20
    leaves = []
    for t in range(top):
        for leaf in range(folders // top - 1):
            leaves.append(os.path.join(search, f"section{t:02d}", f"folder{leaf:04d}"))
    for path in leaves:
        os.makedirs(path)
    total_folders = len(leaves) + top + 1
    # The dropped names, each placed in 1 to 5 leaf folders.
    placed = 0
    payload = b"o" * 64
    for d in range(dropped):
        name = f"asset{d:03d}.png"
        for path in rng.sample(leaves, rng.randint(1, 5)):
            with open(os.path.join(path, name), "wb") as f:
                f.write(payload)
            placed += 1
        with open(os.path.join(drop, name), "wb") as f:
            f.write(b"n" * 96)
    # Fill up to `files` with unique names.
    remaining = files - placed
    per_leaf, extra = divmod(remaining, len(leaves))
    filler = b"o" * filler_bytes
    for i, path in enumerate(leaves):
        for n in range(per_leaf + (1 if i < extra else 0)):
            with open(os.path.join(path, f"page{n:03d}.html"), "wb") as f:
                f.write(filler)
    with open(marker, "w") as f:
        f.write(shape)
    print(f"built {files} files in {total_folders} folders, {placed} matches for {dropped} "
          f"dropped files under {root}", file=sys.stderr)


if __name__ == "__main__":
    # make_tree.py ROOT [FILES FOLDERS DROPPED FILLER_BYTES]
    build(sys.argv[1], *map(int, sys.argv[2:5]), **(
        {"filler_bytes": int(sys.argv[5])} if len(sys.argv) > 5 else {}))
