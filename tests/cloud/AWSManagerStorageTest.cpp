/*
 * Exercises the cloud gateway that downloads, lists and uploads stored objects, together with the
 * level update pass that a listing starts. The object store is kept in memory and logs each
 * request, so a typical test makes a call, looks at what happened before any frame ran, then steps
 * frames to let queued answers arrive. A reachability switch selects between the offline path,
 * which answers inside the call, and the online path, which answers on a later frame. The level
 * list, the download queue and the saved update dates are shared state, so table-driven tests put
 * them back before each case.
 */
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "cloud/AWSManager.h"
#include "cloud/DataBaseManager.h"
#include "cloud/IpAddressManager.h"
#include "engine/GameObject.h"
#include "engine/SettingsStore.h"
#include "profile/UserProfile.h"
#include "support/GameHarness.h"
#include "support/RecordingObjectStore.h"
#include "support/RecordingReachability.h"
#include "support/TempFolder.h"

using namespace spotdiff;

namespace {

using engine::GameObject;
using engine::LogLevel;

// The booted game, online, with an object store in memory, the cloud gateway and sync
// controller, and a level index of levels 1 to 15 whose content is not on the device.
class AWSManagerStorageTest : public ::testing::Test {
  protected:
    // Runs after the members below are constructed, so the engine, the online switch and the store
    // exist before the components are created.
    void SetUp() override {
        aws = GameObject::Create("AWSManager")->AddComponent<AWSManager>();
        db = GameObject::Create("DataBaseManager")->AddComponent<DataBaseManager>();
        profile = UserProfile::Instance();
        // A fatal failure in SetUp keeps the test body from running, so the tests may use profile
        // without checking it again.
        ASSERT_NE(profile, nullptr);
        // Emptied first so that level n sits at index n - 1. The tests depend on this: level 12 is
        // reached as levelDataList[11].
        profile->levelDataList.clear();
        for (int level = 1; level <= 15; ++level) {
            auto entry = std::make_shared<LevelImageData>();
            entry->levelNo = level;
            entry->levelName = std::to_string(level);
            profile->levelDataList.push_back(entry);
        }
        game.Frame();
    }

    // Plays the server's part by storing the date of its latest level update. A finished pass
    // copies this date to the local key, which AppliedDate reads.
    void Announce(const std::string& date) {
        game.GetEngine().Settings().SetString(AWSManager::kServerUpdatedDateKey, date);
    }
    // The fallback "none" lets a test tell a pass that has not finished from one that has applied
    // a date.
    std::string AppliedDate() {
        return game.GetEngine().Settings().GetString(AWSManager::kLocalUpdatedDateKey, "none");
    }

