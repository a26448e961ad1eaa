#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cloud/AWSManager.h"
#include "cloud/CloudGateway.h"
#include "cloud/IpAddressManager.h"
#include "cloud/ProviderCloudGateway.h"
#include "engine/GameObject.h"
#include "engine/SettingsStore.h"
#include "frame/Constants.h"
#include "profile/UserProfile.h"
#include "support/GameHarness.h"
#include "support/MotoServer.h"
#include "support/RecordingReachability.h"

using namespace spotdiff;

namespace {

using engine::GameObject;
using engine::LogLevel;

// The booted game online against the cloud test server: its identity pools, its tables, and a
// store build (so the user type is Live once the address step has run).
class CloudIdentityMotoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(moto.Running() && !moto.testPool.empty())
            << "no cloud test server: run these through ctest (the moto fixture starts it)";
        settings.endpoint = moto.endpoint;
        settings.livePool = moto.livePool;
        settings.testPool = moto.testPool;
        settings.liveRegion = moto.liveRegion;
        settings.testRegion = moto.testRegion;
        CloudSettings::Set(settings);
        Constants::isDevelopmentBuild() = false;
        UserProfile::Instance()->_UserProfileData = std::make_unique<UserProfileData>();
    }
    void TearDown() override {
        CloudGateway::Install(nullptr);
        CloudSettings::Set({});
        AWSManager::RequestAdvertisingId = nullptr;
    }

    std::shared_ptr<ProviderCloudGateway> Install(
        std::optional<platform::SigV4Credentials> fixed = {}) {
        auto gateway = std::make_shared<ProviderCloudGateway>(settings, fixed);
        CloudGateway::Install(gateway);
        return gateway;
    }

    // Steps frames while the requests travel on their worker threads; the bound only keeps a
    // broken client from hanging the suite.
    void FramesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 1000 && !done(); ++i) {
            game.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    MotoServer moto = MotoServer::FromEnvironment();
    CloudSettings settings;
    engine::GameHarness game;
    platform::RecordingReachability reachability{true};
};

// A first launch: the address step settles the type (Live), the notice rebuilds the clients
// on the live pool, the first attempt is answered Processing and the second stores the id the
// identity client kept; the readiness notice comes once. Then the player's row is written and
// read back with the credentials the identity service handed out for that id.
TEST_F(CloudIdentityMotoTest, AFirstLaunchObtainsItsIdentityAndUsesItsCredentials) {
    auto gateway = Install();
    IpAddressManager* types =
        GameObject::Create("IpAddressManager")->AddComponent<IpAddressManager>();
    AWSManager* aws = GameObject::Create("AWSManager")->AddComponent<AWSManager>();
    const int buildsBefore = gateway->Builds();
    EXPECT_EQ(gateway->Pool(), moto.testPool) << "an undecided type uses the test pool";
    game.Advance(0.2);
    ASSERT_EQ(types->gameUserType, GameUser::Live);
    EXPECT_EQ(gateway->Builds(), buildsBefore + 1) << "the address notice rebuilds the clients";
    EXPECT_EQ(gateway->Pool(), moto.livePool);
    EXPECT_EQ(gateway->Region(), moto.liveRegion);

    int idNotices = 0;
    engine::Subscription s = AWSManager::OnAWSUniqueIdFatched.Subscribe([&](bool) { ++idNotices; });
    aws->callInitOfAwsData();
    FramesUntil([&] { return idNotices > 0; });
    game.Advance(1.5);
    EXPECT_EQ(idNotices, 1);
    const std::string id = AWSManager::UniqueId();
    EXPECT_EQ(id.rfind(moto.liveRegion + ":", 0), 0u) << id;
    EXPECT_EQ(gateway->CachedIdentity(), id);
    EXPECT_EQ(AWSManager::GetShortUniqueId().size(), 17u) << "a UUID's last two groups";

    std::optional<bool> written;
    ASSERT_TRUE(
        AWSManager::UpdateProfileItem({AttributeField("TotalCoins", "250", DataType::Number),
                                       AttributeField("UserName", "Guest 7", DataType::String),
                                       AttributeField("isFbLogin", "True", DataType::Boolean)},
                                      [&](bool ok) { written = ok; }));
    FramesUntil([&] { return written.has_value(); });
    ASSERT_EQ(written, std::optional<bool>(true));
    std::optional<CloudItem> row;
    bool read = false;
    gateway->GetItem("QJV_UserProfile", {AttributeField("UniqueId", id, DataType::String)},
                     [&](bool ok, std::optional<CloudItem> item) {
                         read = ok;
                         row = std::move(item);
                     });
    FramesUntil([&] { return read; });
    ASSERT_TRUE(row.has_value());
    for (const AttributeField& expected : {AttributeField("TotalCoins", "250", DataType::Number),
                                           AttributeField("UserName", "Guest 7", DataType::String),
                                           AttributeField("isFbLogin", "True", DataType::Boolean),
                                           AttributeField("UniqueId", id, DataType::String)}) {
        EXPECT_NE(std::find(row->begin(), row->end(), expected), row->end())
            << expected.attributeName;
    }
    // Nothing secret reached the log.
    for (const auto& entry : game.RecordedLog().Entries()) {
        EXPECT_EQ(entry.message.find("Credential="), std::string::npos) << entry.message;
        EXPECT_EQ(entry.message.find("SessionToken"), std::string::npos) << entry.message;
    }
}

