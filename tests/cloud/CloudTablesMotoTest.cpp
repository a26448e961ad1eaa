/*
 * Drives AWSManager inside a running game against a mock cloud server and checks both the JSON
 * bodies sent and the rows the server then holds. Table calls pass from AWSManager to a recording
 * gateway wrapped around the real provider, so a test can compare request bodies and still get
 * real answers. Answers arrive on later frames, so a test starts a call, steps frames until a
 * callback or a recorded request shows up, and then asserts. The gateway, settings, folders and
 * profile are process-wide state, so the fixture sets them up before each test.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingTables.h"
#include "cloud/AWSManager.h"
#include "cloud/CloudGateway.h"
#include "cloud/IpAddressManager.h"
#include "cloud/ProviderCloudGateway.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/SettingsStore.h"
#include "frame/Constants.h"
#include "frame/Ports.h"
#include "platform/S3ObjectStore.h"
#include "profile/UserDataManager.h"
#include "profile/UserProfile.h"
#include "profile/XMLParser.h"
#include "services/ConsentPort.h"
#include "services/GDPRController.h"
#include "support/GameHarness.h"
#include "support/MotoServer.h"
#include "support/RecordingReachability.h"

using namespace spotdiff;

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using nlohmann::json;

// Three steps up from root/tests/cloud/CloudTablesMotoTest.cpp lead to root, so moving this source
// to another depth means changing the number of parent_path calls.
const fs::path kAssets = fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets";

// The booted game online against the cloud test server as an in-house (Local) player: the
// identity routine obtains a cloud id from the test pool, and every table request is signed
// with the temporary credentials the identity service hands out for it. The gateway records
// the exact request texts.
class CloudTablesMotoTest : public ::testing::Test {
  protected:
    // The order matters: settings and folders first, then the user type and the gateway, and the
    // AWSManager component last, so that it finds all of them in place from its first moment.
    void SetUp() override {
        // A missing server fails the test instead of skipping it. A fatal failure here also keeps
        // the test body from running.
        ASSERT_TRUE(moto.Running() && !moto.testPool.empty())
            << "no cloud test server: run these through ctest (the moto fixture starts it)";
        settings.endpoint = moto.endpoint;
        settings.livePool = moto.livePool;
        settings.testPool = moto.testPool;
        settings.liveRegion = moto.liveRegion;
        settings.testRegion = moto.testRegion;
        CloudSettings::Set(settings);
        // Each test gets its own folder for progress files, so no upload marks or levels carry
        // over from one test to the next.
        data =
            engine::FileSystem::CreateUniqueFolder(fs::temp_directory_path(), "cloudtables-").value;
        ASSERT_FALSE(data.empty());
        XMLParser::SetFolders(data, kAssets);
        // UserProfile is a singleton that outlives the test, so its data is replaced with a fresh
        // object here.
        UserProfile::Instance()->_UserProfileData = std::make_unique<UserProfileData>();
        // A development build without a web API stays Local when the address step runs.
        Constants::isDevelopmentBuild() = true;
        IpAddressManager::Instance()->gameUserType = GameUser::Local;
        provider = std::make_shared<ProviderCloudGateway>(settings);
        // The recorder wraps the provider and is what gets installed, so table requests are noted
        // on their way out. The provider stays reachable on its own for CachedIdentity and
        // StorageCredentials, which the recorder is not asked for.
        tables = std::make_shared<RecordingTables>(provider);
        CloudGateway::Install(tables);
        aws = GameObject::Create("AWSManager")->AddComponent<AWSManager>();
    }
    // Runs before the members are destroyed, so the gateway is uninstalled while the recorder, the
    // provider and the game still exist.
    void TearDown() override {
        CloudGateway::Install(nullptr);
        CloudSettings::Set({});
        XMLParser::SetFolders({}, {});
        // With an error code, remove_all reports a failure there instead of throwing, so a file
        // that cannot be deleted does not fail the test.
        std::error_code ignored;
        fs::remove_all(data, ignored);
    }

    // Starts the cloud layer and waits for the cloud id the identity service issues.
    std::string StartCloud() {
        // The counter, not the notice's bool, ends the wait. A caller that needs an id therefore
        // has to check the returned text itself.
        int notices = 0;
        engine::Subscription s =
            AWSManager::OnAWSUniqueIdFatched.Subscribe([&](bool) { ++notices; });
        aws->callInitOfAwsData();
        FramesUntil([&] { return notices > 0; });
        const std::string id = AWSManager::UniqueId();
        // rfind with position 0 can match only at the start, so this is a prefix test: an id
        // issued by the test pool begins with its region and a colon. It does not stop the test,
        // which is why callers assert again that the id is not empty.
        EXPECT_EQ(id.rfind(moto.testRegion + ":", 0), 0u) << id;
        return id;
    }

    // Steps frames while the requests travel on their worker threads; the bound only keeps a
    // broken client from hanging the suite.
    void FramesUntil(const std::function<bool()>& done) {
        // At most 1000 rounds with a 10 ms pause, so about ten seconds plus frame time. Running
        // out raises no failure by itself, so the caller must assert the awaited state afterwards.
        // The condition is tested before each frame, and no frame runs if it already holds.
        for (int i = 0; i < 1000 && !done(); ++i) {
            game.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // Every delivery of one read.
    struct Read {
        // An answer without items is kept as false with count 0, which differs from an empty page,
        // true with count 0.
        std::vector<std::tuple<bool, std::size_t, bool>> deliveries;  // items?, count, completed
        std::vector<CloudItem> items;
        // Only the last delivery counts, since a paged read delivers several times and sets the
        // flag on its final page. Before the first delivery this is false, so a wait on it does
        // not end early.
        bool Completed() const { return !deliveries.empty() && std::get<2>(deliveries.back()); }
    };
    // The returned callback writes into the caller's Read by reference, so that object must live
    // until the read has completed. Pages are appended to items in arrival order.
    AWSManager::ReadDone Reader(Read& read) {
        return [&read](std::optional<std::vector<CloudItem>> items, bool completed) {
            read.deliveries.emplace_back(items.has_value(), items ? items->size() : 0, completed);
            if (items)
                read.items.insert(read.items.end(), items->begin(), items->end());
        };
    }

    UserDataManager* StartProgress() {
        auto* progress = GameObject::Create("UserDataManager")->AddComponent<UserDataManager>();
        UserProfile* profile = UserProfile::Instance();
        // The level index comes from the profile's lists and is set before the level data is
        // parsed.
        progress->SetLevelIndex(profile->levelDataList, profile->eventLevelDataList);
        progress->ParseXML_LevelData();
        return progress;
    }
    static std::string UploadMark(UserDataManager* progress, int level) {
        // A missing Levels row or attribute gives an empty string, because pugixml lets calls on
        // null nodes and attributes pass through. A comparison with True then fails plainly
        // instead of crashing.
        return progress->xdoc_levelData()
            ->document_element()
            .find_child_by_attribute("Levels", "LevelNo", std::to_string(level).c_str())
            .attribute("IsUpdatesInAWS")
            .value();
    }

    // The marker returned for an absent attribute tells it apart from one that is present but
    // empty.
    static std::string Field(const CloudItem& item, const std::string& name) {
        for (const AttributeField& field : item) {
            if (field.attributeName == name)
                return field.attributeValue;
        }
        return "<none>";
    }

    // Members are destroyed in reverse order, so the recorder and the provider declared below the
    // game harness release their references before the game goes.
    MotoServer moto = MotoServer::FromEnvironment();
    CloudSettings settings;
    engine::GameHarness game;
    platform::RecordingReachability reachability{true};
    fs::path data;
    std::shared_ptr<ProviderCloudGateway> provider;
    std::shared_ptr<RecordingTables> tables;
    // A plain pointer that owns nothing; the component belongs to its game object. A test that
    // destroys that object must clear this pointer too.
    AWSManager* aws = nullptr;
};

// A put, a SET update of two fields (booleans written in any case), two ADD updates and the
// reads back: each request goes out exactly as built, and the service keeps what they say.
TEST_F(CloudTablesMotoTest, PutUpdateAndQuerySendTheirExactTexts) {
    const std::string id = StartCloud();
    ASSERT_FALSE(id.empty());
    std::vector<bool> writes;
    const auto written = [&](bool ok) { writes.push_back(ok); };

    aws->InsertDataInAWS("QJV_Leveldata",
                         {AttributeField("Uniqueid", id, DataType::String),
                          AttributeField("LevelNo", "1", DataType::Number),
                          AttributeField("NightModePlayed", "tRuE", DataType::Boolean)},
                         written);
    // Each write is awaited before the next one starts. That fixes the order of the recorded
    // bodies and lets the update meet the row the put has stored.
    FramesUntil([&] { return writes.size() == 1; });
    aws->UpdateDataInAWS("QJV_Leveldata",
                         {AttributeField("Uniqueid", id, DataType::String),
                          AttributeField("LevelNo", "1", DataType::Number)},
                         {AttributeField("SpeedModePlayed", "FALSE", DataType::Boolean),
                          AttributeField("DifferencesDone", "a,b", DataType::String)},
                         UpdateExpressionType::SET, written);
    FramesUntil([&] { return writes.size() == 2; });
    // The waits expect three and then four results. ADD treats a missing number as 0, so the new
    // row goes to 5 and then to 10, which the Coins query below confirms.
    for (int i = 0; i < 2; ++i) {
        aws->UpdateDataInAWS("QJV_UserProfile", {AttributeField("UniqueId", id, DataType::String)},
                             {AttributeField("Coins", "5", DataType::Number)},
                             UpdateExpressionType::ADD, written);
        FramesUntil([&] { return writes.size() == static_cast<std::size_t>(3 + i); });
    }
    EXPECT_EQ(writes, (std::vector<bool>{true, true, true, true}));

    // Comparing parsed JSON ignores the order of object keys, but the expression texts are plain
    // strings, so their field order counts.
    const std::vector<json> puts = tables->Bodies("PutItem");
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts[0], json({{"TableName", "QJV_Leveldata"},
                             {"Item",
                              {{"Uniqueid", {{"S", id}}},
                               {"LevelNo", {{"N", "1"}}},
                               {"NightModePlayed", {{"BOOL", true}}}}}}));
    const std::vector<json> updates = tables->Bodies("UpdateItem");
    ASSERT_EQ(updates.size(), 3u);
    // The key fields go only into Key and the changed fields only into the expression and its
    // values. The a,b text shows that a comma inside a value does not disturb the comma-joined
    // expression, because values travel separately.
    EXPECT_EQ(
        updates[0],
        json({{"TableName", "QJV_Leveldata"},
              {"Key", {{"Uniqueid", {{"S", id}}}, {"LevelNo", {{"N", "1"}}}}},
              {"UpdateExpression",
               "SET SpeedModePlayed = :SpeedModePlayed,"
               "DifferencesDone = :DifferencesDone"},
              {"ExpressionAttributeValues",
               {{":SpeedModePlayed", {{"BOOL", false}}}, {":DifferencesDone", {{"S", "a,b"}}}}}}));
    EXPECT_EQ(updates[1], json({{"TableName", "QJV_UserProfile"},
                                {"Key", {{"UniqueId", {{"S", id}}}}},
                                {"UpdateExpression", "ADD Coins :Coins"},
                                {"ExpressionAttributeValues", {{":Coins", {{"N", "5"}}}}}}));

    Read level;
    // The two nullopt arguments before the flag leave out projection and index, and -1 leaves out
    // the page size. The recorded query below shows that none of them is sent.
    aws->QueryDataFromAWS(
        "QJV_Leveldata",
        {QueryConditions("Uniqueid", id, DataType::String, ConditionExpression::Equals),
         QueryConditions("LevelNo", "1", DataType::Number, ConditionExpression::LessThenOrEquals)},
        std::nullopt, std::nullopt, true, -1, std::nullopt, Reader(level));
    FramesUntil([&] { return level.Completed(); });
    ASSERT_EQ(level.deliveries.size(), 1u);
    ASSERT_EQ(level.items.size(), 1u);
    // The put was given tRuE and the service stores a real boolean, so the casing is lost and the
    // reader writes its own True.
    EXPECT_EQ(Field(level.items[0], "NightModePlayed"), "True");
    EXPECT_EQ(Field(level.items[0], "SpeedModePlayed"), "False");
    EXPECT_EQ(Field(level.items[0], "DifferencesDone"), "a,b");

    Read coins;
    aws->QueryDataFromAWS(
        "QJV_UserProfile",
        {QueryConditions("UniqueId", id, DataType::String, ConditionExpression::Equals)},
        std::string("Coins"), std::nullopt, true, 25, std::nullopt, Reader(coins));
    FramesUntil([&] { return coins.Completed(); });
    ASSERT_EQ(coins.items.size(), 1u);
    EXPECT_EQ(coins.items[0], (CloudItem{AttributeField("Coins", "10", DataType::Number)}))
        << "two ADDs of 5, and only the projected attribute";

    // Both reads finished on their first page, so there is one Query body per read, in call order.
    const std::vector<json> queries = tables->Bodies("Query");
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_EQ(queries[0],
              json({{"TableName", "QJV_Leveldata"},
                    {"KeyConditionExpression", "Uniqueid = :Uniqueid AND LevelNo <= :LevelNo"},
                    {"ExpressionAttributeValues",
                     {{":Uniqueid", {{"S", id}}}, {":LevelNo", {{"N", "1"}}}}},
                    {"ScanIndexForward", true}}))
        << "no page size for -1, no index, no projection";
    EXPECT_EQ(queries[1], json({{"TableName", "QJV_UserProfile"},
                                {"KeyConditionExpression", "UniqueId = :UniqueId"},
                                {"ExpressionAttributeValues", {{":UniqueId", {{"S", id}}}}},
                                {"ScanIndexForward", true},
                                {"ProjectionExpression", "Coins"},
                                {"Select", "SPECIFIC_ATTRIBUTES"},
                                {"Limit", 25}}));
}

// Five level rows in one batch: the request holds five puts in list order, every row is
// marked uploaded in the progress file, and the caller is asked for the next batch. Read back
// two a page, the rows come over three pages, each later one from the continuation key.
TEST_F(CloudTablesMotoTest, AFiveRowBatchIsReadBackOverSeveralPages) {
    const std::string id = StartCloud();
    ASSERT_FALSE(id.empty());
    UserDataManager* progress = StartProgress();
    // Every row starts with its upload mark set to false, so a True found later can only come from
    // the batch upload.
    for (int level = 1; level <= 5; ++level)
        progress->UpdateUploadedLevelStatus(level, false, true);
    std::vector<CloudItem> rows;
    for (int level = 1; level <= 5; ++level)
        rows.push_back(
            {AttributeField("Uniqueid", id, DataType::String),
             AttributeField("LevelNo", std::to_string(level), DataType::Number),
             AttributeField("NightModePlayed", level % 2 ? "True" : "false", DataType::Boolean)});
    // The list has eight entries while only five rows are sent. The callback must hand back the
    // whole list along with the end point 5, from which a caller can go on to the next batch.
    UserDataManager::LevelList pending(8);
    std::vector<int> nextBatches;
    aws->UploadLevelDataInAWS("QJV_Leveldata", rows, 5, pending,
                              [&](int endPoint, const UserDataManager::LevelList& levels) {
                                  nextBatches.push_back(endPoint);
                                  EXPECT_EQ(levels.size(), 8u);
                              });
    FramesUntil([&] { return !nextBatches.empty(); });
    EXPECT_EQ(nextBatches, std::vector<int>{5});
    for (int level = 1; level <= 5; ++level)
        EXPECT_EQ(UploadMark(progress, level), "True") << level;
    const std::vector<json> batches = tables->Bodies("BatchWriteItem");
    ASSERT_EQ(batches.size(), 1u);
    // A reference into batches, which therefore has to stay alive while the puts are compared.
    const json& puts = batches[0]["RequestItems"]["QJV_Leveldata"];
    ASSERT_EQ(puts.size(), 5u);
    for (int level = 1; level <= 5; ++level) {
        // Rows are numbered from 1 and puts from 0: level 3 is puts[2] with true, level 2 is
        // puts[1] with false. Mixed spellings in the rows come out as plain JSON booleans.
        EXPECT_EQ(puts[level - 1], json({{"PutRequest",
                                          {{"Item",
                                            {{"Uniqueid", {{"S", id}}},
                                             {"LevelNo", {{"N", std::to_string(level)}}},
                                             {"NightModePlayed", {{"BOOL", level % 2 == 1}}}}}}}}));
    }

    Read read;
    aws->QueryDataFromAWS(
        "QJV_Leveldata",
        {QueryConditions("Uniqueid", id, DataType::String, ConditionExpression::Equals),
         QueryConditions("LevelNo", "5", DataType::Number, ConditionExpression::LessThenOrEquals)},
        std::nullopt, std::nullopt, true, 2, std::nullopt, Reader(read));
    FramesUntil([&] { return read.Completed(); });
    // At least three is enough here, because the checks below settle the rest: every page but the
    // last holds two rows and the total is five, so the pages must be 2, 2 and 1. Stopping here
    // also keeps back() off an empty list.
    ASSERT_GE(read.deliveries.size(), 3u);
    for (std::size_t i = 0; i + 1 < read.deliveries.size(); ++i)
        EXPECT_EQ(read.deliveries[i], std::make_tuple(true, std::size_t{2}, false)) << i;
    EXPECT_TRUE(std::get<0>(read.deliveries.back()));
    ASSERT_EQ(read.items.size(), 5u);
    // The pages must join in ascending level order, as the forward flag asks for.
    for (int level = 1; level <= 5; ++level)
        EXPECT_EQ(Field(read.items[level - 1], "LevelNo"), std::to_string(level));
    const std::vector<json> pages = tables->Bodies("Query");
    // One request per delivery, so no page was fetched twice and none was fetched without being
    // handed on.
    ASSERT_EQ(pages.size(), read.deliveries.size());
    EXPECT_FALSE(pages[0].contains("ExclusiveStartKey"));
    for (std::size_t i = 1; i < pages.size(); ++i) {
        // With two rows a page, page 1 starts after level 2 and page 2 after level 4, hence 2 * i.
        // The number in the key is a text, like other N values.
        EXPECT_EQ(pages[i]["ExclusiveStartKey"]["LevelNo"], json({{"N", std::to_string(2 * i)}}))
            << "page " << i << " goes on after the last row of the page before";
        // Works on a copy, so that removing the continuation key leaves the recorded page as it
        // was. What remains must equal the first request in full, page size included.
        json same = pages[i];
        same.erase("ExclusiveStartKey");
        EXPECT_EQ(same, pages[0]) << "the same query, page " << i;
    }
}

// A scan reads every row; with a condition list its text becomes the filter; with none (or an
// empty one) no filter and no values are sent.
TEST_F(CloudTablesMotoTest, AScanFiltersOnlyWhenGivenConditions) {
    // The id itself is not used, but the start settles the cloud id first, so that no scan is
    // dropped while waiting for one.
    StartCloud();
    struct Case {
        const char* name;
        std::optional<std::vector<QueryConditions>> conditions;
        json request;
        std::size_t rows;
    };
    // The counts rely on DevicesInfo holding exactly one row, whose AdvertiseId is
    // in-house-advertising-id. NotEquals with the shorter in-house therefore keeps it, and
    // NotEquals with the full text drops it. A test that adds rows to this table would break these
    // numbers.
    const std::vector<Case> cases = {
        {"no list", std::nullopt, {{"TableName", "DevicesInfo"}}, 1},
        {"an empty list", std::vector<QueryConditions>{}, {{"TableName", "DevicesInfo"}}, 1},
        {"a match",
         std::vector<QueryConditions>{QueryConditions("AdvertiseId", "in-house-advertising-id",
                                                      DataType::String,
                                                      ConditionExpression::Equals)},
         {{"TableName", "DevicesInfo"},
          {"FilterExpression", "AdvertiseId = :AdvertiseId"},
          {"ExpressionAttributeValues", {{":AdvertiseId", {{"S", "in-house-advertising-id"}}}}}},
         1},
        {"another id",
         std::vector<QueryConditions>{QueryConditions("AdvertiseId", "in-house", DataType::String,
                                                      ConditionExpression::NotEquals)},
         {{"TableName", "DevicesInfo"},
          {"FilterExpression", "AdvertiseId <> :AdvertiseId"},
          {"ExpressionAttributeValues", {{":AdvertiseId", {{"S", "in-house"}}}}}},
         1},
        {"no match",
         std::vector<QueryConditions>{QueryConditions("AdvertiseId", "in-house-advertising-id",
                                                      DataType::String,
                                                      ConditionExpression::NotEquals)},
         {{"TableName", "DevicesInfo"},
          {"FilterExpression", "AdvertiseId <> :AdvertiseId"},
          {"ExpressionAttributeValues", {{":AdvertiseId", {{"S", "in-house-advertising-id"}}}}}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the requests of the previous case, whose read has completed by now, so that the
        // single Scan body found below belongs to this case.
        tables->sent.clear();
        Read read;
        aws->ScanDataFromAWS("DevicesInfo", c.conditions, std::nullopt, Reader(read));
        FramesUntil([&] { return read.Completed(); });
        // A scan that matches nothing must still deliver once and complete, or the caller would
        // wait forever.
        ASSERT_EQ(read.deliveries.size(), 1u);
        EXPECT_EQ(read.items.size(), c.rows);
        ASSERT_EQ(tables->Bodies("Scan").size(), 1u);
        EXPECT_EQ(tables->Bodies("Scan")[0], c.request);
    }
}

// The consent write and the three erasure steps against their rows: the erasure writes answer
// Success, the erasure table's row holds the game's name and the time, and the delete removes
// it.
TEST_F(CloudTablesMotoTest, TheConsentAndErasureWritesReachTheirRows) {
    const std::string id = StartCloud();
    ASSERT_FALSE(id.empty());
    // UpdatePersonalizeData takes no arguments and sends what this shared record holds, so the
    // three fields must be set before the call.
    GDPRController::UserGDPR_Data().ads_personalized_status = false;
    GDPRController::UserGDPR_Data().ads_personalized_modified = true;
    GDPRController::UserGDPR_Data().ads_personalized_timeStamp = "1766880000";
    aws->UpdatePersonalizeData();
    std::vector<AWSManager::RequestStatus> statuses;
    const auto heard = [&](AWSManager::RequestStatus status) { statuses.push_back(status); };
    aws->UpdateDeleteReqData_Userprofile(true, "1767484740", "1766880000", heard);
    aws->UpdateDeleteReqData_DeleteTable(true, "1767484740", heard);
    FramesUntil([&] { return statuses.size() == 2; });
    EXPECT_EQ(statuses,
              (std::vector<AWSManager::RequestStatus>(2, AWSManager::RequestStatus::Success)));
    // The consent write has no callback, so its only visible trace is the recorded request: one
    // consent update plus two erasure updates make three.
    FramesUntil([&] { return tables->Bodies("UpdateItem").size() == 3; });

    const std::vector<json> updates = tables->Bodies("UpdateItem");
    ASSERT_EQ(updates.size(), 3u);
    // The tables spell their key differently: UniqueId in the profile table, Unique_Id in the
    // erasure table and Uniqueid in the level table. Attribute names are case-sensitive, so the
    // spellings cannot be swapped.
    const json profileKey = {{"UniqueId", {{"S", id}}}};
    EXPECT_EQ(updates[0], json({{"TableName", "QJV_UserProfile"},
                                {"Key", profileKey},
                                {"UpdateExpression",
                                 "SET ads_personalized_modified = :ads_personalized_modified,"
                                 "ads_personalized_status = :ads_personalized_status,"
                                 "ads_personalized_timeStamp = :ads_personalized_timeStamp"},
                                {"ExpressionAttributeValues",
                                 {{":ads_personalized_modified", {{"BOOL", true}}},
                                  {":ads_personalized_status", {{"BOOL", false}}},
                                  {":ads_personalized_timeStamp", {{"S", "1766880000"}}}}}}));
    // Bodies are recorded in call order, so index 2 is the erasure table's write. Index 1, the
    // erasure marks on the profile, is not compared as text but checked through the row read back
    // below.
    EXPECT_EQ(updates[2],
              json({{"TableName", "Personalizedata_DeleteReq_Info"},
                    {"Key", {{"Unique_Id", {{"S", id}}}}},
                    {"UpdateExpression", "SET GameName = :GameName,Delete_Time = :Delete_Time"},
                    {"ExpressionAttributeValues",
                     {{":GameName", {{"S", GDPRController::GameName}}},
                      {":Delete_Time", {{"S", "1767484740"}}}}}}));

    Read profile;
    aws->QueryDataFromAWS(
        "QJV_UserProfile",
        {QueryConditions("UniqueId", id, DataType::String, ConditionExpression::Equals)},
        std::nullopt, std::nullopt, true, -1, std::nullopt, Reader(profile));
    FramesUntil([&] { return profile.Completed(); });
    ASSERT_EQ(profile.items.size(), 1u);
    EXPECT_EQ(Field(profile.items[0], "ads_personalized_status"), "False");
    EXPECT_EQ(Field(profile.items[0], "delete_request_status"), "True");
    EXPECT_EQ(Field(profile.items[0], "delete_request_current_timestamp"), "1766880000");

    // The player's rows only: other tests write to the same server's erasure table meanwhile.
    const auto erasureRows = [&] {
        // Each call makes a new scan, so the same lambda shows the table before and after the
        // delete. The scan is unfiltered and the rows are sorted out here by the player's id.
        Read rows;
        aws->ScanDataFromAWS("Personalizedata_DeleteReq_Info", std::nullopt, std::nullopt,
                             Reader(rows));
        FramesUntil([&] { return rows.Completed(); });
        std::vector<CloudItem> own;
        for (const CloudItem& row : rows.items) {
            if (Field(row, "Unique_Id") == id)
                own.push_back(row);
        }
        return own;
    };
    std::vector<CloudItem> rows = erasureRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Field(rows[0], "GameName"), GDPRController::GameName);
    EXPECT_EQ(Field(rows[0], "Delete_Time"), "1767484740");

    aws->DeleteRecordFrom_DeleteReqTable(heard);
    FramesUntil([&] { return statuses.size() == 3; });
    EXPECT_EQ(statuses.back(), AWSManager::RequestStatus::Success);
    // The key alone identifies the row, so the body carries no condition. Comparing the whole list
    // also proves that just one delete was sent.
    EXPECT_EQ(tables->Bodies("DeleteItem"),
              std::vector<json>{json({{"TableName", "Personalizedata_DeleteReq_Info"},
                                      {"Key", {{"Unique_Id", {{"S", id}}}}}})});
    EXPECT_TRUE(erasureRows().empty());
}

// The consent record reaches the erasure writes through its port, hearing true for a write
// the service took; without a cloud layer nothing is sent and nothing answers.
TEST_F(CloudTablesMotoTest, TheErasureWritesAnswerThroughTheConsentPort) {
    const std::string id = StartCloud();
    ASSERT_FALSE(id.empty());
    std::vector<bool> heard;
    const auto done = [&](bool success) { heard.push_back(success); };
    // The port reports a bool where AWSManager reports a RequestStatus, so this test also covers
    // the translation between the two.
    Port<ConsentPort>().UpdateDeleteReqData_Userprofile(true, "1767484740", "1766880000", done);
    Port<ConsentPort>().UpdateDeleteReqData_DeleteTable(true, "1767484740", done);
    FramesUntil([&] { return heard.size() == 2; });
    EXPECT_EQ(heard, std::vector<bool>(2, true));
    Port<ConsentPort>().SendPersonalizeData();
    // This call answers nobody, so the third update request is what to wait for. The count is
    // asserted again afterwards because the wait may also end by running out.
    FramesUntil([&] { return tables->Bodies("UpdateItem").size() == 3; });
    EXPECT_EQ(tables->Bodies("UpdateItem").size(), 3u);
    Port<ConsentPort>().DeleteRecordFrom_DeleteReqTable(done);
    FramesUntil([&] { return heard.size() == 3; });
    EXPECT_TRUE(heard.back());
    EXPECT_EQ(tables->Bodies("DeleteItem").size(), 1u);

    // The frame after Destroy lets the removal take effect before Existing is asked, and the
    // pointer is cleared because its component is gone.
    engine::Object::Destroy(aws->gameObject());
    aws = nullptr;
    game.Frame();
    ASSERT_EQ(AWSManager::Existing(), nullptr);
    Port<ConsentPort>().DeleteRecordFrom_DeleteReqTable(done);
    Port<ConsentPort>().SendPersonalizeData();
    // Nothing is expected to happen, so there is no condition to wait for. Thirty frames give a
    // stray answer or request time to appear, and all three counts must stay where they were.
    for (int frame = 0; frame < 30; ++frame)
        game.Frame();
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_EQ(tables->Bodies("DeleteItem").size(), 1u);
    EXPECT_EQ(tables->Bodies("UpdateItem").size(), 3u);
}

// An operation before the user type and the cloud id are settled: the user-type check runs
// first and the operation is called again; without a cloud id the identity attempt runs, and
// a first attempt that only obtains the id (Processing) drops the operation unanswered. The
// next operation stores the id the identity client kept, is sent, and raises the id notice.
TEST_F(CloudTablesMotoTest, AnOperationWaitsForTheUserTypeAndTheCloudId) {
    // Undoes the Local type set by the fixture, so that the operation itself has to trigger the
    // user-type check.
    IpAddressManager::Instance()->gameUserType = GameUser::NotDefined;
    // Set by hand because this test does not go through StartCloud, which would settle the cloud
    // id in advance.
    aws->isAWSAvailable = true;
    int notices = 0;
    engine::Subscription s = AWSManager::OnAWSUniqueIdFatched.Subscribe([&](bool) { ++notices; });
    std::vector<bool> writes;
    const std::vector<AttributeField> row = {
        AttributeField("Uniqueid", "waiting", DataType::String),
        AttributeField("LevelNo", "9", DataType::Number)};
    aws->InsertDataInAWS("QJV_Leveldata", row, [&](bool ok) { writes.push_back(ok); });
    FramesUntil([&] { return !provider->CachedIdentity().empty(); });
    // The identity client has its id at this point; the extra frames would reveal a put that was
    // sent late or a callback that was still to come.
    for (int i = 0; i < 30; ++i)
        game.Frame();
    EXPECT_EQ(IpAddressManager::UserType(), GameUser::Local);
    EXPECT_TRUE(writes.empty()) << "dropped after Processing";
    EXPECT_TRUE(tables->Bodies("PutItem").empty());
    // Two places hold the id: the identity client already has it, while AWSManager has not stored
    // it yet. That gap is why the first insert is dropped and the second one goes through.
    EXPECT_TRUE(AWSManager::UniqueId().empty());
    EXPECT_EQ(notices, 0);

    aws->InsertDataInAWS("QJV_Leveldata", row, [&](bool ok) { writes.push_back(ok); });
    FramesUntil([&] { return !writes.empty(); });
    EXPECT_EQ(writes, std::vector<bool>{true});
    EXPECT_EQ(AWSManager::UniqueId(), provider->CachedIdentity());
    // Still one put in total, so the dropped insert was not queued and sent along with the second.
    EXPECT_EQ(tables->Bodies("PutItem").size(), 1u);
    EXPECT_EQ(notices, 1);
}

// The object store signs with the identity's temporary credentials (a session token, not the
// fixture's key): it reads and lists the content bucket and takes an upload, whose key ends
// with the file's name. Before any cloud id is stored, the credential source obtains one, which
// the identity client then keeps.
TEST_F(CloudTablesMotoTest, TheObjectStoreSignsWithTheIdentitysCredentials) {
    // The source is a callable that outlives the provider variable in this test; the last part
    // calls it again after the gateway is gone.
    const platform::S3CredentialSource source = provider->StorageCredentials();
    platform::S3Settings storage;
    storage.endpoint = moto.endpoint;
    storage.region = moto.region;
    platform::S3ObjectStore store(storage, source);

    ASSERT_TRUE(AWSManager::UniqueId().empty());
    // Temporary credentials carry a session token and long-term keys have none, so the token and
    // the different key id together show that the fixture's own key was not used.
    const platform::SigV4Credentials issued = source();
    EXPECT_FALSE(issued.sessionToken.empty());
    EXPECT_NE(issued.accessKeyId, moto.accessKeyId);
    EXPECT_EQ(provider->CachedIdentity().rfind(moto.testRegion + ":", 0), 0u)
        << "the id the credentials were issued for is kept";
    const platform::ObjectData object = store.FetchObject(moto.bucket, "qjv_updated_levels/12.zip");
    ASSERT_TRUE(object.Ok()) << object.message;
    // The expected body equals the object's key, so reading the wrong object would show up at
    // once.
    EXPECT_EQ(std::string(object.body.begin(), object.body.end()), "qjv_updated_levels/12.zip");
    const platform::KeyList keys = store.FetchKeys(moto.bucket, "qjv_updated_levels/");
    ASSERT_TRUE(keys.Ok()) << keys.message;
    EXPECT_EQ(keys.keys.size(), 4u);

    // The stored id wins; an upload through the gateway object raises the stored notice.
    const std::string id = StartCloud();
    // StartCloud must take over the id already kept, not request a second one, or the credentials
    // and the table rows would belong to different identities.
    EXPECT_EQ(id, provider->CachedIdentity());
    const fs::path file = data / "banner-77.png";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the upload reads the file.
    std::ofstream(file, std::ios::binary) << "PNG banner 77";
    std::vector<std::tuple<int, std::string, std::string, std::string>> notices;
    engine::Subscription s = AWSManager::S3UploadStatus.Subscribe(
        [&](int code, std::string message, std::string path, std::string name) {
            notices.emplace_back(code, message, path, name);
        });
    aws->UploadDataToS3(file.string(), "banner-77.png", moto.bucket, "uploads");
    FramesUntil([&] { return !notices.empty(); });
    ASSERT_EQ(notices.size(), 1u);
    // Code 1 with Successful marks a finished upload, and the notice repeats the local path and
    // name so that a listener can tell which file it concerns.
    EXPECT_EQ(notices[0], std::make_tuple(1, std::string("Successful"), file.string(),
                                          std::string("banner-77.png")));
    // The folder uploads and the file name are joined with a slash to form the key. Reading it
    // back through the separately built store checks what arrived in the bucket.
    const platform::ObjectData uploaded = store.FetchObject(moto.bucket, "uploads/banner-77.png");
    ASSERT_TRUE(uploaded.Ok()) << uploaded.message;
    EXPECT_EQ(std::string(uploaded.body.begin(), uploaded.body.end()), "PNG banner 77");

    // Without the gateway the source has nothing to sign with, and the store says so unsent.
    provider.reset();
    // The recorder was built around the provider and the installed gateway is the recorder, so
    // letting go of the provider alone would not end its life. All three references have to be
    // dropped.
    tables.reset();
    CloudGateway::Install(nullptr);
    EXPECT_TRUE(source().accessKeyId.empty());
    // The same object was fetched successfully above, so the refusal comes from the empty
    // credentials and not from the key or bucket.
    EXPECT_EQ(store.FetchObject(moto.bucket, "qjv_updated_levels/12.zip").error,
              platform::ObjectStoreError::Refused);
}

}  // namespace
