#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "ads/AdMobController.h"
#include "app/AppHost.h"
#include "app/PlayScript.h"
#include "app/Screenshot.h"
#include "app/ScriptRunner.h"
#include "chapters/EpisodeDeletePopup.h"
#include "chapters/EpisodeHelpCards.h"
#include "chapters/Episodes.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/ImageCodec.h"
#include "engine/Numbers.h"
#include "engine/ScrollRect.h"
#include "engine/Text.h"
#include "frame/StoredSettings.h"
#include "frame/localisation/LocaleManager.h"
#include "frame/windows/StackManager.h"
#include "platform/AppLifecycle.h"
#include "platform/LocalPackStore.h"
#include "platform/LocalRewardedVideos.h"
#include "platform/Reachability.h"
#include "platform/SystemLanguage.h"
#include "play/Gameplay.h"
#include "play/HelpManager.h"
#include "play/HelpTapToSelect.h"
#include "play/Hint_Help.h"
#include "play/NightTorch.h"
#include "play/RobotMode.h"
#include "play/ScriptForPinch.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "profile/XMLParser.h"
#include "results/LevelCompleteFunMode_New.h"
#include "results/RescueOffer.h"
#include "support/SeenTutorials.h"

using namespace spotdiff;

namespace desktop {

using namespace engine;

namespace {

constexpr const char* kLanguageButton = "UICanvas/MainMenu/Header/Language";
// The home screen is up and takes input by then (the loading screen hands over at about 3 s).
constexpr double kHomeUp = 4.0;

// The program's script runs in-process: a host with the build's art and its data in memory,
// the runner connected before the start flow opens, as `spotdiff --script` does.
class ScriptRunnerTest : public ::testing::Test {
  protected:
    // The shots are read inside the test; a run leaves nothing in the temporary folder.
    void TearDown() override {
        Close();
        if (!folder_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
        }
    }

    // `tutorialsSeen` false starts as a new player does, whom the level screen's tutorial
    // steps meet.
    void Start(ScriptRunner::Options options = {}, bool tutorialsSeen = true) {
        platform::SystemLanguage::SetOverride("English");
        AppHost::Options hostOptions;
        // A player who answered the consent questions before: the home window is on top.
        hostOptions.consentGiven = true;
        hostOptions.manualClock = true;
        std::string error;
        host_ = AppHost::Create(hostOptions, error);
        ASSERT_TRUE(host_) << error;
        runner_ = ScriptRunner::Create(*host_, options, error);
        ASSERT_TRUE(runner_) << error;
        ASSERT_TRUE(host_->Open("", "", error)) << error;
        // A player who has met the level screen's tutorial steps: the level starts at once.
        if (tutorialsSeen)
            StoreTutorialsSeen(host_->GetEngine().Settings());
        // One folder a test and a run: CTest runs tests side by side, and two checkouts may
        // run the same test at once.
        folder_ = std::filesystem::path(::testing::TempDir()) /
                  (std::string("script_runner_") +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                   std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }

    void Close() {
        runner_.reset();
        host_.reset();
        LocaleManager::SetResources({}, nullptr);
        platform::SystemLanguage::SetOverride(std::nullopt);
    }

    void Play(const std::string& text) {
        PlayScript script;
        PlayScript::Error bad;
        ASSERT_TRUE(PlayScript::Parse(text, script, bad)) << bad.line << ": " << bad.message;
        std::string error;
        ASSERT_TRUE(runner_->Run(script, error)) << error;
    }

    std::filesystem::path ShotFile(const std::string& name) const { return folder_ / name; }
    // A shot line writing into the test's folder.
    std::string Shot(double time, const std::string& name) const {
        return "at " + FormatDouble(time) + " shot " + ShotFile(name).string() + "\n";
    }

    Picture ReadShot(const std::string& name) const {
        const auto bytes = FileSystem::ReadBytes(ShotFile(name));
        EXPECT_TRUE(bytes) << bytes.result.message;
        const DecodeResult decoded = ImageCodec::Decode(bytes.value, name);
        EXPECT_TRUE(decoded) << decoded.message;
        return decoded ? *decoded.value : Picture();
    }

    // The object's centre as a script writes it: reference-layout units from the screen's
    // top-left corner.
    std::string ReferencePoint(const char* path) const {
        GameObject* object = GameObject::Find(path);
        EXPECT_NE(object, nullptr) << path;
        if (object == nullptr)
            return "0 0";
        const auto corners = object->rect().WorldCorners();
        const Vector2 centre = (corners[0].XY() + corners[2].XY()) * 0.5f;
        const float scale =
            static_cast<float>(std::min(runner_->Screen().width, runner_->Screen().height)) /
            640.0f;
        const float screenHeight = static_cast<float>(host_->World().Screen().height);
        return FormatFloat(centre.x / scale) + " " + FormatFloat((screenHeight - centre.y) / scale);
    }

    // The pixel at (x, y) from the top-left.
    static engine::Color32 At(const Picture& picture, int x, int y) {
        return picture
            .Pixels()[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.Width()) +
                      static_cast<std::size_t>(x)];
    }

    static std::string Top() {
        auto* stack = Quillmoor::Controllers::StackManager::Instance();
        return stack != nullptr ? stack->PeekScreenName() : "<no stack>";
    }

