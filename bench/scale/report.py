#!/usr/bin/env python3
"""Prints the scale benchmark's table and goals from measure.py's summaries of the 200,000-file
tree and the 2,000,000-file tree. Usage: report.py SMALL_JSON LARGE_JSON"""
import json
import sys


def table(label, tree):
    print(f"\n{label}: {tree['files']:,} files, paths {tree['path_text_bytes'] / 2**20:.1f} MiB")
    print("| | warm s | warm MiB | cold s | cold MiB |")
    print("|---|---|---|---|---|")
    for name, warm in tree["warm"].items():
        cold = tree.get("cold", {}).get(name)
        cold_text = f"{cold['seconds']:.3f} | {cold['mib']:.1f}" if cold else "– | –"
        print(f"| {name} | {warm['seconds']:.3f} | {warm['mib']:.1f} | {cold_text} |")


def goal(text, value, limit):
    print(f"{text}: {value:.2f} (goal at most {limit}){'' if value <= limit else '  MISSED'}")


def main():
    small, large = json.loads(sys.argv[1]), json.loads(sys.argv[2])
    table("200,000 files", small)
    table("2,000,000 files", large)
    print()
    batch = small["warm"]["batch"]["seconds"]
    goal("200,000 warm: batch / find", batch / small["warm"]["find"]["seconds"], 0.6)
    for name, tree in (("200,000", small), ("2,000,000", large)):
        if "cold" in tree:
            cold = tree["cold"]
            goal(f"{name} cold: batch / find", cold["batch"]["seconds"] / cold["find"]["seconds"],
                 0.5)
            goal(f"{name} cold: batch / fdfind -u -j 8",
                 cold["batch"]["seconds"] / cold["fd -j 8"]["seconds"], 1.1)
    goal("2,000,000 / 200,000 warm batch time", large["warm"]["batch"]["seconds"] / batch, 11)
    allowed = large["path_text_bytes"] / 2 / 2**20 + 20e6 / 2**20
    goal("2,000,000 warm: batch peak MiB / (half the paths' text + 20 MB)",
         large["warm"]["batch"]["mib"] / allowed, 1.0)


if __name__ == "__main__":
    main()
