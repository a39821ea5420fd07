#!/usr/bin/env bash
# Builds the screenshot program and renders the main window (light, dark, smallest with long
# names, maximised), the detail view at rest, during a batch and with a batch's result, and the
# settings (light, dark, long texts), destination-folder, watch-folder, preview and History
# sheets into docs/screenshots/.
# Usage: scripts/screenshots.sh [BUILD_DIR]   (default build/release)
# Runs under the offscreen platform with a temporary home folder: no preference of the user's is
# read or written.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/release}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" --target brevand-screenshots
out=$PWD/docs/screenshots
mkdir -p "$out"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME \
    HOME="$home" QT_QPA_PLATFORM=offscreen \
    "$dir/app/ui/brevand-screenshots" "$out" "$home/folders"
ls -1 "$out"
