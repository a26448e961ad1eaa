/*
 * Checks the cloud sync controller inside a booted game: the overlay that blocks input, the upload
 * of level rows, the merge of a cloud record into the local one, the reset for another account,
 * and the behaviour without network or profile. GoOnline installs a recording gateway which keeps
 * each request with its `done` callback, so a test plays the service by calling `done` itself and
 * then reads the record, the progress XML or the settings. Without GoOnline no gateway is
 * installed, and the same steps run offline. Gateway, cloud id and folders are static state, so
 * each test sets them up anew.
 */
#include "cloud/DataBaseManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cloud/AWSManager.h"
#include "cloud/CloudAttributes.h"
#include "cloud/CloudGateway.h"
#include "cloud/IpAddressManager.h"
#include "cloud/RecordingCloudGateway.h"
#include "engine/Canvas.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/SettingsStore.h"
#include "frame/windows/InputController.h"
#include "profile/SessionManager.h"
#include "profile/UserDataManager.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "profile/XMLParser.h"
#include "support/GameHarness.h"
#include "support/RecordingReachability.h"

using namespace spotdiff;

std::ostream& operator<<(std::ostream& out, const AttributeField& a);

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using Quillmoor::Controllers::InputController;

const fs::path kAssets = fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets";

// The booted game with a player record and the cloud sync controller, offline unless a
// test installs the recording gateway.
class DataBaseManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        data =
            engine::FileSystem::CreateUniqueFolder(fs::temp_directory_path(), "cloudsync-").value;
        ASSERT_FALSE(data.empty());
        XMLParser::SetFolders(data, kAssets);
        // The booted game's own profile controller, given a new record in the test's folder.
        profile = UserProfile::Instance();
        ASSERT_NE(profile, nullptr);
        // The record is bound to the test's own folder, so saves land there, and the merge test
        // can load the file again from the same place.
        profile->_UserProfileData =
            std::make_unique<UserProfileData>(0, data, profile->customiseData);
        db = GameObject::Create("DataBaseManager")->AddComponent<DataBaseManager>();
        game.Frame();
        // Created here but not installed, which is why a test stays offline until it calls
        // GoOnline.
        gateway = std::make_shared<RecordingCloudGateway>();
        // The identity steps need a settled user type and a reachable network.
        IpAddressManager::Instance()->gameUserType = GameUser::Live;
    }
    void TearDown() override {
        CloudGateway::Install(nullptr);
        XMLParser::SetFolders({}, {});
        std::error_code ignored;
        fs::remove_all(data, ignored);
    }

    // The gateway and the id are in place before callInitOfAwsData starts the layer. Tests that
    // look at request keys expect to find this id in them.
    void GoOnline(const std::string& id = "ap-southeast-2:me") {
        CloudGateway::Install(gateway);
        AWSManager::UniqueId(id);
        GameObject::Create("AWSManager")->AddComponent<AWSManager>()->callInitOfAwsData();
    }
    // Unlike an upload, this leaves the marks as the progress file has them, so tests that compare
    // a mark set or read it themselves first.
    UserDataManager* StartProgress() {
        auto* progress = GameObject::Create("UserDataManager")->AddComponent<UserDataManager>();
        progress->SetLevelIndex(profile->levelDataList, profile->eventLevelDataList);
        progress->ParseXML_LevelData();
        return progress;
    }
    // A missing row or attribute gives an empty text in pugixml, which matches neither "True" nor
    // "False".
    std::string UploadMark(UserDataManager* progress, int level) {
        return progress->xdoc_levelData()
            ->document_element()
            .find_child_by_attribute("Levels", "LevelNo", std::to_string(level).c_str())
            .attribute("IsUpdatesInAWS")
            .value();
    }
    // Looks the record up at each call, so it stays right if the profile's record is replaced
    // during a test. A reference kept across such a step would not.
    UserProfileData& Record() { return *profile->_UserProfileData; }
    engine::SettingsStore& Settings() { return game.GetEngine().Settings(); }

    engine::GameHarness game;
    fs::path data;
    UserProfile* profile = nullptr;
    DataBaseManager* db = nullptr;
    std::shared_ptr<RecordingCloudGateway> gateway;
    platform::RecordingReachability reachability{true};
};

// --- The sync overlay. ---

