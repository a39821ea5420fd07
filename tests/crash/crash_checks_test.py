"""Tests of crash_checks on real temporary trees: a batch carried out by hand, as brevand-cli
leaves one that ended, passes every rule; each kind of damage a killed batch can leave breaks
the rule that tells it."""
import json
import os
import shutil
import tempfile
import unittest
import zipfile

import crash_checks as checks
from crash_fixture import BACKUP_MARK, USED_MARK, USED_SUBFOLDER, Fixture, TreeState
from crash_record import read_record

BATCH = "20261216-140102-00aa"
BACKUP = "Backup Files 20261216-140102"


class Process:
    """What a finished process printed, as subprocess gives it."""

    def __init__(self, stdout="", stderr="", returncode=0):
        self.stdout, self.stderr, self.returncode = stdout, stderr, returncode


def carry_out_batch(f, zipped=False, ended=True):
    """Replaces every match of the fixture `f` as a batch does (backup folder, record lines,
    used files moved into the subfolder) and returns its record."""
    backup = os.path.join(f.search, BACKUP)
    os.makedirs(backup)
    write(os.path.join(backup, BACKUP_MARK), b"mark")
    lines = [{"kind": "batch", "id": BATCH, "searchFolder": f.search,
              "dropped": sorted(f.dropped), "backupFolder": backup}]
    for rel in f.targets:
        kept = os.path.join(backup, rel)
        os.makedirs(os.path.dirname(kept), exist_ok=True)
        write(kept, f.originals[rel])
        write(os.path.join(f.search, rel), f.target_bytes(rel))
        lines.append({"kind": "replacement", "target": os.path.join(f.search, rel),
                      "kept": kept, "outcome": "done"})
    if zipped:
        archive = os.path.join(f.search, "Backup Files_20261216-140102.zip")
        with zipfile.ZipFile(archive, "w") as z:
            for folder, _, names in os.walk(backup):
                for name in names:
                    path = os.path.join(folder, name)
                    z.write(path, os.path.relpath(path, backup))
        shutil.rmtree(backup)
        lines.append({"kind": "zip", "zip": archive})
    used = os.path.join(f.drop, USED_SUBFOLDER, "16Dec26_140102")
    os.makedirs(used)
    write(os.path.join(used, USED_MARK), b"mark")
    for path in sorted(f.dropped):
        to = os.path.join(used, os.path.basename(path))
        os.rename(path, to)
        lines.append({"kind": "used", "action": "subfolder", "from": path, "to": to,
                      "outcome": "done"})
    if ended:
        lines.append({"kind": "end", "replaced": len(f.targets)})
    record_path = os.path.join(f.root, BATCH + ".jsonl")
    with open(record_path, "w") as out:
        out.writelines(json.dumps(line) + "\n" for line in lines)
    return read_record(record_path)


def after_kill(f, record):
    """The names of the rules of the tree and the record that do not hold now."""
    state = TreeState(f)
    found = (checks.originals_kept(f, state) + checks.dropped_kept(f, state) +
             checks.batch_record_matches(f, record, state) + checks.no_leftovers(f, state))
    return sorted({v.invariant for v in found})


