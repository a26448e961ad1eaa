#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cloud/CloudSettings.h"
#include "cloud/IpAddressManager.h"
#include "engine/GameObject.h"
#include "engine/SettingsStore.h"
#include "frame/Constants.h"
#include "platform/WebRequest.h"
#include "support/GameHarness.h"
#include "support/RecordingReachability.h"
#include "support/WebStandIn.h"

using namespace spotdiff;

namespace {

using std::chrono::hours;
using std::chrono::seconds;

class IpAddressManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CloudSettings settings;
        settings.webApiHost = web.Url();
        settings.inHouseAddresses = {"203.0.113.7", "198.51.100.20"};
        CloudSettings::Set(settings);
    }
    void TearDown() override { CloudSettings::Set({}); }

    IpAddressManager* Start() {
        notices = 0;
        subscription = IpAddressManager::OnIpAddressFetched.Subscribe([this] { ++notices; });
        return engine::GameObject::Create("IpAddressManager")->AddComponent<IpAddressManager>();
    }

    // Steps frames while the request travels on its worker thread; the bound only keeps a
    // broken client from hanging the suite.
    void FramesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 1000 && !done(); ++i) {
            game.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    WebStandIn web;
    engine::GameHarness game;
    platform::RecordingReachability reachability{true};
    platform::CurlWebRequest requests;
    engine::Subscription subscription;
    int notices = 0;
};

TEST_F(IpAddressManagerTest, TheUserTypeFollowsTheBuildAndTheAddress) {
    struct Case {
        const char* name;
        bool development;
        bool online;
        int status;
        std::string answer;
        GameUser type;
        int requests;
    };
    const std::vector<Case> cases = {
        {"a store build never asks", false, true, 200, "192.0.2.1", GameUser::Live, 0},
        {"a store build offline", false, false, 200, "192.0.2.1", GameUser::Live, 0},
        {"a development build offline", true, false, 200, "192.0.2.1", GameUser::Local, 0},
        {"an outside address", true, true, 200, " 192.0.2.1\r\n", GameUser::Live, 1},
        {"an in-house address, blanks around it", true, true, 200, "\t203.0.113.7 \n",
         GameUser::Local, 1},
        {"a part of an in-house address is not one", true, true, 200, "203.0.113.70",
         GameUser::Live, 1},
        {"a failed check", true, true, 500, "203.0.113.7", GameUser::Local, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Constants::isDevelopmentBuild() = c.development;
        reachability.SetOnline(c.online);
        web.Answer("/myip/", {c.status, c.answer});
        const int before = static_cast<int>(web.Requests("/myip/").size());
        game.GetEngine().Settings().SetString(IpAddressManager::kStoredAddressKey, "192.0.2.99");
        IpAddressManager* manager = Start();
        EXPECT_EQ(manager->gameUserType, GameUser::NotDefined);
        game.Advance(0.05);
        EXPECT_EQ(manager->gameUserType, GameUser::NotDefined) << "decided only after 0.1 s";
        FramesUntil([&] { return notices > 0; });
        game.Advance(0.2);
        EXPECT_EQ(manager->gameUserType, c.type);
        EXPECT_EQ(notices, 1);
        EXPECT_EQ(static_cast<int>(web.Requests("/myip/").size()) - before, c.requests);
        EXPECT_TRUE(manager->IpAddress.empty()) << "the address is not kept after the decision";
        EXPECT_FALSE(game.GetEngine().Settings().HasKey(IpAddressManager::kStoredAddressKey))
            << "no stored copy of the address is left";
        engine::Object::Destroy(manager->gameObject());
        game.Frame();
    }
}

// A caller that asks within the first 0.1 s waits for its own run and is given the type; the
// notice comes once per run.
TEST_F(IpAddressManagerTest, AnEarlyCallerWaitsForTheDecision) {
    Constants::isDevelopmentBuild() = false;
    IpAddressManager* manager = Start();
    std::vector<GameUser> answers;
    manager->StartCoroutine(
        manager->CheckForLocalUser([&](GameUser type) { answers.push_back(type); }));
    EXPECT_TRUE(answers.empty());
    game.Advance(0.2);
    EXPECT_EQ(answers, std::vector<GameUser>{GameUser::Live});
    EXPECT_EQ(notices, 2);
}

// The stand-in holds its answer for 2 s: the game keeps stepping frames meanwhile, each one
// returning while the request is out, and the answer is taken when it comes.
TEST_F(IpAddressManagerTest, ASlowAnswerNeverHoldsTheFrames) {
    Constants::isDevelopmentBuild() = true;
    web.Answer("/myip/", {200, "192.0.2.1", 2.0});
    IpAddressManager* manager = Start();
    int framesWhileOut = 0;
    for (int i = 0; i < 2000 && notices == 0; ++i) {
        game.Frame();
        if (!web.Requests("/myip/").empty() && notices == 0)
            ++framesWhileOut;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(manager->gameUserType, GameUser::Live);
    // 2 s of waiting at one frame per 5 ms of sleep or more, less a wide margin for a loaded
    // machine: far more than a handful of frames ran while the answer was held.
    EXPECT_GT(framesWhileOut, 50);
}

TEST_F(IpAddressManagerTest, TheRunningClockCountsForegroundSecondsAndWholeBackgroundSeconds) {
    Constants::isDevelopmentBuild() = false;
    IpAddressManager* manager = Start();
    const engine::WallTime started = manager->GetCurrentServerTime();
    EXPECT_EQ(started, game.Clock().UtcNow());
    // Five and a half seconds of play: five ticks, the first after 1 s.
    game.Advance(5.5);
    EXPECT_EQ(manager->GetCurrentServerTime() - started, seconds(5));

    // Real time 10.9 s to 12.1 s in the background: floors 10 and 12 give 2 s.
    game.Advance(10.9 - game.Clock().RealtimeSinceStartup());
    const engine::WallTime beforePause = manager->GetCurrentServerTime();
    game.PauseApp(1.2);
    EXPECT_EQ(manager->pauseStartTime, 10.0f);
    EXPECT_EQ(manager->pauseEndTime, 12.0f);
    EXPECT_EQ(manager->GetCurrentServerTime() - beforePause, seconds(2));
    std::vector<std::string> lines;
    for (const std::string& line : game.CrashLog().Lines()) {
        if (line.rfind("game_", 0) == 0)
            lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"game_background", "game_foreground"}));

    const engine::WallTime given = started + hours(30);
    manager->SetServerTime(given);
    EXPECT_EQ(manager->GetCurrentServerTime(), given - hours(1));
    game.Advance(1.0);
    EXPECT_EQ(manager->GetCurrentServerTime(), given - hours(1) + seconds(1));
}

}  // namespace
