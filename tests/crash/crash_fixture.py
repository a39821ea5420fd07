"""The world one crash run works in: a search folder of a few hundred small files with distinct
contents in nested folders, a drop folder of files each named like many of them (their contents
differ from every match), and a home of its own for brevand-cli (preferences, journal, runtime
folder), so no run sees another's records."""
import json
import os
import random
import subprocess
import zipfile

# The dropped files' names; each is placed in many folders of the search tree.
DROPPED_NAMES = ("logo.png", "style.css", "index.html", "data.bin")
# Folders of the search tree: 4 sections of 3 parts of 2 leaves, 41 folders with the root.
SECTIONS, PARTS, LEAVES = 4, 3, 2
# Files of their own name in every folder, and folders each dropped name is placed in.
FILLERS_PER_FOLDER = 6
FOLDERS_PER_DROPPED_NAME = 14
USED_SUBFOLDER = "Replaced Files"
BACKUP_MARK = ".brevand-backup"
USED_MARK = ".brevand-used"


class Fixture:
    """One run's folders under `root`: `search` (the tree), `drop` (the dropped files) and `home`.
    `originals` maps each file of the tree (relative path) to its bytes before any batch,
    `dropped` each dropped file (absolute path) to its bytes, `targets` the relative paths of the
    files named like a dropped file, `folders` the tree's folders (relative, "" the root)."""

    def __init__(self, root, seed):
        self.root = root
        self.search = os.path.join(root, "site")
        self.drop = os.path.join(root, "drop")
        self.home = os.path.join(root, "home")
        self.journal = os.path.join(self.home, ".local", "share", "brevand", "journal")
        self.env = environment_for(self.home, os.path.join(root, "runtime"),
                                   os.path.join(root, "tmp"))
        rng = random.Random(seed)
        self.folders = tree_folders()
        self.originals = {}
        for folder in self.folders:
            for n in range(FILLERS_PER_FOLDER):
                name = f"note-{folder.replace('/', '-') or 'top'}-{n}.txt"
                self.originals[os.path.join(folder, name)] = distinct_bytes(rng, folder, name)
        self.targets = []
        for name in DROPPED_NAMES:
            for folder in rng.sample(self.folders, FOLDERS_PER_DROPPED_NAME):
                rel = os.path.join(folder, name)
                self.originals[rel] = distinct_bytes(rng, folder, name)
                self.targets.append(rel)
        self.dropped = {os.path.join(self.drop, name): distinct_bytes(rng, "dropped", name)
                        for name in DROPPED_NAMES}

    def create(self):
        """Writes the folders and files; the home and runtime folders start empty."""
        for folder in self.folders:
            os.makedirs(os.path.join(self.search, folder), exist_ok=True)
        for rel, data in self.originals.items():
            write_file(os.path.join(self.search, rel), data)
        os.makedirs(self.drop)
        for path, data in self.dropped.items():
            write_file(path, data)
        os.makedirs(self.home)
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700)
        os.makedirs(self.env["TMPDIR"])

    def replace_argv(self, cli):
        """The batch: zip backup, used files put in a subfolder, every dropped file."""
        return [cli, "replace", "--search", self.search, "--zip", "--policy", "subfolder",
                *sorted(self.dropped)]

    def run(self, argv):
        """Runs `argv` in this fixture's home; its output as text."""
        return subprocess.run(argv, env=self.env, capture_output=True, text=True,
                              errors="replace", check=False)

    def history(self, cli):
        """`history --json` as a list of entries, and the process; None when it is no list."""
        process = self.run([cli, "history", "--json"])
        try:
            entries = json.loads(process.stdout)
        except ValueError:
            return None, process
        return (entries if isinstance(entries, list) else None), process

    def target_bytes(self, rel):
        """The bytes of the dropped file named like the target `rel`."""
        return self.dropped[os.path.join(self.drop, os.path.basename(rel))]

    def short(self, text):
        """`text` with this fixture's root left out of its paths, for messages."""
        return text.replace(self.root, "")


class TreeState:
    """What the search and drop folders hold now: `files` (absolute path to bytes), `folders`
    (absolute paths), `links` (absolute path to target) and `zips` (each readable zip file of
    the search tree, absolute path to its entries' bytes by name)."""

    def __init__(self, fixture):
        self.files, self.folders, self.links, self.zips = {}, set(), {}, {}
        for top in (fixture.search, fixture.drop):
            for folder, subfolders, names in os.walk(top):
                self.folders.add(folder)
                for name in subfolders + names:
                    path = os.path.join(folder, name)
                    if os.path.islink(path):
                        self.links[path] = os.readlink(path)
                for name in names:
                    path = os.path.join(folder, name)
                    if not os.path.islink(path):
                        self.files[path] = read_file(path)
        for path in self.files:
            if path.startswith(fixture.search + os.sep) and zipfile.is_zipfile(path):
                entries = zip_entries(path)
                if entries is not None:
                    self.zips[path] = entries

    def same_as(self, other):
        """Whether both hold the same files with the same bytes, folders and links."""
        return (self.files, self.folders, self.links) == (other.files, other.folders,
                                                          other.links)

    def differences(self, other, fixture, limit=3):
        """A few paths that differ between the two states, for a message."""
        changed = sorted(
            {p for p in self.files.keys() | other.files.keys()
             if self.files.get(p) != other.files.get(p)} |
            (self.folders ^ other.folders) |
            {p for p in self.links.keys() | other.links.keys()
             if self.links.get(p) != other.links.get(p)})
        text = ", ".join(fixture.short(p) for p in changed[:limit])
        return text + (f" and {len(changed) - limit} more" if len(changed) > limit else "")


def environment_for(home, runtime, temporary):
    """brevand-cli's environment: this process's, with a home, configuration, data, runtime and
    temporary folder of its own (a killed program leaves its temporary files there)."""
    env = dict(os.environ)
    for key in ("XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS"):
        env.pop(key, None)
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"), XDG_RUNTIME_DIR=runtime,
               TMPDIR=temporary, LC_ALL="C.UTF-8")
    return env


def tree_folders():
    """The search tree's folders, relative to it, the root ("") first."""
    folders = [""]
    for s in range(SECTIONS):
        folders.append(f"section{s}")
        for p in range(PARTS):
            folders.append(f"section{s}/part{p}")
            folders.extend(f"section{s}/part{p}/leaf{leaf}" for leaf in range(LEAVES))
    return folders


def distinct_bytes(rng, folder, name):
    """Contents no other file of the fixture has: its place and name, then random bytes."""
    return f"{folder}/{name}\n".encode() + rng.randbytes(rng.randint(16, 240))


def write_file(path, data):
    with open(path, "wb") as f:
        f.write(data)


def read_file(path):
    """The bytes of `path`; None when it cannot be read."""
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


def zip_entries(path):
    """The entries of the zip at `path` by name; None when it is no zip that reads back whole
    (its checksums included)."""
    try:
        with zipfile.ZipFile(path) as archive:
            return {info.filename: archive.read(info) for info in archive.infolist()
                    if not info.is_dir()}
    except (zipfile.BadZipFile, OSError, EOFError, ValueError):
        return None
