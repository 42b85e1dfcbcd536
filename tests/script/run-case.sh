#!/usr/bin/env bash
# Runs one script case: run-case.sh COMPILER RUNNER CASE.rav digit|legacy [x11]
# With x11 the case runs on an X display of its own (Xvfb, no window manager) through Qt's X11
# platform, where it otherwise runs on Qt's offscreen platform.
# The case file is a plain script whose REM lines also describe the test:
#   REM expect LINE       a line ravelin-run --robot must print (in order; all of them, nothing else)
#   REM robot STEP        a step of the robot file ($work: the temporary folder)
#   REM args WORDS        the words passed to ravelin-run (shell quoting; $work is the case's
#                         temporary folder, and the variables of the environment can be used)
#   REM given NAME TEXT   a line of the file NAME in the temporary folder, written before the run
#   REM file NAME TEXT    a line the file NAME must hold after the run (all of them, in order;
#                         line ends CR LF or LF)
#   REM absent NAME       the file NAME must not exist after the run
#   REM made NAME         the file NAME must exist after the run (what it holds is not compared)
#   REM status N          the exit status ravelin-run must end with (without it: 0)
#   REM no-window [NAME=VALUE...]
#                         run without --robot under a platform that cannot show windows: the script
#                         must run to its end without creating an application object; with
#                         assignments, the run gets them in place of that platform (with no X
#                         display, Wayland display or Qt platform of the test's own)
#   REM stderr LINE       a line the run must print on standard error (in order; all of them,
#                         nothing else; a CR inside a line shown as \n); without such lines
#                         standard error may hold no line of ravelin-run's own (those that
#                         begin with "ravelin-run:", such as a robot step that failed)
#   REM blank-lines N     N empty lines added to the end of the compiled script
#   REM memory-limit KB   the run's data (its heap) held to KB kilobytes (ulimit -d)
#   REM x11               run with an X display of its own (Xvfb, no window manager); without
#                         it a case runs with no X display at all
#   REM xcb               as x11, and Qt's windows go to that display too (its X11 platform, where
#                         a case otherwise runs on Qt's offscreen platform)
# The runner is copied into the temporary folder, which so becomes the host program's folder
# (where the default ini file goes), and the run gets a configuration folder of its own.
# REM lines of other kinds are free text.
set -euo pipefail
compiler=$1 runner=$2 case=$3 format=$4 platform=${5:-}
work=$(mktemp -d)
xvfb=
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/.case" "$work/.config"
meta=$work/.case
export XDG_CONFIG_HOME=$work/.config
# No print server: a print job can never reach a real printer.
export CUPS_SERVER=/nonexistent/cups.sock
# The child program of the cases tells priorities relative to the test run's own.
RAVELIN_TEST_BASE_NICE=$(nice)
export RAVELIN_TEST_BASE_NICE
cp "$runner" "$work/ravelin-run"

# The REM lines are cut down to "REM" (line numbers stay): a legacy script must be short to
# find a seed that keeps its lines free of NUL, CR and LF bytes.
sed 's/^REM .*/REM/' "$case" > "$meta/script.rav"
flags=()
[ "$format" = legacy ] && flags=(--legacy)
"$compiler" "$meta/script.rav" -o "$meta/script.rvs" "${flags[@]}"
blank_lines=$(sed -n 's/^REM blank-lines //p' "$case")
if [ -n "$blank_lines" ]; then
  head -c "$blank_lines" /dev/zero | tr '\0' '\n' >> "$meta/script.rvs"
fi
memory_limit=$(sed -n 's/^REM memory-limit //p' "$case")

sed -n 's/^REM expect //p' "$case" > "$meta/expected"
# "$work" in a robot step is the case's temporary folder.
sed -n 's/^REM robot //p' "$case" | sed "s|\$work|$work|g" > "$meta/robot"
args=$(sed -n 's/^REM args //p' "$case")
eval "set -- $args"

