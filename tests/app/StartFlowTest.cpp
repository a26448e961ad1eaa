#include <memory>
#include <set>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "OffscreenFixture.h"
#include "app/AppHost.h"
#include "app/Screenshot.h"
#include "app/ShowcaseController.h"
#include "engine/GameObject.h"
#include "engine/Picture.h"
#include "frame/LoadingScene.h"
#include "frame/orientation/OrientationChangedTrigger.h"
#include "frame/windows/StackManager.h"
#include "platform/SystemLanguage.h"

using namespace spotdiff;

namespace desktop {

using namespace engine;

namespace {

using Quillmoor::Controllers::StackManager;

constexpr double kFrame = 1.0 / 60.0;
constexpr const char* kLoadingScreen = "LoadingCanvas/LoadingScreen";

// The program's start with no arguments, headless on a manual clock with the build's art.
class StartFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::SystemLanguage::SetOverride("English");
        AppHost::Options options;
        // A player who answered the consent questions before: the home window is on top.
        options.consentGiven = true;
        options.manualClock = true;
        std::string error;
        host_ = AppHost::Create(options, error);
        ASSERT_TRUE(host_) << error;
    }
    void TearDown() override {
        host_.reset();
        platform::SystemLanguage::SetOverride(std::nullopt);
    }

    std::string Top() const {
        StackManager* stack = StackManager::Instance();
        return stack != nullptr ? stack->PeekScreenName() : "";
    }
    bool LoadingOnScreen() const { return GameObject::Find(kLoadingScreen) != nullptr; }

    std::unique_ptr<AppHost> host_;
};

// The number of distinct colours in the picture: a blank one has one.
std::size_t Colours(const Picture& picture) {
    std::set<std::tuple<int, int, int>> seen;
    for (const Color32& c : picture.Pixels())
        seen.emplace(c.r, c.g, c.b);
    return seen.size();
}

TEST_F(StartFlowTest, StartsOnTheLoadingScreenAndArrivesAtTheHomeScreen) {
    test::OffscreenTarget target(*host_, 640, 1136);
    std::string error;
    ASSERT_TRUE(host_->Open("", "", error)) << error;
    EXPECT_EQ(host_->World().Scenes().ActiveScene().Name(), "LoadingScene");
    ASSERT_TRUE(LoadingOnScreen());
    EXPECT_EQ(StackManager::Instance(), nullptr);

    double seconds = 0.0;
    double mainSceneAt = -1.0;
    while ((LoadingOnScreen() || Top() != "MainMenu") && seconds < 10.0) {
        target.Frame();
        seconds += kFrame;
        if (mainSceneAt < 0.0 && host_->World().Scenes().ActiveScene().Name() == "MainScene") {
            mainSceneAt = seconds;
            // The loading screen stands in front of the new scene until it removes itself.
            EXPECT_TRUE(LoadingOnScreen());
        }
    }
    EXPECT_GT(mainSceneAt, LoadingScene::kLoadDelay);
    EXPECT_FALSE(LoadingOnScreen());
    ASSERT_EQ(Top(), "MainMenu");
    EXPECT_GT(seconds, mainSceneAt);

    // The main scene is connected to the frame: the stack's root, the pre-placed home screen
    // and its demo driver.
    StackManager* stack = StackManager::Instance();
    GameObject* canvas = host_->InterfaceRoot();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->Name(), "UICanvas");
    EXPECT_EQ(stack->UICanvas.Get(), canvas);
    EXPECT_EQ(stack->GameWindowStack.size(), 1u);
    const auto* record = stack->GetPrespawnedScreenData(stack->PeekScreen());
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->isScreen);
    EXPECT_NE(stack->PeekScreen()->GetComponent<ShowcaseController>(), nullptr);
    // The canvas fits its scaler to each orientation through its own handler.
    EXPECT_EQ(OrientationChangedTrigger::Existing(),
              canvas->GetComponent<OrientationChangedTrigger>());
    EXPECT_NE(OrientationChangedTrigger::Existing(), nullptr);
}

TEST_F(StartFlowTest, ScreenshotsShowTheLoadingScreenFirstAndTheHomeScreenLater) {
    std::string error;
    ASSERT_TRUE(host_->Open("", "", error)) << error;
    Picture loading;
    ASSERT_TRUE(Screenshot::Capture(*host_, 320, 568, 3, loading, error)) << error;
    EXPECT_TRUE(LoadingOnScreen());
    Picture home;
    ASSERT_TRUE(Screenshot::Capture(*host_, 320, 568, 240, home, error)) << error;
    EXPECT_FALSE(LoadingOnScreen());
    EXPECT_EQ(Top(), "MainMenu");

    // Both drawn (not one flat colour), and different: the home screen replaced the loading one.
    EXPECT_GT(Colours(loading), 8u);
    EXPECT_GT(Colours(home), 8u);
    ASSERT_EQ(loading.Pixels().size(), home.Pixels().size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < home.Pixels().size(); ++i) {
        const Color32 a = loading.Pixels()[i];
        const Color32 b = home.Pixels()[i];
        differing += (a.r != b.r || a.g != b.g || a.b != b.b) ? 1 : 0;
    }
    EXPECT_GT(differing, home.Pixels().size() / 2);
}

TEST_F(StartFlowTest, NamedScenesAndWindowsStillOpenDirectly) {
    std::string error;
    ASSERT_TRUE(host_->Open("MainScene", "", error)) << error;
    EXPECT_FALSE(LoadingOnScreen());
    host_->GetEngine().Step(kFrame);
    EXPECT_EQ(Top(), "MainMenu");
    EXPECT_FALSE(host_->Open("NoSuchScene", "", error));
    EXPECT_NE(error.find("NoSuchScene"), std::string::npos);
}

}  // namespace
}  // namespace desktop
