#!/usr/bin/env bash
# Builds the fuzz harnesses with clang under AddressSanitizer and UndefinedBehaviorSanitizer
# and runs each once over its corpus in fuzz/corpus, failing on any sanitizer report or
# broken check. The build goes to $1, or build-fuzz in the repository's build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${SYNTAVO_BUILD_DIR:-$root/build}/build-fuzz}
harnesses=(rich_text rtf_reader rtf_paragraphs phrase_reader sentence_control answer_lines
           workbook_checker settings_values value_codecs)

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# A folder already configured (the sanitizer build, which holds the harnesses too) is kept as
# it is.
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSYNTAVO_BUILD_FUZZ=ON -DSYNTAVO_BUILD_TESTS=OFF -DSYNTAVO_BUILD_BENCH=OFF "${launcher[@]}"
fi
# Only the harnesses and the libraries they link.
cmake --build "$build" -j"$(nproc)" --target syntavo_fuzzers

source "$root/scripts/fuzz-env.sh"

# An input that takes longer than this many seconds fails as a hang. Under the sanitizers the
# RTF reader's slowest input takes 1.7 s, where the pages that froze the review page took from
# 10 s to forever; the other harnesses' slowest inputs (a long phrase) take more than a second.
declare -A timeouts=([rich_text]=5 [rtf_reader]=5 [rtf_paragraphs]=5)

failed=()
for harness in "${harnesses[@]}"; do
  echo "== fuzz_$harness: $(ls "$root/fuzz/corpus/$harness" | wc -l) inputs"
  # -runs=0 runs every input once and mutates nothing; a crash, a leak, a broken check or an
  # input slower than the time limit ends the harness with a non-zero status.
  if ! (cd "$build/fuzz" && ./"fuzz_$harness" -runs=0 -timeout="${timeouts[$harness]:-60}" -rss_limit_mb=4096 \
          -artifact_prefix="$build/fuzz/$harness-" "$root/fuzz/corpus/$harness"); then
    failed+=("$harness")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Corpus replay failed for: ${failed[*]}" >&2
  exit 1
fi
echo "Corpus replay passed for: ${harnesses[*]}"
