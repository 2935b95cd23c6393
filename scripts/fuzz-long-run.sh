#!/usr/bin/env bash
# A long fuzzing run of one harness, outside CI, at the lowest priority: from the repository's
# corpus into a work corpus of its own, ending with libFuzzer's statistics and a summary line.
#   scripts/fuzz-long-run.sh HARNESS [SECONDS] [RUN_DIR] [BUILD_DIR]
# HARNESS is a harness of fuzz/ without "fuzz_" (rich_text, rtf_reader, ...); SECONDS is 1800
# unless given. The run writes RUN_DIR/HARNESS.log, its new inputs to RUN_DIR/HARNESS-work/ and
# a crash, leak or slow input to RUN_DIR/HARNESS-crash-* (or -leak-, -timeout-). RUN_DIR is
# build/fault-runs unless given. The harnesses are built as scripts/fuzz-replay.sh builds them:
#   cmake --build build/build-fuzz --target syntavo_fuzzers
# SYNTAVO_SOURCE_DIR names the source tree when a copy of this script runs (bash reads a
# script as it goes, so a queue of runs is best given a copy). New inputs worth keeping go
# into the corpus with -merge=1 (docs/reliability.md).
set -euo pipefail
root=${SYNTAVO_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}
harness=${1:?harness name, e.g. rich_text}
seconds=${2:-1800}
runs=${3:-${SYNTAVO_BUILD_DIR:-$root/build}/fault-runs}
build=${4:-${SYNTAVO_BUILD_DIR:-$root/build}/build-fuzz}

# The RTF harnesses take the dictionary of control words and pages as long as real ones; a page
# that takes 5 s fails as a hang (as in the replay), any other input after 10 s. A phrase is one
# sentence (the demo workbooks' longest has 385 bytes): left to itself libFuzzer grows phrases
# to the corpus' longest, a regression input of 27 KB, and tries a few dozen a second.
declare -A options=(
  [rich_text]="-dict=$root/fuzz/rtf.dict -max_len=8192 -timeout=5"
  [rtf_reader]="-dict=$root/fuzz/rtf.dict -max_len=8192 -timeout=5"
  [rtf_paragraphs]="-dict=$root/fuzz/rtf.dict -max_len=8192 -timeout=5"
  [phrase_reader]="-max_len=1024 -timeout=10"
  [sentence_control]="-max_len=1024 -timeout=10"
)
read -r -a extra <<< "${options[$harness]:--timeout=10}"

source "$root/scripts/fuzz-env.sh"

mkdir -p "$runs/$harness-work"
log="$runs/$harness.log"
echo "fuzz_$harness for $seconds s from $(git -C "$root" rev-parse --short HEAD), $(uptime)" > "$log"
status=0
# The processor time the run got, beside the wall-clock time: the machine is shared.
(cd "$build/fuzz" && nice -n 19 /usr/bin/time -f "time: %e s elapsed, %U s user, %S s system" \
   ./"fuzz_$harness" "$runs/$harness-work" "$root/fuzz/corpus/$harness" \
   -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=4096 "${extra[@]}" \
   -artifact_prefix="$runs/$harness-") >> "$log" 2>&1 || status=$?

# The summary: executions and rate from the final statistics, coverage from the last status line.
stat() { sed -n "s/^stat::$1: *//p" "$log" | tail -1; }
coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1)
executions=$(stat number_of_executed_units)
cpu=$(sed -n 's/^time: .* \([0-9.]*\) s user, \([0-9.]*\) s system$/\1 + \2/p' "$log" | tail -1)
per_cpu=$([ -n "$cpu" ] && [ -n "$executions" ] && echo "$executions / ($cpu)" | bc || true)
echo "fuzz_$harness: exit $status, $executions executions," \
     "$(stat average_exec_per_sec) exec/s, $per_cpu exec per processor second, $coverage, $(ls "$runs/$harness-work" | wc -l) new inputs," \
     "$(ls "$runs" | grep -c "^$harness-\(crash\|leak\|timeout\|oom\|slow-unit\)-" || true) artifacts, $(uptime)" | tee -a "$log"
exit "$status"