class ChecksTest(unittest.TestCase):
    def setUp(self):
        self.temporary = tempfile.TemporaryDirectory()
        self.fixture = self.fresh("run")

    def tearDown(self):
        self.temporary.cleanup()

    def fresh(self, name):
        """A fixture of its own, written, under the test's temporary folder."""
        fixture = Fixture(os.path.join(self.temporary.name, name), seed=3)
        fixture.create()
        return fixture

    def batch(self, **options):
        return carry_out_batch(self.fixture, **options)

    def test_an_untouched_tree_and_a_whole_batch_keep_every_rule(self):
        self.assertEqual(after_kill(self.fixture, None), [])
        self.assertEqual(after_kill(self.fixture, self.batch()), [])

    def test_a_zipped_backup_holds_the_originals(self):
        self.assertEqual(after_kill(self.fixture, self.batch(zipped=True)), [])

    def test_each_damage_breaks_its_rule(self):
        def used_copy(f, rel):
            return os.path.join(f.drop, USED_SUBFOLDER, "16Dec26_140102", os.path.basename(rel))

        cases = [
            ("a backup copy gone", lambda f, rel: os.remove(os.path.join(f.search, BACKUP, rel)),
             ["originals", "record"]),
            ("a used file gone", lambda f, rel: os.remove(used_copy(f, rel)), ["dropped files"]),
            ("a temporary file left",
             lambda f, rel: write(os.path.join(f.search, ".brevand-0123456789abcdef.part"), b"x"),
             ["leftovers"]),
            ("the backup folder's mark gone",
             lambda f, rel: os.remove(os.path.join(f.search, BACKUP, BACKUP_MARK)),
             ["leftovers"]),
            ("a match put back behind the record's back",
             lambda f, rel: write(os.path.join(f.search, rel), f.originals[rel]), ["record"]),
        ]
        for n, (name, damage, broken) in enumerate(cases):
            with self.subTest(name):
                fixture = self.fresh(f"case{n}")
                record = carry_out_batch(fixture)
                damage(fixture, fixture.targets[0])
                self.assertEqual(after_kill(fixture, record), broken)

    def test_a_change_without_a_record_breaks_the_record_rule(self):
        self.batch()
        self.assertEqual(after_kill(self.fixture, None), ["record"])

    def test_history_counts_what_the_tree_shows_and_marks_an_interrupted_batch(self):
        record = self.batch(ended=False)
        state = TreeState(self.fixture)
        matches = len(self.fixture.targets)
        cases = [
            ({"replaced": matches, "interrupted": True}, []),
            ({"replaced": 0, "interrupted": True}, ["history says the batch replaced 0 files"]),
            ({"replaced": matches, "interrupted": False}, ["does not mark it interrupted"]),
        ]
        for entry, expected in cases:
            with self.subTest(entry=entry):
                found = checks.history_honest(self.fixture, [dict(entry, id=BATCH)], Process(),
                                              state, record, "replace", None)
                self.assertEqual(len(found), len(expected))
                for violation, text in zip(found, expected):
                    self.assertIn(text, violation.detail)

    def test_a_batch_missing_from_history_breaks_it(self):
        found = checks.history_honest(self.fixture, [], Process(), TreeState(self.fixture),
                                      self.batch(), "replace", None)
        self.assertEqual([v.invariant for v in found], ["history"])

    def test_an_undo_puts_everything_back(self):
        before = TreeState(self.fixture)
        self.assertEqual(checks.undo_completed(self.fixture, Process(), before, before), [])
        self.batch()
        after = TreeState(self.fixture)
        found = checks.undo_completed(self.fixture, Process(returncode=2), after, after)
        self.assertEqual([v.invariant for v in found], ["undo", "undo"])

    def test_an_undo_record_tells_each_file_put_back(self):
        self.batch()
        target = os.path.join(self.fixture.search, self.fixture.targets[0])
        write(target, self.fixture.originals[self.fixture.targets[0]])
        found = checks.undo_record_matches(self.fixture, None, TreeState(self.fixture))
        self.assertEqual([v.invariant for v in found], ["undo record"])

    def test_a_second_undo_changes_nothing_and_says_so(self):
        before = TreeState(self.fixture)
        refused = Process(stderr="brevand-cli undo: the batch cannot be undone", returncode=2)
        self.assertEqual(checks.second_undo_idle(self.fixture, refused, before, before), [])
        cases = [
            ("silent", Process(), before),
            ("took back", Process(stdout="took back 3 files of X"), before),
        ]
        for name, process, after in cases:
            with self.subTest(name):
                self.assertEqual(len(checks.second_undo_idle(self.fixture, process, before,
                                                             after)), 1)
        write(os.path.join(self.fixture.search, "new.txt"), b"x")
        changed = checks.second_undo_idle(self.fixture, refused, before, TreeState(self.fixture))
        self.assertEqual(len(changed), 1)
        self.assertIn("/site/new.txt", changed[0].detail)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    unittest.main()
