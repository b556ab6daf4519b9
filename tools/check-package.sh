#!/usr/bin/env bash
# check-package.sh [DEB]: checks the Debian package as a clinic's machine takes it: its file
# list and dependencies, lintian, the desktop entry and the AppStream metainfo; then installs it
# with dpkg -i, starts its desktop entry's command with a fresh home (the first-start question,
# いいえ, はい, the window, a second start) and removes the package again. Needs root (or sudo)
# to install.
set -euo pipefail
cd "$(dirname "$0")/.."
deb=${1:-$(ls tovanefile_*_amd64.deb)}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

echo "== file list of $deb"
files=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed -e 's|^\./|/|' -e 's|/$||' | grep -v '^$')
for want in /usr/bin/tovanefile /usr/bin/chartpdf /usr/bin/tovane-index \
  /usr/share/applications/tovanefile.desktop \
  /usr/share/icons/hicolor/scalable/apps/tovanefile.svg \
  /usr/share/metainfo/jp.example.tovane.tovanefile.metainfo.xml /usr/share/tovanefile/manual/index.html \
  /usr/share/doc/tovanefile/copyright /usr/share/doc/tovanefile/changelog.gz; do
  grep -qx "$want" <<<"$files" || fail "the package lacks $want"
done
for program in $(grep '^/usr/bin/.' <<<"$files"); do
  grep -qx "/usr/share/man/man1/$(basename "$program").1.gz" <<<"$files" ||
    fail "$program has no man page"
done
outside=$(grep -v -e '^/usr$' -e '^/usr/bin' -e '^/usr/share' <<<"$files" || true)
[ -z "$outside" ] || fail "files outside /usr/bin and /usr/share: $outside"
! grep -q -e '_tests$' -e 'tovane-make-demo' <<<"$files" || fail "test or demo programs packed"

depends=$(dpkg-deb -f "$deb" Depends)
for want in libqt6widgets6 libturbojpeg0 libsane1 libcups2 libsqlite3-0 fonts-ipafont-gothic \
  fonts-ipafont-mincho qt6-translations-l10n; do
  grep -qw -- "$want" <<<"$depends" || fail "Depends lacks $want: $depends"
done
! grep -qw libpq5 <<<"$depends" || fail "libpq5 is a dependency; it is only recommended"
grep -qw libpq5 <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "libpq5 is not recommended"

echo "== lintian"
lintian --fail-on error "$deb"

echo "== desktop entry and metainfo"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
desktop-file-validate "$unpacked/usr/share/applications/tovanefile.desktop"
appstreamcli validate --no-net "$unpacked/usr/share/metainfo/jp.example.tovane.tovanefile.metainfo.xml"

echo "== installed with dpkg -i, started from the desktop entry"
installed_before=$(dpkg-query -W -f='${Status}' tovanefile 2>/dev/null || true)
"${sudo_cmd[@]}" dpkg -i "$deb"
if [[ "$installed_before" != *"install ok installed"* ]]; then
  trap 'rm -rf "$unpacked"; "${sudo_cmd[@]}" dpkg -r tovanefile >/dev/null' EXIT
fi
command=$(sed -n 's/^Exec=//p' /usr/share/applications/tovanefile.desktop | head -n1 |
  sed -e 's/ *%[fFuUdDnNickvm]//g')
# The desktop's own search path, without /usr/local, so that the installed program is started.
PATH=/usr/bin:/bin tests/install/with-desktop.sh /usr/bin/python3 \
  tests/install/first_start.py $command
echo "package checked: $deb"
