"""What a batch or an undo killed at any point must leave, each rule a function that returns its
violations (none when it holds). Each takes the fixture (what was there before), the state of
the tree now and what the journal and `history` say."""
import os
import re

from crash_fixture import BACKUP_MARK, USED_MARK, USED_SUBFOLDER

PART_FILE = re.compile(r"^\.brevand-.*\.part$")
TOOK_BACK = re.compile(r"took back (\d+) files")
# Outcomes of a line that tells of a change made, or about to be made.
CHANGED = ("done", "intended")
# How many files a violation names before it counts the rest.
EXAMPLES = 3


class Violation:
    """A rule that does not hold: `invariant` names it, `detail` says what was wrong."""

    def __init__(self, invariant, detail):
        self.invariant, self.detail = invariant, detail


def summarised(invariant, problems):
    """One violation telling `problems` (texts about files), the first few by name; none when
    there are none."""
    if not problems:
        return []
    more = len(problems) - EXAMPLES
    text = "; ".join(problems[:EXAMPLES]) + (f"; and {more} more" if more > 0 else "")
    return [Violation(invariant, f"{len(problems)} file(s): {text}")]


def describe(fixture, state, path, expected):
    """What `path` holds instead of `expected`, in words."""
    data = state.files.get(path)
    if data is None:
        return "missing"
    if data == fixture.dropped.get(os.path.join(fixture.drop, os.path.basename(path))):
        return "holds the dropped file's bytes"
    return "holds other bytes" if data != expected else "as it should be"


def backup_folders(fixture, state):
    """The folders a batch made at the top of the search tree (where its backup folder goes)."""
    return sorted(f for f in state.folders
                  if os.path.dirname(f) == fixture.search and
                  os.path.relpath(f, fixture.search) not in fixture.folders)


def originals_kept(fixture, state):
    """Every original file's bytes are at its path, or in a backup folder or zip of the search
    tree at its relative path: no file is lost."""
    backups = backup_folders(fixture, state)
    problems = []
    for rel, data in sorted(fixture.originals.items()):
        path = os.path.join(fixture.search, rel)
        if state.files.get(path) == data or \
                any(state.files.get(os.path.join(b, rel)) == data for b in backups) or \
                any(entries.get(rel) == data for entries in state.zips.values()):
            continue
        problems.append(f"{rel} {describe(fixture, state, path, data)}, no backup holds it")
    return summarised("originals", problems)


def used_copy(fixture, state, path):
    """Whether the used-files subfolder beside the dropped file `path` holds its bytes."""
    folder = os.path.join(os.path.dirname(path), USED_SUBFOLDER) + os.sep
    data = fixture.dropped[path]
    return any(p.startswith(folder) and os.path.basename(p) == os.path.basename(path) and
               d == data for p, d in state.files.items())


def dropped_kept(fixture, state):
    """Every dropped file is where it was, or in the used-files subfolder, with its bytes."""
    problems = [f"{fixture.short(path)} {describe(fixture, state, path, data)}, not in the "
                f"used-files subfolder either"
                for path, data in sorted(fixture.dropped.items())
                if state.files.get(path) != data and not used_copy(fixture, state, path)]
    return summarised("dropped files", problems)


def all_back(fixture, state, invariant):
    """Every original is at its path and every dropped file where it was, byte for byte."""
    problems = [f"{rel} {describe(fixture, state, os.path.join(fixture.search, rel), data)}"
                for rel, data in sorted(fixture.originals.items())
                if state.files.get(os.path.join(fixture.search, rel)) != data]
    problems += [f"{fixture.short(path)} {describe(fixture, state, path, data)}"
                 for path, data in sorted(fixture.dropped.items())
                 if state.files.get(path) != data]
    return summarised(invariant, problems)


def changed_anything(fixture, state):
    """Whether a match or a dropped file is not what it was before the batch."""
    return bool(all_back(fixture, state, ""))


