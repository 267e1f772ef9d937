#!/usr/bin/env bash
# Runs scripts/check-coroutines on each case of coroutine_cases.txt: a bad case must fail
# and name its pattern, a good case must pass.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
check="$here/../../scripts/check-coroutines"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

n=0 failures=0
run_case() {
  local kind="$1" what="$2" file="$3" out rc
  out="$("$check" "$(dirname "$file")" 2>&1)"; rc=$?
  if [ "$kind" = bad ]; then
    if [ $rc -eq 0 ] || ! grep -qF -- "$what" <<<"$out"; then
      echo "FAIL: case $n (bad, $what) was not reported as such:"; sed 's/^/  | /' "$file"; echo "$out"; failures=$((failures + 1))
    fi
  elif [ $rc -ne 0 ]; then
    echo "FAIL: case $n (good) was reported:"; echo "$out"; failures=$((failures + 1))
  fi
}

kind="" what="" file=""
while IFS= read -r line || [ -n "$line" ]; do
  case "$line" in
    "=== "*)
      [ -n "$kind" ] && run_case "$kind" "$what" "$file"
      n=$((n + 1))
      read -r kind what <<<"${line#=== }"
      mkdir -p "$work/$n"; file="$work/$n/case.cpp"; : >"$file" ;;
    "#"*) [ -z "$kind" ] && continue; echo "$line" >>"$file" ;;
    *) [ -n "$kind" ] && echo "$line" >>"$file" ;;
  esac
done <"$here/coroutine_cases.txt"
[ -n "$kind" ] && run_case "$kind" "$what" "$file"
[ $failures -eq 0 ] && echo "check-coroutines: every case as expected"
exit $((failures > 0))
