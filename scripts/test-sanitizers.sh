#!/usr/bin/env bash
# The tests again under the sanitizers, each build in a folder of its own inside the normal one:
# - every test under AddressSanitizer and UndefinedBehaviorSanitizer; the same build holds the
#   fuzz harnesses and replays their corpus;
# - the database tests under ThreadSanitizer: the statement deadline's watchdog thread, and the
#   students who work side by side on threads of their own.
# Both build at -O1, each batch of source files as one unit, which keeps the two extra builds
# short. The first uses clang, whose libFuzzer the harnesses need; the second GCC, whose
# ThreadSanitizer runtime survives the fork of a process started from a program with threads
# (clang 14's fails a check of its own there).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SYNTAVO_BUILD_DIR:-$root/build}
jobs=$(nproc)

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
configure() { # folder compiler debug-flag sanitizers [cmake options...]
  CXX=$2 cmake -S "$root" -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 $3" -DCMAKE_UNITY_BUILD=ON \
    -DSYNTAVO_SANITIZE="$4" "${launcher[@]}" "${@:5}" >/dev/null
}

symbolizer=$(command -v llvm-symbolizer-14 || command -v llvm-symbolizer || true)
[ -n "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH="$symbolizer" TSAN_SYMBOLIZER_PATH="$symbolizer"
# A test that crashes prints its own report; Qt Test's call of gdb for a stack can hang on a
# process under a sanitizer.
export QTEST_DISABLE_STACK_DUMP=1
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Memory that Qt and fontconfig keep to the end of a process is theirs; see the file.
export LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:die_after_fork=0:suppressions=$root/tests/support/tsan.supp"

echo "== AddressSanitizer and UndefinedBehaviorSanitizer: every test"
asan=$build/build-asan
configure "$asan" clang++ -gline-tables-only address,undefined -DSYNTAVO_BUILD_FUZZ=ON
cmake --build "$asan" -j"$jobs"
(cd "$asan" && ctest --output-on-failure -j"$((jobs * 2))")
bash "$root/scripts/fuzz-replay.sh" "$asan"

echo "== ThreadSanitizer: the database tests"
tsan=$build/build-tsan
tsan_tests=(test_connection test_connection_failure test_database test_user_store test_progress
            test_round_trips test_concurrent_students)
configure "$tsan" g++ -g1 thread -DSYNTAVO_BUILD_BENCH=OFF
cmake --build "$tsan" -j"$jobs" --target "${tsan_tests[@]}"
# CTest adds the PostgreSQL server's start and stop that these tests require.
pattern=$(IFS='|'; echo "^(${tsan_tests[*]})\$")
(cd "$tsan" && ctest --output-on-failure -j"$((jobs * 2))" -R "$pattern")
