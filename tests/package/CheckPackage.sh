#!/usr/bin/env bash
# Builds the Debian package of a build folder, checks what it holds and declares, unpacks it into a
# scratch root and runs the program from there.
# Usage: CheckPackage.sh CPACK BUILD_DIR VERSION
set -euo pipefail
cpack=$1 build=$2 version=$3

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

out="$build/package"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
rm -rf "$out"
if ! "$cpack" -G DEB -B "$out" --config "$build/CPackConfig.cmake" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    fail "cpack did not build the package"
fi
debs=("$out"/tunaria_"$version"_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    fail "expected one tunaria_${version}_<arch>.deb in $out"
fi
deb=${debs[0]}

# What an install puts where.
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/tunaria \
    ./usr/bin/tunaria-tag \
    ./usr/share/man/man1/tunaria-tag.1 \
    ./usr/bin/tunaria-library \
    ./usr/share/man/man1/tunaria-library.1 \
    ./usr/lib/tunaria/winplay3 \
    ./usr/lib/tunaria/tunhook.so \
    ./usr/lib/tunaria/libtunaria-platform.so \
    ./usr/lib/tunaria/libtunaria-platform-qt.so \
    ./usr/share/doc/tunaria/readme.txt \
    ./usr/share/applications/tunaria.desktop \
    ./usr/share/metainfo/org.example.tunaria.metainfo.xml \
    ./usr/share/man/man1/tunaria.1 \
    ./usr/share/icons/hicolor/32x32/apps/tunaria.png \
    ./usr/share/icons/hicolor/64x64/apps/tunaria.png \
    ./usr/share/tunaria/translations/tunaria_de.qm \
    ./usr/share/tunaria/translations/tunaria_fr.qm \
    ./usr/share/tunaria/translations/tunaria_es.qm \
    ./usr/share/tunaria/translations/tunaria_ru.qm \
    ./usr/share/tunaria/translations/tunaria_ja.qm; do
    grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done
# Nothing of the build's own: tests, benchmarks, static libraries, headers.
if stray=$(grep -E '(_tests?|test_|bench_|\.a$|\.h$)' <<<"$contents"); then
    fail "the package holds files of the build: $stray"
fi

# Declared: the libraries' packages (found by dpkg-shlibdeps) and those loaded at run time.
[ "$(dpkg-deb -f "$deb" Package)" = tunaria ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | awk '{print $1}')
for dep in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libmpg123-0 libout123-0 qt6-qpa-plugins mpg123; do
    grep -qxF "$dep" <<<"$names" || fail "Depends lacks $dep: $depends"
done

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
desktop="$root/usr/share/applications/tunaria.desktop"
# Hints and warnings count too: the file is ours and can be clean.
if ! report=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$report" ]; then
    fail "the desktop file: $report"
fi
grep -qxF 'Exec=tunaria %F' "$desktop" || fail "Exec line"
grep -qxF 'MimeType=audio/mpeg;audio/x-mpegurl;audio/mpegurl;audio/x-scpls;' "$desktop" || fail "MimeType line"

# Software centres' metadata, pedantic hints included, and the manual page as man renders it.
metainfo="$root/usr/share/metainfo/org.example.tunaria.metainfo.xml"
report=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) || fail "the metainfo file: $report"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo file lacks release $version"
report=$(groff -man -ww -z "$root/usr/share/man/man1/tunaria.1" 2>&1)
[ -z "$report" ] || fail "the manual page: $report"
report=$(groff -man -ww -z "$root/usr/share/man/man1/tunaria-library.1" 2>&1)
[ -z "$report" ] || fail "tunaria-library's manual page: $report"
grep -qF "\"Tunaria $version\"" "$root/usr/share/man/man1/tunaria.1" || fail "the manual page's version"

# The program and its helpers take the layer's libraries from the scratch root, not from the build.
for file in usr/bin/tunaria usr/lib/tunaria/winplay3 usr/lib/tunaria/tunhook.so; do
    resolved=$(env -u LD_LIBRARY_PATH ldd "$root/$file" | awk '$1 == "libtunaria-platform.so" {print $3}')
    if [ -z "$resolved" ] ||
        [ "$(realpath "$resolved")" != "$(realpath "$root/usr/lib/tunaria/libtunaria-platform.so")" ]; then
        fail "$file takes libtunaria-platform.so from '$resolved'"
    fi
done

answer=$(env -u LD_LIBRARY_PATH "$root/usr/bin/tunaria" --version) || fail "tunaria --version failed"
[ "$answer" = "Tunaria $version" ] || fail "tunaria --version said '$answer'"
usage=$(env -u LD_LIBRARY_PATH "$root/usr/bin/tunaria-tag" --help) || fail "tunaria-tag --help failed"
grep -q '^Usage: tunaria-tag show' <<<"$usage" || fail "tunaria-tag --help said '$usage'"
usage=$(env -u LD_LIBRARY_PATH "$root/usr/bin/tunaria-library" --help) || fail "tunaria-library --help failed"
grep -q '^Usage: tunaria-library add' <<<"$usage" || fail "tunaria-library --help said '$usage'"
echo "package $(basename "$deb") checked"
