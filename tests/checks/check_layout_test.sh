#!/usr/bin/env bash
# scripts/check-layout on small trees of its own: a tree whose includes point down passes,
# and each wrong include fails naming the file that has it.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
check="$here/../../scripts/check-layout"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# A tree that follows every rule.
base() {
  rm -rf "$work/app"
  mkdir -p "$work/app"/{core,router,screens/ventas,screens/clientes,screens/ventas_registro,widgets}
  echo '#pragma once' >"$work/app/core/navigator.h"
  echo '#include "core/navigator.h"' >"$work/app/screens/ventas/ventas_screen.cpp"
  printf '#pragma once\n// Public face of the customers.\n' >"$work/app/screens/clientes/cliente_picker.h"
  echo '#include "screens/clientes/cliente_picker.h"' >"$work/app/screens/ventas/pos.cpp"
  # A lower module both reach, and a face of the sales no one includes yet.
  printf '#pragma once\n// Public face of the sales register.\n' >"$work/app/screens/ventas_registro/lista.h"
  echo '#include "screens/ventas_registro/lista.h"' >>"$work/app/screens/ventas/pos.cpp"
  echo '#include "screens/ventas_registro/lista.h"' >"$work/app/screens/clientes/ventas_cliente.cpp"
  printf '#pragma once\n// Public face of the sales.\n' >"$work/app/screens/ventas/abonar.h"
  echo '#include "screens/ventas/ventas_screen.h"' >"$work/app/router/routes_ventas.cpp"
  echo '#include "router/router.h"' >"$work/app/app.cpp"
  echo '#include "router/auth_session_view.h"' >"$work/app/root_factory.cpp"
}

base
if ! out="$("$check" "$work/app" 2>&1)"; then
  echo "FAIL: a sound tree fails:"; echo "$out"; failures=$((failures + 1))
fi

# file | include it gets | the file named in the failure
cases=(
  "screens/ventas/ventas_screen.cpp|router/navigator.h|screens/ventas/ventas_screen.cpp"
  "widgets/pager_bar.cpp|router/router.h|widgets/pager_bar.cpp"
  "app.h|router/route.h|app.h"
  "core/navigator.cpp|widgets/pager_bar.h|core/navigator.cpp"
  "screens/ventas/pos.cpp|screens/clientes/clientes_screen.h|screens/ventas/pos.cpp"
  "widgets/pager_bar.cpp|services/clientes_service.h|widgets/pager_bar.cpp"
  "widgets/pager_bar.cpp|screens/clientes/cliente_picker.h|widgets/pager_bar.cpp"
  # Through a public face, but the sales include the customers: a cycle.
  "screens/clientes/ventas_cliente.cpp|screens/ventas/abonar.h|screens/clientes/ventas_cliente.cpp"
)
for c in "${cases[@]}"; do
  IFS='|' read -r file inc named <<<"$c"
  base
  echo "#include \"$inc\"" >>"$work/app/$file"
  if out="$("$check" "$work/app" 2>&1)"; then
    echo "FAIL: $file including $inc passed"; failures=$((failures + 1))
  elif ! grep -q "^layout: $named includes $inc" <<<"$out"; then
    echo "FAIL: $file including $inc did not name it:"; echo "$out"; failures=$((failures + 1))
  fi
done
[ $failures -eq 0 ] && echo "check-layout: passes a sound tree, names each wrong include"
exit $((failures > 0))
