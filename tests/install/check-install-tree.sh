#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks the tree: exactly the expected files,
# nothing writable by others, a valid desktop entry and AppStream metadata, every icon the entry
# names present, and no path of the build or the source in what is installed.
# Usage: check-install-tree.sh <build folder> <source folder> [cmake]
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
cmake=${3:-cmake}
id=com.pennavorthltd.Velmorant
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A loose umask must not loosen what is installed.
(umask 0002 && DESTDIR="$root" "$cmake" --install "$build" --prefix /usr >"$root.log" 2>&1) || {
    cat "$root.log" >&2
    rm -f "$root.log"
    fail "cmake --install failed"
}
rm -f "$root.log"

module=usr/lib/velmorant/libvelmorant_webengine.so
expected="usr/bin/velmorant
$module
usr/share/applications/$id.desktop
usr/share/icons/hicolor/scalable/apps/$id.svg
usr/share/icons/hicolor/symbolic/apps/$id-symbolic.svg
usr/share/metainfo/$id.metainfo.xml"
actual=$(cd "$root" && find . ! -type d -printf '%P\n' | LC_ALL=C sort)
[ "$actual" = "$expected" ] || fail "installed files differ:
$(diff <(echo "$expected") <(echo "$actual") || true)"

# Root-owned in the package; here: folders and the program 0755, everything else 0644 (the module too,
# as shared libraries are).
while IFS= read -r line; do
    mode=${line%% *} path=${line#* }
    want=0644
    [ -d "$root/$path" ] || [ "$path" = usr/bin/velmorant ] && want=0755
    [ "$mode" = "$want" ] || fail "$path is $mode, not $want"
done < <(cd "$root" && find usr -printf '%#m %p\n')

entry="$root/usr/share/applications/$id.desktop"
metainfo="$root/usr/share/metainfo/$id.metainfo.xml"
out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
! grep -qiE '(error|warning):' <<<"$out" || fail "desktop-file-validate: $out"
out=$(HOME="$root" appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the metadata does not launch $id.desktop"

# The entry starts the installed program and names installed icons.
grep -qx 'Exec=velmorant' "$entry" || fail "Exec is not the installed program"
icons=$(sed -n 's/^Icon=//p' "$entry")
[ -n "$icons" ] || fail "the entry names no icon"
for icon in $icons "$id-symbolic"; do
    compgen -G "$root/usr/share/icons/hicolor/*/apps/$icon.*" >/dev/null || fail "icon $icon is not installed"
done

# Nothing installed points back into the build or the source.
! grep -rlF -e "$build" -e "$source" "$root/usr/share" || fail "a build or source path is installed"
! readelf -d "$root/usr/bin/velmorant" | grep -qE 'R(UN)?PATH' || fail "the program carries a library search path"
! readelf -d "$root/$module" | grep -qE 'R(UN)?PATH' || fail "the web-engine module carries a library search path"

# The web engine comes with the module, found where the program looks: its relative path from the
# program's folder, compiled in (as UTF-16), leads to the installed module.
! readelf -d "$root/usr/bin/velmorant" | grep -qE 'NEEDED.*WebEngine' || fail "the program links the web engine"
readelf -d "$root/$module" | grep -qE 'NEEDED.*libQt6WebEngineWidgets' || fail "the module does not link the web engine"
relative=$(strings -a -el "$root/usr/bin/velmorant" | grep -m1 -E '^\.\./.*/libvelmorant_webengine\.so$' || true)
[ -n "$relative" ] || fail "the program names no path to the web-engine module"
[ "$(realpath -m "$root/usr/bin/$relative")" = "$(realpath -m "$root/$module")" ] || fail "the program looks for the module at $relative"
echo "install tree OK: $(echo "$expected" | wc -l) files"