TEST_F(DataBaseManagerTest,
       TheOverlayHoldsTheGateUntilHiddenThenReleasesTouchByNameAfterOneSecond) {
    GameObject* overlay = GameObject::Create("CommonSync", game.Canvas());
    overlay->AddComponent<engine::Canvas>();
    // A sibling created after the overlay, and so behind it in the list of children. Only by
    // moving to the end can the overlay pass the check for the last child below.
    GameObject::Create("Later", game.Canvas());
    overlay->SetActive(false);
    db->CommonSync = overlay;

    // With false as the first argument the overlay stays until it is hidden by a call, whatever
    // the seconds say.
    db->EnableCommonSync(false, 45.0f);
    EXPECT_TRUE(InputController::isLoading());
    EXPECT_FALSE(InputController::canInput());
    EXPECT_TRUE(overlay->ActiveSelf());
    EXPECT_EQ(game.Canvas()->Children().back(), overlay) << "drawn above its siblings";
    EXPECT_EQ(overlay->GetComponent<engine::Canvas>()->SortingLayerName(), "Default");

    game.Advance(60.0);  // without the auto-hide the 45 s are never read
    EXPECT_TRUE(overlay->ActiveSelf());
    EXPECT_FALSE(InputController::canInput());

    db->DisableCommonSync(false);
    EXPECT_TRUE(InputController::canInput());
    EXPECT_FALSE(InputController::isLoading());
    EXPECT_FALSE(overlay->ActiveSelf());
    // Hiding opens the gate at once and also leaves a call pending by name. It is still pending
    // after 0.9 s and has run after 1.1 s, which places it at about one second.
    EXPECT_TRUE(db->IsInvoking(DataBaseManager::kEnableTouch));
    game.Advance(0.9);
    EXPECT_TRUE(db->IsInvoking(DataBaseManager::kEnableTouch));
    game.Advance(0.2);
    EXPECT_FALSE(db->IsInvoking(DataBaseManager::kEnableTouch));
    EXPECT_TRUE(InputController::canInput());

    // The variant with a layer lifts the canvas to "UI layer" with order 5, where the plain one
    // left it on "Default". It holds the input gate in the same way.
    db->EnableCommonSyncWithLayer(false, 45.0f);
    EXPECT_EQ(overlay->GetComponent<engine::Canvas>()->SortingLayerName(), "UI layer");
    EXPECT_EQ(overlay->GetComponent<engine::Canvas>()->SortingOrder(), 5);
    EXPECT_FALSE(InputController::canInput());
}

TEST_F(DataBaseManagerTest, TheAutoHideCountsFromTheLatestShowing) {
    GameObject* overlay = GameObject::Create("CommonSync", game.Canvas());
    db->CommonSync = overlay;
    db->EnableCommonSyncWithLayer(true, 3.0f);
    game.Advance(2.0);
    // Showing the overlay again at 2.0 s moves the hiding from 3.0 s to 5.0 s. It is therefore
    // still up at 4.5 s and gone at 5.1 s; a timer left over from the first showing would have
    // closed it too early.
    db->EnableCommonSyncWithLayer(true, 3.0f);
    game.Advance(2.5);  // 4.5 s after the first showing
    EXPECT_TRUE(overlay->ActiveSelf());
    EXPECT_FALSE(InputController::canInput());
    game.Advance(0.6);
    EXPECT_FALSE(overlay->ActiveSelf());
    EXPECT_TRUE(InputController::canInput());
}

TEST_F(DataBaseManagerTest, TheLateTouchReleaseNeverUndoesAnOverlayShownAgain) {
    db->EnableCommonSync(false, 0.0f);  // no overlay object: only the gate moves
    db->DisableCommonSync(true);
    // The first hiding would release touch at 1.0 s. The overlay is shown again at 0.5 s and
    // checked at 1.5 s, so the old release has come due in between and must not have opened the
    // gate.
    game.Advance(0.5);
    db->EnableCommonSync(false, 0.0f);
    game.Advance(1.0);  // the release of the first hiding has run
    EXPECT_TRUE(InputController::isLoading());
    EXPECT_FALSE(InputController::canInput());
}

// --- Level rows. ---

