#!/usr/bin/env bash
# Builds the Debian package with scripts/package.sh and checks it as a desktop would meet it:
# its name and control fields, lintian, the files it installs, the hardening of the program,
# and the unpacked program started on an X server of its own, opening its manual from Help.
# Arguments: xvfb-run, the window closer of the start-up test, the application id, the version.
set -euo pipefail
xvfb_run=$1
closer=$2
app_id=$3
project_version=$4
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$source_dir/scripts/package.sh"
shopt -s nullglob
debs=("$source_dir"/build-package/pomerand_*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one package, found: ${debs[*]}"
deb=${debs[0]}
field() { dpkg-deb --field "$deb" "$1"; }

echo "== control fields"
dpkg-deb --field "$deb"
version=$(field Version)
[ "$(basename "$deb")" = "pomerand_${version}_$(dpkg --print-architecture).deb" ] ||
    fail "file name $(basename "$deb") is not pomerand_<version>_<arch>.deb"
[ "$version" = "$project_version" ] || fail "package version $version, project $project_version"
[ "$(field Section)" = science ] || fail "section $(field Section)"
[ "$(field Recommends)" = qt6-wayland ] || fail "recommends $(field Recommends)"
depends=$(field Depends)
for needed in fonts-ipafont-gothic qt6-translations-l10n libqt6widgets6 libc6; do
    grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "$needed missing from Depends: $depends"
done

echo "== lintian"
# Warnings that are accepted, as "tag reason"; nothing else of warning or error level may appear.
# Info tags are shown but pass: the manual lies in /usr/share/pomerand/ because Help opens it
# from there (package-contains-documentation-outside-usr-share-doc), and CMake's strip keeps
# the compiler's .comment section (binary-has-unneeded-section).
accepted=()
suppress=()
for entry in "${accepted[@]}"; do
    suppress+=(--suppress-tags "${entry%% *}")
done
lintian --display-info --fail-on error,warning "${suppress[@]}" "$deb" ||
    fail "lintian reports errors or warnings"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb --extract "$deb" "$scratch"

echo "== installed files"
expected=$(sort <<EOF_FILES
./usr/bin/pomerand
./usr/share/applications/$app_id.desktop
./usr/share/doc/pomerand/changelog.gz
./usr/share/doc/pomerand/copyright
./usr/share/icons/hicolor/128x128/apps/$app_id.png
./usr/share/icons/hicolor/256x256/apps/$app_id.png
./usr/share/icons/hicolor/48x48/apps/$app_id.png
./usr/share/icons/hicolor/64x64/apps/$app_id.png
./usr/share/icons/hicolor/scalable/apps/$app_id.svg
./usr/share/man/man1/pomerand.1.gz
./usr/share/metainfo/$app_id.metainfo.xml
./usr/share/pomerand/pomerand-manual.html
EOF_FILES
)
actual=$(cd "$scratch" && find . ! -type d | sort)
echo "$actual"
[ "$actual" = "$expected" ] || fail "installed files differ:
$(diff <(echo "$expected") <(echo "$actual"))"

# Every release names its version in the changelog and in the software-centre entry.
changelog_version=$(zcat "$scratch/usr/share/doc/pomerand/changelog.gz" |
    dpkg-parsechangelog --file - --show-field Version)
[ "$changelog_version" = "$version" ] || fail "changelog's last entry is $changelog_version"
grep -q "<release version=\"$version\"" "$scratch/usr/share/metainfo/$app_id.metainfo.xml" ||
    fail "no release $version in the metainfo"

echo "== program"
program=$scratch/usr/bin/pomerand
kind=$(file "$program")
grep -q ', stripped' <<<"$kind" || fail "not stripped: $kind"
grep -q GNU_RELRO <<<"$(readelf --program-headers "$program")" || fail "no RELRO segment"
grep -q 'FLAGS.*BIND_NOW' <<<"$(readelf --dynamic "$program")" || fail "not linked with -z now"

echo "== unpacked program on an X server"
"$xvfb_run" -a -s "-screen 0 1280x1024x24" "$here/openhelp.sh" "$scratch/usr" "$closer" "$app_id" ||
    fail "the unpacked program did not open its manual from Help and close"
echo "package checks passed: $deb"
