/*
 * Drives LocalRewardedVideos on a simulated engine and checks the outcome it reports, the window
 * it puts up and the lifecycle events the app sees. The fixture steps a manual clock frame by
 * frame, sends taps through Input and gathers the outcomes that Show's callback receives. The
 * tests play a video to its end, close one early, make one fail in two ways, and destroy the
 * service during a video. Wherever a window did come up, the lifecycle log must end as a full
 * leave and return.
 */
#include "platform/LocalRewardedVideos.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/GraphicRaycaster.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/LayoutLoader.h"
#include "engine/ObjectWorld.h"
#include "engine/Text.h"
#include "engine/UiComponents.h"
#include "engine/WindowLibrary.h"
#include "support/RecordingAppLifecycle.h"
#include "support/RecordingLog.h"

namespace platform {

using namespace engine;

namespace {

// The packaged resources of the source tree.
std::filesystem::path AssetsRoot() {
    // The three parent_path calls strip the file name, then platform, then tests, which leaves the
    // source root. They work on the text of __FILE__, so a relative path given to the compiler
    // makes the result depend on the working directory.
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets";
}

// An engine on a manual clock with the interface components, input and the packaged windows,
// a game screen below (a full-screen button on the usual root canvas) and a recording
// lifecycle.
class LocalRewardedVideosTest : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60.0;

