#!/usr/bin/env bash
# Runs one script case: run-case.sh COMPILER RUNNER CASE.rav digit|legacy
# The case file is a plain script whose REM lines also describe the test:
#   REM expect LINE   a line ravelin-run --robot must print (in order; all of them, nothing else)
#   REM robot STEP    a step of the robot file
#   REM args WORDS    the words passed to ravelin-run (shell quoting)
#   REM no-window     run without --robot under a platform that cannot show windows: the script
#                     must run to its end without creating an application object
set -euo pipefail
compiler=$1 runner=$2 case=$3 format=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The REM lines are cut down to "REM" (line numbers stay): a legacy script must be short to
# find a seed that keeps its lines free of NUL, CR and LF bytes.
sed 's/^REM .*/REM/' "$case" > "$work/script.rav"
flags=()
[ "$format" = legacy ] && flags=(--legacy)
"$compiler" "$work/script.rav" -o "$work/script.rvs" "${flags[@]}"

sed -n 's/^REM expect //p' "$case" > "$work/expected"
sed -n 's/^REM robot //p' "$case" > "$work/robot"
args=$(sed -n 's/^REM args //p' "$case")
eval "set -- $args"

status=0
if grep -q '^REM no-window' "$case"; then
  QT_QPA_PLATFORM=no-such-platform "$runner" "$work/script.rvs" "$@" > "$work/out" || status=$?
else
  QT_LOGGING_RULES='*=false' "$runner" --robot "$work/robot" "$work/script.rvs" "$@" \
    > "$work/out" || status=$?
fi
if [ "$status" -ne 0 ]; then
  echo "ravelin-run ended with status $status" >&2
  cat "$work/out"
  exit 1
fi
if ! diff -u "$work/expected" "$work/out"; then
  echo "the boxes differ from the REM expect lines of $case" >&2
  exit 1
fi
