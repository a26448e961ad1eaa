/*
 * Runs AWSManager's table operations end to end: each call passes through a recording wrapper into
 * a signing provider gateway, over HTTP to a loopback server, and back into the caller's callback
 * while frames are stepped. A test scripts the server's answer, starts operations, steps frames
 * until the callbacks have run, then compares the recorded request bodies, the upload marks in the
 * progress XML, the stored settings and the log. The installed gateway, the cloud id, the user
 * type and the XML folders are reached through statics, so SetUp must set them before the layer
 * starts, and TearDown takes the gateway and folders back out.
 */
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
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
#include "profile/UserDataManager.h"
#include "profile/UserProfile.h"
#include "profile/XMLParser.h"
#include "support/GameHarness.h"
#include "support/RecordingReachability.h"
#include "support/WebStandIn.h"

using namespace spotdiff;

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::LogLevel;
using nlohmann::json;

// Three parent steps lead from this source file through tests/cloud and tests to the project root,
// so the assets are found whatever the working directory is.
const fs::path kAssets = fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets";
constexpr const char* kTable = "QJV_Leveldata";

// The table operations against a loopback stand-in that answers as the table service does, or
// as it should not: the answers the real service gives rarely (unprocessed items) and broken
// or hostile ones. A started cloud layer of a live player with a stored cloud id; requests
// are signed with a fixed key (the stand-in does not check it).
class CloudTablesStandInTest : public ::testing::Test {
  protected:
    // Order matters here: folders, record, gateway, user type and cloud id are all in place before
    // callInitOfAwsData runs, because that call starts the layer with whatever it finds.
    void SetUp() override {
        data =
            engine::FileSystem::CreateUniqueFolder(fs::temp_directory_path(), "tablesstand-").value;
        ASSERT_FALSE(data.empty());
        XMLParser::SetFolders(data, kAssets);
        UserProfile::Instance()->_UserProfileData = std::make_unique<UserProfileData>();
        CloudSettings settings;
        settings.endpoint = stand.Url();
        settings.livePool = "us-west-2:00000000-0000-0000-0000-000000000000";
        // The recorder wraps the real provider gateway, so a request is both noted in `tables` and
        // sent on to the loopback server. Tests can therefore check the body and the effect of the
        // answer together.
        tables = std::make_shared<RecordingTables>(std::make_shared<ProviderCloudGateway>(
            settings, platform::SigV4Credentials{"AKIDSTANDIN", "stand-in-secret", ""}));
        CloudGateway::Install(tables);
        IpAddressManager::Instance()->gameUserType = GameUser::Live;
        AWSManager::UniqueId("us-west-2:11111111-2222-3333-4444-555555555555");
        // The test-device setting exists as 0 only while the layer starts. Afterwards the key is
        // deleted and the field put back to -1, so a test that expects -1 in both places knows
        // that nothing it ran has stored a device status.
        game.GetEngine().Settings().SetInt(AWSManager::kLocalTestDeviceKey, 0);
        aws = GameObject::Create("AWSManager")->AddComponent<AWSManager>();
        aws->callInitOfAwsData();
        game.GetEngine().Settings().DeleteKey(AWSManager::kLocalTestDeviceKey);
        aws->isLocalTestDevice = -1;
    }
    void TearDown() override {
        CloudGateway::Install(nullptr);
        XMLParser::SetFolders({}, {});
        // The error_code overload keeps a failed clean-up from throwing out of TearDown.
        std::error_code ignored;
        fs::remove_all(data, ignored);
    }

