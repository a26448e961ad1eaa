#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Tween.h"
#include "engine/TweenManager.h"

namespace engine {
namespace {

// Frame steps add up with rounding; an animation must still end on the frame where the
// summed steps reach its length, or every effect at 60 frames per second runs a frame long.
TEST(TweenTiming, EndsOnTheFrameWhoseSummedStepsReachItsLength) {
    struct Case {
        double duration;
        int framesAt60;
    };
    const Case cases[] = {{0.1, 6}, {0.2, 12}, {0.3, 18}, {2.5, 150}};
    for (const Case& c : cases) {
        Engine engine;
        float value = 0.0f;
        int completedOnFrame = -1;
        int frame = 0;
        engine.Tweens()
            .To([&] { return value; }, [&](float v) { value = v; }, 1.0f, c.duration)
            .SetEase(Ease::Linear)  // created between frames: it advances from the next one
            .OnComplete([&] { completedOnFrame = frame; });
        for (frame = 1; frame <= c.framesAt60 + 1 && completedOnFrame < 0; ++frame)
            engine.Step(1.0 / 60.0);
        SCOPED_TRACE(c.duration);
        EXPECT_EQ(completedOnFrame, c.framesAt60);
        EXPECT_EQ(value, 1.0f);
    }
}

}  // namespace
}  // namespace engine
