// The system clock: a plausible local time, and monotonic counts that never run backwards.
#include "clock/Clock.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemClock, GivesAPlausibleLocalTime) {
    const LocalDateTime now = SystemClock().LocalNow();
    // A machine whose clock was reset to 1970 fails here; later years have no limit.
    EXPECT_GE(now.Year, 2020);
    EXPECT_TRUE(now.Month >= 1 && now.Month <= 12);
    EXPECT_TRUE(now.Day >= 1 && now.Day <= 31);
    EXPECT_TRUE(now.DayOfWeek >= 0 && now.DayOfWeek <= 6);
    EXPECT_TRUE(now.Hour >= 0 && now.Hour <= 23);
}

TEST(SystemClock, MonotonicMillisecondsNeverRunBackwards) {
    const SystemClock clock;
    // Each count is compared with its own previous reading, not with the other count.
    int64_t last = clock.MonotonicMs();
    int64_t lastBoot = clock.BootMs();
    for (int i = 0; i < 10000; ++i) {
        const int64_t now = clock.MonotonicMs();
        const int64_t boot = clock.BootMs();
        // Equal readings pass, since several rounds can fall within one millisecond; ASSERT ends
        // the test at the first step back.
        ASSERT_GE(now, last);
        ASSERT_GE(boot, lastBoot);
        last = now;
        lastBoot = boot;
    }
}

} // namespace