    // Gives up silently after 1000 rounds, at least five seconds of real time, so a caller must
    // still check its outcome afterwards. The sleep gives the loopback exchange real time to
    // proceed between frames.
    void FramesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 1000 && !done(); ++i) {
            game.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Steps `frames` frames while nothing is expected, giving stray answers time to land.
    void Settle(int frames = 40) {
        // The default of 40 rounds is at least 200 ms of real time. A test that expects silence,
        // or exactly one callback, needs this wait, since a late second answer would otherwise go
        // unseen.
        for (int i = 0; i < frames; ++i) {
            game.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Levels 1 to 5 are put down as not uploaded before any upload starts, so a "True" read later
    // must come from an answer to the test's own request.
    UserDataManager* StartProgress() {
        auto* progress = GameObject::Create("UserDataManager")->AddComponent<UserDataManager>();
        UserProfile* profile = UserProfile::Instance();
        progress->SetLevelIndex(profile->levelDataList, profile->eventLevelDataList);
        progress->ParseXML_LevelData();
        for (int level = 1; level <= 5; ++level)
            progress->UpdateUploadedLevelStatus(level, false, true);
        return progress;
    }
    // pugixml returns null handles for a missing row or attribute and an empty text for their
    // value, so an absent row fails a comparison with "True" or "False" instead of crashing.
    static std::string UploadMark(UserDataManager* progress, int level) {
        return progress->xdoc_levelData->document_element()
            .find_child_by_attribute("Levels", "LevelNo", std::to_string(level).c_str())
            .attribute("IsUpdatesInAWS")
            .value();
    }
    // Serves both as an item to write and as a key, since it holds just the two key fields. The
    // level travels as text even though its type is Number.
    static CloudItem Row(int level) {
        return {AttributeField("Uniqueid", "me", DataType::String),
                AttributeField("LevelNo", std::to_string(level), DataType::Number)};
    }
    // The JSON form of Row(level) inside a batch request: each value is wrapped in its type letter
    // and numbers are written as strings, so level 3 becomes {"N": "3"}.
    static json Put(int level) {
        return {{"PutRequest",
                 {{"Item",
                   {{"Uniqueid", {{"S", "me"}}}, {"LevelNo", {{"N", std::to_string(level)}}}}}}}};
    }
    // Builds a successful batch answer that hands the given levels back. {3, 5} yields two put
    // requests under the table's name, while an empty list yields an empty UnprocessedItems
    // object, meaning everything was taken.
    static WebStandIn::Route Unprocessed(const std::vector<int>& levels) {
        json left = json::array();
        for (int level : levels)
            left.push_back(Put(level));
        json body = {{"UnprocessedItems", json::object()}};
        if (!levels.empty())
            body["UnprocessedItems"][kTable] = left;
        return {200, body.dump(), 0.0, "application/x-amz-json-1.0"};
    }
    // Keeps the order of the request, so comparisons also check the order. The body must hold the
    // table's entry, because operator[] on a const json may not be used with a missing key.
    static std::vector<int> LevelsOf(const json& batch) {
        std::vector<int> levels;
        for (const json& put : batch["RequestItems"][kTable])
            levels.push_back(
                std::stoi(put["PutRequest"]["Item"]["LevelNo"]["N"].get<std::string>()));
        return levels;
    }
    // The sum covers both log sources because a failure may be reported by the gateway or by the
    // manager. The log keeps growing during a test, so callers compare against an earlier count.
    std::size_t CloudWarnings() {
        return game.RecordedLog().Count(LogLevel::Warning, "CloudGateway", "cloud:") +
               game.RecordedLog().Count(LogLevel::Warning, "AWSManager", "cloud:");
    }

    // Members are destroyed in reverse order, so the server declared first outlives the game and
    // the gateway that talk to it.
    WebStandIn stand;
    engine::GameHarness game;
    platform::RecordingReachability reachability{true};
    fs::path data;
    std::shared_ptr<RecordingTables> tables;
    // Not owned: the component lives and dies with its GameObject, and the pointer must not be
    // used once that object is destroyed.
    AWSManager* aws = nullptr;
};

// Items the service leaves unprocessed stay marked as not uploaded and are sent again, alone,
// until the service takes them; the caller's chain goes on once, after the last answer.
TEST_F(CloudTablesStandInTest, UnprocessedItemsAreSentAgainUntilTaken) {
    UserDataManager* progress = StartProgress();
    // Three answers for three posts: the first returns 3 and 5, the second returns only 5, the
    // third returns nothing and so ends the resending.
    stand.AnswerInTurn("/", {Unprocessed({3, 5}), Unprocessed({5}), Unprocessed({})});
    std::vector<int> chained;
    aws->UploadLevelDataInAWS(
        kTable, {Row(1), Row(2), Row(3), Row(4), Row(5)}, 5, UserDataManager::LevelList(9),
        [&](int endPoint, const UserDataManager::LevelList&) { chained.push_back(endPoint); });
    FramesUntil(
        [&] { return tables->Bodies("BatchWriteItem").size() == 1 && stand.Count("POST") == 1; });
    // Ten more frames let the first answer be applied to the marks. The checks below look at the
    // state between that answer and the end of the resends.
    Settle(10);
    EXPECT_EQ(UploadMark(progress, 1), "True");
    EXPECT_EQ(UploadMark(progress, 3), "False") << "not taken yet";
    EXPECT_EQ(UploadMark(progress, 5), "False");
    EXPECT_TRUE(chained.empty()) << "the chain waits for the resends";
    // Advance moves game time on by 0.05 s a round, up to 20 s in all, so that resends which wait
    // on game time come due without the test waiting as long in real time.
    for (int i = 0; i < 400 && chained.empty(); ++i) {
        game.Advance(0.05);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const std::vector<json> batches = tables->Bodies("BatchWriteItem");
    ASSERT_EQ(batches.size(), 3u);
    // Each batch must hold just what the answer before it returned: five levels, then 3 and 5,
    // then 5. Sending a level again after it was taken would show up here.
    EXPECT_EQ(LevelsOf(batches[0]), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(LevelsOf(batches[1]), (std::vector<int>{3, 5}));
    EXPECT_EQ(LevelsOf(batches[2]), (std::vector<int>{5}));
    for (int level = 1; level <= 5; ++level)
        EXPECT_EQ(UploadMark(progress, level), "True") << level;
    EXPECT_EQ(chained, std::vector<int>{5});
}

// A service that never takes an item: three resends, then the item stays not uploaded, a line
// says so, and the chain goes on.
TEST_F(CloudTablesStandInTest, AnItemNeverTakenStaysNotUploaded) {
    UserDataManager* progress = StartProgress();
    // Answer keeps giving the same reply to each post, unlike AnswerInTurn, so level 2 comes back
    // however often it is sent.
    stand.Answer("/", Unprocessed({2}));
    int chained = 0;
    aws->UploadLevelDataInAWS(kTable, {Row(1), Row(2)}, 2, UserDataManager::LevelList(3),
                              [&](int, const UserDataManager::LevelList&) { ++chained; });
    // Up to 30 s of game time, which has to cover the waits before all three resends.
    for (int i = 0; i < 600 && chained == 0; ++i) {
        game.Advance(0.05);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(chained, 1);
    // One first batch plus three resends makes four. Level 1 was taken by the first, so its mark
    // is "True" although the upload as a whole never completed.
    EXPECT_EQ(tables->Bodies("BatchWriteItem").size(), 4u);
    EXPECT_EQ(UploadMark(progress, 1), "True");
    EXPECT_EQ(UploadMark(progress, 2), "False");
    // One line for the whole upload, written when the resends are used up, not one for each
    // resend.
    EXPECT_EQ(
        game.RecordedLog().Count(LogLevel::Warning, "AWSManager", "stay marked as not uploaded"),
        1u);
}

// Broken or hostile answers end every operation as failed, once, with a log line, and change
// nothing stored: no test-device flag, no upload mark; the batch chain still goes on.
TEST_F(CloudTablesStandInTest, BrokenAnswersEndTheOperationAsFailed) {
    UserDataManager* progress = StartProgress();
    // `writesFail`: whether the answer fails a plain write too (a JSON object without an error
    // is a write's success, whatever else it holds).
    struct Case {
        const char* name;
        WebStandIn::Route answer;
        bool writesFail = true;
    };
    const std::string json10 = "application/x-amz-json-1.0";
    // All operations post to the same path and so get the same answer, which is why several bodies
    // spoil Items and UnprocessedItems together. For {"Items": "x", "UnprocessedItems": 5} the
    // read fails and the batch marks nothing, yet the plain write succeeds because the body is an
    // object without an error.
    const std::vector<Case> cases = {
        {"truncated JSON", {200, R"({"Items": [{"AdvertiseId": {"S": "x"})", 0.0, json10}},
        {"items not a list", {200, R"({"Items": "x", "UnprocessedItems": 5})", 0.0, json10}, false},
        {"a value of the wrong type",
         {200,
          R"({"Items": [{"AdvertiseId": {"S": 5}}],
              "UnprocessedItems": {"QJV_Leveldata": [{"PutRequest": 1}]}})",
          0.0, json10},
         false},
        {"an error body",
         {400,
          R"({"__type": "com.amazonaws.dynamodb.v20120810#ResourceNotFoundException",
              "message": "Requested resource not found"})",
          0.0, json10}},
        {"an empty body", {200, "", 0.0, json10}},
        {"a page that is not JSON", {500, "<html>busy</html>", 0.0, "text/html"}},
        {"a continuation key that is not a key",
         {200, R"({"Items": [], "LastEvaluatedKey": "more", "UnprocessedItems": []})", 0.0, json10},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stand.Answer("/", c.answer);
        // Earlier cases have already left warnings in the same log, so only the growth during this
        // case counts.
        const std::size_t warningsBefore = CloudWarnings();
        std::vector<bool> reads;  // whether each delivery had items, for the query
        bool last = false;
        aws->QueryDataFromAWS(
            "DevicesInfo",
            {QueryConditions("AdvertiseId", "x", DataType::String, ConditionExpression::Equals)},
            std::nullopt, std::nullopt, true, -1, std::nullopt,
            [&](std::optional<std::vector<CloudItem>> items, bool completed) {
                reads.push_back(items.has_value());
                last = completed;
            });
        // This lookup takes no callback. Its outcome shows only in isLocalTestDevice and the
        // stored setting, both of which must still read -1 at the end.
        aws->getLocalTestDeviceStatus("x");
        // Results are collected in lists rather than in single flags, so a callback that runs
        // twice makes the comparison fail.
        std::vector<bool> writes;
        aws->UpdateDataInAWS(kTable, Row(1), {AttributeField("a", "1", DataType::Number)},
                             UpdateExpressionType::SET, [&](bool ok) { writes.push_back(ok); });
        std::vector<AWSManager::RequestStatus> erasures;
        aws->DeleteRecordFrom_DeleteReqTable(
            [&](AWSManager::RequestStatus status) { erasures.push_back(status); });
        int chained = 0;
        aws->UploadLevelDataInAWS(kTable, {Row(1), Row(2)}, 2, UserDataManager::LevelList(3),
                                  [&](int, const UserDataManager::LevelList&) { ++chained; });
        FramesUntil([&] { return last && !writes.empty() && !erasures.empty() && chained > 0; });
        // By now each callback has run once. The extra frames would reveal a second delivery or a
        // resend, and give the device lookup time to finish.
        Settle();
        EXPECT_EQ(reads, std::vector<bool>{false}) << "one delivery, no items, completed";
        EXPECT_TRUE(last);
        EXPECT_EQ(writes, std::vector<bool>{!c.writesFail});
        EXPECT_EQ(erasures, std::vector<AWSManager::RequestStatus>{
                                c.writesFail ? AWSManager::RequestStatus::Exception
                                             : AWSManager::RequestStatus::Success});
        EXPECT_EQ(chained, 1);
        EXPECT_EQ(tables->Bodies("BatchWriteItem").size(), 1u) << "a failed batch is not resent";
        EXPECT_EQ(aws->isLocalTestDevice, -1);
        // The default of -1 comes back only if the key is absent, so this proves that no status
        // was written, not even 0.
        EXPECT_EQ(game.GetEngine().Settings().GetInt(AWSManager::kLocalTestDeviceKey, -1), -1);
        EXPECT_EQ(UploadMark(progress, 1), "False");
        EXPECT_EQ(UploadMark(progress, 2), "False");
        EXPECT_GE(CloudWarnings(), warningsBefore + 1);
        // Requests pile up across cases, and the count of one batch above holds only if each case
        // starts with an empty record.
        tables->sent.clear();
        Settle(5);
    }
}

// A read that pages on and is then cut off (the device goes offline, or the service repeats
// its continuation key) ends as a failed read, so the reader's completion still runs.
TEST_F(CloudTablesStandInTest, APagedReadCutOffHalfWayEndsAsFailed) {
    // The page names "a" as the key to go on from, and the server returns this same page for each
    // request, so the second answer repeats the key that was just sent.
    const std::string page =
        R"({"Items": [{"AdvertiseId": {"S": "a"}}], "LastEvaluatedKey": {"AdvertiseId": {"S": "a"}}})";
    struct Case {
        const char* name;
        bool goOffline;
        std::size_t requests;
    };
    for (const Case& c :
         std::vector<Case>{{"offline after the first page", true, 1},
                           {"a continuation key that does not move on", false, 2}}) {
        SCOPED_TRACE(c.name);
        // The offline case leaves the network down, so each case has to bring it back up before it
        // reads.
        reachability.SetOnline(true);
        stand.Answer("/", {200, page, 0.0, "application/x-amz-json-1.0"});
        std::vector<std::pair<bool, bool>> deliveries;  // items?, completed
        aws->ScanDataFromAWS("DevicesInfo", std::nullopt, std::nullopt,
                             [&](std::optional<std::vector<CloudItem>> items, bool completed) {
                                 deliveries.emplace_back(items.has_value(), completed);
                                 // The network drops inside the delivery of the first page, before
                                 // the next page can be requested, so only one Scan goes out.
                                 if (c.goOffline)
                                     reachability.SetOnline(false);
                             });
        FramesUntil([&] { return !deliveries.empty() && deliveries.back().second; });
        Settle();
        // Both cases deliver the first page as items without completion, then a completion without
        // items. The repeated second page is fetched in the other case but its items are not
        // handed over.
        EXPECT_EQ(deliveries, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}}));
        EXPECT_EQ(tables->Bodies("Scan").size(), c.requests);
        tables->sent.clear();
    }
}

