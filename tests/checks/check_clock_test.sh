#!/usr/bin/env bash
# scripts/check-clock on small trees of its own: a tree that reads the time only through
# the Honduras clock passes; a planted read of the PC's clock, or a stored moment put in
# the PC's zone, fails naming its file.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
check="$here/../../scripts/check-clock"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

base() {
  rm -rf "$work/app" "$work/tools"
  mkdir -p "$work/app/core" "$work/app/screens/inicio" "$work/tools/dev-backend"
  printf 'qint64 f() { return QDateTime::currentMSecsSinceEpoch(); }\n' >"$work/app/core/honduras_clock.cpp"
  printf '#include "core/honduras_clock.h"\nQDate hoy() { return HondurasClock::today(); }\n' \
    >"$work/app/screens/inicio/inicio_screen.cpp"
  printf 'QDate d() { return HondurasClock::today(); }\n' >"$work/tools/dev-backend/demo_reportes.cpp"
  mkdir -p "$work/app/services"
  printf 'QString t(const QDateTime& m) { return m.toLocalTime().toString(); }\n' \
    >"$work/app/services/sms_attempt_limiter_service.cpp"
  printf 'QString f(const QDateTime& m) { return formatDateDMY(backendTimeInHonduras(m)); }\n' \
    >"$work/app/screens/inicio/inicio_caja.cpp"
}

base
if ! out="$("$check" "$work/app" "$work/tools" 2>&1)"; then
  echo "FAIL: a sound tree fails:"; echo "$out"; failures=$((failures + 1))
fi

# file | planted line
cases=(
  "app/screens/inicio/inicio_screen.cpp|const QDate today = QDate::currentDate();"
  "app/screens/reportes/report_range_screen.cpp|auto t = QDateTime::currentDateTime();"
  "app/widgets/time_picker_dialog.h|inline QTime ahora() { return QTime::currentTime(); }"
  "app/printing/reportes/ganancias_pdf.cpp|const auto now = QDateTime::currentDateTimeUtc();"
  "tools/dev-backend/demo_reportes.cpp|long long s = QDateTime::currentSecsSinceEpoch();"
  "app/screens/flujo_caja/flujo_caja_screen.cpp|return t.toLocalTime().toString(fmt);"
  "app/printing/cotizacion_impresa.cpp|return moment->toLocalTime();"
)
for c in "${cases[@]}"; do
  IFS='|' read -r file line <<<"$c"
  base
  mkdir -p "$(dirname "$work/$file")"
  echo "$line" >>"$work/$file"
  if out="$("$check" "$work/app" "$work/tools" 2>&1)"; then
    echo "FAIL: '$line' in $file passes"; failures=$((failures + 1))
  elif ! grep -q "$file" <<<"$out"; then
    echo "FAIL: the failure does not name $file:"; echo "$out"; failures=$((failures + 1))
  fi
done

# The project itself reads the time only through the clock.
if ! out="$("$check" 2>&1)"; then
  echo "FAIL: the project reads the PC's clock:"; echo "$out"; failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "check-clock: all cases pass"
exit "$failures"
