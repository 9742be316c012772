#!/usr/bin/env bash
# The two commands of the README, run with stand-ins for the build tools that
# log their arguments: the run command installs and builds the program only,
# with the tests and benchmarks switched off; the test command installs and
# builds everything and runs the suite. Then a real configuration with the
# tests and benchmarks off, GoogleTest and Google Benchmark made unfindable,
# must succeed and offer the program and no test.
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
printf '#!/bin/sh\necho "dpkg-query $*" >> "%s"\nprintf "install ok installed"\n' "$log" >"$work/bin/dpkg-query"
chmod +x "$work/bin/"*

fail() {
  echo "$1" >&2
  exit 1
}

# The run command ends by starting the program, which may or may not have
# been built here; only the set-up and the build it asked for count.
(cd "$work/run" && PATH="$work/bin:$PATH" "$root/scripts/run" >/dev/null 2>&1) || true
build=$(grep '^cmake --build' "$log") || fail "the run command builds nothing"
[[ $build == *"--target torvi"* ]] || fail "the run command builds more than the program: $build"
configure=$(grep '^cmake -S' "$log") || fail "the run command configures nothing"
[[ $configure == *-DBUILD_TESTING=OFF* && $configure == *-DTORVI_BENCH=OFF* ]] ||
  fail "the run command leaves the tests or benchmarks on: $configure"
! grep -q 'dpkg-query.*\(gtest\|gmock\|benchmark\)' "$log" ||
  fail "the run command installs the test libraries"
grep -q 'dpkg-query.*libfftw3-dev' "$log" || fail "the run command does not install FFTW"

: >"$log"
PATH="$work/bin:$PATH" "$root/scripts/test" >/dev/null 2>&1 || fail "the test command failed"
build=$(grep '^cmake --build' "$log") || fail "the test command builds nothing"
[[ $build != *--target* ]] || fail "the test command builds only one target: $build"
configure=$(grep '^cmake -S' "$log")
[[ $configure == *-DBUILD_TESTING=ON* && $configure == *-DTORVI_BENCH=ON* ]] ||
  fail "the test command does not switch the tests and benchmarks on: $configure"
grep -q 'dpkg-query.*libgtest-dev' "$log" || fail "the test command does not install GoogleTest"
grep -q '^ctest ' "$log" || fail "the test command runs no tests"

# A real configuration without the test libraries.
cmake -S "$root" -B "$work/program-only" -G Ninja -DBUILD_TESTING=OFF -DTORVI_BENCH=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log" >&2; fail "configuring without the test libraries failed"; }
targets=$(ninja -C "$work/program-only" -t targets all)
grep -q '^torvi:' <<<"$targets" || fail "the program-only configuration has no target torvi"
! grep -q '_tests:\|torvi_bench:' <<<"$targets" || fail "the program-only configuration has tests or benchmarks"