// A key with a wrong secret: the table service refuses the write, the answer is a failure
// given once, one clear line says so, and nothing is sent again however long the game runs.
TEST_F(CloudIdentityMotoTest, AWrongSecretIsRefusedOnceWithAClearLine) {
    Install(platform::SigV4Credentials{moto.accessKeyId, "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY",
                                       ""});
    AWSManager::UniqueId(moto.testRegion + ":11111111-2222-3333-4444-555555555555");
    AWSManager* aws = GameObject::Create("AWSManager")->AddComponent<AWSManager>();
    // A development build without a web API stays Local when the address step runs.
    Constants::isDevelopmentBuild() = true;
    IpAddressManager::Instance()->gameUserType = GameUser::Local;
    aws->callInitOfAwsData();
    int answers = 0;
    bool success = true;
    ASSERT_TRUE(AWSManager::UpdateProfileItem({AttributeField("TotalCoins", "1", DataType::Number)},
                                              [&](bool ok) {
                                                  ++answers;
                                                  success = ok;
                                              }));
    FramesUntil([&] { return answers > 0; });
    game.Advance(3.0);
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(success);
    EXPECT_EQ(game.RecordedLog().Count(LogLevel::Warning, "CloudGateway", "request refused"), 1u);
    EXPECT_EQ(game.RecordedLog().Count(LogLevel::Warning, "CloudGateway", "SignatureDoesNotMatch"),
              1u);
}

// The test-device check of a live user looks its advertising id up in "DevicesInfo" and keeps
// the answer; an advertising-id request that failed changes nothing.
TEST_F(CloudIdentityMotoTest, ALiveDeviceIsATestDeviceOnlyWhenTheTableHoldsItsAdvertisingId) {
    struct Case {
        const char* name;
        std::string id;
        std::string error;
        int flag;
    };
    for (const Case& c : std::vector<Case>{{"a listed device", "in-house-advertising-id", "", 1},
                                           {"another device", "some-other-id", "", 0},
                                           {"no advertising id", "", "unavailable", -1}}) {
        SCOPED_TRACE(c.name);
        Install(platform::SigV4Credentials{moto.accessKeyId, moto.secretAccessKey, ""});
        game.GetEngine().Settings().DeleteKey(AWSManager::kLocalTestDeviceKey);
        AWSManager::UniqueId(moto.liveRegion + ":11111111-2222-3333-4444-555555555555");
        AWSManager::RequestAdvertisingId = [&c](AWSManager::AdvertisingIdAnswer answer) {
            answer(c.id, c.error);
        };
        IpAddressManager::Instance()->gameUserType = GameUser::Live;
        AWSManager* aws = GameObject::Create("AWSManager")->AddComponent<AWSManager>();
        aws->callInitOfAwsData();
        if (c.flag != -1)
            FramesUntil([&] { return aws->isLocalTestDevice != -1; });
        game.Advance(0.5);
        EXPECT_EQ(aws->isLocalTestDevice, c.flag);
        EXPECT_EQ(game.GetEngine().Settings().GetInt(AWSManager::kLocalTestDeviceKey, -1), c.flag);
        if (!c.id.empty()) {
            EXPECT_EQ(UserProfile::Instance()->_UserProfileData->_AdvertisingId, c.id);
        }
        GameObject::Destroy(aws->gameObject());
        game.Frame();
    }
}

// After a social login the profile rows are found through the social-id index.
TEST_F(CloudIdentityMotoTest, TheSocialReReadFindsTheRowsByTheSocialIndex) {
    auto gateway = Install(platform::SigV4Credentials{moto.accessKeyId, moto.secretAccessKey, ""});
    // A development build without a web API stays Local when the address step runs.
    Constants::isDevelopmentBuild() = true;
    IpAddressManager::Instance()->gameUserType = GameUser::Local;
    AWSManager::UniqueId(moto.testRegion + ":aaaaaaaa-2222-3333-4444-555555555555");
    AWSManager* aws = GameObject::Create("AWSManager")->AddComponent<AWSManager>();
    aws->callInitOfAwsData();
    bool written = false;
    AWSManager::UpdateProfileItem({AttributeField("FacebookId", "fb-77", DataType::String)},
                                  [&](bool ok) { written = ok; });
    FramesUntil([&] { return written; });
    ASSERT_TRUE(written);
    struct Case {
        std::string me, previous, process;
        std::size_t rows;
    };
    for (const Case& c :
         std::vector<Case>{{"fb-77", "fb-77", "checkIfMeIdExistWhenPreviousSame", 1},
                           {"fb-77", "1", "checkIfMeIdExist", 1},
                           {"fb-78", "fb-77", "checkIfMeIdExistWhenPreviousExist", 0}}) {
        SCOPED_TRACE(c.process);
        std::vector<std::string> processes;
        std::size_t rows = 0;
        bool completed = false;
        ASSERT_TRUE(aws->DataSynqAfterFacebookLogin(
            c.me, c.previous,
            [&](const std::string& process, std::optional<std::vector<CloudItem>> items,
                bool last) {
                processes.push_back(process);
                ASSERT_TRUE(items.has_value());
                rows += items->size();
                completed = last;
            }));
        FramesUntil([&] { return completed; });
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(processes.back(), c.process);
    }
}

}  // namespace