def no_leftovers(fixture, state):
    """No temporary `.brevand-*.part` file anywhere, and no folder a batch made in the search
    tree without its mark (a backup folder unmarked would be searched by the next batch)."""
    problems = [f"{fixture.short(p)} is left over" for p in sorted(state.files)
                if PART_FILE.match(os.path.basename(p))]
    made = {f for f in state.folders if f.startswith(fixture.search + os.sep) and
            os.path.relpath(f, fixture.search) not in fixture.folders}
    marked = {f for f in made
              if any(os.path.join(f, mark) in state.files for mark in (BACKUP_MARK, USED_MARK))}
    unmarked = set()
    for folder in made:
        chain = [folder]
        while os.path.dirname(chain[-1]) in made:
            chain.append(os.path.dirname(chain[-1]))
        if not marked.intersection(chain):
            unmarked.add(chain[-1])
    for folder in sorted(unmarked):
        held = sum(1 for p in state.files if p.startswith(folder + os.sep))
        problems.append(f"unmarked folder {fixture.short(folder)} "
                        f"({'empty' if held == 0 else f'holding {held} files'})")
    return summarised("leftovers", problems)


def kept_copy_holds(state, record, kept, data):
    """Whether the backup copy `kept` a record names holds `data`: as a file, or, once the
    record says the folder became a zip, as that zip's entry."""
    if state.files.get(kept) == data:
        return True
    entries = state.zips.get(record.zip) if record.zip else None
    return entries is not None and record.backup_folder and \
        entries.get(os.path.relpath(kept, record.backup_folder)) == data


def batch_record_matches(fixture, record, state):
    """The batch's record tells every change the tree shows: each match holding the dropped
    file's bytes has a replacement line (done, or intended) naming a backup copy that holds its
    original, no line says done of a match that holds its original, and each dropped file moved
    into the used-files subfolder has its used line."""
    if record is None:
        return [Violation("record", "the tree changed, and there is no record of the batch")] \
            if changed_anything(fixture, state) else []
    problems = []
    for rel in fixture.targets:
        path = os.path.join(fixture.search, rel)
        entry = record.replacements.get(path)
        outcome = entry.get("outcome") if entry else None
        data = state.files.get(path)
        if data == fixture.target_bytes(rel):
            if outcome not in CHANGED:
                problems.append(f"{rel} holds the dropped file's bytes, the record "
                                f"{'says ' + str(outcome) if entry else 'has no line of it'}")
            elif not kept_copy_holds(state, record, entry.get("kept", ""),
                                     fixture.originals[rel]):
                problems.append(f"{rel} is replaced, the backup copy its record names "
                                f"({fixture.short(entry.get('kept', ''))}) does not hold "
                                f"its original")
        elif data == fixture.originals[rel] and outcome == "done":
            problems.append(f"{rel} holds its original, the record says it was replaced")
    for path in sorted(fixture.dropped):
        entry = record.used.get(path)
        outcome = entry.get("outcome") if entry else None
        if state.files.get(path) == fixture.dropped[path]:
            if outcome == "done":
                problems.append(f"{fixture.short(path)} is where it was, the record says it "
                                f"went to {fixture.short(entry.get('to', ''))}")
        elif used_copy(fixture, state, path) and outcome not in CHANGED:
            problems.append(f"{fixture.short(path)} is in the used-files subfolder, the record "
                            f"{'says ' + str(outcome) if entry else 'has no line of it'}")
    return summarised("record", problems)


def undo_record_matches(fixture, record, state):
    """The undo's record tells every file it took back: each match holding its original again
    and each dropped file back where it was has its undone line (done, or intended), and no
    line says done of a file that is not back."""
    if record is None:
        back = [rel for rel in fixture.targets
                if state.files.get(os.path.join(fixture.search, rel)) == fixture.originals[rel]]
        back += [p for p, d in fixture.dropped.items() if state.files.get(p) == d]
        return [Violation("undo record", f"{len(back)} file(s) are back "
                                         f"({', '.join(map(fixture.short, back[:EXAMPLES]))}), "
                                         f"and there is no record of the undo")] if back else []
    wanted = {os.path.join(fixture.search, rel): (fixture.originals[rel], "restored")
              for rel in fixture.targets}
    wanted.update({path: (data, "returned") for path, data in fixture.dropped.items()})
    problems = []
    for path, (data, action) in sorted(wanted.items()):
        entry = record.undone.get(path)
        outcome = entry.get("outcome", "done") if entry else None
        if state.files.get(path) == data:
            if outcome not in CHANGED or entry.get("action") != action:
                problems.append(f"{fixture.short(path)} is back, the undo's record "
                                f"{'says ' + str(outcome) if entry else 'has no line of it'}")
        elif outcome == "done":
            problems.append(f"{fixture.short(path)} is not back, the undo's record says "
                            f"{action}")
    return summarised("undo record", problems)