TEST_F(DataBaseManagerTest, ACompletedLevelGoesToItsCloudRowAndTheAnswerMarksTheProgressRow) {
    UserDataManager* progress = StartProgress();
    GoOnline();
    // The list counts from zero while levels count from one, so index 6 is the entry for level 7.
    auto& entry = *profile->levelDataList[6];
    entry.isLevelCompleted = true;
    entry.isNightModePlayed = true;
    entry.differencesDone = "d2";

    struct Case {
        bool answer;
        const char* mark;
    };
    // The successful answer comes first on purpose: the failing one then has to turn a "True" mark
    // back to "False", which shows that a failure is written down and not just ignored.
    for (const Case& c : std::vector<Case>{{true, "True"}, {false, "False"}}) {
        gateway->updates.clear();
        db->UpdateLevelCompleteDataInAws(7);
        ASSERT_EQ(gateway->updates.size(), 1u);
        const auto& update = gateway->updates[0];
        EXPECT_EQ(update.table, "QJV_Leveldata");
        EXPECT_EQ(update.key,
                  (std::vector<AttributeField>{{"Uniqueid", "ap-southeast-2:me", DataType::String},
                                               {"LevelNo", "7", DataType::Number}}));
        // The sent attributes must equal those built from the same entry, so the values changed
        // above have to reach the request.
        EXPECT_EQ(update.attributes, CloudAttributes::ForLevel(entry));
        // The test answers in place of the service. The mark is read only after this call, because
        // it depends on the answer.
        update.done(c.answer);
        EXPECT_EQ(UploadMark(progress, 7), c.mark);
    }
    // A level the index does not hold sends nothing and marks nothing.
    gateway->updates.clear();
    db->UpdateLevelCompleteDataInAws(400);
    EXPECT_TRUE(gateway->updates.empty());
}

TEST_F(DataBaseManagerTest, ALevelThatCannotBeSentIsMarkedForTheCatchUpUpload) {
    UserDataManager* progress = StartProgress();
    // Starting from "True" makes the offline step visible: the mark must be turned back, or a
    // catch-up that goes by the marks would pass over this level.
    progress->UpdateUploadedLevelStatus(3, true, true);  // an earlier state did reach the cloud
    db->UpdateLevelCompleteDataInAws(3);                 // offline
    EXPECT_EQ(UploadMark(progress, 3), "False");
}

// --- The merge. ---

TEST_F(DataBaseManagerTest, TheCloudRecordIsCopiedFieldByFieldWithoutAStamp) {
    std::vector<GameDataType> coinNotices;
    engine::Subscription s = UserProfile::OnGameDataUpdatedEvent.Subscribe(
        [&](GameDataType kind, int) { coinNotices.push_back(kind); });
    // Chosen against the cloud's 30 and 20 below: classic is equal and so not ahead, fun at 12 is
    // behind. Only the fun level may therefore reach its Temp value.
    Record()._LastUnlockClassicLevel = 30;
    Record()._LastUnlockFunLevel = 12;
    Record()._TotalMultiplayerWon = 2;
    const CloudItem item = {
        {"UniqueId", "us-west-2:cloud", DataType::String},
        {"CoinBalance", "640", DataType::Number},
        {"PurchasedCoins", "40", DataType::Number},
        {"TotalHint", "abc", DataType::Number},  // unreadable: skipped
        {"SpendHint", "12", DataType::Number},
        {"PurchasedHints", "3", DataType::Number},
        {"Patterns", "1,4,7", DataType::String},
        {"Avatars", "", DataType::String},
        {"UserName", "", DataType::String},  // an empty name keeps the local one
        {"UserNickName", "Wren", DataType::String},
        {"CompletedAchievementIds", "3;5", DataType::String},
        {"LastUnlockClassicLevel", "30", DataType::Number},  // not ahead
        {"LastUnlockFunLevel", "20", DataType::Number},      // ahead
        {"GDPR_user", "TRUE", DataType::Boolean},
        {"ads_personalized_status", "maybe", DataType::Boolean},  // unreadable: skipped
        {"LastPlayedTime", "1/2/2024 3:04:05 PM", DataType::String},
        {"TotalInApps", "4", DataType::Number},
        {"SpentCoins", "999", DataType::Number},  // not read
    };
    // Taken before the merge, since the checks below compare against the values that an empty name
    // and an unreadable number must leave alone.
    const std::string localName = Record()._UserName;
    const int localHints = Record()._TotalHints;

    db->SyncWSUserProfileData(item);

    EXPECT_EQ(AWSManager::UniqueId(), "us-west-2:cloud");
    EXPECT_EQ(Record()._TotalCoins, 640);
    EXPECT_EQ(Record()._PurchasedCoins, 40);
    EXPECT_EQ(Record()._TotalHints, localHints);
    EXPECT_EQ(Record()._SpentHints, 12);
    EXPECT_EQ(Record()._PurchasedHints, 3);
    EXPECT_EQ(Record()._EnablePattern, (std::vector<std::string>{"1", "4", "7"}));
    EXPECT_TRUE(Record()._EnableAvatar.empty());
    EXPECT_EQ(Record()._UserName, localName);
    EXPECT_EQ(Record()._UserNickName, "Wren");
    EXPECT_EQ(Record()._CompletedAchievementIds, "3;5");
    EXPECT_EQ(Record()._LastUnlockClassicLevel, 30) << "unlock levels only reach the Temp values";
    EXPECT_EQ(Record()._LastUnlockFunLevel, 12);
    EXPECT_EQ(db->TempClassicLastUnlockLevel, 0);
    EXPECT_EQ(db->TempFunmodeLastUnlockLevel, 20);
    EXPECT_TRUE(Record().GDPR_user);
    EXPECT_TRUE(Record().ads_personalized_status);
    EXPECT_EQ(Record()._SpentCoins, 0);
    // This counter is kept in the settings store rather than in the record, so it has to be looked
    // up there.
    EXPECT_EQ(Settings().GetInt(ActivityCounters::kTotalInAppsKey), 4);
    // One notice for coins in the whole merge, although hints, patterns and names changed too.
    EXPECT_EQ(coinNotices, std::vector<GameDataType>{GameDataType::Coin});
    // Saved without a stamp: the file holds the cloud's time.
    auto stored = UserProfileData::LoadOrCreate(data, Settings(), profile->customiseData);
    EXPECT_FALSE(stored.created);
    EXPECT_EQ(stored.record->_LastPlayedTime, "1/2/2024 3:04:05 PM");
    EXPECT_EQ(stored.record->_TotalCoins, 640);
}

