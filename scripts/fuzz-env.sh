# Sourced by the fuzzing scripts: the sanitizers' settings of every fuzz run, with $root the
# source tree.
export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp"
# An allocation above 1 GB fails and returns null, as Qt's checks of absurd sizes expect (a
# settings value may claim gigabytes); a Qt container that gets no memory still aborts.
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1:max_allocation_size_mb=1024"
export UBSAN_OPTIONS="print_stacktrace=1"
symbolizer=$(command -v llvm-symbolizer-14 || command -v llvm-symbolizer || true)
if [ -n "$symbolizer" ]; then export ASAN_SYMBOLIZER_PATH="$symbolizer"; fi
