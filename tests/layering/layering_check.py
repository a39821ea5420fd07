"""Checks the layering of the core modules by their includes: no module under app/model,
app/journal, app/engine or app/store includes a widget or GUI header (the interface kit's
headers, vistrel/..., among them), and none includes the headers of a module above it. Prints each
include that breaks a rule (file:line: include, why) and exits 1 if there is any, 0 otherwise.

Usage: layering_check.py --app APP_DIR --qt-core-dir DIR [--qt-core-dir DIR...]
  --qt-core-dir   a folder of Qt Core's headers (a Qt header found in none of them is refused)
"""
import argparse
import os
import re
import sys

# The app folders each module may include, its own first; every other app folder is above it or
# beside it (the interface and the command line above all four).
ALLOWED_MODULES = {
    "model": {"model"},
    "journal": {"journal"},
    "engine": {"engine", "journal", "model"},
    "store": {"store", "engine", "journal", "model"},
}
SOURCE_ENDINGS = (".h", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def qt_header_refusal(name, qt_core_headers):
    """Why the angle include `name` is not one of Qt Core's headers, or None if it is (or is not
    a Qt header at all). qt_header_refusal("QWidget", {"QString"}) == "not a Qt Core header"."""
    if "/" in name:
        module = name.split("/", 1)[0]
        if module.startswith("Qt") and module != "QtCore":
            return "a header of " + module
        return None
    if re.fullmatch(r"Qt?[A-Z]\w*", name) is None:
        return None
    return None if name in qt_core_headers else "not a Qt Core header"


def project_header_refusal(module, name, app_folders):
    """Why the include `name` in `module` breaks the layering, or None.
    project_header_refusal("model", "vistrel/kz_color.h", {"model"}) == "a header of the
    interface kit"."""
    first = name.partition("/")[0]
    if first in app_folders and first not in ALLOWED_MODULES[module]:
        return "app/" + module + " may not include app/" + first
    if first == "vistrel":
        return "a header of the interface kit"
    return None


def refusals(app_dir, qt_core_headers):
    """Every include under the checked modules that breaks a rule, as "file:line: include: why"."""
    app_folders = {entry.name for entry in os.scandir(app_dir) if entry.is_dir()}
    found = []
    for module in sorted(ALLOWED_MODULES):
        for folder, _, files in sorted(os.walk(os.path.join(app_dir, module))):
            for file_name in sorted(files):
                if not file_name.endswith(SOURCE_ENDINGS):
                    continue
                path = os.path.join(folder, file_name)
                with open(path, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, start=1):
                        match = INCLUDE.match(line)
                        if match is None:
                            continue
                        quote, name = match.groups()
                        why = qt_header_refusal(name, qt_core_headers) if quote == "<" else None
                        if why is None:
                            why = project_header_refusal(module, name, app_folders)
                        if why is not None:
                            found.append(f"{path}:{number}: {name}: {why}")
    return found


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--qt-core-dir", action="append", required=True)
    args = parser.parse_args(argv)
    qt_core_headers = set()
    for folder in args.qt_core_dir:
        if os.path.isdir(folder):
            qt_core_headers.update(entry.name for entry in os.scandir(folder) if entry.is_file())
    if not qt_core_headers:
        print("no Qt Core header found in " + ", ".join(args.qt_core_dir), file=sys.stderr)
        return 1
    found = refusals(args.app, qt_core_headers)
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
