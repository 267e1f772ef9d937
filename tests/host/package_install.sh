#!/usr/bin/env bash
# The release archive of a build, installed as a user would: scripts/package, then
# install.sh from the unpacked archive with HOME in a folder of its own; the installed
# program answers `--version`, `current` and the desktop entry point at the release, and
# the manifest's digest is the archive's. The embedded browser's module travels with it,
# install.sh checks its libraries too, and nothing the program loads as it starts needs
# the browser engine.
# usage: package_install.sh <source-dir> <build-dir> <version>
set -euo pipefail
source_dir="$1" build="$2" version="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$source_dir/scripts/package" --build-dir "$build" --out "$work/dist" >/dev/null
archive="$work/dist/Nubra VOK Linux.tar.gz"
digest="$(sha256sum "$archive" | cut -d' ' -f1)"
grep -q "\"sha256\": \"$digest\"" "$work/dist/version.json" || { echo "version.json lacks the archive's digest"; exit 1; }
grep -q "\"version\": \"$version\"" "$work/dist/version.json" || { echo "version.json names another version"; exit 1; }
[ "$(tar -tzf "$archive" | cut -d/ -f1 | sort -u)" = "nubra-vok-$version" ] || { echo "not one top folder"; exit 1; }

mkdir -p "$work/unpacked" "$work/home"
tar -C "$work/unpacked" -xzf "$archive"
release_dir="$work/unpacked/nubra-vok-$version"
[ -f "$release_dir/libvok_browser.so" ] || { echo "the archive lacks libvok_browser.so"; exit 1; }
engine_at_start="$(ldd "$release_dir/nubra_vok" "$release_dir/libvok_engine.so" "$release_dir/data/app.so" |
  grep -o 'libQt6WebEngine[A-Za-z]*' | sort -u || true)"
[ -z "$engine_at_start" ] || { echo "the program loads the browser engine as it starts: $engine_at_start"; exit 1; }

# A machine without a library of the browser engine: install.sh names it and installs nothing.
cp -R "$release_dir" "$work/broken"
perl -0777 -pi -e 's/libQt6WebChannel\.so\.6\0/libQt6WebChannel.so.0\0/g' "$work/broken/libvok_browser.so"
mkdir -p "$work/broken-home"
if HOME="$work/broken-home" XDG_DATA_HOME="" PATH="/usr/bin:/bin" "$work/broken/install.sh" >/dev/null 2>"$work/broken.err"; then
  echo "install.sh installed a release whose browser module misses a library"; exit 1
fi
grep -q "libQt6WebChannel.so.0" "$work/broken.err" || { echo "install.sh did not name the missing library: $(cat "$work/broken.err")"; exit 1; }
[ ! -e "$work/broken-home/.local" ] || { echo "install.sh copied files before refusing"; exit 1; }
HOME="$work/home" XDG_DATA_HOME="" PATH="/usr/bin:/bin" "$release_dir/install.sh" >/dev/null

root="$work/home/.local/share/nubra-vok"
answer="$(env -u DISPLAY "$work/home/.local/bin/nubra_vok" --version)"
[ "$answer" = "$version" ] || { echo "installed nubra_vok --version said '$answer'"; exit 1; }
[ "$(readlink "$root/current")" = "releases/$version" ] || { echo "current does not name the release"; exit 1; }
[ -x "$root/releases/$version/nubra_vok" ] && [ -f "$root/releases/$version/data/app.so" ] &&
  [ -f "$root/releases/$version/data/inicio_charts.so" ] && [ -f "$root/releases/$version/libvok_browser.so" ] || { echo "release incomplete"; exit 1; }
grep -q "^Exec=\"$root/current/nubra_vok\"$" "$work/home/.local/share/applications/nubra-vok.desktop" ||
  { echo "desktop entry does not start current/nubra_vok"; exit 1; }
[ -f "$work/home/.local/share/icons/hicolor/256x256/apps/nubra-vok.png" ] || { echo "no icon"; exit 1; }

# Installing the same release again replaces it in place.
HOME="$work/home" XDG_DATA_HOME="" PATH="/usr/bin:/bin" "$work/unpacked/nubra-vok-$version/install.sh" >/dev/null
[ "$(ls "$root/releases")" = "$version" ] || { echo "a second install left: $(ls "$root/releases")"; exit 1; }
# The installed release passes its self-check; one whose application library, or a
# library it opens on first use, is damaged does not, and says which.
env -u DISPLAY "$root/current/nubra_vok" --self-check >/dev/null || { echo "the installed release fails --self-check"; exit 1; }
for lib in app.so inicio_charts.so; do
  rm -rf "$work/damaged"
  cp -R "$root/releases/$version" "$work/damaged"
  printf 'no es una biblioteca' >"$work/damaged/data/$lib"
  if env -u DISPLAY "$work/damaged/nubra_vok" --self-check >/dev/null 2>"$work/damaged.err"; then
    echo "a damaged data/$lib passed --self-check"; exit 1
  fi
  grep -q "no carga.*$lib" "$work/damaged.err" || { echo "--self-check did not say why: $(cat "$work/damaged.err")"; exit 1; }
done

# An update whose first start ends before its window shows: the next start points
# `current` back at the kept release and runs it, which reads the notice.
cp -R "$root/releases/$version" "$root/releases/anterior"
printf 'no es una biblioteca' >"$root/releases/$version/data/app.so"
printf '%s\nreleases/anterior\npendiente\n' "$version" >"$root/primer-inicio"
if QT_QPA_PLATFORM=offscreen "$root/current/nubra_vok" >/dev/null 2>&1; then
  echo "a release with a damaged app.so started"; exit 1
fi
grep -q "iniciando" "$root/primer-inicio" || { echo "the first start was not marked as under way"; exit 1; }
QT_QPA_PLATFORM=offscreen timeout 5 "$root/current/nubra_vok" >/dev/null 2>&1 || true
[ "$(readlink "$root/current")" = "releases/anterior" ] || { echo "current was not set back: $(readlink "$root/current")"; exit 1; }
[ ! -e "$root/primer-inicio" ] || { echo "the first-start mark stayed"; exit 1; }
[ ! -e "$root/aviso-actualizacion.txt" ] || { echo "the kept release did not read the notice"; exit 1; }
echo "installed $version"
