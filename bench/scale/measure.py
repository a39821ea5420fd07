#!/usr/bin/env python3
"""Measures one tree for the scale benchmark: brevand-cli's batch against `find` and `fdfind -u`,
warm and cold cache, wall time and peak resident memory of each, interleaved, ROUNDS rounds.
Prints one line per measurement and a JSON summary on the last line.

Usage: measure.py CLI TREE ROUNDS HOME (TREE holds search/ and drop/, as make_tree.py makes it)"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time


def run(argv, env=None):
    """Wall seconds and peak resident MiB of one run, its output thrown away. The peak comes from
    GNU time, which starts the program from a small process of its own: a child started from
    Python counts Python's own resident memory in its peak."""
    with tempfile.NamedTemporaryFile("r") as peak:
        start = time.monotonic()
        process = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak.name, *argv],
                                 stdout=subprocess.DEVNULL, env=env, check=False)
        seconds = time.monotonic() - start
        if process.returncode != 0:
            sys.exit(f"{argv[0]} failed ({process.returncode})")
        return seconds, int(peak.read().split()[-1]) / 1024


def drop_caches():
    """Empties the page, inode and folder caches; False when this process may not."""
    os.sync()
    try:
        with open("/proc/sys/vm/drop_caches", "w") as f:
            f.write("3\n")
        return True
    except OSError:
        return False


def main():
    cli, tree, rounds, home = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    search, drop = os.path.join(tree, "search"), os.path.join(tree, "drop")
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, "data"),
               XDG_CONFIG_HOME=os.path.join(home, "config"))
    commands = {
        "batch": [cli, "replace", "--no-backup", "--search", search, drop],
        "find": ["find", search, "-type", "f"],
        "fd": ["fdfind", "-u", "-t", "f", ".", search],
        "fd -j 8": ["fdfind", "-u", "-j", "8", "-t", "f", ".", search],
    }
    text = subprocess.run(["find", search, "-type", "f"], stdout=subprocess.PIPE, check=True).stdout
    results = {"files": text.count(b"\n"), "path_text_bytes": len(text)}
    del text
    cold = drop_caches()
    if not cold:
        print("cold cache left out: /proc/sys/vm/drop_caches needs root", file=sys.stderr)
    for cache in ("warm", "cold") if cold else ("warm",):
        times = {name: [] for name in commands}
        memory = {name: [] for name in commands}
        if cache == "warm":
            for argv in commands.values():
                run(argv, env)
        for _ in range(rounds):
            for name, argv in commands.items():
                if cache == "cold":
                    drop_caches()
                else:
                    os.sync()
                seconds, mib = run(argv, env)
                times[name].append(seconds)
                memory[name].append(mib)
                print(f"  {cache} {name}: {seconds:.3f} s, {mib:.1f} MiB", file=sys.stderr)
        results[cache] = {
            name: {"seconds": statistics.median(times[name]), "mib": max(memory[name])}
            for name in commands
        }
    print(json.dumps(results))


if __name__ == "__main__":
    main()
