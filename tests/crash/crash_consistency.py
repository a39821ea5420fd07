#!/usr/bin/env python3
"""Crash consistency of brevand-cli. Kills `replace --zip --policy subfolder` and `undo` at the
Nth call of each file-changing system call (strace), each time on a fresh tree, then checks:
every original is in place or in the backup byte for byte and every dropped file in place or in
the used-files subfolder; the record's entries match the tree; `history` lists the batch
honestly; `undo` completes; a second `undo` changes nothing; nothing temporary is left over.

The kill points of each call come from a clean traced run of the same command on the same tree:
the first, the last and some evenly between (--points-per-syscall, 0 for all of them).

Usage: crash_consistency.py --brevand-cli PATH [--points-per-syscall K] [--syscalls LIST]
           [--commands replace,undo] [--seed N] [--jobs N] [--keep]
Prints one line per kill point, each violation under it, and `crash: P passed, F failed`.
Exit status: 0 all passed, 1 some failed, 2 a usage error, a clean run that failed or no kill
point that stopped brevand-cli, 77 skipped (strace missing or ptrace not permitted; the reason
is printed)."""
import argparse
import concurrent.futures
import os
import random
import shutil
import sys
import tempfile

import crash_checks as checks
from crash_fixture import Fixture, TreeState
from crash_record import batch_record, read_records, undo_records
from crash_trace import FILE_CALLS, count_calls, kill_run, pick_points, strace_problem

COMMANDS = ("replace", "undo")
SKIPPED = 77
# How much of a call's strace line a report shows.
CALL_TEXT = 160


class Point:
    """One kill point: `command` killed at the `ordinal`th call of `call`."""

    def __init__(self, command, call, ordinal):
        self.command, self.call, self.ordinal = command, call, ordinal

    def name(self):
        return f"{self.command} {self.call} #{self.ordinal}"