    std::unique_ptr<AppHost> host_;
    std::unique_ptr<ScriptRunner> runner_;
    std::filesystem::path folder_;
};

// Every help window opened by name in the desktop program, shot once: the cards over the home
// window, the tutorial overlay's pages over a level screen. Set SPOTDIFF_LEVEL_SCRIPT_SHOTS to a
// folder to keep the shots.
TEST_F(ScriptRunnerTest, EveryHelpWindowOpensByNameAndDrawsOverTheGame) {
    Start();
    Play(Shot(kHomeUp, "home.png"));
    ASSERT_EQ(Top(), "MainMenu");
    const char* keep = std::getenv("SPOTDIFF_LEVEL_SCRIPT_SHOTS");
    const auto shotLine = [&](double time, const std::string& name) {
        return keep != nullptr ? "at " + FormatDouble(time) + " shot " +
                                     (std::filesystem::path(keep) / name).string() + "\n"
                               : Shot(time, name);
    };
    auto* stack = Quillmoor::Controllers::StackManager::Instance();
    double time = kHomeUp;
    // Opens, lets the opening transition end, shoots and closes from code.
    const auto shoot = [&](const std::string& top, const std::string& shot,
                           const std::function<GameObject*()>& open) {
        SCOPED_TRACE(shot);
        ASSERT_NE(open(), nullptr);
        time += 1.0;
        Play(shotLine(time, shot));
        EXPECT_EQ(Top(), top);
        if (auto* overlay = stack->PeekScreen()->GetComponent<HelpTapToSelect>())
            overlay->isHelpDone = true;
        if (auto* card = stack->PeekScreen()->GetComponent<Hint_Help>())
            card->IsBackAllow = true;
        stack->OnBackButtonPressed(true);
        time += 0.5;
        Play(shotLine(time, "closed-" + shot));
    };
    struct Card {
        std::string help, popup, top;
    };
    for (const Card& c : std::vector<Card>{{"NightModeHelp", "", "NightModeHelp"},
                                           {"HelpMultiplayer", "", "HelpMultiplayer"},
                                           {"CustomizationHelp", "", "CustomizationHelp"},
                                           {"FunModeHelp", "", "FunModeHelp"},
                                           {"DifferenceSelection", "", "Hint_Help"},
                                           {"HintHelp", "", "HintHelp"},
                                           {"HintHelp", "FunModeHelp", "FunModeHelp"}}) {
        shoot(c.top, "help-" + c.help + c.popup + ".png", [&] {
            GameObject* window = HelpManager::Instance()->SpawnHelp(c.help, c.popup);
            if (window != nullptr && c.help == "HintHelp")
                window->GetComponent<Hint_Help>()->SetHelpPositionAndText(
                    c.popup.empty() ? "CustomizationHelp" : c.popup);
            return window;
        });
    }
    for (const char* name : {"ComboPowerHelp", "FunModeHelp_Special"})
        shoot(name, std::string("help-") + name + ".png",
              [&] { return stack->SpawnUIScreen(name, false, 0.0f, true); });
    // The pointers over the chapter screen they point into.
    ASSERT_NE(stack->SpawnUIScreen("Episodes", false, 0.0f, true), nullptr);
    time += 2.0;
    Play(shotLine(time, "help-chapters.png"));
    for (const char* popup : {"", "FunModeHelp"})
        shoot(*popup != '\0' ? popup : "HintHelp",
              std::string("help-chapters-HintHelp") + popup + ".png",
              [&] { return HelpManager::Instance()->SpawnHelp("HintHelp", popup); });
    stack->OnBackButtonPressed(true);
    time += 1.0;
    Play(shotLine(time, "help-chapters-closed.png"));
    ASSERT_EQ(Top(), "MainMenu");
    UserProfile* profile = UserProfile::Instance();
    ASSERT_FALSE(profile->levelDataList.empty());
    LevelSelection::SelectLevel(profile->levelDataList[0]);
    ASSERT_NE(stack->SpawnUIScreen("Gameplay", false, 0, true), nullptr);
    time += 3.0;
    Play(shotLine(time, "help-level.png"));
    for (const char* page : {"TapToSelect", "TapToSelectIdle", "NightModeTapToSelect", "Timer",
                             "Attempt", "Hint", "SpeedMode", "BonusMode", "MoreDifferenceNotify"}) {
        // The speed page shows the slot time of a speed level.
        LevelSelection::SetMode(std::string_view(page) == "SpeedMode" ? GameModes::SpeedMode
                                                                      : GameModes::RegularMode);
        shoot("HelpTapToSelect", std::string("help-page-") + page + ".png", [&] {
            GameObject* window = HelpManager::Instance()->SpawnHelp("HelpTapToSelect", "");
            if (window != nullptr)
                window->FindChild(std::string("MainContent/") + page)->SetActive(true);
            return window;
        });
    }
    LevelSelection::SetMode(GameModes::RegularMode);
    LevelSelection::SelectLevel(nullptr);
}

// Reference-layout points land where the canvas scaler puts them, in a letterboxed target too.
TEST_F(ScriptRunnerTest, ReferencePointsFollowTheScreensScaleAndLetterbox) {
    struct Case {
        int width, height;
        Viewport screen;
        Vector2 at;  // where reference point (590, 62) lands in the target
    };
    const std::vector<Case> cases = {
        {640, 1136, {0, 0, 640, 1136}, {590, 62}},
        {1280, 2272, {0, 0, 1280, 2272}, {1180, 124}},
        {320, 568, {0, 0, 320, 568}, {295, 31}},
        {800, 1136, {80, 0, 640, 1136}, {670, 62}},  // too fat: bars left and right
        {1136, 640, {0, 0, 1136, 640}, {590, 62}},   // landscape, the short side matched
        {640,
         1600,
         {0, 53, 640, 1493},
         {590, 115}},  // too slim: bars at the ends  // too slim: bars at the ends
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Start({c.width, c.height, false, false, {}});
        const Viewport& screen = runner_->Screen();
        EXPECT_EQ(screen.x, c.screen.x);
        EXPECT_EQ(screen.y, c.screen.y);
        EXPECT_EQ(screen.width, c.screen.width);
        EXPECT_EQ(screen.height, c.screen.height);
        Play(Shot(kHomeUp, "scale.png"));
        const Vector2 at = runner_->ToTarget(590, 62);
        EXPECT_NEAR(at.x, c.at.x, 0.01f);
        EXPECT_NEAR(at.y, c.at.y, 0.01f);
        Close();
    }
}

// A tap goes in as a click does: on the home screen's globe, at any target size, it opens the
// language list; the shots show the list over the dimmed home screen, and back closes it.
TEST_F(ScriptRunnerTest, ATapOnTheGlobeOpensTheLanguageListAndBackClosesIt) {
    for (const auto& size :
         std::vector<std::pair<int, int>>{{640, 1136}, {960, 1704}, {900, 1136}}) {
        SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
        Start({size.first, size.second, false, false, {}});
        Play(Shot(kHomeUp, "home.png"));
        ASSERT_EQ(Top(), "MainMenu");
        const std::string globe = ReferencePoint(kLanguageButton);
        Play("at 4 tap " + globe + "\n" + Shot(5, "list.png"));
        EXPECT_EQ(Top(), "SelectLanguage");

        const Picture home = ReadShot("home.png");
        const Picture list = ReadShot("list.png");
        ASSERT_EQ(list.Width(), size.first);
        ASSERT_EQ(list.Height(), size.second);
        // The corner of the screen is dimmed behind the list.
        const Viewport& screen = runner_->Screen();
        const engine::Color32 before = At(home, screen.x + 4, screen.y + 4);
        const engine::Color32 after = At(list, screen.x + 4, screen.y + 4);
        EXPECT_LT(after.r + after.g + after.b, (before.r + before.g + before.b) * 3 / 4);

        Play("at 5 back\nat 6 quit\n");
        EXPECT_EQ(Top(), "MainMenu");
        EXPECT_TRUE(runner_->Ended());
        Close();
    }
}

// A shot at T holds the frame a screenshot of round-up(T * 60) frames holds: the loading
// screen's hand-over changes from frame to frame there, so a frame off shows.
TEST_F(ScriptRunnerTest, ShotsLandAtTheScriptedGameTime) {
    struct Case {
        double time;
        int frames;
    };
    const std::vector<Case> cases = {{2.75, 165}, {2.76, 166}, {2.7667, 167}};
    std::vector<Picture> shots;
    Start();
    std::string script;
    for (std::size_t i = 0; i < cases.size(); ++i)
        script += Shot(cases[i].time, "at" + std::to_string(i) + ".png");
    Play(script);
    EXPECT_EQ(runner_->Frames(), 167);
    EXPECT_EQ(host_->GetEngine().GetClock().FrameCount(), 167);
    for (std::size_t i = 0; i < cases.size(); ++i)
        shots.push_back(ReadShot("at" + std::to_string(i) + ".png"));
    Close();

    // The same frames as --screenshot draws them, on a fresh start.
    AppHost::Options options;
    // A player who answered the consent questions before: the home window is on top.
    options.consentGiven = true;
    options.manualClock = true;
    std::string error;
    platform::SystemLanguage::SetOverride("English");
    host_ = AppHost::Create(options, error);
    ASSERT_TRUE(host_) << error;
    host_->Resize(640, 1136);
    ASSERT_TRUE(host_->Open("", "", error)) << error;
    int drawn = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].time);
        Picture captured;
        ASSERT_TRUE(
            Screenshot::Capture(*host_, 640, 1136, cases[i].frames - drawn, captured, error));
        drawn = cases[i].frames;
        EXPECT_TRUE(std::equal(captured.Pixels().begin(), captured.Pixels().end(),
                               shots[i].Pixels().begin()));
        if (i > 0) {
            EXPECT_FALSE(std::equal(shots[i].Pixels().begin(), shots[i].Pixels().end(),
                                    shots[i - 1].Pixels().begin()))
                << "neighbouring frames must differ for the check to mean anything";
        }
    }
}

// A command that needs the input while a tap's release is still to come waits the one frame
// the release needs; a shot does not.
TEST_F(ScriptRunnerTest, ATapTakesAFramePairAndLaterInputWaitsForIt) {
    Start();
    Play("at 1 tap 10 10\nat 1 shot " + ShotFile("same.png").string() + "\n");
    EXPECT_EQ(runner_->Frames(), 60) << "the shot is taken at the tap's time";
    Play("at 1 back\n");
    EXPECT_EQ(runner_->Frames(), 61) << "the back key waits for the release";
    Play("at 2 tap 10 10\nat 2.5 back\n");
    EXPECT_EQ(runner_->Frames(), 150) << "a release already given holds nothing up";
}

// The pinch goes in as wheel travel: the fingers start half the short side apart.
TEST_F(ScriptRunnerTest, APinchReportsTheDistanceChangeOfItsFactor) {
    struct Case {
        const char* factor;
        float magnitude;  // the frame's pinch: the distance decrease in screen pixels
    };
    const std::vector<Case> cases = {
        {"2", -320.0f}, {"0.5", 160.0f}, {"1.5", -160.0f}, {"1", 0.0f}};
    Start();
    double time = 1.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        Play("at " + FormatDouble(time) + " pinch " + c.factor + "\n");
        host_->GetEngine().Step(ScriptRunner::kFrameSeconds);
        EXPECT_FLOAT_EQ(host_->GetInput().PinchThisFrame(), c.magnitude);
        time += 0.5;
    }
}

// Rotation reshapes the target as a resized window: the world's screen and the game's
// orientation follow, and a rotation to the shape it has changes nothing.
TEST_F(ScriptRunnerTest, RotateSwapsTheScreenAsAResizedWindowDoes) {
    Start();
    Play(Shot(kHomeUp, "portrait.png") + "at 4 rotate portrait\n" + Shot(4.1, "still.png"));
    EXPECT_EQ(runner_->Width(), 640);
    EXPECT_EQ(host_->World().Screen().width, 640);

    Play("at 4.2 rotate landscape\n" + Shot(5, "landscape.png"));
    EXPECT_EQ(runner_->Width(), 1136);
    EXPECT_EQ(runner_->Height(), 640);
    EXPECT_EQ(host_->World().Screen().width, 1136);
    EXPECT_EQ(host_->World().Screen().height, 640);
    const Picture landscape = ReadShot("landscape.png");
    EXPECT_EQ(landscape.Width(), 1136);
    EXPECT_EQ(landscape.Height(), 640);
    // The home screen laid itself out again: the globe still sits in the top-right corner.
    GameObject* globe = GameObject::Find(kLanguageButton);
    ASSERT_NE(globe, nullptr);
    EXPECT_GT(globe->rect().WorldCorners()[0].x, 1136.0f * 0.8f);

    Play("at 5 rotate portrait\n" + Shot(5.5, "portrait-again.png"));
    EXPECT_EQ(host_->World().Screen().width, 640);
    EXPECT_EQ(host_->World().Screen().height, 1136);

    // A tap in landscape reference units reaches the globe.
    Play("at 6 rotate landscape\n" + Shot(6.5, "landscape-again.png"));
    ASSERT_EQ(host_->World().Screen().width, 1136);
    Play("at 7 tap " + ReferencePoint(kLanguageButton) + "\n" + Shot(8, "list.png"));
    EXPECT_EQ(Top(), "SelectLanguage");
}

// A pause is the window minimised and restored: the app hears it leave and come back, real and
// wall time take the time away, while no frame runs, game time stands and the script's clock
// does not move.
TEST_F(ScriptRunnerTest, APauseIsTimeAwayWithoutFrames) {
    Start();
    Play(Shot(kHomeUp, "before.png"));
    platform::AppLifecycle* lifecycle = platform::AppLifecycle::Current();
    ASSERT_NE(lifecycle, nullptr);
    std::vector<bool> pauses;
    std::vector<bool> focus;
    auto onPause = lifecycle->OnApplicationPause().Subscribe([&](bool p) { pauses.push_back(p); });
    auto onFocus = lifecycle->OnApplicationFocus().Subscribe([&](bool f) { focus.push_back(f); });
    Clock& clock = host_->GetEngine().GetClock();
    const double realBefore = clock.RealtimeSinceStartup();
    const auto wallBefore = clock.UtcNow();
    const double gameBefore = clock.Time();
    const auto framesBefore = clock.FrameCount();

    Play("at 4 pause 90\n");
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));
    EXPECT_EQ(clock.FrameCount(), framesBefore);
    EXPECT_DOUBLE_EQ(clock.Time(), gameBefore);
    EXPECT_NEAR(clock.RealtimeSinceStartup() - realBefore, 90.0, 1e-6);
    EXPECT_NEAR(std::chrono::duration<double>(clock.UtcNow() - wallBefore).count(), 90.0, 1e-3);
    EXPECT_DOUBLE_EQ(runner_->Time(), kHomeUp);

    Play("at 4.5 quit\n");
    EXPECT_EQ(clock.FrameCount(), framesBefore + 30);
    EXPECT_NEAR(clock.Time() - gameBefore, 0.5, 1e-6);
    EXPECT_EQ(Top(), "MainMenu") << "a short pause keeps the screen";
}

