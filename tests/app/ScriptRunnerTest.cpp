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
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "ads/AdMobController.h"
#include "app/AppHost.h"
#include "app/PlayScript.h"
#include "app/Screenshot.h"
#include "app/ScriptRunner.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/ImageCodec.h"
#include "engine/Numbers.h"
#include "engine/ScrollRect.h"
#include "frame/localisation/LocaleManager.h"
#include "frame/windows/StackManager.h"
#include "platform/AppLifecycle.h"
#include "platform/LocalRewardedVideos.h"
#include "platform/SystemLanguage.h"
#include "play/Gameplay.h"
#include "play/HelpManager.h"
#include "play/HelpTapToSelect.h"
#include "play/Hint_Help.h"
#include "play/NightTorch.h"
#include "play/ScriptForPinch.h"
#include "profile/LevelImageData.h"
#include "profile/UserProfile.h"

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
    void TearDown() override { Close(); }

    void Start(ScriptRunner::Options options = {}) {
        platform::SystemLanguage::SetOverride("English");
        AppHost::Options hostOptions;
        hostOptions.manualClock = true;
        std::string error;
        host_ = AppHost::Create(hostOptions, error);
        ASSERT_TRUE(host_) << error;
        runner_ = ScriptRunner::Create(*host_, options, error);
        ASSERT_TRUE(runner_) << error;
        ASSERT_TRUE(host_->Open("", "", error)) << error;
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
        EXPECT_TRUE(decoded) << decoded.error;
        return decoded ? *decoded.picture : Picture();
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
    UserProfile* profile = UserProfile::Instance();
    ASSERT_FALSE(profile->levelDataList.empty());
    Gameplay::SelectLevel(profile->levelDataList[0]);
    ASSERT_NE(stack->SpawnUIScreen("Gameplay", false, 0, true), nullptr);
    time += 3.0;
    Play(shotLine(time, "help-level.png"));
    for (const char* page : {"TapToSelect", "TapToSelectIdle", "NightModeTapToSelect", "Timer",
                             "Attempt", "Hint", "SpeedMode", "BonusMode", "MoreDifferenceNotify"}) {
        // The speed page shows the slot time of a speed level.
        profile->_GameMode(std::string_view(page) == "SpeedMode" ? GameModes::SpeedMode
                                                                 : GameModes::RegularMode);
        shoot("HelpTapToSelect", std::string("help-page-") + page + ".png", [&] {
            GameObject* window = HelpManager::Instance()->SpawnHelp("HelpTapToSelect", "");
            if (window != nullptr)
                window->FindChild(std::string("MainContent/") + page)->SetActive(true);
            return window;
        });
    }
    profile->_GameMode(GameModes::RegularMode);
    Gameplay::SelectLevel(nullptr);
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
        Start({c.width, c.height, false});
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
        Start({size.first, size.second, false});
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
        GameObject* photo = screen.parent_1->FindChild("img_photo");
        const GameObject* picture = photo != nullptr ? photo : screen.parent_1.Get();
        const auto frame = picture->rect().WorldCorners();
        for (float fy = 0.15f; fy < 0.9f; fy += 0.1f) {
            for (float fx = 0.15f; fx < 0.9f; fx += 0.1f) {
                const Vector2 at{frame[0].x + (frame[2].x - frame[0].x) * fx,
                                 frame[0].y + (frame[2].y - frame[0].y) * fy};
                bool clear = true;
                for (const std::string& name : screen.normalDifferenceNameList) {
                    const GameObject* patch = screen.parent_1->FindChild(name);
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
        Play(Shot(12, "opened.png"));
        EXPECT_EQ(Top(), "Gameplay");
        Gameplay* screen = Gameplay::Existing();
        if (screen == nullptr || screen->normalDifferenceNameList.size() < 3)
            return nullptr;
        const auto& names = screen->normalDifferenceNameList;
        const GameObject* holders[] = {screen->parent_1.Get(), screen->parent_2.Get(),
                                       screen->parent_1.Get()};
        std::string taps;
        for (int i = 0; i < 3; ++i) {
            const GameObject* patch = holders[i]->FindChild(names[static_cast<std::size_t>(i)]);
            if (patch == nullptr)
                return nullptr;
            taps += "at " + std::to_string(12 + i) + " tap " + ReferencePointOf(*patch) + "\n";
        }
        const std::optional<Vector2> miss = AwayFromEveryDifference(*screen);
        if (!miss)
            return nullptr;
        taps += "at 15 tap " + ReferenceOfWorld(*miss) + "\n";
        const char* keep = std::getenv("SPOTDIFF_LEVEL_SCRIPT_SHOTS");
        const std::filesystem::path file =
            keep != nullptr ? std::filesystem::path(keep) / shot : ShotFile(shot);
        taps += "at 16.5 shot " + file.string() + "\n";
        script += taps;
        if (keep != nullptr)
            (void)FileSystem::WriteText(std::filesystem::path(keep) / (shot + ".txt"), script);
        Play(taps);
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
    EXPECT_EQ(screen->correctAttemptCount, 3) << script;
    EXPECT_EQ(screen->wrongAttemptCount, 0) << "classic level 1 ignores misses";
    for (const std::string& name :
         std::vector<std::string>(screen->normalDifferenceNameList.begin(),
                                  screen->normalDifferenceNameList.begin() + 3))
        for (GameObject* holder : {screen->parent_1.Get(), screen->parent_2.Get()})
            EXPECT_NE(holder->Parent()->FindChild("Correct_" + name), nullptr) << name;
    Gameplay::SelectLevel(nullptr);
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
    EXPECT_EQ(screen->correctAttemptCount, 3) << script;
    // The shot holds the broken heart; the miss counts once its animation is over.
    Play(Shot(18, "later.png"));
    EXPECT_EQ(screen->wrongAttemptCount, 1) << script;
    int hearts = 0;
    for (const GameObject* heart : screen->heartParent->Children())
        hearts += heart->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(hearts, 2) << "one of three hearts gone";
    Gameplay::SelectLevel(nullptr);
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
        for (const GameObject* heart : screen.heartParent->Children())
            shown += heart->ActiveSelf() ? 1 : 0;
        return shown;
    };
    // The finds marked, each on all four pictures (a mark on some only counts as none).
    const auto marksOnAllFour = [](const Gameplay& screen) {
        int marked = 0;
        for (const std::string& name : screen.normalDifferenceNameList) {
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
        EXPECT_EQ(screen->correctAttemptCount, 2);
        EXPECT_EQ(marksOnAllFour(*screen), 2);
        EXPECT_TRUE(screen->isTimeStarted);
        EXPECT_FALSE(screen->isPauseTimeCalled) << "the countdown runs through the turn";
        if (heartsBefore < 0)
            heartsBefore = hearts(*screen);
        EXPECT_EQ(hearts(*screen), heartsBefore);
        const bool portrait = runner_->Height() > runner_->Width();
        EXPECT_EQ(screen->isPortrait, portrait);
        EXPECT_EQ(screen->portraitModeObj->ActiveSelf(), portrait);
        EXPECT_EQ(screen->landscapeModeObj->ActiveSelf(), !portrait);
        if (portrait) {
            const auto upper = bounds(screen->scrollRect_1);
            const auto lower = bounds(screen->scrollRect_2);
            EXPECT_GT(upper[1], lower[3]) << "one above the other, apart";
            EXPECT_FLOAT_EQ(upper[0], lower[0]);
            EXPECT_FLOAT_EQ(scale(screen->scrollContent_1), 1.0f);
            EXPECT_FLOAT_EQ(scale(screen->scrollContent_2), 1.0f);
        } else {
            const auto left = bounds(screen->scrollRect_1L);
            const auto right = bounds(screen->scrollRect_2L);
            EXPECT_LT(left[2], right[0]) << "side by side, apart";
            EXPECT_FLOAT_EQ(left[1], right[1]);
            EXPECT_GE(left[0], 0.0f);
            EXPECT_LE(right[2], static_cast<float>(host_->World().Screen().width));
            const float zoom =
                name == "level-two-zoomed.png" ? ScriptForPinch::kLargestScale : 1.0f;
            EXPECT_FLOAT_EQ(scale(screen->scrollContent_1L), zoom);
            EXPECT_FLOAT_EQ(scale(screen->scrollContent_2L), zoom);
        }
    }
    EXPECT_TRUE(pending.empty()) << "the script ends with a shot";
    // Back in portrait the landscape pair's zoom is undone.
    Gameplay* screen = Gameplay::Existing();
    ASSERT_NE(screen, nullptr);
    EXPECT_FLOAT_EQ(scale(screen->scrollContent_1L), 1.0f);
    Gameplay::SelectLevel(nullptr);
}

// The mode levels' shipped scripts: level 1 opened from the home window in the mode (as a
// level button opens a level whose name carries the mode's tag), then the script; each shot
// is taken mid-play with the mode's own look on screen.
TEST_F(LevelScriptTest, ModeLevelsPlayTheirScriptsMidPlay) {
    struct Case {
        const char* file;
        GameModes mode;
        std::function<void(Gameplay&)> check;
    };
    const std::vector<Case> cases = {
        {"night-level.txt", GameModes::NightMode,
         [](Gameplay& screen) {
             EXPECT_TRUE(screen.nightModeObj_1->ActiveInHierarchy());
             EXPECT_TRUE(screen.nightModeObj_2->ActiveInHierarchy());
             const auto* image = screen.nightModeObj_1->GetComponent<engine::Image>();
             ASSERT_TRUE(image->GetMaterial());
             EXPECT_EQ(image->GetMaterial()->GetFloat("_Radius"), NightTorch::kLitRadius);
             EXPECT_TRUE(screen.tween.IsPlaying()) << "the torch runs its round";
         }},
        {"speed-level.txt", GameModes::SpeedMode,
         [](Gameplay& screen) {
             EXPECT_TRUE(screen.speedModeObj->ActiveInHierarchy());
             ASSERT_FALSE(screen.speedModeDifferencesList.empty());
             int shown = 0;
             for (const std::string& name : screen.normalDifferenceNameList) {
                 const GameObject* patch = screen.parent_2->FindChild(name);
                 shown += patch != nullptr && patch->ActiveSelf() ? 1 : 0;
             }
             EXPECT_EQ(shown, 1) << "one difference at a time";
             const GameObject* patch =
                 screen.parent_2->FindChild(screen.speedModeDifferencesList.front());
             ASSERT_NE(patch, nullptr);
             EXPECT_TRUE(patch->ActiveSelf()) << "the first slot's difference";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Start();
        Play(Shot(kHomeUp, "home.png"));
        UserProfile* profile = UserProfile::Instance();
        ASSERT_FALSE(profile->levelDataList.empty());
        Gameplay::SelectLevel(profile->levelDataList[0]);
        profile->_GameMode(c.mode);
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
            Play(line.substr(0, shot) + " shot " + ShotFile(name).string() + "\n");
            EXPECT_TRUE(std::filesystem::exists(ShotFile(name))) << name;
            Gameplay* screen = Gameplay::Existing();
            ASSERT_NE(screen, nullptr) << "at " << name;
            c.check(*screen);
        }
        Gameplay::SelectLevel(nullptr);
        Close();
    }
}

}  // namespace
}  // namespace desktop
