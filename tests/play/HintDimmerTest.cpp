#include "play/HintDimmer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "home/MainMenu.h"
#include "play/HintRoutine.h"
#include "play/LevelScreenFixture.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"

using namespace spotdiff;

using engine::GameObject;
using levelscreen::LevelScreen;

namespace {

// A level screen built in code with two patches, a pointer template, both dimmers as the
// layout makes them (a black image in a group the start sequence dims through) and hints to use.
class HintDimmerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        level.Place({{"a_1_e", {-150.0f, 0.0f}}, {"a_2_e", {150.0f, 0.0f}}});
        GameObject* pointer = levelscreen::Box("hintAnimationTemplate", screen.gameObject(),
                                               {40.0f, 40.0f}, {}, false);
        pointer->SetActive(false);
        screen.hintAnimationTemplate() = pointer;
        for (auto* dimmer : {&screen.bonusBlackBg(), &screen.bonusBlackBg_L()}) {
            GameObject* made =
                levelscreen::Box("dimmer", screen.gameObject(), {720.0f, 1280.0f}, {}, false);
            made->GetComponent<engine::Image>()->SetColor({0, 0, 0, 1});
            made->AddComponent<engine::CanvasGroup>()->SetAlpha(0.7f);
            made->SetActive(false);
            *dimmer = made;
        }
        GameObject::Create("RemoteConfig")->AddComponent<RemoteConfig>()->free_hint_timer = 10;
        record = std::make_shared<LevelImageData>();
        record->levelNo = 2;
        LevelSelection::SelectLevel(record);
        Profile()._UserProfileData = std::make_unique<UserProfileData>();
        Profile()._UserProfileData->_TotalHints = 5;
        LevelSelection::SetGameType(GameType::NormalMode);
        Profile().isHintDone = true;
    }
    void TearDown() override {
        LevelSelection::SelectLevel(nullptr);
        LevelSelection::SetMode(GameModes::RegularMode);
    }
    UserProfile& Profile() { return *UserProfile::Instance(); }
    static float Alpha(const GameObject& dimmer) {
        return dimmer.GetComponent<engine::Image>()->GetColor().a;
    }

    engine::GameHarness harness;
    LevelScreen level{harness};
    Gameplay& screen = *level.screen;
    std::shared_ptr<LevelImageData> record;
};

// The dimmer of the layout in use comes in over 0.3 s to half black, stays, goes out over
// 0.3 s from 1.5 s and is hidden at rest; the other layout's dimmer never shows.
TEST_F(HintDimmerTest, AHintDimsThePicturesOfTheLayoutInUseForItsTimeline) {
    struct Step {
        double at;
        bool shown;
        float lowest;  // the image's alpha lies within these
        float highest;
    };
    const std::vector<Step> timeline = {
        {0.0, true, 0.0f, 0.0f},  {0.15, true, 0.05f, 0.45f}, {0.3, true, 0.5f, 0.5f},
        {1.4, true, 0.5f, 0.5f},  {1.65, true, 0.05f, 0.45f}, {1.85, false, 0.5f, 0.5f},
        {2.5, false, 0.5f, 0.5f},
    };
    for (const bool portrait : {true, false}) {
        SCOPED_TRACE(portrait ? "portrait" : "landscape");
        screen.isPortrait() = portrait;
        GameObject& used = portrait ? *screen.bonusBlackBg() : *screen.bonusBlackBg_L();
        GameObject& other = portrait ? *screen.bonusBlackBg_L() : *screen.bonusBlackBg();
        screen.HintShow();
        double now = 0.0;
        for (const Step& step : timeline) {
            harness.Advance(step.at - now);
            now = step.at;
            EXPECT_EQ(used.ActiveSelf(), step.shown) << "at " << step.at;
            EXPECT_GE(Alpha(used), step.lowest - 1e-3f) << "at " << step.at;
            EXPECT_LE(Alpha(used), step.highest + 1e-3f) << "at " << step.at;
            EXPECT_FALSE(other.ActiveSelf()) << "at " << step.at;
        }
        EXPECT_FLOAT_EQ(used.GetComponent<engine::CanvasGroup>()->Alpha(), 1.0f)
            << "the image alone carries the hint's dimming";
        harness.Advance(2.0);
    }
}

// The start sequence's dimming after a hint in the same level comes out at its own opacity:
// the hint's resting image alpha must not darken it further (or lighten it).
TEST_F(HintDimmerTest, ALaterStartDimmingKeepsItsOwnOpacityAfterAHint) {
    for (const bool portrait : {true, false}) {
        SCOPED_TRACE(portrait ? "portrait" : "landscape");
        screen.isPortrait() = portrait;
        GameObject& used = portrait ? *screen.bonusBlackBg() : *screen.bonusBlackBg_L();
        screen.HintShow();
        harness.Advance(3.0);
        ASSERT_FALSE(used.ActiveSelf()) << "the hint's dimming is over";
        screen.ShowHardLevelNotification(false);
        harness.Advance(0.05);
        ASSERT_TRUE(used.ActiveSelf());
        EXPECT_NEAR(Alpha(used) * used.GetComponent<engine::CanvasGroup>()->Alpha(), 0.7f, 1e-3f);
        harness.Advance(8.0);
    }
}

TEST_F(HintDimmerTest, TheNightModeNeverShowsTheDimmer) {
    LevelSelection::SetMode(GameModes::NightMode);
    screen.HintShow();
    for (int i = 0; i < 30; ++i) {
        harness.Advance(0.1);
        ASSERT_FALSE(screen.bonusBlackBg()->ActiveSelf()) << "at " << 0.1 * (i + 1);
    }
    EXPECT_EQ(screen.currentShowhintDifferenceName(), "a_1_e") << "the hint itself is shown";
}

}  // namespace