// The game sending itself to the background (as quitting from the home screen does) minimises
// the "window": no frames run while the script's clock goes on, and the next command brings the
// app back first with the time away as a background gap.
TEST_F(ScriptRunnerTest, AGameThatSendsItselfAwayComesBackAtTheNextCommand) {
    Start();
    Play(Shot(kHomeUp, "before.png"));
    platform::AppLifecycle* lifecycle = platform::AppLifecycle::Current();
    ASSERT_NE(lifecycle, nullptr);
    std::vector<bool> pauses;
    auto onPause = lifecycle->OnApplicationPause().Subscribe([&](bool p) { pauses.push_back(p); });
    Clock& clock = host_->GetEngine().GetClock();
    const auto framesBefore = clock.FrameCount();
    const double realBefore = clock.RealtimeSinceStartup();

    lifecycle->SendToBackground();
    EXPECT_TRUE(pauses.empty()) << "the platform reports it later, not from inside the call";
    Play(Shot(6, "away.png"));
    EXPECT_EQ(pauses, std::vector<bool>{true}) << "a shot shows the app where it is";
    EXPECT_EQ(clock.FrameCount(), framesBefore + 1) << "the frame that reported it, then none";

    Play("at 7 back\n");
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(clock.FrameCount(), framesBefore + 1);
    EXPECT_NEAR(clock.RealtimeSinceStartup() - realBefore, 3.0, 1e-6);
    EXPECT_DOUBLE_EQ(runner_->Time(), 7.0);
}

// The test advert covers the home screen: the game pauses under it while frames keep running
// for its countdown, taps reach the advert only, and each way out reaches the game as its
// notice 0.2 s after the return.
TEST_F(ScriptRunnerTest, AVideoCoversTheGameCountsDownAndReportsHowItEnded) {
    Start();
    Play(Shot(kHomeUp, "home.png"));
    platform::AppLifecycle* lifecycle = platform::AppLifecycle::Current();
    ASSERT_NE(lifecycle, nullptr);
    std::vector<std::string> results;
    auto onDone = AdMobController::OnAdVideoCompleted.Subscribe([&](AdPlacement placement) {
        results.push_back("completed " + std::to_string(int(placement)));
    });
    auto onFailed = AdMobController::OnAdVideoFailed.Subscribe([&](AdPlacement placement) {
        results.push_back("failed " + std::to_string(int(placement)));
    });
    Clock& clock = host_->GetEngine().GetClock();
    // The home screen's Play button: it would open the level screen.
    const std::string play = ReferencePoint("UICanvas/MainMenu/Columns/Right/Card/Controls/Play");

    Play("at 4 video\n" + Shot(5, "video.png"));
    ASSERT_NE(GameObject::Find(platform::LocalRewardedVideos::kWindow), nullptr);
    EXPECT_TRUE(lifecycle->IsPaused());
    const engine::Color32 corner = At(ReadShot("video.png"), 4, 1130);
    EXPECT_LT(corner.r + corner.g + corner.b, 90) << "the video's dark backdrop covers the screen";
    const std::string close = ReferencePoint("RewardedVideoAd/BtnClose");

    const auto framesUnder = clock.FrameCount();
    Play("at 5 tap " + play + "\nat 6 tap " + close + "\n");
    EXPECT_EQ(clock.FrameCount(), framesUnder + 60) << "frames run under the video";
    EXPECT_EQ(Top(), "MainMenu") << "the game took no tap under the video";
    EXPECT_TRUE(results.empty());
    Play(Shot(6.5, "closed.png"));
    EXPECT_EQ(results, std::vector<std::string>{"failed 1"});
    EXPECT_FALSE(lifecycle->IsPaused());
    EXPECT_EQ(GameObject::Find(platform::LocalRewardedVideos::kWindow), nullptr);

    Play("at 7 video\n" + Shot(7 + platform::LocalRewardedVideos::kDefaultLength - 0.1, "end.png"));
    EXPECT_EQ(results.size(), 1u);
    Play(Shot(7 + platform::LocalRewardedVideos::kDefaultLength + 0.5, "after.png"));
    EXPECT_EQ(results, (std::vector<std::string>{"failed 1", "completed 1"}));
    EXPECT_FALSE(lifecycle->IsPaused());
}

}  // namespace
}  // namespace desktop

namespace desktop {
namespace {

constexpr const char* kPlayButton = "UICanvas/MainMenu/Columns/Right/Card/Controls/Play";

// A scripted player opens the first unfinished level from the home window, finds three
// differences (two on the first picture, one on the second) and misses once on the first
// picture. The script is written as the run goes, from where the level screen put the
// differences. Set SPOTDIFF_LEVEL_SCRIPT_SHOTS to a folder to keep the shots and the scripts
// played.
class LevelScriptTest : public ScriptRunnerTest {
  protected:
    // The object's centre in reference-layout units from the screen's top-left corner.
    std::string ReferencePointOf(const GameObject& object) const {
        const auto corners = object.rect().WorldCorners();
        const Vector2 centre = (corners[0].XY() + corners[2].XY()) * 0.5f;
        return ReferenceOfWorld(centre);
    }
    std::string ReferenceOfWorld(Vector2 world) const {
        const float scale =
            static_cast<float>(std::min(runner_->Screen().width, runner_->Screen().height)) /
            640.0f;
        const float screenHeight = static_cast<float>(host_->World().Screen().height);
        return FormatFloat(world.x / scale) + " " + FormatFloat((screenHeight - world.y) / scale);
    }
    // A world point on the first picture at least 40 units away from every difference.
    static std::optional<Vector2> AwayFromEveryDifference(const Gameplay& screen) {
        GameObject* photo = screen.Objects().parent_1->FindChild("img_photo");
        const GameObject* picture = photo != nullptr ? photo : screen.Objects().parent_1.Get();
        const auto frame = picture->rect().WorldCorners();
        for (float fy = 0.15f; fy < 0.9f; fy += 0.1f) {
            for (float fx = 0.15f; fx < 0.9f; fx += 0.1f) {
                const Vector2 at{frame[0].x + (frame[2].x - frame[0].x) * fx,
                                 frame[0].y + (frame[2].y - frame[0].y) * fy};
                bool clear = true;
                for (const std::string& name : screen.Content().normalDifferenceNameList) {
                    const GameObject* patch = screen.Objects().parent_1->FindChild(name);
                    if (patch == nullptr)
                        continue;
                    const auto c = patch->rect().WorldCorners();
                    clear = clear && (at.x < c[0].x - 40 || at.x > c[2].x + 40 ||
                                      at.y < c[0].y - 40 || at.y > c[2].y + 40);
                }
                if (clear)
                    return at;
            }
        }
        return std::nullopt;
    }

