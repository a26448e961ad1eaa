/*
 * Drives the identity routine of AWSManager through answers that never leave a stored cloud id,
 * and checks how often it asks and that no notice follows. Tests that use Start run the real
 * ProviderCloudGateway against a loopback endpoint, so they pump frames in real time until the
 * exchange shows. The retry count test answers recorded callbacks by hand and moves only game
 * time. In both styles the gateway is installed and the notice subscribed before
 * callInitOfAwsData, because the first request leaves during that call. A separate table test
 * covers how the short id is cut from a full one.
 */
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cloud/AWSManager.h"
#include "cloud/CloudGateway.h"
#include "cloud/IpAddressManager.h"
#include "cloud/ProviderCloudGateway.h"
#include "cloud/RecordingCloudGateway.h"
#include "engine/GameObject.h"
#include "support/GameHarness.h"
#include "support/LoopbackHttpServer.h"
#include "support/RecordingReachability.h"
#include "support/WebStandIn.h"

using namespace spotdiff;

namespace {

using engine::LogLevel;

constexpr const char* kGetId = "X-Amz-Target: AWSCognitoIdentityService.GetId";

// The identity routine against an identity service stand-in that is down or never gives an id.
class CloudIdentityRetryTest : public ::testing::Test {
  protected:
    // Subscribes before starting the layer, so a notice raised inside callInitOfAwsData itself
    // would also be counted.
    void Start(const std::string& endpoint) {
        CloudSettings settings;
        settings.endpoint = endpoint;
        settings.testPool = "ap-southeast-2:00000000-0000-0000-0000-000000000000";
        CloudGateway::Install(std::make_shared<ProviderCloudGateway>(settings));
        IpAddressManager::Instance()->gameUserType = GameUser::Local;
        aws = engine::GameObject::Create("AWSManager")->AddComponent<AWSManager>();
        notices = AWSManager::OnAWSUniqueIdFatched.Subscribe([this](bool) { ++idNotices; });
        aws->callInitOfAwsData();
    }
    void TearDown() override { CloudGateway::Install(nullptr); }

    // Gives up silently after 600 rounds of 5 ms, about 3 s of sleeping, so callers must still
    // assert what they waited for. The sleep gives the real network exchange time, and the frame
    // lets the game side pick up its result.
    void FramesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 600 && !done(); ++i) {
            game.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    engine::GameHarness game;
    platform::RecordingReachability reachability{true};
    AWSManager* aws = nullptr;
    engine::Subscription notices;
    int idNotices = 0;
};

TEST_F(CloudIdentityRetryTest, AServiceThatIsDownEndsTheRoutineAfterOneAttempt) {
    Start("http://127.0.0.1:" + std::to_string(LoopbackHttpServer::UnusedPort()));
    FramesUntil([&] {
        return game.RecordedLog().Count(LogLevel::Info, "AWSManager", "AWS Exception") > 0;
    });
    // Two more seconds outlast the 1 s pause the routine makes before a third attempt, so a retry
    // would raise the counts below.
    game.Advance(2.0);
    EXPECT_EQ(game.RecordedLog().Count(LogLevel::Info, "AWSManager", "AWS Exception"), 1u);
    EXPECT_EQ(game.RecordedLog().Count(LogLevel::Warning, "CloudGateway", "unreachable"), 1u);
    EXPECT_EQ(idNotices, 0);
    EXPECT_TRUE(AWSManager::UniqueId().empty());
}

// An identity client that never keeps the id it was given: three attempts, the third 1 s after
// the second answer, then the routine ends without a notice.
TEST_F(CloudIdentityRetryTest, AnIdentityClientThatNeverKeepsItsIdIsAskedThreeTimes) {
    // The routine asks again when this cache is empty after an answer, even though the answer
    // itself carried an id.
    struct Forgetful : RecordingCloudGateway {
        std::string CachedIdentity() override { return std::string(); }
    };
    auto gateway = std::make_shared<Forgetful>();
    CloudGateway::Install(gateway);
    IpAddressManager::Instance()->gameUserType = GameUser::Local;
    aws = engine::GameObject::Create("AWSManager")->AddComponent<AWSManager>();
    notices = AWSManager::OnAWSUniqueIdFatched.Subscribe([this](bool) { ++idNotices; });
    aws->callInitOfAwsData();
    ASSERT_EQ(gateway->identityRequests.size(), 1u);
    // Calling the recorded callback plays the service's answer. No frame runs before the next
    // check, so the second request must be made inside this call.
    gateway->identityRequests[0]("ap-southeast-2:given-but-not-kept");
    ASSERT_EQ(gateway->identityRequests.size(), 2u) << "the second attempt follows at once";
    gateway->identityRequests[1]("ap-southeast-2:given-but-not-kept");
    // 0.9 s and then 0.2 s bracket the pause: nothing at 0.9 s, the third request by 1.1 s.
    game.Advance(0.9);
    EXPECT_EQ(gateway->identityRequests.size(), 2u) << "the third waits 1 s";
    game.Advance(0.2);
    ASSERT_EQ(gateway->identityRequests.size(), 3u);
    gateway->identityRequests[2]("ap-southeast-2:given-but-not-kept");
    game.Advance(3.0);
    EXPECT_EQ(gateway->identityRequests.size(), 3u);
    EXPECT_EQ(idNotices, 0);
    EXPECT_TRUE(AWSManager::UniqueId().empty());
}

// The identity service's public action goes unsigned, with the protocol's target and content
// type; an answer without an id stores nothing.
TEST_F(CloudIdentityRetryTest, TheIdentityRequestIsSentUnsigned) {
    WebStandIn identity;
    identity.Answer("POST /", {200, "{}", 0.0, "application/x-amz-json-1.1"});
    Start(identity.Url());
    FramesUntil([&] { return identity.Count(kGetId) >= 1; });
    // The wait above ends when the request reaches the server, so this leaves time for the answer
    // to be handled before the id is checked.
    game.Advance(0.5);
    EXPECT_EQ(idNotices, 0);
    EXPECT_TRUE(AWSManager::UniqueId().empty());
    const std::vector<WebStandIn::Request> sent = identity.Requests("/");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].head.find("Authorization"), std::string::npos);
    EXPECT_NE(sent[0].head.find("Content-Type: application/x-amz-json-1.1"), std::string::npos);
    // The pattern stops after the region prefix of the pool set in Start, so the rest of the pool
    // id is not compared.
    EXPECT_NE(sent[0].body.find("\"IdentityPoolId\":\"ap-southeast-2:"), std::string::npos);
}

// The part after the colon needs a hyphen and some length: "abcd-" has one hyphen and comes back
// whole, while "a-b" gives nothing. With more groups only the last two stay, so "1111-2222-33333"
// becomes "2222-33333".
TEST(CloudShortIdTest, TheShortIdIsTheLastTwoGroups) {
    engine::GameHarness game;
    struct Case {
        std::string id, shortId;
    };
    for (const Case& c : std::vector<Case>{
             {"", ""},
             {"us-west-2:abcde", ""},
             {"us-west-2:abcd-", "abcd-"},
             {"us-west-2:1111-2222-33333", "2222-33333"},
             {"us-west-2:7c9e6679-7425-40de-944b-e07fc1f90ae7", "944b-e07fc1f90ae7"},
             {"no colon in this id at all", ""},
             {"us-west-2:no hyphen in this part", ""},
             {"us-west-2:a-b", ""},
         }) {
        AWSManager::UniqueId(c.id);
        EXPECT_EQ(AWSManager::GetShortUniqueId(), c.shortId) << c.id;
    }
}

}  // namespace