TEST_F(DataBaseManagerTest, AnOperatorGrantIsCreditedAsFreeCoinsAndItsCounterSentBackAtZero) {
    GoOnline();
    Record()._FreeCoins = 100;
    // 200 from the cloud plus the grant of 30 makes 230 coins, and the 100 free coins grow to 130.
    // The new balance and a counter of 0 go back in one update, since a counter left at 30 would
    // be credited again by the next merge.
    db->SyncWSUserProfileData(
        {{"CoinBalance", "200", DataType::Number}, {"CoinsToAdd", "30", DataType::Number}});
    EXPECT_EQ(Record()._TotalCoins, 230);
    EXPECT_EQ(Record()._FreeCoins, 130);
    ASSERT_EQ(gateway->updates.size(), 1u);
    EXPECT_EQ(gateway->updates[0].attributes,
              (std::vector<AttributeField>{{"CoinBalance", "230", DataType::Number},
                                           {"CoinsToAdd", "0", DataType::Number}}));
}

TEST_F(DataBaseManagerTest, TheMergeRuleCopiesOnlyWhenTheCloudIsAheadOrGranted) {
    struct Case {
        const char* name;
        int localClassic, localFun, localCoins;
        int grant, cloudClassic, cloudFun, cloudCoins;
        bool copied;
        int coins, tempClassic, tempFun;
    };
    // A copy sets both Temp values to the cloud's levels, even where they are not ahead: the first
    // case ends with 20 and 5 against 40 and 10, and 400 + 50 = 450 coins. Without a copy, only a
    // mode in which the cloud leads sets its value, and a split lead keeps the larger balance: 400
    // over 250, but 250 over 100. With equal levels even 999 cloud coins are ignored.
    const std::vector<Case> cases = {
        {"a grant wins over a device ahead", 40, 10, 250, 50, 20, 5, 400, true, 450, 20, 5},
        {"each side ahead in one mode", 30, 5, 250, 0, 20, 9, 400, false, 400, 0, 9},
        {"each side ahead, fewer cloud coins", 30, 5, 250, 0, 20, 9, 100, false, 250, 0, 9},
        {"equal levels keep the device", 30, 5, 250, 0, 30, 5, 999, false, 250, 0, 0},
        {"the cloud ahead", 10, 1, 250, 0, 40, 1, 400, true, 400, 40, 1},
    };
    for (const Case& c : cases) {
        Record()._LastUnlockClassicLevel = c.localClassic;
        Record()._LastUnlockFunLevel = c.localFun;
        Record()._TotalCoins = c.localCoins;
        // A Temp value is left alone when its mode is not ahead, so leftovers from the previous
        // case would show up where 0 is expected.
        db->TempClassicLastUnlockLevel = 0;
        db->TempFunmodeLastUnlockLevel = 0;
        const CloudItem item = {
            {"CoinsToAdd", std::to_string(c.grant), DataType::Number},
            {"LastUnlockClassicLevel", std::to_string(c.cloudClassic), DataType::Number},
            {"LastUnlockFunLevel", std::to_string(c.cloudFun), DataType::Number},
            {"CoinBalance", std::to_string(c.cloudCoins), DataType::Number},
        };
        EXPECT_EQ(db->SyncWSData(item), c.copied) << c.name;
        EXPECT_EQ(Record()._TotalCoins, c.coins) << c.name;
        // Even after a copy the record keeps its own unlock level; the cloud's level is found only
        // in the Temp value.
        EXPECT_EQ(Record()._LastUnlockClassicLevel, c.localClassic) << c.name;
        EXPECT_EQ(db->TempClassicLastUnlockLevel, c.tempClassic) << c.name;
        EXPECT_EQ(db->TempFunmodeLastUnlockLevel, c.tempFun) << c.name;
    }
}

