"""Killing brevand-cli at the Nth call of a system call with strace, and learning from a clean
traced run which calls there are to kill it at.

strace counts the calls of each system call per thread (per tracee), so `when=N` kills the
program as soon as any one of its threads makes its Nth call. The kill points of a call are
therefore the ordinals 1 up to the most calls one thread made, each told by the call the first
thread to reach it made in the clean run."""
import re
import shutil
import subprocess

# The file-changing calls a run can be killed at. "write" stands for a write to a journal
# record only: strace cannot choose writes by the file they go to, so its kill points are the
# ordinals at which, in the clean run, the first thread to reach them wrote to a record.
FILE_CALLS = ("renameat", "renameat2", "rename", "linkat", "unlinkat", "mkdirat", "mkdir",
              "copy_file_range", "write")
RECORD_WRITE = "write"
# strace reports the kill of its program as its own death by the same signal.
KILLED = (-9, 128 + 9)

CALL_LINE = re.compile(r"^(\d+)\s+(\w+)\((.*)$")
FIRST_FD_PATH = re.compile(r"^\d+<([^>]*)>")
CALL_END = re.compile(r"\s*(<unfinished \.\.\.>|\)\s*=.*)$")


class Call:
    """The `ordinal`th call of a system call by thread `tid`: `text` is strace's line of it."""

    def __init__(self, ordinal, tid, text):
        self.ordinal, self.tid, self.text = ordinal, tid, text


class KillRun:
    """A run under strace: `killed` (strace killed it), `hit` (the call it was killed at, from the
    run's own trace; None when no thread reached it), and the finished process."""

    def __init__(self, killed, hit, process):
        self.killed, self.hit, self.process = killed, hit, process


def strace_problem():
    """Why strace cannot kill a program here (missing, or ptrace not permitted); None when it
    can."""
    if shutil.which("strace") is None:
        return "strace is not installed (Debian package strace)"
    process = subprocess.run(["strace", "-f", "-qq", "-o", "/dev/null", "-e",
                              "inject=exit_group:signal=KILL", "true"],
                             capture_output=True, text=True, check=False)
    if process.returncode not in KILLED:
        reason = process.stderr.strip().splitlines()[-1:] or [f"exit status {process.returncode}"]
        return f"strace cannot trace and kill a program here (ptrace not permitted?): {reason[0]}"
    return None


def writes_record(text):
    """Whether the strace line `text` (made with -y) is a write to a journal record."""
    match = FIRST_FD_PATH.match(text[len(RECORD_WRITE) + 1:])
    return bool(match) and "/brevand/journal/" in match.group(1) and \
        match.group(1).endswith(".jsonl")


def calls_by_ordinal(trace, calls):
    """For each call of `calls`, what the strace output `trace` (made with -f -y) shows at each
    ordinal N: the Nth call of the first thread that made one, in trace order."""
    counts, firsts = {}, {call: {} for call in calls}
    for line in trace.splitlines():
        match = CALL_LINE.match(line)
        if not match or match.group(2) not in firsts:
            continue
        tid, name, rest = match.groups()
        ordinal = counts[name, tid] = counts.get((name, tid), 0) + 1
        firsts[name].setdefault(ordinal, Call(ordinal, tid, CALL_END.sub(")", f"{name}({rest}")))
    return {name: [call for _, call in sorted(by_ordinal.items())]
            for name, by_ordinal in firsts.items()}


def kill_points(trace, calls):
    """The kill points of each call of `calls` in `trace` (calls_by_ordinal), the writes among
    them only where they write to a record."""
    return {name: [call for call in found if name != RECORD_WRITE or writes_record(call.text)]
            for name, found in calls_by_ordinal(trace, calls).items()}


def traced_environment(env):
    """`env` for a program run under strace: LeakSanitizer (in a sanitizer build) stops the
    program's threads with ptrace at its exit, which a traced program cannot, so it is off."""
    options = env.get("ASAN_OPTIONS", "")
    return dict(env, ASAN_OPTIONS=f"{options}:detect_leaks=0" if options else "detect_leaks=0")


def traced(argv, env, trace_path, *options):
    """Runs `argv` under `strace -f -y` with `options`, its trace written to `trace_path`; the
    finished process and the trace."""
    process = subprocess.run(["strace", "-f", "-qq", "-y", "-o", trace_path, *options, *argv],
                             env=traced_environment(env), capture_output=True, text=True,
                             errors="replace", check=False)
    with open(trace_path, errors="replace") as f:
        return process, f.read()


def count_calls(argv, env, calls, trace_path):
    """Runs `argv` to its end under strace and returns its kill points (kill_points), and the
    process."""
    process, trace = traced(argv, env, trace_path, "-e", "trace=" + ",".join(calls))
    return kill_points(trace, calls), process


def kill_run(argv, env, call, ordinal, trace_path):
    """Runs `argv` under strace, which kills it (SIGKILL, before the call is made) at the
    `ordinal`th call of `call` of any of its threads."""
    process, trace = traced(argv, env, trace_path, "-e", f"trace={call}", "-e",
                            f"inject={call}:signal=KILL:when={ordinal}")
    hit = next((c for c in calls_by_ordinal(trace, [call])[call] if c.ordinal == ordinal), None)
    return KillRun(process.returncode in KILLED, hit, process)


def pick_points(points, count, rng):
    """`count` of `points`, spread over them: the first, the last and one drawn by `rng` from
    each even stretch between; all of them when `count` is 0 or at least their number."""
    if count <= 0 or count >= len(points):
        return list(points)
    if count == 1:
        return [points[0]]
    last = len(points) - 1
    chosen = {0, last}
    for j in range(1, count - 1):
        low = max(1, round((j - 0.5) * last / (count - 1)))
        high = min(last - 1, round((j + 0.5) * last / (count - 1)))
        chosen.add(rng.randint(low, max(low, high)))
    return [points[i] for i in sorted(chosen)]
