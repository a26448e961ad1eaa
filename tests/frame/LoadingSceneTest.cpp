#include "frame/LoadingScene.h"

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Animator.h"
#include "engine/CanvasScaler.h"
#include "engine/GameObject.h"
#include "engine/SceneFiles.h"
#include "engine/SettingsStore.h"
#include "engine/TweenManager.h"
#include "frame/localisation/LocaleManager.h"
#include "frame/orientation/OrientationDetector.h"
#include "platform/SystemLanguage.h"
#include "support/GameHarness.h"

using namespace spotdiff;

namespace engine {
namespace {

namespace fs = std::filesystem;

const fs::path kAssets = fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets";
constexpr const char* kScreen = "LoadingCanvas/LoadingScreen";

// The shipped first scene launched in the headless harness. "MainScene" has no scene file
// here, so its background load builds an empty scene: what is under test is when the loading
// screen asks for it and when it goes.
class LoadingSceneTest : public ::testing::Test {
  protected:
    LoadingSceneTest()
        : harness_(GameHarness::Options{false, true}), scenes_(harness_.Loader(), kAssets) {}

    void SetUp() override {
        platform::SystemLanguage::SetOverride("English");
        LocaleManager::SetResources(kAssets);
        // The language controller's once-per-install step is done, so only the loading
        // screen's own step follows the system language.
        Settings().SetInt("DefaultLanguage", 1);
    }
    void TearDown() override {
        LocaleManager::SetResources({});
        platform::SystemLanguage::SetOverride(std::nullopt);
    }

    SettingsStore& Settings() { return harness_.GetEngine().Settings(); }

    // One launch: the first scene's tree built as the program loads it.
    LoadingScene& Launch() {
        const LayoutResult result = scenes_.Build("LoadingScene");
        EXPECT_TRUE(result.Ok()) << result.Describe();
        EXPECT_TRUE(result.issues.empty()) << result.Describe();
        GameObject* screen = GameObject::Find(kScreen);
        EXPECT_NE(screen, nullptr);
        root_ = screen->Root();
        return *screen->GetComponent<LoadingScene>();
    }
    // Ends a launch that is still on screen.
    void Quit() {
        if (GameObject* root = root_.Get())
            Object::Destroy(root);
        harness_.Frame();
    }
    bool OnScreen() const { return static_cast<bool>(root_); }

