#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectWorld.h"
#include "services/FirebaseController.h"
#include "support/RecordingCrashLog.h"

using engine::GameObject;

namespace {

class FirebaseControllerTest : public ::testing::Test {
  protected:
    engine::Engine engine;
    engine::ObjectWorld world{engine};
};

TEST_F(FirebaseControllerTest, TheHubExistsOnlyOnceItCameUpAndUntilItIsDestroyed) {
    EXPECT_FALSE(FirebaseController::Instance) << "never created on demand";
    EXPECT_EQ(world.FindObject("FirebaseController"), nullptr);

    GameObject* holder = GameObject::Create("RemoteConfig");
    auto* hub = holder->AddComponent<FirebaseController>();
    EXPECT_EQ(FirebaseController::Instance.Get(), hub);

    auto* later = GameObject::Create("Other")->AddComponent<FirebaseController>();
    EXPECT_EQ(FirebaseController::Instance.Get(), hub) << "the first hub keeps the slot";
    EXPECT_TRUE(later->gameObject()->ActiveInHierarchy());

    engine::Object::Destroy(holder);
    EXPECT_FALSE(FirebaseController::Instance);
}

TEST_F(FirebaseControllerTest, CustomKeysGoToTheCrashLogAndTheLatestValueWins) {
    engine::RecordingCrashLog crashLog;
    auto* hub = GameObject::Create("RemoteConfig")->AddComponent<FirebaseController>();

    hub->LogCrashlyticsCustomKeys("CurrentScreen", "MainMenu");
    hub->LogCrashlyticsCustomKeys("CurrentScreen", "Episodes");
    hub->LogCrashlyticsCustomKeys("", "");

    using Write = std::pair<std::string, std::string>;
    EXPECT_EQ(crashLog.KeyWrites(),
              (std::vector<Write>{
                  {"CurrentScreen", "MainMenu"}, {"CurrentScreen", "Episodes"}, {"", ""}}));
    EXPECT_EQ(crashLog.Key("CurrentScreen"), "Episodes");
    EXPECT_TRUE(crashLog.Lines().empty()) << "keys are not breadcrumbs";
}

TEST_F(FirebaseControllerTest, WithoutACrashLogTheKeysAreDroppedQuietly) {
    auto* hub = GameObject::Create("RemoteConfig")->AddComponent<FirebaseController>();
    hub->LogCrashlyticsCustomKeys("CurrentScreen", "MainMenu");

    // A crash log that comes up later starts empty: nothing was queued for it.
    engine::RecordingCrashLog crashLog;
    EXPECT_TRUE(crashLog.KeyWrites().empty());
    hub->LogCrashlyticsCustomKeys("CurrentScreen", "Gameplay");
    EXPECT_EQ(crashLog.Key("CurrentScreen"), "Gameplay");
}

}  // namespace
