#!/bin/sh
# Installs this release of Nubra VOK for the current user, without root:
#   ${XDG_DATA_HOME:-~/.local/share}/nubra-vok/releases/<version>/  this release
#   ${XDG_DATA_HOME:-~/.local/share}/nubra-vok/current             the release that starts
#   ~/.local/bin/nubra_vok                                           a link to current/nubra_vok
# and the desktop entry with its icon. The updater inside VOK adds later releases beside
# this one and switches `current`; install.sh of an older release goes back to it.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
data_home=${XDG_DATA_HOME:-$HOME/.local/share}
root=$data_home/nubra-vok
bin=$HOME/.local/bin

fail() {
  echo "install.sh: $*" >&2
  exit 1
}

# Every library the program needs must be on this machine before anything is copied, the
# embedded browser's too (the program opens it only for the sign-up's phone check).
missing=$(ldd "$here/nubra_vok" "$here/libvok_engine.so" "$here/libvok_browser.so" "$here/data/app.so" "$here/data/inicio_charts.so" 2>/dev/null |
  awk '/not found/ { print $1 }' | sort -u)
if [ -n "$missing" ]; then
  echo "Faltan bibliotecas del sistema para ejecutar VOK:" >&2
  for lib in $missing; do echo "  $lib" >&2; done
  echo "Instala los paquetes que las traen (en Debian 12, con apt-get) y vuelve a ejecutar install.sh." >&2
  exit 1
fi
version=$("$here/nubra_vok" --version) || fail "nubra_vok --version no respondió"
[ -n "$version" ] || fail "nubra_vok --version no dio su versión"
case "$version" in */* | .*) fail "versión inválida: $version" ;; esac

release=$root/releases/$version
mkdir -p "$root/releases"
rm -rf "$release.partial"
cp -R "$here/." "$release.partial"
got=$("$release.partial/nubra_vok" --version) || { rm -rf "$release.partial"; fail "la copia instalada no arranca"; }
[ "$got" = "$version" ] || { rm -rf "$release.partial"; fail "la copia instalada dice $got en lugar de $version"; }
if [ -e "$release" ]; then
  rm -rf "$release.anterior"
  mv "$release" "$release.anterior"
fi
mv "$release.partial" "$release"
rm -rf "$release.anterior"

# `current` switches in one step: a new link renamed over the old one.
rm -f "$root/current.nuevo"
ln -s "releases/$version" "$root/current.nuevo"
mv -T "$root/current.nuevo" "$root/current"

mkdir -p "$bin"
ln -sfn "$root/current/nubra_vok" "$bin/nubra_vok"

icons=$data_home/icons/hicolor/256x256/apps
mkdir -p "$icons" "$data_home/applications"
cp "$release/nubra-vok.png" "$icons/nubra-vok.png"
sed "s|@PROGRAM@|$root/current/nubra_vok|" "$release/nubra-vok.desktop" >"$data_home/applications/nubra-vok.desktop"
command -v update-desktop-database >/dev/null 2>&1 && update-desktop-database "$data_home/applications" >/dev/null 2>&1 || true

echo "VOK $("$bin/nubra_vok" --version) instalado en $release"
case ":$PATH:" in
  *":$bin:"*) ;;
  *) echo "Nota: $bin no está en PATH; ábrelo desde el menú de aplicaciones o con $bin/nubra_vok." ;;
esac