    // Plays `level` from the chapter screen the home window's Play opens (its list built and
    // scrolled by 9 s); returns the level screen after the shot.
    Gameplay* PlayThreeFindsAndAMiss(const std::string& shot, std::string& script, int level) {
        Play("at 4 tap " + ReferencePoint(kPlayButton) + "\n");
        script = "at 4 tap " + ReferencePoint(kPlayButton) + "\n";
        Play(Shot(9, "chapters.png"));  // a shot is the way to run frames up to a time
        EXPECT_EQ(Top(), "Episodes");
        const GameObject* button = GameObject::Find(
            "UICanvas/Episodes/SafeArea/Container/MiddleContainer/Scroll/Viewport/scrollContent/"
            "chapterList/chapter1_level/" +
            std::to_string(level));
        if (button == nullptr)
            return nullptr;
        const std::string pick = "at 9 tap " + ReferencePointOf(*button) + "\n";
        script += pick;
        Play(pick);
        // Level 1 points at its first two differences on the lower picture on every play: the
        // player taps the two pointers (the second opens 1.65 s after the first find and takes taps
        // once its block is over), and the level is the top window again after them.
        const bool pointing = level == 1;
        std::string taps;
        if (pointing) {
            Play(Shot(11.5, "pointing.png"));
            Gameplay* pointed = Gameplay::Existing();
            if (pointed == nullptr || pointed->normalDifferenceNameList().size() < 3)
                return nullptr;
            for (int i = 0; i < 2; ++i) {
                const GameObject* patch = pointed->parent_2()->FindChild(
                    pointed->normalDifferenceNameList()[static_cast<std::size_t>(i)]);
                if (patch == nullptr)
                    return nullptr;
                const std::string tap = "at " + std::to_string(12 + 3.5 * i) + " tap " +
                                        ReferencePointOf(*patch) + "\n";
                taps += tap;
                Play(tap);
            }
        }
        Play(Shot(pointing ? 16.3 : 12, "opened.png"));
        EXPECT_EQ(Top(), "Gameplay");
        Gameplay* screen = Gameplay::Existing();
        if (screen == nullptr || screen->normalDifferenceNameList().size() < 3)
            return nullptr;
        const auto& names = screen->normalDifferenceNameList();
        const GameObject* holders[] = {screen->parent_1().Get(), screen->parent_2().Get(),
                                       screen->parent_1().Get()};
        const double pause = pointing ? 4.5 : 0.0;
        std::string later;
        for (int i = pointing ? 2 : 0; i < 3; ++i) {
            const GameObject* patch = holders[i]->FindChild(names[static_cast<std::size_t>(i)]);
            if (patch == nullptr)
                return nullptr;
            later +=
                "at " + std::to_string(12 + i + pause) + " tap " + ReferencePointOf(*patch) + "\n";
        }
        const std::optional<Vector2> miss = AwayFromEveryDifference(*screen);
        if (!miss)
            return nullptr;
        later += "at " + std::to_string(15 + pause) + " tap " + ReferenceOfWorld(*miss) + "\n";
        const char* keep = std::getenv("SPOTDIFF_LEVEL_SCRIPT_SHOTS");
        const std::filesystem::path file =
            keep != nullptr ? std::filesystem::path(keep) / shot : ShotFile(shot);
        later += "at " + std::to_string(16.5 + pause) + " shot " + file.string() + "\n";
        script += taps + later;
        if (keep != nullptr)
            (void)FileSystem::WriteText(std::filesystem::path(keep) / (shot + ".txt"), script);
        Play(later);
        return Gameplay::Existing();
    }
};

TEST_F(LevelScriptTest, LevelOneFromHomeThreeFindsAndAMissWithoutHearts) {
    Start();
    Play(Shot(kHomeUp, "home.png"));
    ASSERT_EQ(Top(), "MainMenu");
    std::string script;
    Gameplay* screen = PlayThreeFindsAndAMiss("level-one.png", script, 1);
    ASSERT_NE(screen, nullptr) << script;
    EXPECT_EQ(Gameplay::SelectedLevel()->levelNo, 1);
    EXPECT_EQ(screen->correctAttemptCount(), 3) << script;
    EXPECT_EQ(screen->wrongAttemptCount(), 0) << "classic level 1 ignores misses";
    for (const std::string& name :
         std::vector<std::string>(screen->normalDifferenceNameList().begin(),
                                  screen->normalDifferenceNameList().begin() + 3))
        for (GameObject* holder : {screen->parent_1().Get(), screen->parent_2().Get()})
            EXPECT_NE(holder->Parent()->FindChild("Correct_" + name), nullptr) << name;
    LevelSelection::SelectLevel(nullptr);
}

// The shipped chapter and level scripts as a new player plays them (the tutorial steps not yet
// seen): each shot catches the window its script says it does, so a script whose taps miss
// the tutorial's pointers or a moved button fails here rather than shooting the wrong screen.
TEST_F(LevelScriptTest, TheShippedLevelScriptsReachWhatTheirShotsShow) {
    struct Shot {
        const char* name;
        const char* top;  // the window on top at the shot
        int level;        // the level the level screen plays; 0: none is asked
    };
    struct Case {
        const char* script;
        std::vector<Shot> shots;
    };
    const std::vector<Case> cases = {
        {"chapter-screen.txt",
         {{"chapters-home.png", "MainMenu", 0},
          {"chapters-list.png", "Episodes", 0},
          {"chapters-locked.png", "EpisodeLockedPopup", 0},
          {"chapters-level.png", "HelpTapToSelect", 1}}},
        {"level-one-tutorial.txt",
         {{"tutorial-first-pointing.png", "HelpTapToSelect", 1},
          {"tutorial-second-pointing.png", "HelpTapToSelect", 1},
          {"tutorial-two-found.png", "Gameplay", 1},
          {"tutorial-idle-hand.png", "HelpTapToSelect", 1}}},
        {"level-won.txt",
         {{"level-won-found.png", "Gameplay", 1},
          {"level-won-filling.png", "LevelCompletedPopup_New", 1},
          {"level-won-result.png", "LevelCompletedPopup_New", 1}}},
        {"level-won-next.txt",
         {{"level-won-next-opened.png", "LevelCompletedPopup_New", 1},
          {"level-won-next-filling.png", "LevelCompletedPopup_New", 1},
          {"level-won-next-result.png", "LevelCompletedPopup_New", 1},
          // Level 2 opens with the clock's explanation over it.
          {"level-won-next-level-two.png", "HelpTapToSelect", 2}}},
        {"level-lost-rescue.txt",
         {{"level-lost-rescue.png", "RescueTimeABTestPopup", 2},
          {"level-lost-failed.png", "LevelFailedPopup_New", 2},
          {"level-lost-retry.png", "Gameplay", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Start({}, false);
        const auto text = FileSystem::ReadText(std::filesystem::path(SPOT_SCRIPT_DIR) / c.script);
        ASSERT_TRUE(text) << text.result.message;
        std::istringstream lines(text.value);
        std::string line;
        std::string pending;
        std::size_t next = 0;
        while (std::getline(lines, line)) {
            const std::size_t shot = line.find(" shot ");
            if (shot == std::string::npos || line.rfind("at ", 0) != 0) {
                pending += line + "\n";
                continue;
            }
            std::istringstream words(line.substr(shot + 6));
            std::string name;
            words >> name;
            ASSERT_LT(next, c.shots.size()) << "a shot the table does not know: " << name;
            const Shot& expected = c.shots[next++];
            ASSERT_EQ(name, expected.name);
            Play(pending + line.substr(0, shot) + " shot " + ShotFile(name).string() + "\n");
            pending.clear();
            EXPECT_EQ(Top(), expected.top) << "at " << name;
            if (expected.level == 0)
                continue;
            const auto level = Gameplay::SelectedLevel();
            ASSERT_NE(level, nullptr) << "at " << name;
            EXPECT_EQ(level->levelNo, expected.level) << "at " << name;
        }
        EXPECT_EQ(next, c.shots.size()) << "shots the script no longer takes";
        LevelSelection::SelectLevel(nullptr);
        Close();
    }
}

// Level 1's first pointing as a new player turns the window: the pointer stays over the
// difference it points at, on the lower picture in portrait, the right one in landscape, and
// the lower one again once turned back; after the turns the speech bubble and the find count
// both read (the bubble lies below the count, inside the screen). Set
// SPOTDIFF_LEVEL_SCRIPT_SHOTS to a folder to keep the shots.
TEST_F(LevelScriptTest, TheTutorialPointerFollowsItsDifferenceWhenTheLayoutTurns) {
    Start();
    Play(Shot(kHomeUp, "home.png"));
    ASSERT_EQ(Top(), "MainMenu");
    Play("at 4 tap " + ReferencePoint(kPlayButton) + "\n" + Shot(9, "chapters.png"));
    ASSERT_EQ(Top(), "Episodes");
    const GameObject* button = GameObject::Find(
        "UICanvas/Episodes/SafeArea/Container/MiddleContainer/Scroll/Viewport/scrollContent/"
        "chapterList/chapter1_level/1");
    ASSERT_NE(button, nullptr);
    Play("at 9 tap " + ReferencePointOf(*button) + "\n");
    const char* keep = std::getenv("SPOTDIFF_LEVEL_SCRIPT_SHOTS");
    const auto file = [&](const std::string& name) {
        return keep != nullptr ? std::filesystem::path(keep) / name : ShotFile(name);
    };
    struct Step {
        const char* script;  // what the player does before the check
        const char* shot;
        bool landscape;
    };
    const Step steps[] = {
        {"", "tutorial-turn-portrait.png", false},
        {"at 11.6 rotate landscape\n", "tutorial-turn-landscape.png", true},
        {"at 13.1 rotate portrait\n", "tutorial-turn-back.png", false},
    };
    double time = 11.5;
    std::optional<Vector2> portraitPointer;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.shot);
        Play(std::string(step.script) + "at " + FormatDouble(time) + " shot " +
             file(step.shot).string() + "\n");
        time += 1.5;
        ASSERT_EQ(Top(), "HelpTapToSelect");
        const GameObject* page =
            Quillmoor::Controllers::StackManager::Instance()->PeekScreen()->FindChild(
                "MainContent/TapToSelect");
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->ActiveInHierarchy());
        const GameObject* pointer = page->FindChild("SafeArea/DifferenceImage");
        ASSERT_NE(pointer, nullptr);
        Gameplay* screen = Gameplay::Existing();
        ASSERT_NE(screen, nullptr);
        ASSERT_FALSE(screen->normalDifferenceNameList().empty());
        EXPECT_EQ(screen->isPortrait(), !step.landscape);
        const GameObject* holder =
            step.landscape ? screen->parent_2L().Get() : screen->parent_2().Get();
        ASSERT_NE(holder, nullptr);
        // Nothing is found yet: the pointer is over the first difference of the picture.
        const GameObject* patch = holder->FindChild(screen->normalDifferenceNameList().front());
        ASSERT_NE(patch, nullptr);
        const Vector2 at = pointer->rect().Position().XY();
        const Vector2 target = patch->rect().Position().XY();
        EXPECT_NEAR(at.x, target.x, 1.0f);
        EXPECT_NEAR(at.y, target.y, 1.0f);
        const float width = static_cast<float>(host_->World().Screen().width);
        const float height = static_cast<float>(host_->World().Screen().height);
        EXPECT_TRUE(at.x > 0 && at.x < width && at.y > 0 && at.y < height)
            << "the pointer lies off the screen";
        if (!step.landscape && portraitPointer) {
            EXPECT_NEAR(at.x, portraitPointer->x, 1.0f) << "turned back, pointed as at first";
            EXPECT_NEAR(at.y, portraitPointer->y, 1.0f) << "turned back, pointed as at first";
        }
        if (!step.landscape)
            portraitPointer = at;
        // The speech bubble and the find count do not cover each other.
        const GameObject* bubble = page->FindChild("SafeArea/Bubble");
        const GameObject* count =
            screen->gameObject()->FindChild("HUD/TopPanel/regularAndNightModeObj/differences_text");
        ASSERT_NE(bubble, nullptr);
        ASSERT_NE(count, nullptr);
        ASSERT_TRUE(bubble->ActiveInHierarchy() && count->ActiveInHierarchy());
        const auto b = bubble->rect().WorldCorners();
        const auto c = count->rect().WorldCorners();
        EXPECT_TRUE(b[0].x >= 0 && b[0].y >= 0 && b[2].x <= width && b[2].y <= height)
            << "the bubble lies off the screen";
        const bool apart =
            b[2].x <= c[0].x || c[2].x <= b[0].x || b[2].y <= c[0].y || c[2].y <= b[0].y;
        EXPECT_TRUE(apart) << "the bubble covers the find count";
    }
}

TEST_F(LevelScriptTest, LevelTwoFromHomeThreeFindsAndAMissBreakOneHeart) {
    Start();
    Play(Shot(kHomeUp, "home.png"));
    ASSERT_EQ(Top(), "MainMenu");
    UserProfile* profile = UserProfile::Instance();
    ASSERT_GE(profile->levelDataList.size(), 2u);
    profile->levelDataList[0]->isLevelCompleted = true;
    if (!profile->_UserProfileData)  // a scripted run keeps no player record of its own
        profile->_UserProfileData = std::make_unique<UserProfileData>();
    profile->_UserProfileData->_LastUnlockClassicLevel = 2;
    std::string script;
    Gameplay* screen = PlayThreeFindsAndAMiss("level-two.png", script, 2);
    ASSERT_NE(screen, nullptr) << script;
    EXPECT_EQ(Gameplay::SelectedLevel()->levelNo, 2);
    EXPECT_EQ(screen->correctAttemptCount(), 3) << script;
    // The shot holds the broken heart; the miss counts once its animation is over.
    Play(Shot(18, "later.png"));
    EXPECT_EQ(screen->wrongAttemptCount(), 1) << script;
    int hearts = 0;
    for (const GameObject* heart : screen->heartParent()->Children())
        hearts += heart->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(hearts, 2) << "one of three hearts gone";
    LevelSelection::SelectLevel(nullptr);
}

// The shipped script of level 2 in both layouts, played from the home window: turning the
// window across the square flips the layout and keeps the finds, the hearts and the running
// countdown; the wheel zooms both pictures of the pair on screen, and turning back shows the
// other pair unzoomed.
TEST_F(LevelScriptTest, LevelTwoTurnsBetweenItsLayoutsAndTheWheelZoomsBothPictures) {
    Start();
    Play(Shot(kHomeUp, "home.png"));
    UserProfile* profile = UserProfile::Instance();
    ASSERT_GE(profile->levelDataList.size(), 2u);
    profile->levelDataList[0]->isLevelCompleted = true;
    if (!profile->_UserProfileData)  // a scripted run keeps no player record of its own
        profile->_UserProfileData = std::make_unique<UserProfileData>();
    profile->_UserProfileData->_LastUnlockClassicLevel = 2;
    const auto text =
        FileSystem::ReadText(std::filesystem::path(SPOT_SCRIPT_DIR) / "level-two-layouts.txt");
    ASSERT_TRUE(text) << text.result.message;

    // Pictures of a pair as world rectangles: left, bottom, right, top.
    const auto bounds = [](const engine::Ref<engine::ScrollRect>& view) {
        const auto c = view->gameObject()->rect().WorldCorners();
        return std::array<float, 4>{c[0].x, c[0].y, c[2].x, c[2].y};
    };
    const auto scale = [](const engine::Ref<GameObject>& content) {
        return content->rect().LocalScale().x;
    };
    const auto hearts = [](const Gameplay& screen) {
        int shown = 0;
        for (const GameObject* heart : screen.Objects().heartParent->Children())
            shown += heart->ActiveSelf() ? 1 : 0;
        return shown;
    };
    // The finds marked, each on all four pictures (a mark on some only counts as none).
    const auto marksOnAllFour = [](const Gameplay& screen) {
        int marked = 0;
        for (const std::string& name : screen.Content().normalDifferenceNameList) {
            int on = 0;
            for (GameObject* holder : screen.HoldersInTapOrder())
                on += Gameplay::IsFoundOn(holder, name) ? 1 : 0;
            marked += on == 4 ? 1 : 0;
        }
        return marked;
    };

    // Each shot line writes into the test's folder, and the state is checked at each shot.
    std::string pending;
    int heartsBefore = -1;
    std::size_t start = 0;
    const std::string& all = text.value;
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        std::string line = all.substr(start, end - start);
        start = end + 1;
        const std::size_t at = line.find(" shot ");
        if (at == std::string::npos) {
            pending += line + "\n";
            continue;
        }
        const std::string name = line.substr(at + 6, line.find(".png") + 4 - at - 6);
        pending += line.substr(0, at) + " shot " + ShotFile(name).string() + "\n";
        Play(pending);
        pending.clear();
        SCOPED_TRACE(name);
        Gameplay* screen = Gameplay::Existing();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(Gameplay::SelectedLevel()->levelNo, 2);
        EXPECT_EQ(screen->correctAttemptCount(), 2);
        EXPECT_EQ(marksOnAllFour(*screen), 2);
        EXPECT_TRUE(screen->isTimeStarted());
        EXPECT_FALSE(screen->isPauseTimeCalled()) << "the countdown runs through the turn";
        if (heartsBefore < 0)
            heartsBefore = hearts(*screen);
        EXPECT_EQ(hearts(*screen), heartsBefore);
        const bool portrait = runner_->Height() > runner_->Width();
        EXPECT_EQ(screen->isPortrait(), portrait);
        EXPECT_EQ(screen->portraitModeObj()->ActiveSelf(), portrait);
        EXPECT_EQ(screen->landscapeModeObj()->ActiveSelf(), !portrait);
        if (portrait) {
            const auto upper = bounds(screen->scrollRect_1());
            const auto lower = bounds(screen->scrollRect_2());
            EXPECT_GT(upper[1], lower[3]) << "one above the other, apart";
            EXPECT_FLOAT_EQ(upper[0], lower[0]);
            EXPECT_FLOAT_EQ(scale(screen->scrollContent_1()), 1.0f);
            EXPECT_FLOAT_EQ(scale(screen->scrollContent_2()), 1.0f);
        } else {
            const auto left = bounds(screen->scrollRect_1L());
            const auto right = bounds(screen->scrollRect_2L());
            EXPECT_LT(left[2], right[0]) << "side by side, apart";
            EXPECT_FLOAT_EQ(left[1], right[1]);
            EXPECT_GE(left[0], 0.0f);
            EXPECT_LE(right[2], static_cast<float>(host_->World().Screen().width));
            const float zoom =
                name == "level-two-zoomed.png" ? ScriptForPinch::kLargestScale : 1.0f;
            EXPECT_FLOAT_EQ(scale(screen->scrollContent_1L()), zoom);
            EXPECT_FLOAT_EQ(scale(screen->scrollContent_2L()), zoom);
        }
    }
    EXPECT_TRUE(pending.empty()) << "the script ends with a shot";
    // Back in portrait the landscape pair's zoom is undone.
    Gameplay* screen = Gameplay::Existing();
    ASSERT_NE(screen, nullptr);
    EXPECT_FLOAT_EQ(scale(screen->scrollContent_1L()), 1.0f);
    LevelSelection::SelectLevel(nullptr);
}

// The last level of chapter 2 won from the chapter screen and Next pressed: the chapter screen
// comes back while chapter 3 arrives from the program's local pack store (its fetch started by
// the level's early fetch), the screen unlocks chapter 3 with its show once the pack is
// extracted, scrolls to level 51, whose button then opens it.
TEST_F(LevelScriptTest, WinningChapterTwosLastLevelUnlocksChapterThreeFromItsPack) {
    Start();
    // Consent starts the adverts, whose videos let the combo power offer its tutorial: a
    // player who has seen it.
    host_->GetEngine().Settings().SetInt("CombopowerHelpDone", 1);
    // Online, with the program's packs served at once and the content folders in the test's
    // folder, as a persistent run has them in the player's data folder.
    platform::DesktopReachability online;
    platform::LocalPackStore packs(AppHost::PackFolder(host_->Resources()));
    packs.downloadTime = std::chrono::milliseconds(0);
    XMLParser::SetFolders(folder_, host_->Resources());
    Play(Shot(kHomeUp, "home.png"));
    UserProfile* profile = UserProfile::Instance();
    ASSERT_GE(profile->levelDataList.size(), 50u);
    if (!profile->_UserProfileData)  // a scripted run keeps no player record of its own
        profile->_UserProfileData = std::make_unique<UserProfileData>();
    profile->_UserProfileData->_LastUnlockChapter = 2;
    profile->_UserProfileData->_LastUnlockClassicLevel = 50;
    for (int n = 1; n < 50; ++n)
        profile->levelDataList[static_cast<std::size_t>(n - 1)]->isLevelCompleted = true;
    const char* keep = std::getenv("SPOTDIFF_LEVEL_SCRIPT_SHOTS");
    const auto shot = [&](double time, const std::string& name) {
        const std::filesystem::path file =
            keep != nullptr ? std::filesystem::path(keep) / name : ShotFile(name);
        return "at " + FormatDouble(time) + " shot " + file.string() + "\n";
    };
    const std::string list =
        "UICanvas/Episodes/SafeArea/Container/MiddleContainer/Scroll/Viewport/scrollContent/"
        "chapterList/";

    Play("at 4 tap " + ReferencePoint(kPlayButton) + "\n");
    Play(shot(9, "chapter-two.png"));
    ASSERT_EQ(Top(), "Episodes");
    const GameObject* fifty = GameObject::Find(list + "chapter2_level/50");
    ASSERT_NE(fifty, nullptr);
    Play("at 9 tap " + ReferencePointOf(*fifty) + "\n");
    // Level 50 opens with the boost offer, which the player turns down with the back key.
    Play("at 11.5 back\n");
    Play(shot(12, "level-fifty.png"));
    ASSERT_EQ(Top(), "Gameplay");
    Gameplay* screen = Gameplay::Existing();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(Gameplay::SelectedLevel()->levelNo, 50);
    double at = 12.0;
    std::string finds;
    for (const std::string& name : screen->normalDifferenceNameList()) {
        const GameObject* patch = screen->parent_1()->FindChild(name);
        ASSERT_NE(patch, nullptr) << name;
        at += 0.8;
        finds += "at " + FormatDouble(at) + " tap " + ReferencePointOf(*patch) + "\n";
    }
    Play(finds + shot(at + 5.0, "level-fifty-won.png"));
    ASSERT_EQ(Top(), "LevelCompletedPopup_New");
    EXPECT_EQ(profile->_UserProfileData->_LastUnlockClassicLevel, 51);
    EXPECT_EQ(profile->_UserProfileData->_LastUnlockChapter, 2) << "chapter 3 is not here yet";

    const GameObject* next =
        GameObject::Find("UICanvas/LevelCompletedPopup_New/MainContent/BtnNext");
    ASSERT_NE(next, nullptr);
    at += 5.0;
    Play("at " + FormatDouble(at) + " tap " + ReferencePointOf(*next) + "\n" +
         shot(at + 1.5, "chapter-three-downloading.png"));
    EXPECT_EQ(Top(), "Episodes");
    // Extracted, refreshed and unlocked with its show; then the scroll to level 51.
    bool effectSeen = false;
    for (int step = 1; step <= 40 && !effectSeen; ++step) {
        at += 0.25;
        Play(shot(at, "chapter-three-unlocking.png"));
        const GameObject* effect = GameObject::Find(list + "chapter3_title/episode_unlock");
        effectSeen = effect != nullptr && effect->ActiveInHierarchy();
    }
    EXPECT_TRUE(effectSeen) << "the unlock effect of chapter 3";
    EXPECT_EQ(profile->_UserProfileData->_LastUnlockChapter, 3);
    at += 8.0;
    Play(shot(at, "chapter-three.png"));
    const GameObject* first = GameObject::Find(list + "chapter3_level/51");
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->ActiveInHierarchy());
    Play("at " + FormatDouble(at) + " tap " + ReferencePointOf(*first) + "\n" +
         shot(at + 3.0, "level-fifty-one.png"));
    EXPECT_EQ(Top(), "Gameplay");
    ASSERT_NE(Gameplay::SelectedLevel(), nullptr);
    EXPECT_EQ(Gameplay::SelectedLevel()->levelNo, 51);
    LevelSelection::SelectLevel(nullptr);
    Close();
    XMLParser::SetFolders({}, {});
}

