#include <gtest/gtest.h>
#include "engine/Clock.h"
TEST(Clock, Placeholder) {
    engine::ManualClock c;
    EXPECT_EQ(c.FrameCount(), 0);
}
