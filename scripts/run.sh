#!/usr/bin/env bash
# Installs what is missing, builds, and starts the desktop application.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build/release
app=build/release/app/ui/brevand
if [ -x "$app" ]; then
    exec "$app" "$@"
fi
echo "run: the desktop application is not built yet; the command-line programs are ready:" >&2
for exe in build/release/app/cli/brevand-cli build/release/tool/Tenvik; do
    [ -x "$exe" ] && echo "  $exe" >&2
done
exit 0