// Offline, or before the cloud layer starts, no operation sends anything or ever answers; the
// erasure delete runs the same checks as every other operation.
TEST_F(CloudTablesStandInTest, OfflineOrNotStartedNothingIsSentAndNothingAnswers) {
    stand.Answer("/", {200, R"({"Items": []})", 0.0, "application/x-amz-json-1.0"});
    // The started case has to come first: the other one destroys the component behind `aws`, after
    // which there is no started manager to go back to.
    for (const bool started : {true, false}) {
        SCOPED_TRACE(started ? "offline" : "not started");
        AWSManager* gateway = aws;
        if (!started) {
            // Back online, so that the missing start is the only thing left that can hold the
            // requests back.
            reachability.SetOnline(true);
            GameObject::Destroy(aws->gameObject());
            // Lets the destruction take effect before a second manager is created. That one never
            // gets callInitOfAwsData, which is what makes it the one not started.
            game.Frame();
            gateway = GameObject::Create("AWSManager2")->AddComponent<AWSManager>();
        } else {
            reachability.SetOnline(false);
        }
        int answers = 0;
        const auto read = [&](std::optional<std::vector<CloudItem>>, bool) { ++answers; };
        const auto write = [&](bool) { ++answers; };
        const auto status = [&](AWSManager::RequestStatus) { ++answers; };
        gateway->QueryDataFromAWS(kTable, {}, std::nullopt, std::nullopt, true, -1, std::nullopt,
                                  read);
        gateway->ScanDataFromAWS(kTable, std::nullopt, std::nullopt, read);
        gateway->InsertDataInAWS(kTable, Row(1), write);
        gateway->UpdateDataInAWS(kTable, Row(1), {}, UpdateExpressionType::SET, write);
        gateway->UploadLevelDataInAWS(kTable, {Row(1)}, 0, {},
                                      [&](int, const UserDataManager::LevelList&) { ++answers; });
        // Has no callback to count, so a request from it could be seen only in the recorder or at
        // the server.
        gateway->UpdatePersonalizeData();
        gateway->UpdateDeleteReqData_Userprofile(true, "1", "2", status);
        gateway->UpdateDeleteReqData_DeleteTable(true, "1", status);
        gateway->DeleteRecordFrom_DeleteReqTable(status);
        Settle();
        EXPECT_EQ(answers, 0);
        // Nothing is cleared between the two rounds, so both checks cover the whole test: the
        // recorder for calls that reach the gateway, the POST count for traffic that reaches the
        // server.
        EXPECT_TRUE(tables->sent.empty());
        EXPECT_EQ(stand.Count("POST"), 0);
    }
}

