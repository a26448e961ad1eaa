// Pinch zoom of the shipped level screen's pictures, through the engine's gesture notices.
#include <gtest/gtest.h>

#include <vector>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ScrollRect.h"
#include "engine/TouchGestures.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "play/ScriptForPinch.h"
#include "support/GameHarness.h"

using namespace spotdiff;

namespace {

// The sign picks the direction. The size does not set the step: 20 and 0 both shrink by 0.05.
constexpr float kEnlarge = -20.0f;
constexpr float kShrink = 20.0f;

class ScriptForPinchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::GameObject* window = h.Stack().SpawnUIScreen("Gameplay", false, 0, true);
        ASSERT_NE(window, nullptr);
        screen = window->GetComponent<Gameplay>();
        // Stops the coroutines the level screen has started, so that they do not run on during the
        // pinch tests.
        screen->StopAllCoroutines();
        first = screen->scrollRect_1()->gameObject()->FindChild("Content_1");
        second = screen->scrollRect_2()->gameObject()->FindChild("Content_2");
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        // The hint marker, shown.
        screen->hintAnimationObj() = engine::GameObject::Create("hintAnimationObj", window);
        h.Advance(ScriptForPinch::kSetUpDelay + 0.1);
    }

    // All the notices are sent before the single frame, so several can fall within one frame, and
    // each still counts as a step.
    void Pinch(float magnitude, int times = 1) {
        for (int i = 0; i < times; ++i)
            h.GetInput().Pinch(magnitude);
        h.Frame();
    }
    // Both pictures get the same start, since the steps that follow are expected to leave them
    // equal.
    void SetPairScale(float s) {
        first->rect().SetLocalScale({s, s, s});
        second->rect().SetLocalScale({s, s, s});
    }
    float Scale() const { return first->rect().LocalScale().x; }
    // Compares the whole vectors exactly, without tolerance, so both pictures must have gone
    // through the same steps.
    bool InStep() const { return first->rect().LocalScale() == second->rect().LocalScale(); }

    engine::GameHarness h;
    Gameplay* screen = nullptr;
    engine::GameObject* first = nullptr;
    engine::GameObject* second = nullptr;
};

TEST_F(ScriptForPinchTest, EnlargingStepsBothPicturesTogetherUpToTheLargestScaleAndNoFurther) {
    EXPECT_TRUE(h.GetInput().MultiTouchEnabled()) << "set up with the second finger on";
    for (int i = 1; i <= 20; ++i) {
        Pinch(kEnlarge);
        ASSERT_TRUE(InStep()) << i;
        // As the picture grows under the view, the scroll position has to stay within 0 to 1 on
        // both axes.
        const engine::Vector2 at = screen->scrollRect_1()->NormalizedPosition();
        EXPECT_TRUE(at.x >= 0.0f && at.x <= 1.0f && at.y >= 0.0f && at.y <= 1.0f) << i;
    }
    // Single-precision steps of 0.05 fall just short of 2 on the twentieth.
    EXPECT_LT(Scale(), 2.0f);
    EXPECT_NEAR(Scale(), 1.999999f, 1e-6f);
    EXPECT_FALSE(screen->hintAnimationObj()->ActiveSelf()) << "enlarging hides the marker";
    // The twenty-first step would reach about 2.05 and is cut to the limit, which is why the scale
    // can now be compared exactly.
    Pinch(kEnlarge);
    EXPECT_EQ(Scale(), ScriptForPinch::kLargestScale);
    Pinch(kEnlarge, 3);
    EXPECT_EQ(Scale(), ScriptForPinch::kLargestScale);
    EXPECT_TRUE(InStep());
    EXPECT_EQ(screen->scrollRect_1L()->gameObject()->FindChild("Content_1L")->rect().LocalScale().x,
              1.0f)
        << "the hidden pair is left alone";
}

