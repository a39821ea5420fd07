"""The journal's records as a crash run reads them: one JSON Lines file per batch or undo, in the
journal folder once it ended and in its "running" folder before. A line cut short by the kill is
passed over; a later line about the same file tells how its action went."""
import json
import os


class Record:
    """One record: `header` (its first line), `ended` (it has an end line), `replacements`
    (target path to its last line, with the first `kept` any line of it named), `used` (dropped
    path to its last used-file line), `undone` (path to its last undone line), `zip` (the zip
    the backup folder became, "" before) and `backup_folder`."""

    def __init__(self, lines):
        self.header = lines[0]
        self.id = self.header.get("id", "")
        self.undo_of = self.header.get("undoOf", "")
        self.backup_folder = self.header.get("backupFolder", "")
        self.ended = False
        self.zip = ""
        self.replacements, self.used, self.undone = {}, {}, {}
        for line in lines[1:]:
            self._add(line)

    def _add(self, line):
        kind = line.get("kind")
        if kind == "replacement":
            target = line.get("target", "")
            kept = self.replacements.get(target, {}).get("kept") or line.get("kept", "")
            self.replacements[target] = dict(line, kept=kept)
        elif kind == "used":
            self.used[line.get("from", "")] = line
        elif kind == "undone":
            self.undone[line.get("path", "")] = line
        elif kind == "zip":
            self.zip = line.get("zip", "")
        elif kind == "backupFolder":
            self.backup_folder = line.get("path", "")
        elif kind == "end":
            self.ended = True


def read_records(journal):
    """Every record of the journal folder `journal`, running ones included."""
    records = []
    for folder in (journal, os.path.join(journal, "running")):
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if name.endswith(".jsonl") and os.path.isfile(path):
                record = read_record(path)
                if record is not None:
                    records.append(record)
    return records


def read_record(path):
    """The record in the file `path`; None without a readable header line."""
    lines = []
    with open(path, "rb") as f:
        for raw in f:
            try:
                line = json.loads(raw)
            except ValueError:
                continue
            if isinstance(line, dict):
                lines.append(line)
    if not lines or lines[0].get("kind") != "batch":
        return None
    return Record(lines)


def batch_record(records):
    """The record of the batch that replaces (no undo); None when there is none."""
    return next((r for r in records if not r.undo_of), None)


def undo_records(records, batch_id):
    """The records of the undos of the batch `batch_id`, oldest first."""
    return sorted((r for r in records if r.undo_of == batch_id),
                  key=lambda r: (r.header.get("started", ""), r.id))