    // Declared first and therefore destroyed last, after the reachability switch and the store.
    engine::GameHarness game;
    platform::RecordingReachability reachability{true};
    // Held by pointer so that a test can take the store away halfway through with reset().
    std::unique_ptr<platform::RecordingObjectStore> store =
        std::make_unique<platform::RecordingObjectStore>();
    AWSManager* aws = nullptr;
    DataBaseManager* db = nullptr;
    UserProfile* profile = nullptr;
};

// What a completion delivered. The status starts at -2, which is none of the answers expected here
// (1, 0 and -1), so a completion that never ran cannot pass for one that did.
struct Download {
    int calls = 0;
    int status = -2;
    bool hadResult = false;
    std::string body;
    std::string error;
};

// The closure keeps a reference to the caller's Download, which must therefore outlive any pending
// answer. It adds to calls instead of setting a flag, so a completion run twice shows as 2. Body
// and error name are copied out during the callback, and the result pointer is not kept.
AWSManager::DownloadDone Recorder(Download& into) {
    return [&into](int status, const platform::ObjectData* result) {
        ++into.calls;
        into.status = status;
        into.hadResult = result != nullptr;
        if (result != nullptr) {
            into.body.assign(result->body.begin(), result->body.end());
            into.error = std::string(platform::ObjectStoreErrorName(result->error));
        }
    };
}

TEST_F(AWSManagerStorageTest, DownloadAnswersOnTheMainLoopWithItsStatus) {
    store->objects["content/levels/12.zip"] = "twelve";
    store->objects["content/top.zip"] = "top";
    struct Case {
        const char* name;
        std::string folder;
        std::string file;
        int status;
        std::string request;
        std::string body;
        std::string error;
    };
    // Found and missing objects both come with a result; the status, 1 or 0, and the error name
    // tell them apart. With an empty folder the key is the bare file name: "content/top.zip",
    // without a doubled slash.
    const std::vector<Case> cases = {
        {"an object in a folder", "levels", "12.zip", 1, "get content/levels/12.zip", "twelve",
         "None"},
        {"no folder", "", "top.zip", 1, "get content/top.zip", "top", "None"},
        {"a missing object", "levels", "13.zip", 0, "get content/levels/13.zip", "", "NotFound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store's log runs on across cases, so it is emptied to leave exactly one request to
        // compare.
        store->requests.clear();
        Download download;
        aws->DownLoadDataFromS3("content", c.folder, c.file, Recorder(download));
        // Never inside the call: the answer comes on the main loop, a frame later.
        EXPECT_EQ(download.calls, 0);
        // Checked before any frame: the request goes out during the call, and only its answer
        // waits.
        EXPECT_EQ(store->requests, std::vector<std::string>{c.request});
        game.Frame();
        game.Frame();
        EXPECT_EQ(download.calls, 1);
        EXPECT_EQ(download.status, c.status);
        EXPECT_TRUE(download.hadResult);
        EXPECT_EQ(download.body, c.body);
        EXPECT_EQ(download.error, c.error);
    }
}

// Offline, or with no object store at all, nothing is asked and the completion runs before
// the call returns, with -1 and no result.
TEST_F(AWSManagerStorageTest, OfflineDownloadAnswersAtOnceAndSendsNothing) {
    // The object is there to be found, so only the lost connection can account for the missing
    // result.
    store->objects["content/levels/12.zip"] = "twelve";
    reachability.SetOnline(false);
    Download offline;
    aws->DownLoadDataFromS3("content", "levels", "12.zip", Recorder(offline));
    EXPECT_EQ(offline.calls, 1);
    EXPECT_EQ(offline.status, AWSManager::kDownloadOffline);
    EXPECT_FALSE(offline.hadResult);
    EXPECT_TRUE(store->requests.empty());

    reachability.SetOnline(true);
    store.reset();
    Download noStore;
    aws->DownLoadDataFromS3("content", "levels", "12.zip", Recorder(noStore));
    EXPECT_EQ(noStore.calls, 1);
    EXPECT_EQ(noStore.status, AWSManager::kDownloadOffline);
    // The completion has already run once. Were an answer queued as well, these frames would
    // deliver it and raise the count to 2.
    game.Frame();
    game.Frame();
    EXPECT_EQ(noStore.calls, 1);
}

// An answer that arrives after the gateway object is gone has no one to go to.
TEST_F(AWSManagerStorageTest, AnswerAfterTheGatewayIsGoneIsDropped) {
    store->objects["content/levels/12.zip"] = "twelve";
    Download download;
    aws->DownLoadDataFromS3("content", "levels", "12.zip", Recorder(download));
    // Destroyed while the answer is still pending. The test does not touch aws after this, and
    // download outlives both frames, so a delivered answer would be counted.
    engine::Object::Destroy(aws->gameObject());
    game.Frame();
    game.Frame();
    EXPECT_EQ(download.calls, 0);
}

// The listing of updated level archives: which keys queue which levels, and where the update
// pass goes from there. The folder is the test users' one, as the pass asks for it.
TEST_F(AWSManagerStorageTest, ListingQueuesKnownLevelsAndStartsThePass) {
    const std::string folder(DataBaseManager::kTestUpdatedLevelsFolder);
    const std::string bucket = "content";
    // withContent names the levels marked as having their data, and fetched holds the requests
    // expected after the listing. applied stays "none" where a level fetch was sent, and becomes
    // "D2" where the pass ended with nothing to fetch.
    struct Case {
        const char* name;
        std::vector<std::string> keys;  // under the folder
        std::vector<int> withContent;
        std::vector<std::string> queue;
        std::vector<std::string> fetched;  // after the listing
        std::string applied;
    };
    // The queue follows the text order of the keys, not the numbers: 3, 11 and 8 come out as "11",
    // "3", "8". Names are read as numbers, so "05.zip" and "5.zip" are both level 5 and give one
    // entry. Levels 99 and 0 lie outside the index of 1 to 15 and are dropped.
    const std::vector<Case> cases = {
        {"only whole level numbers of .zip keys count",
         {"12.zip", "notes.txt", "abc.zip", "12.zip.bak/", "-3.zip"},
         {12},
         {"12"},
         {"get content-test/qjv_updated_levels/12.zip"},
         "none"},
        {"a level the index does not hold is skipped", {"99.zip", "0.zip"}, {}, {}, {}, "D2"},
        {"one level under two names is queued once",
         {"05.zip", "5.zip", "7.zip"},
         {7},
         {"5", "7"},
         {"get content-test/qjv_updated_levels/7.zip"},
         "none"},
        {"levels without content are passed over to the first with it",
         {"3.zip", "11.zip", "8.zip"},
         {8},
         {"11", "3", "8"},
         {"get content-test/qjv_updated_levels/8.zip"},
         "none"},
        {"no queued level has content: the pass is over",
         {"3.zip", "4.zip"},
         {},
         {"3", "4"},
         {},
         "D2"},
        {"an empty folder: the pass is over", {}, {}, {}, {}, "D2"},
    };
    // Differs from the listed bucket "content", so the log shows that level archives are fetched
    // from the configured bucket and not from the one that was listed.
    db->TestContentBucket = "content-test";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->objects.clear();
        store->requests.clear();
        // A case that finished its pass leaves "D2" under the local key, which would make the next
        // case look finished too.
        game.GetEngine().Settings().DeleteKey(AWSManager::kLocalUpdatedDateKey);
        Announce("D2");
        for (const std::string& key : c.keys)
            store->objects[bucket + "/" + folder + "/" + key] = key;
        // Outside the folder, and in a folder whose name only begins the same.
        store->objects[bucket + "/other/6.zip"] = "x";
        store->objects[bucket + "/" + folder + "_old/6.zip"] = "x";
        // The entries are shared by all cases, so the flags are lowered everywhere before this
        // case's own levels are raised.
        for (const auto& entry : profile->levelDataList)
            entry->isDataAvailable = false;
        for (int level : c.withContent)
            profile->levelDataList[level - 1]->isDataAvailable = true;
        // Stands for a queue left by an earlier pass. It has to be gone as soon as the call
        // returns, before the listing has answered.
        db->levelToBeDownloaded = {"stale"};

        aws->DownLoadListDataFromS3(bucket, folder, "UpdateLevel");
        EXPECT_TRUE(db->levelToBeDownloaded.empty());
        game.Frame();
        game.Frame();
        EXPECT_EQ(db->levelToBeDownloaded, c.queue);
        // The listed prefix ends in a slash. Without it the keys under the "_old" folder would
        // match as well, and level 6, which the index holds, would join the queue.
        std::vector<std::string> expected = {"list content/" + folder + "/"};
        expected.insert(expected.end(), c.fetched.begin(), c.fetched.end());
        EXPECT_EQ(store->requests, expected);
        EXPECT_EQ(AppliedDate(), c.applied);
    }
}

// Starts at the download step, without a listing. For a live user both parts of the address
// change: the bucket is LiveContentBucket and the folder is QJVUpdatedLevels instead of the test
// users' folder. Level 12 is marked as having content because the pass skips queued levels without
// it.
TEST_F(AWSManagerStorageTest, LiveUsersFetchFromTheLiveBucketAndFolder) {
    IpAddressManager* address = IpAddressManager::Instance();
    ASSERT_NE(address, nullptr);
    address->gameUserType = GameUser::Live;
    db->LiveContentBucket = "content-live";
    profile->levelDataList[11]->isDataAvailable = true;
    db->levelToBeDownloaded = {"12"};
    db->RequestToDownloadUpdatedLevel(12);
    EXPECT_EQ(store->requests,
              std::vector<std::string>{"get content-live/QJVUpdatedLevels/12.zip"});
}

// The two failures treat the queue differently. Offline, the call leaves before touching it, so
// "4" stays; online, the queue is emptied before the request is refused, so it ends up empty. A
// refused listing must not record the announced date as applied.
TEST_F(AWSManagerStorageTest, FailedOrOfflineListingChangesNothingElse) {
    Announce("D2");
    db->levelToBeDownloaded = {"4"};
    reachability.SetOnline(false);
    aws->DownLoadListDataFromS3("content", "qjv_updated_levels", "UpdateLevel");
    game.Frame();
    EXPECT_TRUE(store->requests.empty());
    EXPECT_EQ(db->levelToBeDownloaded, std::vector<std::string>{"4"});

    reachability.SetOnline(true);
    platform::ObjectStoreStatus refused;
    refused.error = platform::ObjectStoreError::Refused;
    refused.code = "SignatureDoesNotMatch";
    refused.message = "list content/qjv_updated_levels/: HTTP 403 SignatureDoesNotMatch";
    store->failure = refused;
    IpAddressManager* address = IpAddressManager::Instance();
    for (const GameUser user : {GameUser::Local, GameUser::Live}) {
        SCOPED_TRACE(static_cast<int>(user));
        address->gameUserType = user;
        // The warning logged for the first user would otherwise be counted for the live user, who
        // must get none.
        game.RecordedLog().Clear();
        aws->DownLoadListDataFromS3("content", "qjv_updated_levels", "UpdateLevel");
        game.Frame();
        game.Frame();
        EXPECT_TRUE(db->levelToBeDownloaded.empty());
        EXPECT_EQ(AppliedDate(), "none");
        EXPECT_EQ(game.RecordedLog().Count(LogLevel::Warning, "AWSManager",
                                           "Exception : " + refused.message),
                  user == GameUser::Live ? 0u : 1u);
    }
}

}  // namespace

