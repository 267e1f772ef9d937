#!/usr/bin/env bash
# scripts/check-deps on this build: it passes with the real package list, and with a name
# taken out of a scratch copy of that list it fails naming that package.
# usage: check_deps_test.sh <build-dir>
set -u
here="$(cd "$(dirname "$0")" && pwd)"
scripts="$here/../../scripts"
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

if ! out="$("$scripts/check-deps" "$build" 2>&1)"; then
  echo "FAIL: check-deps fails with the real list:"; echo "$out"; failures=$((failures + 1))
fi

# Packages whose files the build reads directly and that nothing else on the list brings
# (libqt6opengl6-dev no longer counts: the browser engine's Qt Quick packages bring it).
for pkg in libxkbcommon-dev libzint-dev qt6-svg-dev libxlsxwriter-dev; do
  cp "$scripts/check-deps" "$scripts/install-deps" "$work/"
  sed -i -E "s/(^|[[:space:]])$pkg([[:space:]]|\$)/\\1\\2/" "$work/install-deps"
  if "$work/install-deps" --list | grep -qx "$pkg"; then
    echo "FAIL: could not take $pkg out of the scratch list"; failures=$((failures + 1)); continue
  fi
  if out="$("$work/check-deps" "$build" 2>&1)"; then
    echo "FAIL: check-deps passed without $pkg on the list"; failures=$((failures + 1))
  elif ! grep -q "missing package $pkg " <<<"$out"; then
    echo "FAIL: without $pkg check-deps did not name it:"; echo "$out"; failures=$((failures + 1))
  fi
done
[ $failures -eq 0 ] && echo "check-deps: passes with the list, names each package taken out"
exit $((failures > 0))