    GameHarness harness_;
    SceneFiles scenes_;
    Ref<GameObject> root_;
};

TEST_F(LoadingSceneTest, EachLaunchPlaysTheStoredEyeAnimationAndStoresTheNext) {
    struct Case {
        int stored;
        const char* trigger;  // null: none fires
        int storedAfter;
        double probe;       // seconds into the animation
        const char* frame;  // the eye frame shown then
    };
    const std::vector<Case> cases = {
        {0, "EyeAnim_0", 1, 1.05, "closed"},  // a blink
        {1, "EyeAnim_1", 2, 0.7, "left"},     // a look aside
        {2, "EyeAnim_2", 0, 0.8, "up"},       // a look up
        {5, nullptr, 5, 1.05, "open"},        // unknown: the eye stays open, the key stays
        {-1, nullptr, -1, 1.05, "open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Settings().SetInt("EyeAnim", c.stored);
        LoadingScene& screen = Launch();
        ASSERT_NE(screen.eyeAnimtor.Get(), nullptr);
        const std::vector<std::string> expected =
            c.trigger ? std::vector<std::string>{c.trigger} : std::vector<std::string>{};
        EXPECT_EQ(screen.eyeAnimtor->TriggerHistory(), expected);
        EXPECT_EQ(Settings().GetInt("EyeAnim", 0), c.storedAfter);
        harness_.Advance(c.probe);
        GameObject* eye = GameObject::Find(std::string(kScreen) + "/Eye");
        ASSERT_NE(eye, nullptr);
        for (GameObject* frame : eye->Children())
            EXPECT_EQ(frame->ActiveSelf(), frame->Name() == c.frame) << frame->Name();
        Quit();
    }
}

TEST_F(LoadingSceneTest, TheEyeAnimationsTakeTurnsOverLaunches) {
    std::vector<std::string> played;
    for (int launch = 0; launch < 4; ++launch) {
        const std::vector<std::string> triggers = Launch().eyeAnimtor->TriggerHistory();
        played.insert(played.end(), triggers.begin(), triggers.end());
        Quit();
    }
    EXPECT_EQ(played,
              (std::vector<std::string>{"EyeAnim_0", "EyeAnim_1", "EyeAnim_2", "EyeAnim_0"}));
}

TEST_F(LoadingSceneTest, FollowsTheSystemLanguageUntilThePlayerPicksOne) {
    struct Case {
        const char* system;
        int picked;          // "systemLanguageOnLaunch"
        const char* stored;  // "CurrentLanguage" before the launch
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"French", 0, "English", "French"},
        // Mapped by the shared table, as the language controller's own step maps it.
        {"Greek", 0, "English", "Greek"},
        {"Romanian", 0, "German", "Romanian"},
        // Not listed: English, also over a language stored earlier.
        {"Klingon", 0, "German", "English"},
        {"Unknown", 0, "French", "English"},
        // Picked: the launch leaves the language alone.
        {"French", 1, "German", "German"},
        {"Greek", 1, "Japanese", "Japanese"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.system) + " picked " + std::to_string(c.picked));
        platform::SystemLanguage::SetOverride(c.system);
        Settings().SetInt("systemLanguageOnLaunch", c.picked);
        Settings().SetString("CurrentLanguage", c.stored);
        Launch();
        LocaleManager* locales = LocaleManager::Instance();
        ASSERT_NE(locales, nullptr);
        ASSERT_TRUE(locales->currentLocale.has_value());
        EXPECT_EQ(locales->currentLocale->languageName, c.expected);
        EXPECT_EQ(Settings().GetString("CurrentLanguage", ""), c.expected);
        Quit();
        // The next launch comes up with a fresh language controller, as a new process does.
        Object::Destroy(locales->gameObject());
        harness_.Frame();
    }
}

TEST_F(LoadingSceneTest, AGreekSystemGetsGreekAtEveryLaunchUntilAPick) {
    platform::SystemLanguage::SetOverride("Greek");
    for (int launch = 0; launch < 2; ++launch) {
        Launch();
        EXPECT_EQ(LocaleManager::Instance()->currentLocale->languageName, "Greek");
        LocaleManager::Instance()->ChangeLocale("German");  // a switch that is not a pick
        Quit();
    }
    Settings().SetInt("systemLanguageOnLaunch", 1);
    Launch();
    EXPECT_EQ(LocaleManager::Instance()->currentLocale->languageName, "German");
}

TEST_F(LoadingSceneTest, ScalesItsCanvasForTheOrientationOnItsFirstFrame) {
    struct Case {
        platform::ScreenOrientation orientation;
        float match;
    };
    for (const Case& c : {Case{platform::ScreenOrientation::Portrait, 1.0f},
                          Case{platform::ScreenOrientation::LandscapeLeft, 0.7f}}) {
        SCOPED_TRACE(static_cast<int>(c.orientation));
        OrientationDetector::Instance()->currentOrientation = c.orientation;
        Launch();
        auto* scaler = root_->GetComponent<CanvasScaler>();
        ASSERT_NE(scaler, nullptr);
        scaler->SetMatchWidthOrHeight(0.3f);  // whatever the file says
        harness_.Frame();
        EXPECT_FLOAT_EQ(scaler->MatchWidthOrHeight(), c.match);
        Quit();
    }
}

TEST_F(LoadingSceneTest, PacingStepsFollowTheirRules) {
    struct Case {
        const char* name;
        float progress;  // ProgressValue
        float before;    // lastLoadingPercentage
        float low;       // the paced percentage lands in [low, high]
        float high;
    };
    const std::vector<Case> cases = {
        {"early: a random step", 0.0f, 0.0f, 1.0f, 1.8f},
        {"early and behind the load: two more", 50.0f, 10.0f, 13.0f, 13.8f},
        {"early, close behind the load", 13.0f, 10.0f, 11.0f, 11.8f},
        {"late, behind the load", 90.0f, 85.0f, 85.5f, 85.5f},
        {"above 99, behind the load", 100.0f, 99.5f, 99.55f, 99.55f},
        {"ahead of the load", 90.0f, 95.0f, 95.7f, 95.7f},
        {"at 80, behind the load", 90.0f, 80.0f, 80.5f, 80.5f},
        {"the load at 80, the percentage early", 80.0f, 50.0f, 50.5f, 50.5f},
        {"past 100: held at 100", 90.0f, 99.9f, 100.0f, 100.0f},
    };
    LoadingScene& screen = Launch();
    harness_.Frame();  // the first frame starts the pacing
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen.ProgressValue = c.progress;
        screen.lastLoadingPercentage = c.before;
        screen.ShowProgress();
        EXPECT_GE(screen.lastLoadingPercentage, c.low - 1e-4f);
        EXPECT_LE(screen.lastLoadingPercentage, c.high + 1e-4f);
    }
    // Not loaded yet: passing 100 neither stops the pacing nor removes the screen.
    EXPECT_TRUE(screen.IsInvoking("ShowProgress"));
    EXPECT_FALSE(screen.IsInvoking("DestroyLoadingScene"));
}