TEST_F(ScriptForPinchTest, OneNoticeIsOneStepAndShrinkingEndsExactlyAtOneShowingTheMarker) {
    struct Case {
        float from;
        float magnitude;
        float to;
        bool markerShown;  // the marker hidden before the notice
    };
    // 1.02 less 0.05 would be 0.97, so it is held at 1. The marker returns when a shrink ends at
    // 1, even if the scale was there already, but not at 1.02 or 1.45.
    const std::vector<Case> cases = {
        {1.0f, kEnlarge, 1.05f, false},
        {1.07f, kShrink, 1.02f, false},
        {1.02f, kShrink, 1.0f, true},
        {1.5f, 0.0f, 1.45f, false},  // a magnitude of exactly 0 shrinks
        {1.0f, kShrink, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " by " << c.magnitude);
        SetPairScale(c.from);
        // The third row leaves the marker shown, which would spoil the fourth, where it must stay
        // hidden.
        screen->hintAnimationObj()->SetActive(false);
        Pinch(c.magnitude);
        EXPECT_FLOAT_EQ(Scale(), c.to);
        EXPECT_TRUE(InStep());
        EXPECT_EQ(screen->hintAnimationObj()->ActiveSelf(), c.markerShown);
    }
}

TEST_F(ScriptForPinchTest, APinchLocksScrollingUntilTheNextTouchUp) {
    engine::ScrollRect& view = *screen->scrollRect_1();
    Pinch(kEnlarge, 4);
    EXPECT_FALSE(view.Horizontal());
    EXPECT_FALSE(view.Vertical());
    // The finger's down and up each get their own frame, so the lock can be checked between them.
    h.GetInput().PointerDown({300, 300});
    h.Frame();
    EXPECT_FALSE(view.Horizontal()) << "still locked while a finger is down";
    h.GetInput().PointerUp({300, 300});
    h.Frame();
    EXPECT_TRUE(view.Horizontal());
    EXPECT_TRUE(view.Vertical());
}

TEST_F(ScriptForPinchTest, AHintUsedUnzoomsEveryPictureAndPausesPinchingForTwoAndAHalfSeconds) {
    // Ten steps bring the scale to about 1.5. Both pictures are then moved off centre, so that a
    // reset of position can be told from one of scale alone.
    Pinch(kEnlarge, 10);
    first->rect().SetAnchoredPosition({-80.0f, 40.0f});
    second->rect().SetAnchoredPosition({-80.0f, 40.0f});
    const engine::Vector3 viewAt = screen->scrollRect_1()->gameObject()->rect().LocalPosition();
    // The checks follow with no frame between, so the reset has to happen within the raise itself.
    Gameplay::OnHintUseStatus().Raise();
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_TRUE(InStep());
    EXPECT_EQ(first->rect().AnchoredPosition(), engine::Vector2(0.0f, 0.0f));
    EXPECT_EQ(second->rect().AnchoredPosition(), engine::Vector2(0.0f, 0.0f));
    EXPECT_EQ(screen->scrollRect_1()->gameObject()->rect().LocalPosition(), viewAt)
        << "the scroll view stays where the layout put it";
    // Stops 0.1 s short of the pause's end; the 0.2 s further down then passes it. The pinch made
    // during the pause is dropped, not saved up: the one after it gives 1.05, not 1.10.
    h.Advance(ScriptForPinch::kHintPause - 0.1);
    Pinch(kEnlarge);
    EXPECT_EQ(Scale(), 1.0f) << "pinching paused";
    h.Advance(0.2);
    Pinch(kEnlarge);
    EXPECT_FLOAT_EQ(Scale(), 1.05f);
}

TEST_F(ScriptForPinchTest, AHiddenPictureLeavesTheNoticesAndTheSecondFinger) {
    screen->portraitModeObj()->SetActive(false);
    // Multi-touch goes off as soon as the picture is hidden, without waiting for a frame.
    EXPECT_FALSE(h.GetInput().MultiTouchEnabled());
    Pinch(kEnlarge, 3);
    EXPECT_EQ(Scale(), 1.0f);
    // Shown again, it takes pinches once set up anew.
    screen->portraitModeObj()->SetActive(true);
    // This pinch comes before the set-up delay has passed again, so it has no effect and is not
    // made up for later.
    Pinch(kEnlarge);
    EXPECT_EQ(Scale(), 1.0f);
    h.Advance(ScriptForPinch::kSetUpDelay + 0.1);
    Pinch(kEnlarge);
    EXPECT_FLOAT_EQ(Scale(), 1.05f);
}

}  // namespace