TEST_F(DataBaseManagerTest, ASessionAfterALongPauseReadsTheCloudRecordAgain) {
    GoOnline();
    // Through the session notice the manager joins while active.
    const SessionInfo::TimeSpan none{0};
    SessionManager::OnSessionChangedEvent.Raise(SessionInfo(1, 1, none, true, none));
    EXPECT_TRUE(gateway->reads.empty()) << "a fresh launch waits for the id notice";
    // Not a first launch this time, and with a pause of five minutes, which is enough to have the
    // record read again.
    SessionManager::OnSessionChangedEvent.Raise(
        SessionInfo(2, 2, none, false, std::chrono::minutes(5)));
    ASSERT_EQ(gateway->reads.size(), 1u);
    EXPECT_EQ(gateway->reads[0].table, "QJV_UserProfile");
    EXPECT_EQ(gateway->reads[0].key,
              (std::vector<AttributeField>{{"UniqueId", "ap-southeast-2:me", DataType::String}}));
    // Local classic 2 against 9 in the answer puts the cloud ahead, so the answer must go through
    // the merge: the balance becomes 77 and the Temp value 9.
    Record()._LastUnlockClassicLevel = 2;
    gateway->reads[0].done(true, CloudItem{{"LastUnlockClassicLevel", "9", DataType::Number},
                                           {"LastUnlockFunLevel", "1", DataType::Number},
                                           {"CoinBalance", "77", DataType::Number}});
    EXPECT_EQ(Record()._TotalCoins, 77);
    EXPECT_EQ(db->TempClassicLastUnlockLevel, 9);
}

// --- Starting over. ---

TEST_F(DataBaseManagerTest, StartingOverResetsCountersIndexProgressRecordAndDownloads) {
    UserDataManager* progress = StartProgress();
    GoOnline("ap-southeast-2:old");
    const std::vector<std::string> counters = {"TotalAdsSeen",         "TotalLevelSkipAds",
                                               "TotalRescueAds",       "TotalRewardedOtherAds",
                                               "TotalAdBannerClicked", "TotalInterestitialAdsClick",
                                               "TotalInApps",          "TotalPlayedDays"};
    // Any value other than zero will do. The check later reads with a default of -1, so a counter
    // that was removed rather than set to 0 would also be noticed.
    for (const std::string& key : counters)
        Settings().SetInt(key, 7);
    Record()._TotalCoins = 990;
    Record()._LastUnlockClassicLevel = 60;
    Record()._UserName = "Someone";
    db->DownloadedChapter = {1, 2, 3};
    db->AllChapterDownloaded = true;
    db->TempClassicLastUnlockLevel = 80;
    db->TempFunmodeLastUnlockLevel = 14;
    ASSERT_FALSE(profile->levelDataList.empty());

    struct Case {
        const char* name;
        std::optional<CloudItem> item;
        std::string idAfter;
        std::size_t reads, identityRequests;
    };
    // A record that names another account makes the manager take over its id and read the record
    // once. Without a record there is nothing to read, so one new identity is requested instead.
    const std::vector<Case> cases = {
        {"another account's record", CloudItem{{"UniqueId", "us-west-2:other", DataType::String}},
         "us-west-2:other", 1, 0},
        {"no record for the account", std::nullopt, "", 0, 1},
    };
    // The state is filled with old values only once, before the loop. The second case therefore
    // starts from what the first reset left behind, and resetting twice in a row has to work as
    // well.
    for (const Case& c : cases) {
        gateway->reads.clear();
        gateway->identityRequests.clear();
        db->ResetSyncWSData(c.item);

        for (const std::string& key : counters)
            EXPECT_EQ(Settings().GetInt(key, -1), 0) << c.name << ": " << key;
        EXPECT_TRUE(profile->levelDataList.empty()) << c.name;
        // A default xml_node is pugixml's null handle, and equality with it means that the
        // document has no Levels row at all.
        EXPECT_EQ(progress->xdoc_levelData()->document_element().child("Levels"), pugi::xml_node())
            << c.name << ": the progress file is the template again";
        EXPECT_EQ(Record()._TotalCoins, 100) << c.name;
        EXPECT_EQ(Record()._LastUnlockClassicLevel, 1) << c.name;
        // rfind with position 0 can match only at the start, so this checks the prefix and leaves
        // the rest of the name open.
        EXPECT_EQ(Record()._UserName.rfind("Guest", 0), 0u) << c.name;
        EXPECT_TRUE(fs::exists(data / "UserData.xml")) << c.name;
        EXPECT_TRUE(db->DownloadedChapter.empty()) << c.name;
        EXPECT_FALSE(db->AllChapterDownloaded) << c.name;
        EXPECT_EQ(db->TempClassicLastUnlockLevel, 0) << c.name;
        EXPECT_EQ(db->TempFunmodeLastUnlockLevel, 0) << c.name;
        EXPECT_EQ(AWSManager::UniqueId(), c.idAfter) << c.name;
        EXPECT_EQ(gateway->reads.size(), c.reads) << c.name;
        EXPECT_EQ(gateway->identityRequests.size(), c.identityRequests) << c.name;
    }
}