TEST_F(LoadingSceneTest, AsksForTheMainSceneAfterOneAndAHalfSecondsAtLowPriority) {
    LoadingScene& screen = Launch();
    harness_.Advance(0.95);
    EXPECT_FLOAT_EQ(screen.lastLoadingPercentage, 0.0f);  // pacing starts after 1 s
    harness_.Advance(0.1);
    EXPECT_GT(screen.lastLoadingPercentage, 0.0f);
    harness_.Advance(0.4);  // 1.45 s
    EXPECT_EQ(screen.MainSceneLoad(), nullptr);
    harness_.Advance(0.1);
    ASSERT_NE(screen.MainSceneLoad(), nullptr);
    EXPECT_EQ(screen.MainSceneLoad()->SceneName(), "MainScene");
    EXPECT_EQ(screen.MainSceneLoad()->Priority(), LoadingScene::kLowPriority);
}

// Steps frame by frame until `done` or `limit` seconds; the seconds it took.
template <typename Done>
std::optional<double> Until(GameHarness& harness, Done done, double limit) {
    double waited = 0.0;
    while (!done()) {
        if (waited > limit)
            return std::nullopt;
        harness.Frame();
        waited += GameHarness::kFrame;
    }
    return waited;
}

TEST_F(LoadingSceneTest, GoesHalfASecondAfterThePacingPassesOneHundredWithTheSceneLoaded) {
    LoadingScene& screen = Launch();
    const Ref<LoadingScene> alive(&screen);
    const auto loaded = Until(
        harness_, [&] { return screen.isMainSceneLoaded; }, 3.0);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_GE(screen.lastLoadingPercentage, 99.0f);
    // The loaded scene is the active one, and the loading screen came along.
    EXPECT_EQ(harness_.World().Scenes().ActiveScene().Name(), "MainScene");
    EXPECT_TRUE(OnScreen());
    const auto stopped = Until(
        harness_, [&] { return !screen.IsInvoking("ShowProgress"); }, 1.0);
    ASSERT_TRUE(stopped.has_value());
    EXPECT_FLOAT_EQ(screen.lastLoadingPercentage, 100.0f);
    const auto gone = Until(
        harness_, [&] { return !OnScreen(); }, 2.0);
    ASSERT_TRUE(gone.has_value());
    EXPECT_NEAR(*gone, LoadingScene::kRemoveDelay, 1.5 * GameHarness::kFrame);
    EXPECT_FALSE(alive);
}