    LocalRewardedVideosTest() {
        world.SetScreenSize(640, 1136);
        RegisterUiComponents(world.Components());
        GameObject* canvas = world.CreateObject("UICanvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<GraphicRaycaster>();
        GameObject* game = world.CreateObject("GameButton", canvas);
        game->rect().SetAnchorMin({0.0f, 0.0f});
        game->rect().SetAnchorMax({1.0f, 1.0f});
        // With the anchors on the canvas corners and no extra size, the button spans the whole
        // canvas, so a tap that gets past the video window is counted wherever it lands.
        game->rect().SetSizeDelta({0.0f, 0.0f});
        game->AddComponent<Image>();
        game->AddComponent<Button>()->AddListener([this] { ++gameTaps; });
        Frame();
    }

    void Frame() { engine.Step(kFrame); }
    void Advance(double seconds) {
        // The small tolerance stops rounding in the summed t from adding a frame: Advance(1.0) is
        // meant to step 60 frames, even if 60 additions of 1/60 end a hair below 1.0.
        for (double t = 0.0; t < seconds - 1e-9; t += kFrame)
            Frame();
    }
    void TapCentreOf(GameObject* target) {
        Vector3 sum{};
        // The mean of the four corners is the centre whatever the pivot and anchors are. It is
        // passed on as a pointer position, so world units must match screen units here.
        for (const Vector3& corner : target->rect().WorldCorners())
            sum = sum + corner;
        const Vector2 centre{sum.x / 4.0f, sum.y / 4.0f};
        // Press and release both reach the input before the single frame, so that one step has the
        // complete tap to handle.
        input.PointerDown(centre);
        input.PointerUp(centre);
        Frame();
    }
    bool Show(LocalRewardedVideos& videos) {
        return videos.Show([this](RewardedVideoOutcome outcome) { outcomes.push_back(outcome); });
    }
    std::string Countdown(LocalRewardedVideos& videos) {
        // Needs a video on screen, since Window() is null once it has ended. The label is looked
        // up anew on each call.
        GameObject* label = videos.Window()->FindChild("Countdown");
        return label->GetComponent<Text>()->GetText();
    }

    // The members below are built from this engine or from each other, so their order matters: the
    // engine is constructed first and destroyed last.
    Engine engine{std::make_unique<ManualClock>()};
    RecordingAppLifecycle lifecycle;
    ObjectWorld world{engine};
    Input input{engine};
    EventSystem events{world, input};
    LayoutLoader loader{world};
    WindowLibrary windows{loader, AssetsRoot()};
    std::vector<RewardedVideoOutcome> outcomes;
    int gameTaps = 0;
};

// The first two entries come when the video covers the app, the last two when it gives the app
// back.
const std::vector<std::string> kLeaveAndReturn = {"blur", "pause", "resume", "focus"};

TEST_F(LocalRewardedVideosTest, AVideoCountsItsLengthDownCoveringTheAppAndCompletes) {
    LocalRewardedVideos videos(windows, 3.0);
    EXPECT_TRUE(videos.IsReady());
    ASSERT_TRUE(Show(videos));
    ASSERT_NE(videos.Window(), nullptr);
    EXPECT_EQ(Countdown(videos), "Reward in 3 s");
    EXPECT_EQ(lifecycle.Log(), (std::vector<std::string>{"blur", "pause"}));
    EXPECT_FALSE(videos.IsReady());
    // A second Show is turned down by its return value, and its callback must stay silent; it
    // would fail the test whenever it ran.
    EXPECT_FALSE(videos.Show([](RewardedVideoOutcome) { ADD_FAILURE() << "second video"; }));

    Advance(2.5);
    // Half a second is left of the three, and the label says 1, so the countdown rounds up.
    EXPECT_EQ(Countdown(videos), "Reward in 1 s");
    EXPECT_TRUE(outcomes.empty());
    // A tap anywhere but Close lands on the video, never on the game below.
    TapCentreOf(videos.Window());
    EXPECT_EQ(gameTaps, 0);
    EXPECT_TRUE(outcomes.empty());

    // 2.5 s, the frame of the tap and 0.6 s together pass the 3 s length.
    Advance(0.6);
    EXPECT_EQ(outcomes, std::vector<RewardedVideoOutcome>{RewardedVideoOutcome::Completed});
    EXPECT_EQ(videos.Window(), nullptr);
    EXPECT_EQ(lifecycle.Log(), kLeaveAndReturn);
    EXPECT_TRUE(videos.IsReady());
    Advance(1.0);
    EXPECT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(GameObject::Find(LocalRewardedVideos::kWindow), nullptr);
}

TEST_F(LocalRewardedVideosTest, CloseEndsTheVideoBeforeItsReward) {
    LocalRewardedVideos videos(windows, 15.0);
    ASSERT_TRUE(Show(videos));
    Advance(1.0);
    TapCentreOf(videos.Window()->FindChild("BtnClose"));
    EXPECT_EQ(outcomes, std::vector<RewardedVideoOutcome>{RewardedVideoOutcome::ClosedEarly});
    EXPECT_EQ(gameTaps, 0);
    EXPECT_EQ(lifecycle.Log(), kLeaveAndReturn);
    // Runs well past the 15 s length, so a countdown still going after Close would show up as a
    // second outcome.
    Advance(20.0);
    EXPECT_EQ(outcomes.size(), 1u);

    // The game below takes taps again.
    TapCentreOf(GameObject::Find("UICanvas/GameButton"));
    EXPECT_EQ(gameTaps, 1);
}

TEST_F(LocalRewardedVideosTest, AVideoThatCannotShowOrIsTakenAwayFails) {
    {
        // No packaged window to build: failed on the next frame, the app never left.
        RecordingLog log;
        WindowLibrary empty(loader, AssetsRoot() / "no-such-folder");
        LocalRewardedVideos videos(empty);
        // Show accepts the request even though no window can be built; the failure arrives through
        // the callback.
        ASSERT_TRUE(Show(videos));
        EXPECT_TRUE(outcomes.empty()) << "never inside the show";
        Frame();
        EXPECT_EQ(outcomes, std::vector<RewardedVideoOutcome>{RewardedVideoOutcome::Failed});
        EXPECT_TRUE(lifecycle.Log().empty());
        EXPECT_TRUE(log.Has(LogLevel::Warning, "LocalRewardedVideos", "cannot be built"));
    }
    // Both halves share the fixture's outcomes. The lifecycle log needs no reset, because the
    // first half left it empty.
    outcomes.clear();
    {
        // The window removed under the video: failed, and the app comes back.
        LocalRewardedVideos videos(windows);
        ASSERT_TRUE(Show(videos));
        Object::Destroy(videos.Window());
        Frame();
        Frame();
        EXPECT_EQ(outcomes, std::vector<RewardedVideoOutcome>{RewardedVideoOutcome::Failed});
        EXPECT_EQ(lifecycle.Log(), kLeaveAndReturn);
    }
}

TEST_F(LocalRewardedVideosTest, ADestroyedServiceTakesItsVideoAwayWithoutAnOutcome) {
    {
        LocalRewardedVideos videos(windows);
        ASSERT_TRUE(Show(videos));
        Frame();
    }
    // The window only has to be gone after one more frame, not already when the destructor
    // returns.
    Frame();
    EXPECT_EQ(GameObject::Find(LocalRewardedVideos::kWindow), nullptr);
    EXPECT_TRUE(outcomes.empty());
    EXPECT_EQ(lifecycle.Log(), kLeaveAndReturn);
}

}  // namespace
}  // namespace platform