def counted(fixture, state):
    """How many matches hold the dropped file's bytes, how many their original, and how many
    dropped files are where they were."""
    holding = sum(1 for rel in fixture.targets
                  if state.files.get(os.path.join(fixture.search, rel)) ==
                  fixture.target_bytes(rel))
    original = sum(1 for rel in fixture.targets
                   if state.files.get(os.path.join(fixture.search, rel)) ==
                   fixture.originals[rel])
    in_place = sum(1 for p, d in fixture.dropped.items() if state.files.get(p) == d)
    return holding, original, in_place


def history_entry(entries, record, what):
    """The history's entry of `record`, and the violations of finding it."""
    entry = next((e for e in entries if isinstance(e, dict) and e.get("id") == record.id), None)
    if entry is None:
        return None, [Violation("history", f"history does not list the {what} {record.id}")]
    problems = []
    if not record.ended and entry.get("interrupted") is not True:
        problems.append(Violation("history", f"the {what} {record.id} stopped without ending, "
                                             f"history does not mark it interrupted"))
    return entry, problems


def history_honest(fixture, entries, process, state, record, command, undo):
    """`history --json` lists the batch (and the undo `undo` when `command` was an undo that
    got as far as its record), marks one that stopped without ending interrupted, and counts
    what the tree shows: the batch replaced the matches holding the dropped file's bytes plus
    those an undo restored; an undo took back the matches holding their original again plus the
    dropped files back in place."""
    if entries is None:
        return [Violation("history", f"history --json printed no list (exit status "
                                     f"{process.returncode}: {process.stderr.strip()[:200]})")]
    if record is None:
        return []
    holding, original, in_place = counted(fixture, state)
    entry, problems = history_entry(entries, record, "batch")
    restored = original if command == "undo" else 0
    if entry is not None and entry.get("replaced") != holding + restored:
        problems.append(Violation(
            "history", f"history says the batch replaced {entry.get('replaced')} files, the "
                       f"tree shows {holding} holding the dropped file's bytes + {restored} "
                       f"restored by its undo"))
    if undo is not None:
        entry, found = history_entry(entries, undo, "undo")
        problems += found
        if entry is not None and entry.get("replaced") != original + in_place:
            problems.append(Violation(
                "history", f"history says the undo took back {entry.get('replaced')} files, "
                           f"the tree shows {original} originals back + {in_place} of "
                           f"{len(fixture.dropped)} dropped files back"))
    return problems


def undo_completed(fixture, process, before, after):
    """An undo puts every original back at its path and every dropped file where it was;
    refusing is right only when nothing was left to take back."""
    problems = all_back(fixture, after, "undo")
    if process.returncode != 0 and changed_anything(fixture, before):
        problems.append(Violation("undo", f"undo exited with {process.returncode}: "
                                          f"{fixture.short(output_of(process))}"))
    return problems


def second_undo_idle(fixture, process, before, after):
    """A second undo changes nothing in the tree, and says so."""
    problems = []
    if not after.same_as(before):
        problems.append(Violation("second undo",
                                  f"it changed {after.differences(before, fixture)}"))
    text = output_of(process)
    took = TOOK_BACK.search(text)
    if not text:
        problems.append(Violation("second undo", "it said nothing"))
    elif took and int(took.group(1)) > 0:
        problems.append(Violation("second undo", f"it says: {fixture.short(text)}"))
    return problems


def output_of(process, limit=300):
    """What a process printed, its lines joined, shortened to `limit` characters for a message
    (its end kept: where a batch says what went wrong)."""
    text = " / ".join(line for line in (process.stdout + process.stderr).splitlines() if line)
    return text if len(text) <= limit else "..." + text[-limit:]