// --- Offline and missing neighbours. ---

TEST_F(DataBaseManagerTest, OfflineEveryCloudStepDoesNothingAndNeverCrashes) {
    UserDataManager* progress = StartProgress();
    AWSManager::UniqueId("ap-southeast-2:me");
    // The layer is started and has an id but no gateway was installed, so the steps below get as
    // far as they can without a cloud to talk to.
    GameObject::Create("AWSManager")->AddComponent<AWSManager>()->callInitOfAwsData();
    Record()._TotalCoins = 321;
    // The mark is compared with its own earlier value, so the test does not depend on what the
    // progress file holds for level 5.
    const std::string before = UploadMark(progress, 5);

    db->GetUserDataFromAWS();
    db->OnSessionChanged(false);
    Record().UserProfileDataClassToAWS(UserProfileData::fieldToUpdateInAWS::freeCoins);
    Record().UpdateLastUnlockLevelInAWS({{"LastUnlockClassicLevel", "6", DataType::Number}});
    // Five seconds of game time give delayed work a chance to run before the state is compared.
    game.Advance(5.0);

    EXPECT_EQ(Record()._TotalCoins, 321);
    EXPECT_EQ(db->TempClassicLastUnlockLevel, 0);
    EXPECT_EQ(UploadMark(progress, 5), before);
    EXPECT_EQ(AWSManager::UniqueId(), "ap-southeast-2:me");
}

TEST_F(DataBaseManagerTest, WithoutAProfileOrProgressOwnerTheStepsAreRefusedQuietly) {
    // The frame after this lets the destruction take effect. From here on `profile` and Record()
    // must not be used, since the object behind them is gone; no progress owner was created
    // either.
    engine::Object::Destroy(profile->gameObject());
    game.Frame();
    // Online on purpose: with a working gateway, the absence of updates shows that the steps
    // themselves refused and were not just cut off by the network.
    GoOnline();
    db->SyncWSUserProfileData({{"CoinBalance", "5", DataType::Number}});
    EXPECT_FALSE(db->SyncWSData({{"CoinBalance", "5", DataType::Number}}));
    db->UpdateLevelCompleteDataInAws(1);
    db->ResetSyncWSData(std::nullopt);
    EXPECT_TRUE(gateway->updates.empty());
    EXPECT_FALSE(db->AllChapterDownloaded);
}

TEST_F(DataBaseManagerTest, TheSyncWaitWindowOpensOnlyWhileTheSocialSyncRuns) {
    game.WriteWindow("P_facebookSync");
    // While this flag is true the call must leave the window stack alone, so the main menu stays
    // on top. Clearing it lets the very same call open the window.
    db->removedFBSyncLoading = true;
    db->FacebookLoginPopUp();
    EXPECT_EQ(game.TopWindowName(), "MainMenu");
    db->removedFBSyncLoading = false;
    db->FacebookLoginPopUp();
    EXPECT_EQ(game.TopWindowName(), "P_facebookSync");
}

}  // namespace