# "REM given NAME TEXT" and "REM file NAME TEXT": NAME is one word, TEXT the rest of the line.
declare -A expected_files=()
while IFS= read -r line; do
  kind=${line#REM }
  kind=${kind%% *}
  rest=${line#REM $kind}
  rest=${rest# }
  name=${rest%% *}
  text=${rest#"$name"}
  text=${text# }
  case $kind in
    given)
      mkdir -p "$(dirname "$work/$name")"
      printf '%s\n' "$text" >> "$work/$name" ;;
    file)
      key=$(printf '%s' "$name" | tr '/' '_')
      expected_files[$name]=1
      printf '%s\n' "$text" >> "$meta/file-$key" ;;
  esac
done < <(grep -E '^REM (given|file) ' "$case" || true)

unset DISPLAY
grep -q '^REM xcb' "$case" && platform=x11
if [ "$platform" = x11 ]; then
  export QT_QPA_PLATFORM=xcb
fi
if grep -q '^REM x11' "$case" || [ "$platform" = x11 ]; then
  # The server writes its display number to the descriptor once it accepts clients.
  Xvfb -displayfd 5 -screen 0 800x600x24 -nolisten tcp 5>"$meta/display" 2>"$meta/xvfb.log" &
  xvfb=$!
  for _ in $(seq 200); do
    [ -s "$meta/display" ] && break
    sleep 0.05
  done
  [ -s "$meta/display" ] || { echo "Xvfb did not start" >&2; cat "$meta/xvfb.log" >&2; exit 1; }
  export DISPLAY=:$(tr -d '\n' < "$meta/display")
fi

status=0
if grep -q '^REM no-window' "$case"; then
  read -r -a assignments < <(sed -n 's/^REM no-window *//p' "$case" | head -n 1)
  if [ ${#assignments[@]} -eq 0 ]; then
    assignments=(QT_QPA_PLATFORM=no-such-platform)
  fi
  (
    [ -z "$memory_limit" ] || ulimit -d "$memory_limit"
    exec env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "${assignments[@]}" \
      "$work/ravelin-run" "$meta/script.rvs" "$@"
  ) > "$meta/out" 2> "$meta/err" || status=$?
else
  (
    [ -z "$memory_limit" ] || ulimit -d "$memory_limit"
    QT_LOGGING_RULES='*=false' exec "$work/ravelin-run" --robot "$meta/robot" \
      "$meta/script.rvs" "$@"
  ) > "$meta/out" 2> "$meta/err" || status=$?
fi
cat "$meta/err" >&2
expected_status=$(sed -n 's/^REM status //p' "$case")
if [ "$status" -ne "${expected_status:-0}" ]; then
  echo "ravelin-run ended with status $status" >&2
  cat "$meta/out"
  exit 1
fi
failed=0
if ! diff -u "$meta/expected" "$meta/out"; then
  echo "the boxes differ from the REM expect lines of $case" >&2
  failed=1
fi
if grep -q '^REM stderr ' "$case"; then
  if ! diff -u <(sed -n 's/^REM stderr //p' "$case") <(sed 's/\r/\\n/g' "$meta/err"); then
    echo "standard error differs from the REM stderr lines of $case" >&2
    failed=1
  fi
elif grep '^ravelin-run:' "$meta/err" >&2; then
  echo "ravelin-run said the lines above on standard error, and $case expects none" >&2
  failed=1
fi
for name in "${!expected_files[@]}"; do
  key=$(printf '%s' "$name" | tr '/' '_')
  if [ ! -f "$work/$name" ]; then
    echo "the run did not leave the file $name" >&2
    failed=1
  elif ! diff -u "$meta/file-$key" <(sed 's/\r$//' "$work/$name"); then
    echo "the file $name differs from the REM file lines of $case" >&2
    failed=1
  fi
done
while read -r name; do
  if [ -e "$work/$name" ]; then
    echo "the file $name should not exist after the run" >&2
    failed=1
  fi
done < <(sed -n 's/^REM absent //p' "$case")
while read -r name; do
  if [ ! -f "$work/$name" ]; then
    echo "the run did not make the file $name" >&2
    failed=1
  fi
done < <(sed -n 's/^REM made //p' "$case")
exit $failed
