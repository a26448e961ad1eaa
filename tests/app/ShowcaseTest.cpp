#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "play/Gameplay.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "profile/UserProfile.h"

#include "OffscreenFixture.h"
#include "OneLevelProfile.h"
#include "app/AppHost.h"
#include "app/ShowcaseController.h"
#include "app/ShowcaseScene.h"
#include "engine/CanvasGroup.h"
#include "engine/CanvasScaler.h"
#include "engine/GameObject.h"
#include "engine/Text.h"
#include "frame/windows/StackManager.h"

using namespace spotdiff;

namespace desktop {

using namespace engine;

namespace {

class ShowcaseTest : public ::testing::Test {
  protected:
    void TearDown() override { LevelSelection::SelectLevel(nullptr); }
    // With the build's generated art when `withArt`, else with none at all.
    void Open(bool withArt) {
        std::string error;
        if (withArt) {
            AppHost::Options options;
            // A player who answered the consent questions before: the home window is on top.
            options.consentGiven = true;
            options.manualClock = true;
            host_ = AppHost::Create(options, error);
        } else {
            host_ = test::MakeHost(&error);
        }
        ASSERT_TRUE(host_) << error;
        host_->Resize(640, 1136);
        ASSERT_TRUE(host_->Open("MainScene", "", error)) << error;
        test::GiveTheProfileOneLevel();
        root_ = GameObject::Find("UICanvas/MainMenu");
        ASSERT_NE(root_, nullptr);
        controller_ = root_->GetComponent<ShowcaseController>();
        ASSERT_NE(controller_, nullptr);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            host_->GetEngine().Step(1.0 / 60.0);
    }

    // A tap at the centre of the object, as the input mapper reports one.
    void Tap(const char* path) {
        GameObject* button = root_->FindChild(path);
        ASSERT_NE(button, nullptr) << path;
        const auto corners = button->rect().WorldCorners();
        const Vector2 centre = (corners[0].XY() + corners[2].XY()) * 0.5f;
        host_->GetInput().PointerDown(centre);
        Step();
        host_->GetInput().PointerUp(centre);
        Step();
    }

    std::unique_ptr<AppHost> host_;
    GameObject* root_ = nullptr;
    ShowcaseController* controller_ = nullptr;
};

TEST_F(ShowcaseTest, EveryPictureOfTheStartFlowIsGenerated) {
    if (!std::filesystem::exists(AppHost::BuildArtRoot() / "ui" / "panel_popup.png"))
        GTEST_SKIP() << "interface art not generated in " << AppHost::BuildArtRoot();
    AppHost::Options options;
    // A player who answered the consent questions before: the home window is on top.
    options.consentGiven = true;
    options.manualClock = true;
    std::string error;
    host_ = AppHost::Create(options, error);
    ASSERT_TRUE(host_) << error;
    const std::vector<std::string> paths = ShowcaseScene::StartFlowPictures(host_->Resources());
    // The eye of the loading screen and the home screen's art are both named.
    EXPECT_NE(std::find(paths.begin(), paths.end(), "ui/eye_closed"), paths.end());
    EXPECT_NE(std::find(paths.begin(), paths.end(), "ui/button_primary"), paths.end());
    EXPECT_TRUE(ShowcaseScene::ProvidePictures(host_->Pictures(), paths).empty());
}

TEST_F(ShowcaseTest, OpensWithStandInsWhenTheArtIsMissing) {
    Open(false);
    Step(3);
    EXPECT_TRUE(root_->ActiveInHierarchy());
}

TEST_F(ShowcaseTest, ButtonsClickBounceAndCount) {
    Open(false);
    Step(2);
    Tap("Columns/Right/Card/Controls/Shop");
    EXPECT_EQ(controller_->Taps(), 1);
    GameObject* shop = root_->FindChild("Columns/Right/Card/Controls/Shop");
    Step(3);
    EXPECT_LT(shop->rect().LocalScale().x, 0.99f);  // squashed by the bounce
    Step(60);
    EXPECT_NEAR(shop->rect().LocalScale().x, 1.0f, 1e-3f);  // and back
    Tap("Columns/Right/Card/Controls/Hint/Icon");           // a tap on the icon reaches its button
    Step(40);                                               // each press blocks input for 0.5 s
    // Play, last, opens the chapter screen over the menu.
    Tap("Columns/Right/Card/Controls/Play");
    Step(20);
    EXPECT_EQ(Quillmoor::Controllers::StackManager::Instance()->PeekScreenName(), "Episodes");
    EXPECT_EQ(controller_->Taps(), 3);
    const auto* counter =
        root_->FindChild("Columns/Right/Card/Controls/Counter")->GetComponent<Text>();
    EXPECT_EQ(counter->GetText(), "Taps: 3");
}

TEST_F(ShowcaseTest, FadeButtonFadesThePanelInAndOut) {
    Open(false);
    Step(2);
    const auto* group = root_->FindChild("Columns/Right/Card/Faded")->GetComponent<CanvasGroup>();
    EXPECT_FLOAT_EQ(group->Alpha(), 0.45f);
    Tap("Columns/Right/Card/Controls/Fade");
    Step(40);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    Tap("Columns/Right/Card/Controls/Fade");
    Step(40);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.45f);
}

TEST_F(ShowcaseTest, FollowsTheOrientationOfTheScreen) {
    Open(false);
    const auto* scaler = root_->Parent()->GetComponent<CanvasScaler>();
    GameObject* left = root_->FindChild("Columns/Left");
    EXPECT_EQ(scaler->ReferenceResolution(), (Vector2{640, 1136}));
    EXPECT_EQ(left->rect().AnchorMax(), (Vector2{1, 1}));
    host_->Resize(1136, 640);
    Step();
    EXPECT_EQ(scaler->ReferenceResolution(), (Vector2{1136, 640}));
    EXPECT_FLOAT_EQ(scaler->MatchWidthOrHeight(), 1.0f);
    EXPECT_EQ(left->rect().AnchorMax(), (Vector2{0.5f, 1}));
    // The cards keep their reference size on screen in both shapes.
    GameObject* card = root_->FindChild("Columns/Right/Card");
    const auto corners = card->rect().WorldCorners();
    EXPECT_NEAR(corners[2].y - corners[0].y, 470.0f, 0.5f);
    EXPECT_GE(corners[0].y, 0.0f);
    EXPECT_LE(corners[2].x, 1136.0f);
}

}  // namespace
}  // namespace desktop
