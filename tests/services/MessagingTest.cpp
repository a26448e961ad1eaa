/*
 * Checks when Messaging registers for push messages and what becomes of the tokens it receives.
 * Once the FirebaseController hub is initialised and the engine has stepped, Messaging joins the
 * default topic and writes tokens to the current user record. Tests inject tokens and messages
 * through a local push object and watch that record. The order of Ready and AddRecord matters,
 * since a token that arrives without a record is lost.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ObjectWorld.h"
#include "platform/PushMessages.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "services/AdvertIdController.h"
#include "services/FirebaseController.h"
#include "services/Messaging.h"
#include "support/RecordingAnalytics.h"

using namespace spotdiff;

using engine::GameObject;

namespace {

class MessagingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameObject* holder = GameObject::Create("RemoteConfig");
        hub = holder->AddComponent<FirebaseController>();
        messaging = holder->AddComponent<Messaging>();
    }
    void Ready() {
        hub->InitializeFirebase();
        engine.Step(0.016);
    }
    // A profile controller with a record; the record is read back through Current(), as the
    // controller may replace it when it comes up.
    void AddRecord() {
        auto* profile = GameObject::Create("UserProfile")->AddComponent<UserProfile>();
        profile->_UserProfileData = std::make_unique<UserProfileData>();
        engine.Step(0.016);
        if (!profile->_UserProfileData)
            profile->_UserProfileData = std::make_unique<UserProfileData>();
    }
    // Needs AddRecord first, as the instance and its record are dereferenced unchecked. Looking it
    // up at each use avoids holding on to a replaced record.
    UserProfileData& Current() { return *UserProfile::Instance()->_UserProfileData; }

    engine::Engine engine;
    engine::ObjectWorld world{engine};
    platform::RecordingAnalytics analytics;
    platform::LocalPushMessages push;
    FirebaseController* hub = nullptr;
    Messaging* messaging = nullptr;
};

TEST_F(MessagingTest, NothingRegistersBeforeTheHubIsReady) {
    AddRecord();
    const std::string before = Current()._PushNotificationId;
    engine.Step(0.016);
    EXPECT_FALSE(push.AutoInitEnabled());
    EXPECT_TRUE(push.Topics().empty());
    push.InjectToken("early");
    EXPECT_EQ(Current()._PushNotificationId, before) << "no listener before readiness";
}

TEST_F(MessagingTest, ReadinessRegistersOnceForTheDefaultTopicAndTheTokenReachesTheRecord) {
    AddRecord();
    Ready();
    hub->InitializeFirebase();
    engine.Step(0.016);
    EXPECT_TRUE(push.AutoInitEnabled());
    EXPECT_EQ(push.Topics(), std::vector<std::string>{"default"}) << "one registration";
    // ASSERT, because an empty token could match an empty record below with nothing delivered.
    ASSERT_EQ(push.Token().size(), 32u);
    EXPECT_EQ(Current()._PushNotificationId, push.Token());

    push.InjectToken("refreshed-token");
    EXPECT_EQ(Current()._PushNotificationId, "refreshed-token") << "a new token overwrites";
}

TEST_F(MessagingTest, ATokenWithoutARecordIsDroppedAndMessagesChangeNothing) {
    Ready();
    EXPECT_NO_FATAL_FAILURE(push.InjectToken("no record"));
    AddRecord();
    const std::string before = Current()._PushNotificationId;
    const int coins = Current()._TotalCoins;
    // Pairs such as coins 999 look like a reward; the coin total must stay as it was and no
    // analytics event may be sent.
    for (const platform::PushMessage& message :
         {platform::PushMessage{}, platform::PushMessage{"Title", "Body", {{"coins", "999"}}},
          platform::PushMessage{"", "", {{"a", "1"}, {"b", "2"}, {"level", "-1"}}}}) {
        push.InjectMessage(message);
    }
    EXPECT_EQ(Current()._PushNotificationId, before);
    EXPECT_EQ(Current()._TotalCoins, coins);
    EXPECT_TRUE(analytics.Events().empty());
}

TEST_F(MessagingTest, ADestroyedRegistrarNoLongerListens) {
    Ready();
    AddRecord();
    // The component goes but its object and the hub stay, so an unchanged record shows that the
    // listener itself was removed.
    engine::Object::Destroy(messaging);
    engine.Step(0.016);
    const std::string before = Current()._PushNotificationId;
    push.InjectToken("after");
    EXPECT_EQ(Current()._PushNotificationId, before);
}

TEST_F(MessagingTest, NoPersonalValueReachesTheLog) {
    std::vector<std::string> lines;
    // Installed before the hub starts, so lines logged during registration are caught too. The
    // sink refers to the local lines, so the previous sink must be back before the test ends.
    const engine::LogSink previous =
        engine::Log::InstallSink([&lines](const engine::LogEntry& entry) {
            lines.push_back(entry.tag + " " + entry.message);
        });
    AddRecord();
    Ready();
    hub->analytics->SetUserId("us-west-2:private-identity");
    push.InjectToken("private-token-2");
    engine.Step(0.016);
    engine::Log::InstallSink(previous);
    // The identity is searched without its region prefix, so a shortened form in the log is found
    // as well.
    for (const std::string& secret :
         {push.Token(), std::string("private-token-2"), std::string("private-identity")}) {
        for (const std::string& line : lines)
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

TEST_F(MessagingTest, TheAdvertisingIdStaysEmpty) {
    EXPECT_TRUE(AdvertIdController::Instance()->AdvertisingId.empty());
}

}  // namespace
