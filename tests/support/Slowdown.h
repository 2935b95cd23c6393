#pragma once
// How many times slower than a normal build this one runs the same work: a bound on time in a
// test means the same work under the sanitizers, whose checks of every access and every
// thread's step cost several times the work itself.

namespace testsupport {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr int slowdown = 4;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr int slowdown = 4;
#else
inline constexpr int slowdown = 1;
#endif
#else
inline constexpr int slowdown = 1;
#endif

} // namespace testsupport
