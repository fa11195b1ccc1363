#!/usr/bin/env bash
# scripts/rerun-tracer-faults on ctest logs made up here, with a stand-in ctest that
# records how it was run and passes or fails as told.
set -euo pipefail
script=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/bin"
cat >"$scratch/bin/ctest" <<'STAND_IN'
#!/usr/bin/env bash
printf '%s\n' "$*" >>"$RERUNS"
exit "${RERUN_STATUS:-0}"
STAND_IN
chmod +x "$scratch/bin/ctest"
export PATH="$scratch/bin:$PATH" RERUNS="$scratch/reruns"

tracer='[  PASSED  ] 2 tests.
Tracer caught signal 11: addr=0x0 pc=0x1 sp=0x2
==1==LeakSanitizer has encountered a fatal error.'
other='[  FAILED  ] a.B.C
==1==ERROR: LeakSanitizer: detected memory leaks'
both="[  FAILED  ] a.B.C
$tracer"

# A log of ctest --output-on-failure -j2: `name output` pairs of failed tests.
log() {
  local i=0 total=$(($# / 2 + 1))
  echo "Test project /build"
  echo "    Start 1: suite.Passes"
  echo "1/$total Test #1: suite.Passes .....................   Passed    0.01 sec"
  while [ $# -gt 0 ]; do
    i=$((i + 1))
    echo "    Start $((i + 1)): $1"
    echo "$((i + 1))/$total Test #$((i + 1)): $1 ............***Failed    0.50 sec"
    echo "$2"
    echo
    shift 2
  done
  echo "50% tests passed, $i tests failed out of $total"
  echo
  echo "The following tests FAILED:"
}
failed_list() {
  local i=1
  for name in "$@"; do
    i=$((i + 1))
    printf '\t%3d - %s (Failed)\n' "$i" "$name"
  done
  echo "Errors while running CTest"
}

check() {  # description, expected status, expected reruns, log
  local status=0
  : >"$RERUNS"
  printf '%s\n' "$4" >"$scratch/log"
  "$script" /build "$scratch/log" >"$scratch/out" 2>&1 || status=$?
  if [ "$status" -ne "$2" ] || [ "$(cat "$RERUNS")" != "$3" ]; then
    echo "FAIL: $1: status $status (wanted $2), reruns '$(cat "$RERUNS")' (wanted '$3')"
    cat "$scratch/out"
    exit 1
  fi
  echo "ok: $1"
}

rerun_of() { echo "--test-dir /build --output-on-failure --no-tests=error -R ^$1\$"; }

one_tracer="$(log updater.A.B "$tracer")
$(failed_list updater.A.B)"
check "a tracer fault alone is run again" 0 "$(rerun_of 'updater\.A\.B')" "$one_tracer"
RERUN_STATUS=8 check "a rerun that fails again fails" 8 "$(rerun_of 'updater\.A\.B')" "$one_tracer"
check "another failure is not run again" 1 "" "$(log updater.A.B "$other")
$(failed_list updater.A.B)"
check "a failed test beside the tracer's crash is not run again" 1 "" \
  "$(log updater.A.B "$both")
$(failed_list updater.A.B)"
check "one other failure among tracer faults fails them all" 1 "" \
  "$(log updater.A.B "$tracer" app.C.D "$other")
$(failed_list updater.A.B app.C.D)"
check "two tracer faults are each run again" 0 "$(rerun_of 'updater\.A\.B')
$(rerun_of 'P/Case\.Name/0')" "$(log updater.A.B "$tracer" P/Case.Name/0 "$tracer")
$(failed_list updater.A.B P/Case.Name/0)"
check "a log that names no failed test fails" 1 "" "Test project /build"
