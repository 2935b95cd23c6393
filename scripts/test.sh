#!/usr/bin/env bash
# Builds Syntavo and runs every test, the PostgreSQL ones on a throwaway server that the
# test run starts and stops itself.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SYNTAVO_BUILD_DIR:-$root/build}
bash "$root/scripts/install-packages.sh"
bash "$root/scripts/build.sh"
cd "$build"
# Most tests wait on servers, child processes and timers more than they compute, so twice as
# many run at once as there are processors.
ctest --output-on-failure -j"$(($(nproc) * 2))"
# The Debian packages made from this build, installed with apt-get, started as a new user and
# removed again. It changes the machine (packages, a user), so it runs in CI, or as root with
# SYNTAVO_PACKAGE_TEST=1; never in CTest, whose tests run side by side.
if [ "${CI:-}" = true ] || [ "${SYNTAVO_PACKAGE_TEST:-}" = 1 ]; then
  bash "$root/scripts/package.sh"
  SYNTAVO_PACKAGE_TEST=1 bash "$root/tests/package/run_package_test.sh" "$build/packages"
fi
# The tests again under AddressSanitizer, UndefinedBehaviorSanitizer and ThreadSanitizer, two
# more builds, with the fuzz corpus replayed from the first; elsewhere the replay alone.
if [ "${CI:-}" = true ] || [ "${SYNTAVO_SANITIZER_TESTS:-}" = 1 ]; then
  bash "$root/scripts/test-sanitizers.sh"
else
  bash "$root/scripts/fuzz-replay.sh"
fi