// A caller's start key and index go out as given, with the key's typed values.
TEST_F(CloudTablesStandInTest, AStartKeyAndAnIndexGoOutAsGiven) {
    // An answer without LastEvaluatedKey ends a read after one page, so each of the two reads
    // completes with a single request.
    stand.Answer("/", {200, R"({"Items": []})", 0.0, "application/x-amz-json-1.0"});
    int completed = 0;
    const auto read = [&](std::optional<std::vector<CloudItem>> items, bool last) {
        EXPECT_TRUE(items.has_value());
        completed += last ? 1 : 0;
    };
    aws->QueryDataFromAWS(
        "QJV_UserProfile",
        {QueryConditions("FacebookId", "fb-1", DataType::String, ConditionExpression::Equals)},
        std::nullopt, std::string("FacebookId-index"), false, -1, Row(3), read);
    aws->ScanDataFromAWS(kTable, std::nullopt, Row(4), read);
    FramesUntil([&] { return completed == 2; });
    const json start3 = {{"Uniqueid", {{"S", "me"}}}, {"LevelNo", {{"N", "3"}}}};
    EXPECT_EQ(
        tables->Bodies("Query"),
        std::vector<json>{json({{"TableName", "QJV_UserProfile"},
                                {"KeyConditionExpression", "FacebookId = :FacebookId"},
                                {"ExpressionAttributeValues", {{":FacebookId", {{"S", "fb-1"}}}}},
                                {"ScanIndexForward", false},
                                {"IndexName", "FacebookId-index"},
                                {"ExclusiveStartKey", start3}})});
    EXPECT_EQ(
        tables->Bodies("Scan"),
        std::vector<json>{json(
            {{"TableName", kTable},
             {"ExclusiveStartKey", {{"Uniqueid", {{"S", "me"}}}, {"LevelNo", {{"N", "4"}}}}}})});
}

// A Boolean text that reads neither as true nor as false cannot be sent: the write fails
// unsent with a log line.
TEST_F(CloudTablesStandInTest, AnUnreadableBooleanIsNotSent) {
    std::vector<bool> writes;
    aws->InsertDataInAWS(kTable, {AttributeField("NightModePlayed", "yes", DataType::Boolean)},
                         [&](bool ok) { writes.push_back(ok); });
    aws->UpdateDataInAWS(kTable, Row(1), {AttributeField("a", "", DataType::Boolean)},
                         UpdateExpressionType::ADD, [&](bool ok) { writes.push_back(ok); });
    Settle(5);
    // Both kinds of write report failure exactly once, so a caller waiting for its callback is not
    // left hanging although no request was made.
    EXPECT_EQ(writes, (std::vector<bool>{false, false}));
    EXPECT_TRUE(tables->sent.empty());
    EXPECT_EQ(game.RecordedLog().Count(LogLevel::Warning, "AWSManager", "neither as true"), 2u);
}

}  // namespace