// The mode levels' shipped scripts: level 1 opened from the home window in the mode (as a
// level button opens a level whose name carries the mode's tag), then the script; each shot
// is taken mid-play with the mode's own look on screen.
TEST_F(LevelScriptTest, ModeLevelsPlayTheirScriptsMidPlay) {
    struct Case {
        const char* file;
        GameModes mode;
        // The entry of the level index played: level 1 for most; the speed level plays
        // level 3, whose slots have their clocks (level 1 has no countdown).
        std::size_t level;
        std::function<void(Gameplay&)> check;
    };
    const std::vector<Case> cases = {
        {"night-level.txt", GameModes::NightMode, 0,
         [](Gameplay& screen) {
             EXPECT_TRUE(screen.nightModeObj_1()->ActiveInHierarchy());
             EXPECT_TRUE(screen.nightModeObj_2()->ActiveInHierarchy());
             const auto* image = screen.nightModeObj_1()->GetComponent<engine::Image>();
             ASSERT_TRUE(image->GetMaterial());
             EXPECT_EQ(image->GetMaterial()->GetFloat("_Radius"), NightTorch::kLitRadius);
             EXPECT_TRUE(screen.tween().IsPlaying()) << "the torch runs its round";
         }},
        {"speed-level.txt", GameModes::SpeedMode, 2,
         [](Gameplay& screen) {
             EXPECT_TRUE(screen.speedModeObj()->ActiveInHierarchy());
             ASSERT_FALSE(screen.speedModeDifferencesList().empty());
             int shown = 0;
             for (const std::string& name : screen.normalDifferenceNameList()) {
                 const GameObject* patch = screen.parent_2()->FindChild(name);
                 shown += patch != nullptr && patch->ActiveSelf() ? 1 : 0;
             }
             EXPECT_EQ(shown, 1) << "one difference at a time";
             const int slot = screen.speedModeCurrentAttempt();
             ASSERT_LT(slot, static_cast<int>(screen.speedModeDifferencesList().size()));
             const GameObject* patch =
                 screen.parent_2()->FindChild(screen.speedModeDifferencesList()[slot]);
             ASSERT_NE(patch, nullptr);
             EXPECT_TRUE(patch->ActiveSelf()) << "the current slot's difference, the first "
                                                 "slot's at the start";
         }},
        {"robot-level.txt", GameModes::RobotMode, 0,
         [](Gameplay& screen) {
             EXPECT_TRUE(screen.MultiPlayerModeObj()->ActiveInHierarchy());
             EXPECT_FALSE(screen.OfflineModeObj()->ActiveInHierarchy());
             const int mine = std::stoi(screen.MeScoreText()->GetText());
             const int theirs = std::stoi(screen.OtherScoreText()->GetText());
             EXPECT_GE(mine, 1) << "the player's taps found";
             EXPECT_GE(theirs, 1) << "the computer found";
             EXPECT_EQ(mine + theirs, screen.correctAttemptCount());
             int marks = 0;
             for (const GameObject* child : screen.parent_2()->Parent()->Children())
                 marks += child->Name().rfind("Correct_", 0) == 0 ? 1 : 0;
             EXPECT_EQ(marks, screen.correctAttemptCount()) << "one mark per find";
             // The opponent's rings carry its own tint, the player's do not.
             const engine::Color tint = UserProfile::Instance()->defaultOpponentOuterSpotColor;
             EXPECT_NE(tint, (engine::Color{1.0f, 1.0f, 1.0f, 1.0f})) << "the scene sets it";
             int tinted = 0;
             for (const GameObject* child : screen.parent_2()->Parent()->Children()) {
                 const GameObject* outer = child->FindChild("CorrectAttempt/CorrectAttemptOuter");
                 if (outer != nullptr && child->Name().rfind("Correct_", 0) == 0)
                     tinted += outer->GetComponent<engine::Image>()->GetColor() == tint ? 1 : 0;
             }
             EXPECT_EQ(tinted, theirs);
         }},
        {"bonus-level.txt", GameModes::BonusMode, 0,
         [](Gameplay& screen) {
             EXPECT_TRUE(screen.bonusModeObj()->ActiveInHierarchy());
             EXPECT_EQ(screen.correctAttemptCount(), 3);
             int coins = 0;
             for (const std::string& name : screen.normalDifferenceNameList()) {
                 for (const GameObject* holder :
                      {screen.parent_1().Get(), screen.parent_2().Get()}) {
                     const GameObject* patch = holder->FindChild(name);
                     coins += patch != nullptr && patch->FindChild("CoinAnim") != nullptr ? 1 : 0;
                 }
             }
             EXPECT_EQ(coins, 2) << "the coins of the last two finds still stand";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Start();
        Play(Shot(kHomeUp, "home.png"));
        UserProfile* profile = UserProfile::Instance();
        ASSERT_GT(profile->levelDataList.size(), c.level);
        // A player record, so the bonus level's coins can be credited.
        if (!profile->_UserProfileData)
            profile->_UserProfileData = std::make_unique<UserProfileData>();
        LevelSelection::SelectLevel(profile->levelDataList[c.level]);
        StoreInt("SpeedModeHelpDone", 1);
        // The night explanation is for a new player's first night level, not these scripts.
        StoreInt("NightModePlayed", 1);
        LevelSelection::SetMode(c.mode);
        ASSERT_NE(Quillmoor::Controllers::StackManager::Instance()->SpawnUIScreen("Gameplay", false,
                                                                                  0, true),
                  nullptr);
        const auto text = FileSystem::ReadText(std::filesystem::path(SPOT_SCRIPT_DIR) / c.file);
        ASSERT_TRUE(text) << text.result.message;
        std::istringstream lines(text.value);
        std::string line;
        while (std::getline(lines, line)) {
            const std::size_t shot = line.find(" shot ");
            if (shot == std::string::npos || line.rfind("at ", 0) != 0) {
                Play(line + "\n");
                continue;
            }
            std::istringstream words(line.substr(shot + 6));
            std::string name;
            words >> name;
            // SPOTDIFF_LEVEL_SCRIPT_SHOTS keeps the shots in that folder.
            const char* keep = std::getenv("SPOTDIFF_LEVEL_SCRIPT_SHOTS");
            const std::filesystem::path file =
                keep != nullptr ? std::filesystem::path(keep) / name : ShotFile(name);
            Play(line.substr(0, shot) + " shot " + file.string() + "\n");
            EXPECT_TRUE(std::filesystem::exists(file)) << name;
            Gameplay* screen = Gameplay::Existing();
            ASSERT_NE(screen, nullptr) << "at " << name;
            c.check(*screen);
        }
        LevelSelection::SelectLevel(nullptr);
        Close();
    }
}

// A robot level of the shipped layout: the waiting overlay of a lost link covers the level
// and takes its taps, and after the player's taps win the match the win ribbon shows over the
// pictures. SPOTDIFF_LEVEL_SCRIPT_SHOTS keeps the shots.
TEST_F(LevelScriptTest, ARobotLevelShowsItsWaitingOverlayAndItsWinRibbon) {
    Start();
    Play(Shot(kHomeUp, "home.png"));
    UserProfile* profile = UserProfile::Instance();
    ASSERT_FALSE(profile->levelDataList.empty());
    LevelSelection::SelectLevel(profile->levelDataList[0]);
    LevelSelection::SetMode(GameModes::RobotMode);
    ASSERT_NE(
        Quillmoor::Controllers::StackManager::Instance()->SpawnUIScreen("Gameplay", false, 0, true),
        nullptr);
    const char* keep = std::getenv("SPOTDIFF_LEVEL_SCRIPT_SHOTS");
    const auto file = [&](const std::string& name) {
        return keep != nullptr ? std::filesystem::path(keep) / name : ShotFile(name);
    };
    const auto shot = [&](double at, const std::string& name) {
        Play("at " + FormatDouble(at) + " shot " + file(name).string() + "\n");
        EXPECT_TRUE(std::filesystem::exists(file(name))) << name;
    };
    shot(11.0, "robot-start.png");
    Gameplay* screen = Gameplay::Existing();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(Top(), "Gameplay");
    const GameObject* overlay = screen->Robot().Loadingbar.Get();
    ASSERT_NE(overlay, nullptr);

    screen->ShowLoading(LoadingType::OpponentInternetCountDown);
    const GameObject* first = screen->parent_2()->FindChild(screen->normalDifferenceNameList()[0]);
    ASSERT_NE(first, nullptr);
    const int before = screen->correctAttemptCount();
    Play("at 11.5 tap " + ReferencePointOf(*first) + "\n");
    shot(12.0, "robot-waiting.png");
    EXPECT_TRUE(overlay->ActiveInHierarchy());
    EXPECT_EQ(screen->correctAttemptCount(), before) << "the overlay takes the tap";
    if (keep == nullptr) {
        const auto sum = [](engine::Color32 c) { return c.r + c.g + c.b; };
        const int open = sum(At(ReadShot("robot-start.png"), 4, 1130));
        const int covered = sum(At(ReadShot("robot-waiting.png"), 4, 1130));
        EXPECT_LT(covered * 2, open) << "the overlay darkens the whole level, corners too";
    }
    screen->DisableLoading();

    // One tap a second on the first difference nobody has found, until the round is over
    // (with the run's record in place a tap right after a find can fall in its input block,
    // so the taps may take up to twice the differences).
    double at = 12.5;
    const auto found = [&](const std::string& name) {
        return screen->parent_2()->Parent()->FindChild("Correct_" + name) != nullptr;
    };
    for (int guard = 0; guard < 20 && screen->correctAttemptCount() < screen->totalDifference();
         ++guard) {
        const GameObject* next = nullptr;
        for (const std::string& name : screen->normalDifferenceNameList())
            if (next == nullptr && !found(name))
                next = screen->parent_2()->FindChild(name);
        if (next == nullptr)
            break;
        Play("at " + FormatDouble(at) + " tap " + ReferencePointOf(*next) + "\n");
        at += 1.0;
    }
    ASSERT_EQ(screen->correctAttemptCount(), screen->totalDifference());
    ASSERT_GT(std::stoi(screen->MeScoreText()->GetText()),
              std::stoi(screen->OtherScoreText()->GetText()));
    // The ribbon comes 2.9 s after the last find's tap and stays 2 s.
    shot(at - 1.0 + 3.6, "robot-won.png");
    EXPECT_TRUE(screen->Robot().YouWonSatisfation->ActiveInHierarchy());
    EXPECT_FALSE(screen->Robot().YouLoseSatisfation->ActiveInHierarchy());
    LevelSelection::SelectLevel(nullptr);
    Close();
}

// The low-storage prompt over the home window, for played chapters 3 and 4 whose content lies
// in the data folder (one layer document and one picture each); Delete now turns it into the
// result with the freed size, which Delete-now's own shot shows.
TEST_F(LevelScriptTest, TheLowStoragePromptDeletesThePlayedChaptersAndShowsTheFreedSize) {
    Start();
    Play(Shot(kHomeUp, "home.png"));
    ASSERT_EQ(Top(), "MainMenu");
    UserProfile* profile = UserProfile::Instance();
    if (!profile->_UserProfileData)
        profile->_UserProfileData = std::make_unique<UserProfileData>();
    profile->_UserProfileData->_LastUnlockChapter = 5;
    // The desktop run keeps its data in memory: the content lies in a folder of the test's.
    const std::filesystem::path data = ShotFile("data");
    const std::filesystem::path root = data / "LevelData";
    for (int level = 51; level <= 100; ++level) {
        const std::filesystem::path folder = root / std::to_string(level);
        std::filesystem::create_directories(folder / "images");
        ASSERT_TRUE(FileSystem::WriteText(folder / (std::to_string(level) + ".json"),
                                          std::string(1024, 'x')));
        ASSERT_TRUE(FileSystem::WriteText(folder / "images" / "a.png", std::string(3072, 'y')));
    }
    GameObject* window = Quillmoor::Controllers::StackManager::Instance()->SpawnUIScreen(
        EpisodeDeletePopup::kWindowName, false, 0, true);
    ASSERT_NE(window, nullptr);
    EpisodeDeletePopup* popup = window->GetComponent<EpisodeDeletePopup>();
    popup->dataFolder = data;
    popup->SetUI(0, 3, 0);
    const char* keep = std::getenv("SPOTDIFF_LEVEL_SCRIPT_SHOTS");
    const auto file = [&](const std::string& name) {
        return keep != nullptr ? std::filesystem::path(keep) / name : ShotFile(name);
    };
    // The button's place once the popup's opening animation is over.
    std::string script = "at 6 shot " + file("delete-prompt.png").string() + "\n";
    Play(script);
    const std::string press =
        "at 6.5 tap " +
        ReferencePoint("UICanvas/EpisodeDeletePopup/MainContent/Buttons/BtnDeleteNow") + "\n" +
        "at 8 shot " + file("delete-result.png").string() + "\n";
    script += press;
    if (keep != nullptr)
        (void)FileSystem::WriteText(std::filesystem::path(keep) / "delete-prompt.txt", script);
    Play(press);
    EXPECT_EQ(popup->currentPopupNo, 1);
    EXPECT_EQ(popup->totalSize, 50 * 4096);
    EXPECT_FALSE(FileSystem::FolderExists(root / "51"));
    Play("at 8.5 tap " + ReferencePoint("UICanvas/EpisodeDeletePopup/MainContent/Buttons/BtnOk") +
         "\n" + Shot(10, "closed.png"));
    EXPECT_EQ(Top(), "MainMenu");
}

// The chapter screen's fixed buttons in the fun mode, in both orientations, and in the classic
// list the fun mode's classic button turns it into: each lies wholly on the screen and none
// covers another or the title. Set SPOTDIFF_LEVEL_SCRIPT_SHOTS to a folder to keep the shots.
TEST_F(LevelScriptTest, TheChapterScreensSideButtonsFitInEachOrientation) {
    Start();
    Play(Shot(kHomeUp, "home.png"));
    ASSERT_EQ(Top(), "MainMenu");
    UserProfile* profile = UserProfile::Instance();
    // Two chapters, so the classic list shows its coming-soon row on the first screen.
    RemoteConfig::Existing()->noofchapter_episode = 2;
    // The fun-mode helps of a first fun-mode visit were seen: the buttons take taps.
    StoreInt(EpisodeHelpCards::kFunModeDoneKey, 1);
    StoreInt(EpisodeHelpCards::kSpecialDoneKey, 1);
    LevelSelection::SetGameType(GameType::FunMode);
    auto* stack = Quillmoor::Controllers::StackManager::Instance();
    ASSERT_NE(stack->SpawnUIScreen("Episodes", false, 0, true), nullptr);
    const char* keep = std::getenv("SPOTDIFF_LEVEL_SCRIPT_SHOTS");
    const auto file = [&](const std::string& name) {
        return keep != nullptr ? std::filesystem::path(keep) / name : ShotFile(name);
    };
    const std::string screenPath = "UICanvas/Episodes/SafeArea/Container/";
    const std::vector<std::string> header = {"Top/btn_Back", "Top/EpisodeText", "Top/btn_Coin",
                                             "Top/btn_Customize"};
    std::vector<std::string> funMode = header;
    for (const char* bar : {"btn_Classic", "Night", "Speed", "Robot"})
        funMode.push_back(std::string("funmodeTopBottomObj/FunmodeTop/") + bar);
    std::vector<std::string> classic = header;
    classic.push_back(
        "MiddleContainer/Scroll/Viewport/scrollContent/chapterList/comingSoonObj/btn_Comingsoon");
    struct Box {
        float left, bottom, right, top;
    };
    const auto check = [&](const char* look, const std::vector<std::string>& parts) {
        SCOPED_TRACE(look);
        const float width = static_cast<float>(host_->World().Screen().width);
        const float height = static_cast<float>(host_->World().Screen().height);
        std::vector<Box> boxes;
        for (const std::string& name : parts) {
            const GameObject* part = GameObject::Find(screenPath + name);
            ASSERT_NE(part, nullptr) << name;
            EXPECT_TRUE(part->ActiveInHierarchy()) << name;
            const auto c = part->rect().WorldCorners();
            const Box box{c[0].x, c[0].y, c[2].x, c[2].y};
            EXPECT_TRUE(box.left >= 0 && box.bottom >= 0 && box.right <= width && box.top <= height)
                << name << " lies off the screen";
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                const Box& other = boxes[i];
                const bool apart = box.right <= other.left || other.right <= box.left ||
                                   box.top <= other.bottom || other.top <= box.bottom;
                EXPECT_TRUE(apart) << name << " covers " << parts[i];
            }
            boxes.push_back(box);
        }
    };
    // Below the list the fun-mode screen keeps its room for a banner; with none showing, the
    // room shows the screen's backdrop as its sides do, no empty panel.
    const auto bareBelowTheList = [&](const std::string& shot) {
        SCOPED_TRACE(shot);
        const auto bytes = FileSystem::ReadBytes(file(shot));
        ASSERT_TRUE(bytes) << bytes.result.message;
        const DecodeResult decoded = ImageCodec::Decode(bytes.value, shot);
        ASSERT_TRUE(decoded) << decoded.message;
        const Picture& picture = *decoded.value;
        const int width = picture.Width();
        const int height = picture.Height();
        const engine::Color32 side = At(picture, 3, height / 2);
        for (const int x : {width / 4, width / 2, width * 3 / 4})
            for (const int y : {height - 10, height - 60}) {
                const engine::Color32 pixel = At(picture, x, y);
                EXPECT_TRUE(std::abs(pixel.r - side.r) <= 8 && std::abs(pixel.g - side.g) <= 8 &&
                            std::abs(pixel.b - side.b) <= 8)
                    << "at " << x << ", " << y;
            }
    };
    Play("at 9 shot " + file("side-buttons-portrait.png").string() + "\n");
    check("fun mode, portrait", funMode);
    bareBelowTheList("side-buttons-portrait.png");
    Play("at 9 rotate landscape\nat 11 shot " + file("side-buttons-landscape.png").string() + "\n");
    check("fun mode, landscape", funMode);
    bareBelowTheList("side-buttons-landscape.png");
    Play("at 11 rotate portrait\n" + Shot(13, "turned-back.png"));
    const std::string classicButton = screenPath + funMode[4];
    Play("at 13 tap " + ReferencePoint(classicButton.c_str()) + "\nat 16 shot " +
         file("side-buttons-classic.png").string() + "\n");
    EXPECT_EQ(profile->_GameType(), GameType::NormalMode);
    const GameObject* bars = Episodes::Instance()->funmodeTopBottomObj.Get();
    ASSERT_NE(bars, nullptr);
    EXPECT_FALSE(bars->ActiveSelf()) << "the classic list has no fun-mode bars";
    check("classic, portrait", classic);
}

// The chapter screen's help cards over it as a player meets them: the fun-mode pointer of a first
// fun-mode visit, gone at the first tap, then the customise card of a classic player with 15
// won levels.
TEST_F(LevelScriptTest, TheChapterScreensHelpCardsOpenOverIt) {
    Start();
    Play(Shot(kHomeUp, "home.png"));
    ASSERT_EQ(Top(), "MainMenu");
    ASSERT_NE(UserProfile::Instance(), nullptr);
    StoreInt(EpisodeHelpCards::kSpecialDoneKey, 1);
    LevelSelection::SetGameType(GameType::FunMode);
    auto* stack = Quillmoor::Controllers::StackManager::Instance();
    ASSERT_NE(stack->SpawnUIScreen("Episodes", false, 0, true), nullptr);
    const char* keep = std::getenv("SPOTDIFF_LEVEL_SCRIPT_SHOTS");
    const auto file = [&](const std::string& name) {
        return keep != nullptr ? std::filesystem::path(keep) / name : ShotFile(name);
    };
    Play("at 9 shot " + file("chapters-funmode-pointer.png").string() + "\n");
    ASSERT_EQ(Top(), "FunModeHelp");
    Play("at 10 tap 320 900\n" + Shot(11, "chapters-pointer-gone.png"));
    EXPECT_EQ(Top(), "Episodes");

    Play("at 11 back\n" + Shot(13, "home-again.png"));
    ASSERT_EQ(Top(), "MainMenu");
    LevelSelection::SetGameType(GameType::NormalMode);
    StoreInt("TotalCompletedLevels", 15);
    stack->SpawnUIScreen("Episodes", false, 0, true);
    Play("at 19 shot " + file("chapters-customise-card.png").string() + "\n");
    EXPECT_EQ(Top(), "CustomizationHelp");
}

// The offer windows over a level, each through the shipped script: portrait, landscape and
// portrait again. The rescues turn between their two halves; the boost and free-hint offers
// keep their one layout inside either canvas.
TEST_F(LevelScriptTest, OfferWindowsShowTheirLayoutInEachOrientation) {
    struct Case {
        const char* window;
        std::size_t levelIndex;
        GameModes mode;
        bool opensItself;  // the level's start opens it
    };
    const std::vector<Case> cases = {
        {"RescueTimeABTestPopup", 1, GameModes::RegularMode, false},
        {"RescueAttemptABTestPopup", 1, GameModes::RegularMode, false},
        {"RescueRemainingABTestPopup", 2, GameModes::SpeedMode, false},
        {"BoostPopup", 5, GameModes::RegularMode, true},
        {"FreeHintPopup", 1, GameModes::RegularMode, false},
    };
    const char* keep = std::getenv("SPOTDIFF_LEVEL_SCRIPT_SHOTS");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        Start();
        Play(Shot(kHomeUp, "home.png"));
        UserProfile* profile = UserProfile::Instance();
        ASSERT_GT(profile->levelDataList.size(), c.levelIndex);
        LevelSelection::SelectLevel(profile->levelDataList[c.levelIndex]);
        LevelSelection::SetMode(c.mode);
        // The idle hand of the first levels would lock the rotation in the long wait untapped.
        RemoteConfig::Existing()->time_to_show_help_on_difference = 1000;
        // The speed explanation locks the rotation while it shows: the player has read it.
        StoreTutorialsSeen(host_->GetEngine().Settings());
        auto* stack = Quillmoor::Controllers::StackManager::Instance();
        ASSERT_NE(stack->SpawnUIScreen("Gameplay", false, 0, true), nullptr);
        Play(Shot(13, "opened.png"));
        if (!c.opensItself) {
            Gameplay* screen = Gameplay::Existing();
            ASSERT_NE(screen, nullptr);
            screen->PauseTimer();
            ASSERT_NE(stack->SpawnUIScreen(c.window, false, true), nullptr);
        }
        const auto text =
            FileSystem::ReadText(std::filesystem::path(SPOT_SCRIPT_DIR) / "offer-windows.txt");
        ASSERT_TRUE(text) << text.result.message;
        std::istringstream lines(text.value);
        std::string line;
        bool landscape = false;
        while (std::getline(lines, line)) {
            if (line.find(" rotate ") != std::string::npos)
                landscape = line.find("landscape") != std::string::npos;
            const std::size_t shot = line.find(" shot ");
            if (shot == std::string::npos || line.rfind("at ", 0) != 0) {
                Play(line + "\n");
                continue;
            }
            std::istringstream words(line.substr(shot + 6));
            std::string name;
            words >> name;
            name = std::string(c.window) + "-" + name;
            const std::filesystem::path file =
                keep != nullptr ? std::filesystem::path(keep) / name : ShotFile(name);
            Play(line.substr(0, shot) + " shot " + file.string() + "\n");
            EXPECT_TRUE(std::filesystem::exists(file)) << name;
            EXPECT_EQ(Top(), c.window) << "at " << name;
            GameObject* top = stack->PeekScreen();
            ASSERT_NE(top, nullptr);
            if (auto* rescue = top->GetComponent<RescueOffer>()) {
                ASSERT_TRUE(rescue->portraitModeObj && rescue->landscapeModeObj);
                EXPECT_EQ(rescue->landscapeModeObj->ActiveSelf(), landscape) << name;
                EXPECT_EQ(rescue->portraitModeObj->ActiveSelf(), !landscape) << name;
            }
        }
        LevelSelection::SelectLevel(nullptr);
        Close();
    }
}