namespace {

// The house-advert download reads the same way; the web build's download does nothing.
TEST_F(AWSManagerStorageTest, HouseAdvertDownloadsAnswerLikeContentDownloads) {
    store->objects["spot-ads/ads/SpotAd_GameDetails.csv"] = "name,link";
    Download online;
    aws->DownSpotAdLoadDataFromS3("spot-ads", "ads", "SpotAd_GameDetails.csv", Recorder(online));
    EXPECT_EQ(online.calls, 0) << "answers on a later frame";
    game.Frame();
    game.Frame();
    EXPECT_EQ(online.calls, 1);
    EXPECT_EQ(online.status, AWSManager::kDownloadReceived);
    EXPECT_EQ(online.body, "name,link");

    reachability.SetOnline(false);
    Download offline;
    aws->DownSpotAdLoadDataFromS3("spot-ads", "ads", "SpotAd_GameDetails.csv", Recorder(offline));
    EXPECT_EQ(offline.calls, 1) << "at once";
    EXPECT_EQ(offline.status, AWSManager::kDownloadOffline);
    EXPECT_FALSE(offline.hadResult);

    reachability.SetOnline(true);
    int webCalls = 0;
    aws->DownLoadDataFromS3_WSA("spot-ads", "ads", "x.png",
                                [&](int, std::vector<std::uint8_t>) { ++webCalls; });
    game.Frame();
    game.Frame();
    EXPECT_EQ(webCalls, 0);
    // The single entry is the first, online download, so neither the offline call nor the web
    // build's call reached the store.
    EXPECT_EQ(store->requests, std::vector<std::string>{"get spot-ads/ads/SpotAd_GameDetails.csv"});
}

// The upload notice: -1 "Network Issue" at once offline; nothing for a file that cannot be
// read; 0 with the store's message for a store that refuses it.
TEST_F(AWSManagerStorageTest, UploadOutcomesAreRaisedAsTheUploadNotice) {
    const std::filesystem::path folder = UniqueTempFolder("upload");
    const std::filesystem::path file = folder / "banner.png";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // upload reads it.
    std::ofstream(file) << "banner";
    struct Case {
        const char* name;
        bool online;
        std::string path;
        std::optional<int> code;  // none: no notice
        std::string message;
    };
    for (const Case& c : std::vector<Case>{
             {"offline", false, file.string(), -1, "Network Issue"},
             {"a missing file", true, file.string() + ".missing", std::nullopt, ""},
             {"a store without uploads", true, file.string(), 0, "takes no uploads"},
         }) {
        SCOPED_TRACE(c.name);
        reachability.SetOnline(c.online);
        std::vector<std::tuple<int, std::string, std::string, std::string>> notices;
        // Declared after notices and so destroyed before it, at the end of each case; the callback
        // writes into that vector.
        engine::Subscription s = AWSManager::S3UploadStatus.Subscribe(
            [&](int code, std::string message, std::string path, std::string name) {
                notices.emplace_back(code, message, path, name);
            });
        aws->UploadDataToS3(c.path, "banner.png", "spot-content", "uploads");
        if (!c.online) {
            EXPECT_EQ(notices.size(), 1u) << "at once";
        }
        // The frames run for every case, so a late notice for the missing file, or a second one
        // for the offline upload, would show in the count.
        for (int i = 0; i < 3; ++i)
            game.Frame();
        // Asserted, not just expected, because notices[0] is read below and must exist.
        ASSERT_EQ(notices.size(), c.code ? 1u : 0u);
        if (c.code) {
            EXPECT_EQ(std::get<0>(notices[0]), *c.code);
            // Only a part of the message is compared, since the store's text may say more than the
            // words listed in the case.
            EXPECT_NE(std::get<1>(notices[0]).find(c.message), std::string::npos)
                << std::get<1>(notices[0]);
            EXPECT_EQ(std::get<2>(notices[0]), c.path);
            EXPECT_EQ(std::get<3>(notices[0]), "banner.png");
        }
    }
    // Counted over all three cases: the missing file raises no notice but leaves one warning, and
    // the other two add none.
    EXPECT_EQ(game.RecordedLog().Count(LogLevel::Warning, "AWSManager", "cannot be read"), 1u);
    std::filesystem::remove_all(folder);
}

}  // namespace
