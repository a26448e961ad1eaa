#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/AppHost.h"
#include "app/PlayScript.h"
#include "app/ScriptRunner.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/Numbers.h"
#include "frame/localisation/LocaleManager.h"
#include "frame/windows/StackManager.h"
#include "platform/LocalRewardedVideos.h"
#include "platform/SystemLanguage.h"
#include "play/Gameplay.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "support/SeenTutorials.h"
#include "support/TempFolder.h"

using namespace spotdiff;

namespace desktop {
namespace {

using engine::GameObject;
using engine::Vector2;

constexpr const char* kPlayButton = "UICanvas/MainMenu/Columns/Right/Card/Controls/Play";
constexpr const char* kHintButton = "UICanvas/Gameplay/HUD/BottomBar/Hintbtn_Bottum/hintButton";

// The hint button of the first level played in the desktop program, in-process as
// `spotdiff --script` runs it: the pointer moves onto a difference not yet found, and a rewarded
// video then covers the level with the local placeholder. A scripted run keeps no player record,
// so the test gives the player one in memory with two hints. Set SPOTDIFF_LEVEL_SCRIPT_SHOTS to
// a folder to keep the shots and the script played.
class HintScriptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::SystemLanguage::SetOverride("English");
        AppHost::Options hostOptions;
        // A player who answered the consent questions before: the home window is on top.
        hostOptions.consentGiven = true;
        hostOptions.manualClock = true;
        std::string error;
        host_ = AppHost::Create(hostOptions, error);
        ASSERT_TRUE(host_) << error;
        runner_ = ScriptRunner::Create(*host_, {}, error);
        ASSERT_TRUE(runner_) << error;
        ASSERT_TRUE(host_->Open("", "", error)) << error;
        // A player who has met the level screen's tutorial steps: the level starts at once.
        StoreTutorialsSeen(host_->GetEngine().Settings());
        const char* keep = std::getenv("SPOTDIFF_LEVEL_SCRIPT_SHOTS");
        folder_ = keep != nullptr ? std::filesystem::path(keep) : UniqueTempFolder("hint_script");
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        (void)engine::FileSystem::WriteText(folder_ / "level-hint.txt", played_);
        runner_.reset();
        host_.reset();
        LocaleManager::SetResources({}, nullptr);
        platform::SystemLanguage::SetOverride(std::nullopt);
    }

    void Play(const std::string& text) {
        played_ += text;
        PlayScript script;
        PlayScript::Error bad;
        ASSERT_TRUE(PlayScript::Parse(text, script, bad)) << bad.line << ": " << bad.message;
        std::string error;
        ASSERT_TRUE(runner_->Run(script, error)) << error;
    }
    std::string Shot(double time, const std::string& name) const {
        return "at " + engine::FormatDouble(time) + " shot " + (folder_ / name).string() + "\n";
    }
    // The object's centre in reference-layout units from the screen's top-left corner.
    std::string ReferencePoint(const GameObject& object) const {
        const auto corners = object.rect().WorldCorners();
        const Vector2 centre = (corners[0].XY() + corners[2].XY()) * 0.5f;
        const float scale =
            static_cast<float>(std::min(runner_->Screen().width, runner_->Screen().height)) /
            640.0f;
        const float screenHeight = static_cast<float>(host_->World().Screen().height);
        return engine::FormatFloat(centre.x / scale) + " " +
               engine::FormatFloat((screenHeight - centre.y) / scale);
    }
    std::string ReferencePoint(const char* path) const {
        const GameObject* object = GameObject::Find(path);
        EXPECT_NE(object, nullptr) << path;
        return object != nullptr ? ReferencePoint(*object) : "0 0";
    }

    std::unique_ptr<AppHost> host_;
    std::unique_ptr<ScriptRunner> runner_;
    std::filesystem::path folder_;
    std::string played_;
};

TEST_F(HintScriptTest, TheHintPointsAtAnUnfoundDifferenceAndAVideoCoversTheLevel) {
    Play(Shot(4, "level-hint-home.png"));  // the home window is up and takes taps
    // Level 2 is open (level 1 points out its first differences itself, every play).
    UserProfile::Instance()->_UserProfileData->_LastUnlockClassicLevel = 2;
    // Play opens the chapter screen, whose list is built and scrolled by 9 s; level 2 follows.
    Play("at 4 tap " + ReferencePoint(kPlayButton) + "\n" + "at 9 tap 210 301\n" +
         Shot(12, "level-hint-opened.png"));
    Gameplay* screen = Gameplay::Existing();
    ASSERT_NE(screen, nullptr);
    ASSERT_GE(screen->normalDifferenceNameList().size(), 2u);
    UserProfile* profile = UserProfile::Instance();
    profile->_UserProfileData = std::make_unique<UserProfileData>();
    profile->_UserProfileData->_TotalHints = 2;
    Gameplay::OnHintStatusUpdate().Raise();

    // The first difference is found; the hint takes the next one.
    const std::string& first = screen->normalDifferenceNameList()[0];
    const std::string& second = screen->normalDifferenceNameList()[1];
    Play("at 12.5 tap " + ReferencePoint(*screen->parent_2()->FindChild(first)) + "\n" +
         "at 14 tap " + ReferencePoint(kHintButton) + "\n" + Shot(15.5, "level-hint-pointer.png"));
    EXPECT_EQ(profile->GetTotalHint(), 1);
    EXPECT_EQ(screen->currentShowhintDifferenceName(), second);
    ASSERT_TRUE(screen->hintAnimationObj());
    EXPECT_TRUE(screen->hintAnimationObj()->ActiveSelf());
    const auto target = screen->parent_1()->FindChild(second)->rect().Position();
    const auto pointer = screen->hintAnimationObj()->rect().Position();
    EXPECT_NEAR(pointer.x, target.x, 1.0f);
    EXPECT_NEAR(pointer.y, target.y, 1.0f);

    Play(Shot(16.5, "level-hint-pointer-undimmed.png"));
    EXPECT_FALSE(screen->bonusBlackBg()->ActiveSelf()) << "the dimming is over; the pointer stays";
    EXPECT_TRUE(screen->hintAnimationObj());

    Play("at 17 video\n" + Shot(19, "level-hint-video.png"));
    EXPECT_NE(GameObject::Find(platform::LocalRewardedVideos::kWindow), nullptr);
}

}  // namespace
}  // namespace desktop
