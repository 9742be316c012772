#!/usr/bin/env bash
# The two commands of the README, run from a copy of the scripts with
# stand-ins for the build tools that log their arguments: the run command
# installs and builds the program only, with the tests and benchmarks switched
# off, keeps the build's output off standard error (a build says so in one
# line naming its log; a normal example run that needs no build writes
# nothing there) and names the build's log when the build fails; the test command installs and builds everything and runs
# the suite; both take their job counts from CMAKE_BUILD_PARALLEL_LEVEL and
# CTEST_PARALLEL_LEVEL when set. Then a real configuration with the tests and
# benchmarks off, GoogleTest and Google Benchmark made unfindable, must
# succeed and offer the program and no test.
# Usage: commands_test.sh <source folder> <the built program>
set -euo pipefail
root=$1
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/run" "$work/src"
cp -r "$root/scripts" "$work/src/"
scripts="$work/src/scripts"
log="$work/log"
# The stand-in cmake logs its arguments; as a dry run of the build (Ninja's
# -n) it has work to do until the program is there; as a build it talks on
# both streams as a real build does, fails when BUILD_FAILS is set, and else
# puts the program where the release build would.
cat >"$work/bin/cmake" <<STAND_IN
#!/bin/sh
echo "cmake \$*" >> "$log"
if [ "\$1" = --build ]; then
  case " \$* " in
    *" -- -n "*)
      if [ -x "\$2/app/torvi" ]; then echo "ninja: no work to do."; else echo "[1/2] app/torvi"; fi
      exit 0 ;;
  esac
  echo "[1/2] Building CXX object app/CMakeFiles/torvi.dir/main.cpp.o"
  echo "ninja: no work to do." >&2
  if [ -n "\${BUILD_FAILS:-}" ]; then echo "FAILED: app/torvi"; exit 1; fi
  mkdir -p "\$2/app" && cp "$program" "\$2/app/torvi"
fi
STAND_IN
printf '#!/bin/sh\necho "ctest $*" >> "%s"\n' "$log" >"$work/bin/ctest"
printf '#!/bin/sh\necho "dpkg-query $*" >> "%s"\nprintf "install ok installed"\n' "$log" >"$work/bin/dpkg-query"
chmod +x "$work/bin/"*
tools="$work/bin:$PATH"

fail() {
  echo "$1" >&2
  exit 1
}

# The run command in a folder without input: only the set-up and the build
# it asked for count, and the one line, before the program's own, that says
# it builds and where its log goes.
(cd "$work/run" && PATH=$tools "$scripts/run" >/dev/null 2>"$work/err") || true
[ "$(grep -c '^Building' "$work/err")" = 1 ] &&
  head -n 1 "$work/err" | grep -q "^Building the program TORVI.*$work/src/build/release/build.log\$" ||
  fail "the first build does not say in one line that it builds and where its log is: $(cat "$work/err")"
build=$(grep '^cmake --build .*--parallel' "$log") || fail "the run command builds nothing"
[[ $build == *"--target torvi"* ]] || fail "the run command builds more than the program: $build"
configure=$(grep '^cmake -S' "$log") || fail "the run command configures nothing"
[[ $configure == *-DBUILD_TESTING=OFF* && $configure == *-DTORVI_BENCH=OFF* ]] ||
  fail "the run command leaves the tests or benchmarks on: $configure"
! grep -q 'dpkg-query.*\(gtest\|gmock\|benchmark\)' "$log" ||
  fail "the run command installs the test libraries"
grep -q 'dpkg-query.*libfftw3-dev' "$log" || fail "the run command does not install FFTW"

# A normal example, run twice with the program built: the run ends normally
# and standard error stays empty both times; what the build said is in its
# log.
cp -r "$root/examples/batch" "$work/batch"
for time in first second; do
  (cd "$work/batch" && PATH=$tools "$scripts/run" >"$work/out" 2>"$work/err") ||
    fail "the $time run of the batch example failed: $(cat "$work/err")"
  [ ! -s "$work/err" ] || fail "the $time run of the batch example wrote on standard error: $(cat "$work/err")"
done
grep -q 'P R O G R A M   N O R M A L   E N D' "$work/batch/TORVI.LIS" || fail "the batch example did not end normally"
grep -q 'ninja: no work to do.' "$work/src/build/release/build.log" || fail "the build's log does not hold its output"

# A failed build: the run stops before the program, and standard error names
# the log and shows its end.
mkdir "$work/failed"
if (cd "$work/failed" && BUILD_FAILS=1 PATH=$tools "$scripts/run" >/dev/null 2>"$work/err"); then
  fail "the run command went on after a failed build"
fi
grep -q "^Error: .*$work/src/build/release/build.log" "$work/err" || fail "a failed build does not name its log: $(cat "$work/err")"
grep -q '^FAILED: app/torvi' "$work/err" || fail "a failed build does not show the end of its log: $(cat "$work/err")"
[ ! -e "$work/failed/TORVI.LIS" ] || fail "the program ran after a failed build"

: >"$log"
PATH=$tools "$scripts/test" >/dev/null 2>&1 || fail "the test command failed"
build=$(grep '^cmake --build' "$log") || fail "the test command builds nothing"
[[ $build != *--target* ]] || fail "the test command builds only one target: $build"
configure=$(grep '^cmake -S' "$log")
[[ $configure == *-DBUILD_TESTING=ON* && $configure == *-DTORVI_BENCH=ON* ]] ||
  fail "the test command does not switch the tests and benchmarks on: $configure"
grep -q 'dpkg-query.*libgtest-dev' "$log" || fail "the test command does not install GoogleTest"
grep -q '^ctest ' "$log" || fail "the test command runs no tests"

# The job counts: one per processor, or what the two variables say.
for jobs in "" "3 2"; do
  : >"$log"
  if [ -z "$jobs" ]; then
    env -u CMAKE_BUILD_PARALLEL_LEVEL -u CTEST_PARALLEL_LEVEL PATH="$tools" "$scripts/test" >/dev/null 2>&1
    want_build=$(nproc) want_tests=$(nproc)
  else
    read -r want_build want_tests <<<"$jobs"
    CMAKE_BUILD_PARALLEL_LEVEL=$want_build CTEST_PARALLEL_LEVEL=$want_tests PATH=$tools "$scripts/test" >/dev/null 2>&1
  fi
  grep -q "^cmake --build .* --parallel $want_build\$" "$log" ||
    fail "the build does not run $want_build jobs: $(grep '^cmake --build' "$log")"
  grep -q "^ctest .* -j$want_tests\$" "$log" || fail "the tests do not run $want_tests jobs: $(grep '^ctest' "$log")"
done

# A real configuration without the test libraries.
cmake -S "$root" -B "$work/program-only" -G Ninja -DBUILD_TESTING=OFF -DTORVI_BENCH=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log" >&2; fail "configuring without the test libraries failed"; }
targets=$(ninja -C "$work/program-only" -t targets all)
grep -q '^torvi:' <<<"$targets" || fail "the program-only configuration has no target torvi"
! grep -q '_tests:\|torvi_bench:' <<<"$targets" || fail "the program-only configuration has tests or benchmarks"