def parse_arguments(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--brevand-cli", required=True, help="the brevand-cli to test")
    parser.add_argument("--points-per-syscall", type=int, default=3,
                        help="kill points per call and command (0: every one)")
    parser.add_argument("--syscalls", default=",".join(FILE_CALLS),
                        help="the calls to kill at (write: writes to a record)")
    parser.add_argument("--commands", default=",".join(COMMANDS), help="replace, undo or both")
    parser.add_argument("--seed", type=int, default=1, help="the trees' and points' seed")
    parser.add_argument("--jobs", type=int, default=1, help="kill points run at once")
    parser.add_argument("--keep", action="store_true", help="keep the trees for a look")
    args = parser.parse_args(argv)
    args.syscalls = [c for c in args.syscalls.split(",") if c]
    args.commands = [c for c in args.commands.split(",") if c]
    unknown = [c for c in args.syscalls if c not in FILE_CALLS] + \
        [c for c in args.commands if c not in COMMANDS]
    if unknown:
        parser.error(f"unknown {', '.join(unknown)}; calls: {', '.join(FILE_CALLS)}; "
                     f"commands: {', '.join(COMMANDS)}")
    if not os.access(args.brevand_cli, os.X_OK):
        parser.error(f"{args.brevand_cli} is no program")
    args.brevand_cli = os.path.abspath(args.brevand_cli)
    return args


class CannotCheck(Exception):
    """The runs can tell nothing: a run without a kill failed, or no kill point stopped it."""


def prepared(cli, root, seed, command):
    """A fresh fixture under `root` and the argv of `command` on it; for undo, after a clean
    batch."""
    fixture = Fixture(root, seed)
    fixture.create()
    if command == "replace":
        return fixture, fixture.replace_argv(cli)
    process = fixture.run(fixture.replace_argv(cli))
    record = batch_record(read_records(fixture.journal))
    if process.returncode != 0 or record is None:
        raise CannotCheck(f"the batch before the undo failed ({process.returncode}): "
                          f"{checks.output_of(process, limit=4000)}")
    return fixture, [cli, "undo", record.id]


def learn_points(args, workdir, command, rng):
    """The kill points of `command`: a clean traced run counts each call."""
    fixture, argv = prepared(args.brevand_cli, os.path.join(workdir, f"count-{command}"),
                             args.seed, command)
    found, process = count_calls(argv, fixture.env, args.syscalls,
                                 os.path.join(fixture.root, "trace"))
    if process.returncode != 0:
        raise CannotCheck(f"{command} under strace failed ({process.returncode}): "
                          f"{checks.output_of(process)}")
    points = []
    for call in args.syscalls:
        chosen = pick_points(found[call], args.points_per_syscall, rng)
        if not chosen:
            print(f"crash: {command} {call}: not called, no kill point")
            continue
        print(f"crash: {command} {call}: {len(found[call])} kill points, killing at "
              f"{', '.join(f'#{c.ordinal}' for c in chosen)}")
        points += [Point(command, call, c.ordinal) for c in chosen]
    return points


def checked(cli, fixture, command, kill):
    """Every violation of the tree, the journal and `history` after the kill, then of an undo
    and a second undo."""
    state = TreeState(fixture)
    records = read_records(fixture.journal)
    record = batch_record(records)
    undos = undo_records(records, record.id) if record else []
    undo = undos[0] if command == "undo" and undos else None
    violations = checks.originals_kept(fixture, state) + checks.dropped_kept(fixture, state)
    if not kill.killed and kill.process.returncode != 0:
        violations.append(checks.Violation(
            "exit", f"{command} ended by itself with {kill.process.returncode}: "
                    f"{fixture.short(checks.output_of(kill.process))}"))
    if command == "replace":
        violations += checks.batch_record_matches(fixture, record, state)
    else:
        violations += checks.undo_record_matches(fixture, undo, state)
    entries, process = fixture.history(cli)
    violations += checks.history_honest(fixture, entries, process, state, record, command,
                                        undo)
    if record is None:
        return violations + checks.no_leftovers(fixture, state)
    undone = fixture.run([cli, "undo", record.id])
    after = TreeState(fixture)
    violations += checks.undo_completed(fixture, undone, state, after)
    violations += checks.no_leftovers(fixture, after)
    again = fixture.run([cli, "undo", record.id])
    violations += checks.second_undo_idle(fixture, again, after, TreeState(fixture))
    return violations


def run_point(args, workdir, point):
    """Kills the point's command on a fresh tree and checks it; the report's lines, whether it
    passed and whether strace killed it."""
    root = os.path.join(workdir, f"{point.command}-{point.call}-{point.ordinal}")
    fixture, argv = prepared(args.brevand_cli, root, args.seed, point.command)
    kill = kill_run(argv, fixture.env, point.call, point.ordinal, os.path.join(root, "trace"))
    violations = checked(args.brevand_cli, fixture, point.command, kill)
    if kill.killed and kill.hit:
        how = f"killed at {fixture.short(kill.hit.text)[:CALL_TEXT]}"
    elif kill.killed:
        how = "killed"
    else:
        how = "no thread reached it: ran to its end"
    lines = [f"crash: {point.name()}: {'FAILED' if violations else 'passed'} ({how})"]
    lines += [f"    {point.name()} [{v.invariant}] {v.detail}" for v in violations]
    if not args.keep:
        shutil.rmtree(root, ignore_errors=True)
    return lines, not violations, kill.killed


def main(argv):
    args = parse_arguments(argv)
    problem = strace_problem()
    if problem:
        print(f"crash: skipped: {problem}")
        return SKIPPED
    rng = random.Random(args.seed)
    workdir = tempfile.mkdtemp(prefix="brevand-crash-")
    try:
        points = [p for command in args.commands for p in learn_points(args, workdir, command,
                                                                         rng)]
        if not points:
            raise CannotCheck("the clean runs made none of the calls: no kill point")
        passed = failed = killed = 0
        with concurrent.futures.ThreadPoolExecutor(max(1, args.jobs)) as pool:
            for lines, ok, stopped in pool.map(lambda p: run_point(args, workdir, p), points):
                print("\n".join(lines), flush=True)
                passed, failed, killed = passed + ok, failed + (not ok), killed + stopped
        if not killed:
            raise CannotCheck("strace killed brevand-cli at no kill point")
    except CannotCheck as error:
        print(f"crash: {error}")
        return 2
    finally:
        if args.keep:
            print(f"crash: the trees are kept in {workdir}")
        else:
            shutil.rmtree(workdir, ignore_errors=True)
    print(f"crash: {passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
