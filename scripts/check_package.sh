#!/usr/bin/env bash
# Checks a Debian package of Brevand without installing it: unpacks it into a temporary folder,
# runs its three programs with --version (each must print the package's version), looks for
# every file it must hold, and prints its control information, whose Depends line must name the
# libraries the programs link.
# Usage: scripts/check_package.sh PACKAGE.deb
set -euo pipefail
package=${1:?usage: check_package.sh PACKAGE.deb}
version=$(dpkg-deb --field "$package" Version)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$package" "$root"

fail() { echo "check_package: $*" >&2; exit 1; }
for program in brevand brevand-cli Tenvik; do
    said=$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/$program" --version)
    [ "$said" = "$program $version" ] || fail "$program --version says \"$said\", not \"$program $version\""
    echo "$said"
done
for file in usr/share/applications/brevand.desktop \
            usr/share/man/man1/brevand.1 usr/share/man/man1/brevand-cli.1 usr/share/man/man1/Tenvik.1 \
            usr/share/bash-completion/completions/brevand usr/share/bash-completion/completions/brevand-cli \
            usr/share/bash-completion/completions/Tenvik \
            usr/lib/systemd/user/brevand-watch.service \
            usr/share/doc/brevand/README.md usr/share/doc/brevand/copyright; do
    [ -f "$root/$file" ] || fail "$file is missing"
done
ls "$root"/usr/share/icons/hicolor/*/apps/brevand.png >/dev/null || fail "the icons are missing"
grep -qx "ExecStart=/usr/bin/brevand-cli watch" "$root/usr/lib/systemd/user/brevand-watch.service" \
    || fail "the user service does not run /usr/bin/brevand-cli watch"

dpkg-deb --info "$package"
depends=$(dpkg-deb --field "$package" Depends)
for library in libavcodec libavformat libqt6core6 libqt6widgets6 libzip; do
    grep -q "$library" <<<"$depends" || fail "Depends does not name $library: $depends"
done
echo "check_package: $package is whole"