// The fun-mode window through its shipped script: level 1 opened from the home window in the
// fun game type's night mode, won by the script's finds; the window ends on its first-clear
// reward, in portrait and opened in landscape (the window turned before the level's end). The
// star flies from above the mode buttons and lands on the played mode's button. Set
// SPOTDIFF_LEVEL_SCRIPT_SHOTS to a folder to keep the shots.
TEST_F(LevelScriptTest, AFunModeWinShowsTheFunModeWindowWithItsReward) {
    const char* keep = std::getenv("SPOTDIFF_LEVEL_SCRIPT_SHOTS");
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        Start();
        Play(Shot(kHomeUp, "home.png"));
        UserProfile* profile = UserProfile::Instance();
        ASSERT_FALSE(profile->levelDataList.empty());
        ASSERT_FALSE(profile->levelDataList[0]->isNightModePlayed);
        if (!profile->_UserProfileData)  // a scripted run keeps no player record of its own
            profile->_UserProfileData = std::make_unique<UserProfileData>();
        const int coins = profile->GetTotalCoin();
        LevelSelection::SelectLevel(profile->levelDataList[0]);
        LevelSelection::SetGameType(GameType::FunMode);
        LevelSelection::SetMode(GameModes::NightMode);
        // The night explanation is for the first night level of a new player, not this win.
        StoreInt("NightModePlayed", 1);
        ASSERT_NE(Quillmoor::Controllers::StackManager::Instance()->SpawnUIScreen("Gameplay", false,
                                                                                  0, true),
                  nullptr);
        const auto text =
            FileSystem::ReadText(std::filesystem::path(SPOT_SCRIPT_DIR) / "funmode-won.txt");
        ASSERT_TRUE(text) << text.result.message;
        std::string script;
        std::istringstream lines(text.value);
        std::string line;
        const std::string prefix = landscape ? "landscape-" : "";
        const auto file = [&](const std::string& name) {
            return keep != nullptr ? std::filesystem::path(keep) / (prefix + name)
                                   : ShotFile(prefix + name);
        };
        while (std::getline(lines, line)) {
            const std::size_t shot = line.find(" shot ");
            if (shot == std::string::npos || line.rfind("at ", 0) != 0) {
                script += line + "\n";
                continue;
            }
            // The last find is at 14 s; the window opens 4.5 s after it.
            if (landscape && script.find(" rotate ") == std::string::npos)
                script += "at 15 rotate landscape\n";
            std::istringstream words(line.substr(shot + 6));
            std::string name;
            words >> name;
            script += line.substr(0, shot) + " shot " + file(name).string() + "\n";
        }
        // The star's path: from its place at the window's opening to the mode button.
        Play(script.substr(0, script.find("at 20.5")) + "at 19.5 shot " +
             file("funmode-won-opening.png").string() + "\n");
        ASSERT_EQ(Top(), "LevelCompleteFunMode_New");
        auto* window = Quillmoor::Controllers::StackManager::Instance()
                           ->PeekScreen()
                           ->GetComponent<LevelCompleteFunMode_New>();
        ASSERT_NE(window, nullptr);
        const GameObject* star = window->StarAnimObj.Get();
        ASSERT_NE(star, nullptr);
        ASSERT_TRUE(star->ActiveInHierarchy());
        EXPECT_EQ(host_->World().Screen().width > host_->World().Screen().height, landscape);
        const GameObject* modes = window->funModeButton_P.Get();
        ASSERT_NE(modes, nullptr);
        const auto s = star->rect().WorldCorners();
        const auto m = modes->rect().WorldCorners();
        const float width = static_cast<float>(host_->World().Screen().width);
        const float height = static_cast<float>(host_->World().Screen().height);
        EXPECT_TRUE(s[0].x >= 0 && s[0].y >= 0 && s[2].x <= width && s[2].y <= height)
            << "the star lies off the screen";
        EXPECT_GE(s[0].y, m[2].y) << "the star starts above the mode buttons, not on them";
        Play(script.substr(script.find("at 20.5")));
        EXPECT_TRUE(std::filesystem::exists(file("funmode-won-result.png")));
        EXPECT_EQ(Top(), "LevelCompleteFunMode_New");
        EXPECT_TRUE(profile->levelDataList[0]->isNightModePlayed);
        EXPECT_EQ(profile->GetTotalCoin(),
                  coins + LevelCompleteFunMode_New::ModeCoins(GameModes::NightMode));
        LevelSelection::SelectLevel(nullptr);
        Close();
    }
}

}  // namespace
}  // namespace desktop
