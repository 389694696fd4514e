#pragma once

// How far a timer-driven check may miss on a loaded machine. ThreadSanitizer runs the code
// several times slower and its runtime delays threads it watches, so there the same check
// gets three times the room: the ordering the test checks stays the same.
namespace orvatest
{
#if defined(__has_feature)
 #if __has_feature(thread_sanitizer)
  #define ORVATEST_UNDER_TSAN 1
 #endif
#endif
#if ! defined(ORVATEST_UNDER_TSAN) && defined(__SANITIZE_THREAD__)
 #define ORVATEST_UNDER_TSAN 1
#endif

#if ORVATEST_UNDER_TSAN
inline constexpr double timerSlackFactor = 3.0;
#else
inline constexpr double timerSlackFactor = 1.0;
#endif

constexpr double timerSlack (double ms) noexcept { return ms * timerSlackFactor; }
} // namespace orvatest
