#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the benchmarks need.
# Usage: scripts/setup.sh [--bench]
# Idempotent: runs `apt-get update` once, and only when a package is missing.
set -euo pipefail

# Build tools; clang and its runtime for the fuzz targets; Qt (the offscreen platform plugin is in
# qt6-qpa-plugins, Qt Gui's CMake files need the GL and xkbcommon headers); the libraries of
# DESIGN.md; ffmpeg and sox make the audio test fixtures; python3 runs benchmark scripts;
# dbus-daemon gives the notification test a bus of its own; help2man makes the man pages, and
# dpkg-dev (dpkg-shlibdeps) and file let CPack make the Debian package; desktop-file-utils
# (desktop-file-validate) checks the login autostart entries and the desktop entry, and
# libglib2.0-bin's gio launch starts them as a desktop would, in their tests; lintian and
# appstream (appstreamcli) check the packages and their metainfo.
packages=(
  build-essential cmake ninja-build pkg-config git
  clang clang-format libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
  libgl-dev libxkbcommon-dev
  libzip-dev
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev
  libicu-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  ffmpeg sox
  dbus-daemon
  python3
  strace  # the crash-consistency test (tests/crash) kills brevand-cli at chosen system calls
  help2man dpkg-dev file
  desktop-file-utils libglib2.0-bin
  lintian appstream
)
# With --bench, also what benchmarks measure against and with: fd-find's parallel walker, and GNU
# time for peak memory.
if [ "${1:-}" = "--bench" ]; then
  packages+=(fd-find time)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi

echo "setup: installing ${missing[*]}"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
