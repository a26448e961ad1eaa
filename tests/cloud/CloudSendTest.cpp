// What the player record and the cloud gateway object send, and that nothing leaves or changes
// while the cloud layer cannot send.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cloud/AWSManager.h"
#include "cloud/CloudAttributes.h"
#include "cloud/CloudGateway.h"
#include "cloud/IpAddressManager.h"
#include "cloud/RecordingCloudGateway.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/MemorySettings.h"
#include "engine/ObjectWorld.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "support/RecordingReachability.h"
#include "support/TempFolder.h"

using namespace spotdiff;

std::ostream& operator<<(std::ostream& out, const AttributeField& a);

namespace {

using Kind = UserProfileData::fieldToUpdateInAWS;

// Holds a player record and a recording gateway over an engine with a manual clock. The gateway is
// created but not installed, so a test is offline until it calls StartOnline or installs the
// gateway itself.
class CloudSendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Keeps the stored id and the counters in memory, so nothing carries over from one test's
        // settings to the next.
        engine.SetSettings(std::make_unique<engine::MemorySettings>());
        profile = engine::GameObject::Create("UserProfile")->AddComponent<UserProfile>();
        profile->_UserProfileData = std::make_unique<UserProfileData>();
        gateway = std::make_shared<RecordingCloudGateway>();
        // The identity steps need a settled user type and a reachable network.
        IpAddressManager::Instance()->gameUserType = GameUser::Live;
    }
    // The installed gateway is static state that would outlive the fixture, so it is removed for
    // the next test.
    void TearDown() override { CloudGateway::Install(nullptr); }

    // The cloud layer started, with a cloud id, over the recording gateway.
    AWSManager* StartOnline() {
        // The gateway and the id must be in place before the layer starts. With an id already
        // stored the start makes no identity request, and sends are possible at once.
        CloudGateway::Install(gateway);
        AWSManager::UniqueId("ap-southeast-2:0000-id");
        AWSManager* aws = engine::GameObject::Create("AWSManager")->AddComponent<AWSManager>();
        aws->callInitOfAwsData();
        return aws;
    }
    UserProfileData& Record() { return *profile->_UserProfileData; }
    engine::SettingsStore& Settings() { return engine.Settings(); }

    // The world takes a reference to the engine, so the engine has to be declared before it and is
    // destroyed after it.
    engine::Engine engine{std::make_unique<engine::ManualClock>()};
    engine::ObjectWorld world{engine};
    // Not owned here: the component belongs to the game object created in SetUp.
    UserProfile* profile = nullptr;
    std::shared_ptr<RecordingCloudGateway> gateway;
    platform::RecordingReachability reachability{true};
};

TEST_F(CloudSendTest, AKindIsSetOnThePlayersProfileRowKeyedByTheCloudId) {
    StartOnline();
    Record()._TotalCoins = 420;
    Record()._SpentCoins = 80;

    Record().UserProfileDataClassToAWS(Kind::spentCoins);

    ASSERT_EQ(gateway->updates.size(), 1u);
    const auto& update = gateway->updates[0];
    EXPECT_EQ(update.table, "QJV_UserProfile");
    EXPECT_EQ(
        update.key,
        (std::vector<AttributeField>{{"UniqueId", "ap-southeast-2:0000-id", DataType::String}}));
    // The expected list comes from the same mapping the send relies on, so this checks that the
    // mapping's result is sent unchanged, not that the mapping itself is right.
    EXPECT_EQ(update.attributes, CloudAttributes::ForKind(Record(), Kind::spentCoins, 0));
    // The answer is ignored, whatever it says.
    update.done(false);
    EXPECT_EQ(Record()._TotalCoins, 420);
}

TEST_F(CloudSendTest, ThePurchaseCounterIsTheStoredOne) {
    StartOnline();
    // Written to the settings and not to the record, so the "3" in the update can only have come
    // from the stored counter.
    Settings().SetInt(ActivityCounters::kTotalInAppsKey, 3);
    Record().UserProfileDataClassToAWS(Kind::TotalInApps);
    ASSERT_EQ(gateway->updates.size(), 1u);
    EXPECT_EQ(gateway->updates[0].attributes,
              (std::vector<AttributeField>{{"TotalInApps", "3", DataType::Number}}));
}

