#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cloud/AWSManager.h"
#include "cloud/DataBaseManager.h"
#include "engine/GameObject.h"
#include "engine/SettingsStore.h"
#include "platform/S3ObjectStore.h"
#include "profile/UserProfile.h"
#include "support/GameHarness.h"
#include "support/MotoServer.h"
#include "support/RecordingReachability.h"

using namespace spotdiff;

namespace {

using engine::GameObject;
using engine::LogLevel;

// The booted game online against the S3 test server, with a level index of levels 1 to 15 of
// which only level 12's content is on the device.
class AWSManagerMotoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(moto.Running())
            << "no S3 test server: run these through ctest (the moto fixture starts it)";
        aws = GameObject::Create("AWSManager")->AddComponent<AWSManager>();
        db = GameObject::Create("DataBaseManager")->AddComponent<DataBaseManager>();
        db->TestContentBucket = moto.bucket;
        UserProfile* profile = UserProfile::Instance();
        profile->levelDataList.clear();
        for (int level = 1; level <= 15; ++level) {
            auto entry = std::make_shared<LevelImageData>();
            entry->levelNo = level;
            entry->isDataAvailable = level == 12;
            profile->levelDataList.push_back(entry);
        }
        game.GetEngine().Settings().SetString(AWSManager::kServerUpdatedDateKey, "D2");
        game.Frame();
    }

    void UseStore(const std::string& secret) {
        const platform::SigV4Credentials credentials{moto.accessKeyId, secret, ""};
        platform::S3Settings settings;
        settings.endpoint = moto.endpoint;
        settings.region = moto.region;
        store = std::make_unique<platform::S3ObjectStore>(settings,
                                                          [credentials] { return credentials; });
    }

    // Steps frames while the requests travel on their worker threads; the bound only keeps a
    // broken client from hanging the suite.
    void FramesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 1000 && !done(); ++i) {
            game.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::string AppliedDate() {
        return game.GetEngine().Settings().GetString(AWSManager::kLocalUpdatedDateKey, "none");
    }

    MotoServer moto = MotoServer::FromEnvironment();
    engine::GameHarness game;
    platform::RecordingReachability reachability{true};
    std::unique_ptr<platform::S3ObjectStore> store;
    AWSManager* aws = nullptr;
    DataBaseManager* db = nullptr;
};

TEST_F(AWSManagerMotoTest, DownloadsAnArchiveOrSaysItIsMissing) {
    UseStore(moto.secretAccessKey);
    struct Case {
        std::string file;
        int status;
        std::string body;
    };
    for (const Case& c :
         {Case{"1301.zip", AWSManager::kDownloadReceived, "qjv_level_data/1301.zip"},
          Case{"1302.zip", AWSManager::kDownloadFailed, ""}}) {
        SCOPED_TRACE(c.file);
        int calls = 0;
        int status = -2;
        std::string body;
        aws->DownLoadDataFromS3(moto.bucket, "qjv_level_data", c.file,
                                [&](int answer, const platform::ObjectData* result) {
                                    ++calls;
                                    status = answer;
                                    body.assign(result->body.begin(), result->body.end());
                                });
        FramesUntil([&] { return calls > 0; });
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(body, c.body);
    }
}

// The listing of the updated-levels folder queues 12 and 7 (both in the index; "abc.zip",
// "notes.txt" and the "_old" folder are not levels of it), and the pass goes on to fetch
// level 12, the first with content.
TEST_F(AWSManagerMotoTest, ListingQueuesTheUpdatedLevels) {
    UseStore(moto.secretAccessKey);
    aws->DownLoadListDataFromS3(moto.bucket, "qjv_updated_levels", "UpdateLevel");
    FramesUntil([&] { return !db->levelToBeDownloaded.empty(); });
    EXPECT_EQ(db->levelToBeDownloaded, (std::vector<std::string>{"12", "7"}));
    // Level 12 has content, so the pass waits for its archive instead of finishing.
    EXPECT_EQ(AppliedDate(), "none");
}

TEST_F(AWSManagerMotoTest, ARefusedListingIsLoggedAndChangesNothing) {
    UseStore("wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY");
    db->levelToBeDownloaded = {"4"};
    aws->DownLoadListDataFromS3(moto.bucket, "qjv_updated_levels", "UpdateLevel");
    FramesUntil([&] {
        return game.RecordedLog().Count(LogLevel::Warning, "AWSManager", "Exception : ") > 0;
    });
    EXPECT_EQ(game.RecordedLog().Count(LogLevel::Warning, "AWSManager", "SignatureDoesNotMatch"),
              1u);
    EXPECT_TRUE(db->levelToBeDownloaded.empty());
    EXPECT_EQ(AppliedDate(), "none");
}

}  // namespace
