#!/usr/bin/env bash
# Checks the Debian packages of Brevand without installing them: unpacks each into a temporary
# folder, runs its programs with --version (each must print the upstream version), looks for
# every file it must hold and for files no package may hold twice, checks that its programs were
# built hardened and that its Depends line names what its programs link (and only that), runs
# lintian (no error or warning but the overridden ones, each override with its reason in
# packaging/lintian/), desktop-file-validate and appstreamcli validate, and has apt resolve each
# package alone and all three together as on a system with nothing installed.
# Usage: scripts/check_package.sh PACKAGE_DIR   (holding brevand_*.deb, brevand-cli_*.deb and
# tenvik_*.deb, as scripts/package.sh makes them)
set -euo pipefail
dir=${1:?usage: check_package.sh PACKAGE_DIR}
fail() { echo "check_package: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

deb() { ls "$dir/$1"_*_amd64.deb 2>/dev/null | head -n 1; }
for package in brevand brevand-cli tenvik; do
    [ -n "$(deb "$package")" ] || fail "no $package package in $dir"
done
version=$(dpkg-deb --field "$(deb brevand-cli)" Version)
upstream=${version%-*}

# unpack PACKAGE: its files under $work/PACKAGE; lists them in $work/PACKAGE.files.
unpack() {
    dpkg-deb -x "$(deb "$1")" "$work/$1"
    (cd "$work/$1" && find . ! -type d | sort) >"$work/$1.files"
}
# expect PACKAGE FILE...: each file is in the package (a link counts).
expect() {
    local package=$1
    shift
    for file in "$@"; do
        [ -e "$work/$package/$file" ] || [ -L "$work/$package/$file" ] \
            || fail "$package: $file is missing"
    done
}
# runs PACKAGE PROGRAM: PROGRAM --version, run from the unpacked package, names the version.
runs() {
    local said
    said=$(QT_QPA_PLATFORM=offscreen "$work/$1/usr/bin/$2" --version)
    [ "$said" = "${3:-$2} $upstream" ] || fail "$2 --version says \"$said\", not \"${3:-$2} $upstream\""
    echo "$1: $said"
}
# hardened PACKAGE PROGRAM: stack protector, read-only relocations bound at start (lintian looks
# for the fortified calls).
hardened() {
    local binary=$work/$1/usr/bin/$2 symbols headers dynamic
    symbols=$(readelf --dyn-syms --wide "$binary")
    headers=$(readelf --program-headers --wide "$binary")
    dynamic=$(readelf --dynamic --wide "$binary")
    grep -q __stack_chk_fail <<<"$symbols" || fail "$2 has no stack protector"
    grep -q GNU_RELRO <<<"$headers" || fail "$2 has no relro"
    grep -Eq "BIND_NOW|FLAGS.*NOW" <<<"$dynamic" || fail "$2 is not bound now"
}
# depends PACKAGE "NAMES THAT MUST BE THERE" "NAMES THAT MUST NOT"
depends() {
    local line
    line=$(dpkg-deb --field "$(deb "$1")" Depends)
    for name in $2; do grep -q "\b$name\b" <<<"$line" || fail "$1: Depends does not name $name: $line"; done
    for name in $3; do ! grep -q "\b$name\b" <<<"$line" || fail "$1: Depends names $name: $line"; done
    echo "$1: Depends: $line"
}
common_docs() {
    expect "$1" "usr/share/doc/$1/copyright" "usr/share/doc/$1/changelog.Debian.gz" \
        "usr/share/lintian/overrides/$1"
    ! grep -E '\.[1-8]$' "$work/$1.files" || fail "$1: man pages not compressed"
}

for package in brevand brevand-cli tenvik; do unpack "$package"; common_docs "$package"; done

expect brevand-cli usr/bin/brevand-cli usr/share/man/man1/brevand-cli.1.gz \
    usr/share/bash-completion/completions/brevand-cli usr/lib/systemd/user/brevand-watch.service \
    usr/share/doc/brevand-cli/README.md
grep -qx "ExecStart=/usr/bin/brevand-cli watch" "$work/brevand-cli/usr/lib/systemd/user/brevand-watch.service" \
    || fail "the user service does not run /usr/bin/brevand-cli watch"
runs brevand-cli brevand-cli
hardened brevand-cli brevand-cli
depends brevand-cli "libqt6core6 libzip4" "libqt6widgets6 libqt6gui6 libavcodec59"

expect tenvik usr/bin/Tenvik usr/bin/tenvik usr/share/man/man1/Tenvik.1.gz \
    usr/share/man/man1/tenvik.1.gz usr/share/bash-completion/completions/Tenvik \
    usr/share/bash-completion/completions/tenvik \
    usr/share/doc/tenvik/README.md.gz
[ "$(readlink "$work/tenvik/usr/bin/tenvik")" = Tenvik ] || fail "tenvik is not a link to Tenvik"
runs tenvik Tenvik
runs tenvik tenvik Tenvik
hardened tenvik Tenvik
depends tenvik "libavcodec59 libavformat59" "libqt6core6 libzip4"

id=org.brevand.Brevand
expect brevand usr/bin/brevand usr/share/man/man1/brevand.1.gz \
    "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml" \
    usr/share/icons/hicolor/scalable/apps/brevand.svg
for size in 16 22 24 32 48 64 128 256; do
    expect brevand "usr/share/icons/hicolor/${size}x$size/apps/brevand.png"
done
runs brevand brevand
hardened brevand brevand
depends brevand "brevand-cli libqt6widgets6 libqt6core6" "libavcodec59"
grep -q "brevand-cli (= $version)" <<<"$(dpkg-deb --field "$(deb brevand)" Depends)" \
    || fail "brevand does not depend on brevand-cli $version"
[ "$(dpkg-deb --field "$(deb brevand)" Recommends)" = xdg-utils ] || fail "brevand does not recommend xdg-utils"

# No file in two packages: they install together.
twice=$(sort "$work"/*.files | uniq -d)
[ -z "$twice" ] || fail "files in more than one package: $twice"

desktop-file-validate "$work/brevand/usr/share/applications/$id.desktop"
appstreamcli validate --no-net --explain "$work/brevand/usr/share/metainfo/$id.metainfo.xml"
grep -q "<release version=\"$upstream\"" "$work/brevand/usr/share/metainfo/$id.metainfo.xml" \
    || fail "the metainfo names no release $upstream"

# Lintian: every error or warning fails but the overridden ones (packaging/lintian/, each with
# its reason).
lintian --fail-on error,warning "$(deb brevand)" "$(deb brevand-cli)" "$(deb tenvik)" \
    2> >(grep -v "running with root privileges" >&2) || fail "lintian finds errors or warnings"

# Each package alone and the three together, as apt resolves them on a system with nothing
# installed (an empty dpkg status); brevand alone must want brevand-cli.
if compgen -G "/var/lib/apt/lists/*_Packages*" >/dev/null; then
    : >"$work/status"
    resolves() {
        apt-get --simulate -o Dir::State::status="$work/status" -o APT::Install-Recommends=false \
            install "$@" >"$work/apt.log" 2>&1
    }
    for package in brevand-cli tenvik; do
        resolves "$(realpath "$(deb "$package")")" || { cat "$work/apt.log"; fail "$package alone does not install"; }
    done
    ! resolves "$(realpath "$(deb brevand)")" || fail "brevand installs without brevand-cli"
    resolves "$(realpath "$(deb brevand)")" "$(realpath "$(deb brevand-cli)")" "$(realpath "$(deb tenvik)")" \
        || { cat "$work/apt.log"; fail "the three packages do not install together"; }
    echo "check_package: each package resolves alone (brevand with brevand-cli) and together"
else
    echo "check_package: no package lists (apt-get update): install resolution not checked" >&2
fi
echo "check_package: brevand, brevand-cli and tenvik $version are whole"