// The limit is inclusive: 9 videos leave the mark at 0 and 10 set it to 1. The 25 videos under
// freeCoins show that the count alone is not enough.
TEST_F(CloudSendTest, TheAdvertsMarkIsSetAfterTenVideosAndSendsNothingOfItsOwn) {
    struct Case {
        int videosSeen;
        Kind kind;
        int markAfter;
    };
    const std::vector<Case> cases = {
        {9, Kind::TotalAdSeen_10, 0},
        {10, Kind::TotalAdSeen_10, 1},
        {25, Kind::TotalAdSeen_10, 1},
        {25, Kind::freeCoins, 0},  // only its own kind sets the mark
    };
    // The layer is able to send here, so an empty update list means this kind sends nothing, not
    // that a send was dropped.
    StartOnline();
    for (const Case& c : cases) {
        // Needed before each case because a set mark stays set, and the one left by an earlier
        // case would hide a failure to set it.
        Record()._TotalAdSeen_10 = 0;
        Settings().SetInt(ActivityCounters::kTotalAdsSeenKey, c.videosSeen);
        gateway->updates.clear();
        Record().UserProfileDataClassToAWS(c.kind);
        EXPECT_EQ(Record()._TotalAdSeen_10, c.markAfter)
            << c.videosSeen << " videos, kind " << static_cast<int>(c.kind);
        // Only the mark's own kind is held to sending nothing. The freeCoins case is here for its
        // mark, and its sends are not judged.
        if (c.kind == Kind::TotalAdSeen_10) {
            EXPECT_TRUE(gateway->updates.empty());
        }
    }
    // A mark once set is never taken back by fewer videos (a reset counter).
    Record()._TotalAdSeen_10 = 1;
    Settings().SetInt(ActivityCounters::kTotalAdsSeenKey, 0);
    Record().UserProfileDataClassToAWS(Kind::TotalAdSeen_10);
    EXPECT_EQ(Record()._TotalAdSeen_10, 1);
}

TEST_F(CloudSendTest, TheUnlockListGoesAsGiven) {
    StartOnline();
    const std::vector<AttributeField> list = {{"Version", "1.0.0.1", DataType::String},
                                              {"LastUnlockClassicLevel", "58", DataType::Number}};
    Record().UpdateLastUnlockLevelInAWS(list);
    ASSERT_EQ(gateway->updates.size(), 1u);
    EXPECT_EQ(gateway->updates[0].table, "QJV_UserProfile");
    // Compares the whole list, so order, value text and data types must all arrive unchanged.
    EXPECT_EQ(gateway->updates[0].attributes, list);
    gateway->updates[0].done(false);  // a refusal is only logged
}

// Whichever condition keeps the cloud layer from sending, every send is dropped and the record
// and its file stay as they were.
TEST_F(CloudSendTest, NothingLeavesOrChangesWhileTheCloudLayerCannotSend) {
    struct Case {
        const char* name;
        bool installGateway;
        bool startLayer;
        bool storeId;
    };
    const std::vector<Case> cases = {
        {"offline: no gateway installed", false, true, true},
        {"cloud layer not started", true, false, true},
        {"no cloud id yet", true, true, false},
    };
    const std::filesystem::path folder = UniqueTempFolder("CloudSendTest");
    // Points the record at an empty folder of its own, so that any save during the sends would
    // show up as a new file there.
    Record().SetDataFolder(folder);
    for (const Case& c : cases) {
        CloudGateway::Install(c.installGateway ? gateway : nullptr);
        // Removes the id stored by the previous case; otherwise the case without an id would still
        // find one.
        Settings().DeleteAll();
        if (c.storeId)
            AWSManager::UniqueId("ap-southeast-2:0000-id");
        // A new object for each case, because a layer that was started once stays started and
        // would spoil the case that needs it stopped.
        AWSManager* aws = engine::GameObject::Create("AWSManager")->AddComponent<AWSManager>();
        if (c.startLayer)
            aws->callInitOfAwsData();
        // The recording gateway is shared by all cases, so its list is emptied after the start and
        // holds only what the sends below add.
        gateway->updates.clear();
        Record()._TotalCoins = 120;
        // A full copy taken just before the sends, to compare against afterwards.
        const UserProfileData before = Record();

        // Walks the kinds by number, so a kind numbered above 21 is not covered unless this bound
        // is raised.
        for (int kind = 0; kind <= 21; ++kind)
            Record().UserProfileDataClassToAWS(static_cast<Kind>(kind));
        Record().UpdateLastUnlockLevelInAWS({{"LastUnlockFunLevel", "9", DataType::Number}});

        EXPECT_TRUE(gateway->updates.empty()) << c.name;
        EXPECT_EQ(Record()._TotalCoins, before._TotalCoins) << c.name;
        EXPECT_EQ(Record()._EnablePattern, before._EnablePattern) << c.name;
        EXPECT_EQ(Record()._TotalAdSeen_10, before._TotalAdSeen_10) << c.name;
        // The sends must not save the record either, so the data file must still be absent.
        EXPECT_FALSE(std::filesystem::exists(folder / "UserData.xml")) << c.name;
        engine::Object::Destroy(aws->gameObject());
    }
    std::filesystem::remove_all(folder);
}

