#!/usr/bin/env bash
# The two commands of the README, run with stand-ins for the build tools that
# log their arguments: the run command builds the program only, the test
# command builds everything and runs the suite.
# Usage: commands_test.sh <source folder>
set -euo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/run"
log="$work/log"
for tool in cmake ctest; do
  printf '#!/bin/sh\necho "%s $*" >> "%s"\n' "$tool" "$log" >"$work/bin/$tool"
done
printf '#!/bin/sh\nprintf "install ok installed"\n' >"$work/bin/dpkg-query"
chmod +x "$work/bin/"*

fail() {
  echo "$1" >&2
  exit 1
}

# The run command ends by starting the program, which may or may not have
# been built here; only the build it asked for counts.
(cd "$work/run" && PATH="$work/bin:$PATH" "$root/scripts/run" >/dev/null 2>&1) || true
build=$(grep '^cmake --build' "$log") || fail "the run command builds nothing"
[[ $build == *"--target torvi"* ]] || fail "the run command builds more than the program: $build"

: >"$log"
PATH="$work/bin:$PATH" "$root/scripts/test" >/dev/null 2>&1 || fail "the test command failed"
build=$(grep '^cmake --build' "$log") || fail "the test command builds nothing"
[[ $build != *--target* ]] || fail "the test command builds only one target: $build"
grep -q '^ctest ' "$log" || fail "the test command runs no tests"