TEST_F(LoadingSceneTest, APercentageAtOneHundredWaitsForTheLoad) {
    LoadingScene& screen = Launch();
    harness_.Advance(1.55);
    ASSERT_NE(screen.MainSceneLoad(), nullptr);
    screen.MainSceneLoad()->SetAllowSceneActivation(false);  // a load that takes its time
    harness_.Advance(20.0);
    EXPECT_FALSE(screen.isMainSceneLoaded);
    EXPECT_FLOAT_EQ(screen.lastLoadingPercentage, 100.0f);
    EXPECT_TRUE(screen.IsInvoking("ShowProgress"));
    EXPECT_TRUE(OnScreen());

    screen.MainSceneLoad()->SetAllowSceneActivation(true);
    const auto loaded = Until(
        harness_, [&] { return screen.isMainSceneLoaded; }, 1.0);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_FLOAT_EQ(screen.lastLoadingPercentage, 100.0f);  // not lowered to 99
    // The first pacing step after the load schedules the removal 0.5 s later.
    const auto stopped = Until(
        harness_, [&] { return !screen.IsInvoking("ShowProgress"); }, 1.0);
    ASSERT_TRUE(stopped.has_value());
    EXPECT_LE(*stopped, LoadingScene::kStepInterval + GameHarness::kFrame);
    EXPECT_TRUE(OnScreen());
    const auto gone = Until(
        harness_, [&] { return !OnScreen(); }, 2.0);
    ASSERT_TRUE(gone.has_value());
    EXPECT_NEAR(*gone, LoadingScene::kRemoveDelay, 1.5 * GameHarness::kFrame);
}

// The numbers the loading screen is held to, written out here rather than read from its own
// constants, so a changed constant is caught.
TEST_F(LoadingSceneTest, ReservesFiveHundredAnimationsAndFiftySequencesOnItsFirstFrame) {
    TweenManager& tweens = harness_.GetEngine().Tweens();
    tweens.SetCapacity(1, 1);
    Launch();
    harness_.Frame();
    EXPECT_EQ(tweens.TweenCapacity(), 500);
    EXPECT_EQ(tweens.SequenceCapacity(), 50);
}

TEST_F(LoadingSceneTest, TracksTheLoadsProgressInPercentAndNeverLowersIt) {
    LoadingScene& screen = Launch();
    harness_.Advance(1.45);
    EXPECT_FLOAT_EQ(screen.ProgressValue, 0.0f) << "nothing is loading yet";
    harness_.Advance(0.1);
    ASSERT_NE(screen.MainSceneLoad(), nullptr);
    screen.MainSceneLoad()->SetAllowSceneActivation(false);  // the load holds at 0.9
    harness_.Advance(2.0);
    EXPECT_FLOAT_EQ(screen.ProgressValue, 90.0f);
    screen.ProgressValue = 95.0f;  // a higher value already tracked stays
    harness_.Advance(0.5);
    EXPECT_FLOAT_EQ(screen.ProgressValue, 95.0f);
}

TEST_F(LoadingSceneTest, RemovesItselfHalfASecondAfterThePacingStops) {
    LoadingScene& screen = Launch();
    ASSERT_TRUE(Until(
                    harness_, [&] { return screen.isMainSceneLoaded; }, 3.0)
                    .has_value());
    ASSERT_TRUE(Until(
                    harness_, [&] { return !screen.IsInvoking("ShowProgress"); }, 1.0)
                    .has_value());
    const auto gone = Until(
        harness_, [&] { return !OnScreen(); }, 2.0);
    ASSERT_TRUE(gone.has_value());
    EXPECT_NEAR(*gone, 0.5, 1.5 * GameHarness::kFrame);
}

TEST_F(LoadingSceneTest, OtherScenesLoadingChangeNothing) {
    LoadingScene& screen = Launch();
    harness_.World().Scenes().LoadScene("Elsewhere");
    EXPECT_FALSE(screen.isMainSceneLoaded);
    EXPECT_FLOAT_EQ(screen.lastLoadingPercentage, 0.0f);
    EXPECT_TRUE(OnScreen());
}

}  // namespace
}  // namespace engine