// The start runs once per gateway object: one init notice, one identity step.
TEST_F(CloudSendTest, TheCloudLayerStartsOnce) {
    struct Case {
        const char* name;
        bool idStored;
        int idNoticesAfterStart;
        int identityRequests;
    };
    const std::vector<Case> cases = {
        {"a stored id is announced", true, 1, 0},
        {"without an id one is fetched", false, 0, 1},
    };
    for (const Case& c : cases) {
        CloudGateway::Install(gateway);
        gateway->identityRequests.clear();
        // Clears the id left by the case before, including the fetched one, so that each case
        // decides for itself whether an id exists.
        Settings().DeleteAll();
        if (c.idStored)
            AWSManager::UniqueId("us-west-2:stored");
        int inits = 0;
        int idNotices = 0;
        // Both subscriptions end with the loop body, before the counters they refer to, so a later
        // case cannot raise an earlier case's counts.
        engine::Subscription a = AWSManager::OnAWSInitDone.Subscribe([&](bool) { ++inits; });
        engine::Subscription b =
            AWSManager::OnAWSUniqueIdFatched.Subscribe([&](bool) { ++idNotices; });
        AWSManager* aws = engine::GameObject::Create("AWSManager")->AddComponent<AWSManager>();

        aws->callInitOfAwsData();
        aws->callInitOfAwsData();
        aws->callInitOfAwsData();

        EXPECT_TRUE(aws->isAWSAvailable) << c.name;
        EXPECT_EQ(inits, 1) << c.name;
        EXPECT_EQ(idNotices, c.idNoticesAfterStart) << c.name;
        // Stops the test when the count is wrong, since the next step indexes the first request.
        ASSERT_EQ(static_cast<int>(gateway->identityRequests.size()), c.identityRequests) << c.name;
        if (!c.idStored) {
            // Answers the pending request by hand. The id is stored and announced within this
            // call, as no frame runs before the checks.
            gateway->identityRequests[0]("ap-southeast-2:fresh");
            EXPECT_EQ(AWSManager::UniqueId(), "ap-southeast-2:fresh");
            EXPECT_EQ(idNotices, 1) << "the fetched id is announced";
        }
        engine::Object::Destroy(aws->gameObject());
    }
}

// Runs both failures in one test under one subscription, so the final zero covers the offline
// attempt as well as the refused one.
TEST_F(CloudSendTest, ARefusedOrOfflineIdentityFetchLeavesNoIdAndNoNotice) {
    int idNotices = 0;
    engine::Subscription s = AWSManager::OnAWSUniqueIdFatched.Subscribe([&](bool) { ++idNotices; });
    // Offline: the request never leaves.
    AWSManager* offline = engine::GameObject::Create("AWSManager")->AddComponent<AWSManager>();
    // No gateway has been installed at this point, which is what makes this attempt offline.
    offline->callInitOfAwsData();
    EXPECT_EQ(AWSManager::UniqueId(), "");
    // The offline object is removed before a second one is created, so the next start belongs to a
    // new object that has not been started.
    engine::Object::Destroy(offline->gameObject());
    // Online, but the service gives no id.
    CloudGateway::Install(gateway);
    AWSManager* online = engine::GameObject::Create("AWSManager")->AddComponent<AWSManager>();
    online->callInitOfAwsData();
    ASSERT_EQ(gateway->identityRequests.size(), 1u);
    gateway->identityRequests[0]("");
    EXPECT_EQ(AWSManager::UniqueId(), "");
    EXPECT_EQ(idNotices, 0);
}

// The flag has three states: -1 for nothing stored, 0 for no and 1 for yes. Only 1 makes
// isTestDevice true, so a device with nothing stored counts as an ordinary one while the flag
// still tells the two apart.
TEST_F(CloudSendTest, TheTestDeviceFlagComesFromItsStoredCopy) {
    struct Case {
        int stored;  // -1: nothing stored
        bool testDevice;
        int flag;
    };
    for (const Case& c : std::vector<Case>{{-1, false, -1}, {0, false, 0}, {1, true, 1}}) {
        // Takes away the key written by the case before, so that -1 really stands for an absent
        // setting.
        Settings().DeleteAll();
        if (c.stored != -1)
            Settings().SetInt(AWSManager::kLocalTestDeviceKey, c.stored);
        // Created after the setting is written, so the stored copy is already there whenever the
        // object reads it.
        AWSManager* aws = engine::GameObject::Create("AWSManager")->AddComponent<AWSManager>();
        EXPECT_EQ(aws->isTestDevice(), c.testDevice) << "stored " << c.stored;
        EXPECT_EQ(aws->isLocalTestDevice, c.flag) << "stored " << c.stored;
        engine::Object::Destroy(aws->gameObject());
    }
}

}  // namespace
