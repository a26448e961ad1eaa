/*
 * Exercises the cloud manager's signed calls against loopback web servers, checking both the JSON
 * that goes out and the answers that reach the callbacks. The fixture installs a signed client
 * whose credentials come from one server and whose table and identity requests go to the other. A
 * test sets the server's answers, makes a call, then steps the client and the game until the reply
 * is in. The upload test installs a cloud gateway as well, and since its requests bypass the
 * signed client, it waits by counting what the server received.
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
#include <nlohmann/json.hpp>

#include "cloud/AWSManager.h"
#include "cloud/AwsRest.h"
#include "cloud/CloudGateway.h"
#include "cloud/IpAddressManager.h"
#include "cloud/ProviderCloudGateway.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "profile/LevelImageData.h"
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
using nlohmann::json;

// Three parent steps lead from this source file through its folder and tests to the project root,
// so the assets are found whatever the working directory is.
const fs::path kAssets = fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets";
const std::string kApi = "/zugames/zuapi/";

// The gateway's hand-signed family, through a signed client whose web API and table service
// are loopback stand-ins; the one-row upload chain goes through the gateway's own inserts.
class AWSManagerSignedTest : public ::testing::Test {
  protected:
    void SetUp() override {
        data =
            engine::FileSystem::CreateUniqueFolder(fs::temp_directory_path(), "signedvar-").value;
        ASSERT_FALSE(data.empty());
        XMLParser::SetFolders(data, kAssets);
        UserProfile::Instance()->_UserProfileData = std::make_unique<UserProfileData>();
        // The client gets its signing credentials from the web API, so both answers are set up
        // before a test can make a call.
        api.Answer(kApi + "api_t.php", {200, "1"});
        api.Answer(kApi + "api_token.php",
                   {200, R"({"AccessKeyId":"AK","SecretKey":"SK","SessionToken":"TOKEN"})"});
        AwsRestSettings settings;
        settings.webApiOrigin = api.Url();
        settings.identityPhrase = "stand-in phrase";
        settings.livePool = "us-west-2:00000000-0000-0000-0000-000000000000";
        settings.connectOrigin = tables.Url();
        client = std::make_shared<AwsRest>(settings);
        AwsRest::Install(client);
        aws = GameObject::Create("AWSManager")->AddComponent<AWSManager>();
    }
    void TearDown() override {
        AwsRest::Install(nullptr);
        CloudGateway::Install(nullptr);
        XMLParser::SetFolders({}, {});
        // TearDown also runs when SetUp stopped at a failed assertion, so the folder may not
        // exist; the error code overload keeps the cleanup from throwing.
        std::error_code ignored;
        fs::remove_all(data, ignored);
    }

    // Steps the client and the game together until no request is pending, then updates the client
    // once more. The loop gives up after 1000 rounds of 5 ms, about five seconds plus the work
    // done, so a lost reply ends in a failed expectation and not in a hang.
    void Settle() {
        for (int i = 0; i < 1000 && !client->Idle(); ++i) {
            client->Update();
            game.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        client->Update();
    }
    // With no request recorded this gives a null value. Looking up a key in it yields null again,
    // so a missing request or field shows up as a failed comparison.
    json LastBody() {
        const auto sent = tables.Requests("/");
        return sent.empty() ? json() : json::parse(sent.back().body);
    }

    // Members are destroyed in reverse order, so both servers outlive the harness and the
    // fixture's hold on the client.
    WebStandIn api;
    WebStandIn tables;
    engine::GameHarness game;
    platform::RecordingReachability reachability{true};
    fs::path data;
    std::shared_ptr<AwsRest> client;
    AWSManager* aws = nullptr;
};

// A failed scan still reports completed; a failed query does not. Successful reads give the
// rows as item maps.
TEST_F(AWSManagerSignedTest, ReadsAnswerCompletedAsTheirKindSays) {
    struct Case {
        bool query;
        int status;
        std::string body;
        bool gotItems;
        bool completed;
    };
    // The two rows with status 400 differ only in the kind of read, which isolates the completed
    // flag. The last row shows that status 200 is not enough: a query whose body cannot be parsed
    // counts as failed.
    const std::vector<Case> cases = {
        {false, 200, R"({"Items":[{"a":{"S":"x"}}]})", true, true},
        {false, 400, R"({"__type":"x#ValidationException"})", false, true},
        {true, 200, R"({"Items":[{"a":{"S":"x"}}]})", true, true},
        {true, 400, R"({"__type":"x#ValidationException"})", false, false},
        {true, 200, "not json", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body + (c.query ? " (query)" : " (scan)"));
        tables.Answer("POST /", {c.status, c.body});
        // Starts empty for each case, so a callback that never ran is told apart from one that
        // reported failure.
        std::optional<std::pair<bool, bool>> answer;
        const auto done = [&](std::optional<std::vector<CloudItem>> items, bool completed) {
            answer = {items.has_value(), completed};
            if (items) {
                ASSERT_EQ(items->size(), 1u);
                EXPECT_EQ((*items)[0][0].attributeValue, "x");
            }
        };
        if (c.query)
            aws->QueryDataFromAWSPHP(
                "T", {QueryConditions("a", "x", DataType::String, ConditionExpression::Equals)}, "",
                std::nullopt, std::nullopt, done);
        else
            aws->ScanDataFromAWSPHP("T", std::nullopt, done);
        Settle();
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->first, c.gotItems);
        EXPECT_EQ(answer->second, c.completed);
    }
}

// The request records become items: an unknown data type is sent as a text; an ADD update
// writes "add"; a put passes the flag on.
TEST_F(AWSManagerSignedTest, RecordsBecomeTheItemsOfTheRequest) {
    tables.Answer("POST /", {200, R"({"Items":[]})"});
    // The value 7 cast to a data type stands for one the enumeration does not name; the request
    // must still carry it, as the string 7 under S. The callback is null here because only the
    // outgoing body matters.
    aws->ScanDataFromAWSPHP(
        "T",
        std::vector<QueryConditions>{QueryConditions("odd", "7", static_cast<DataType>(7),
                                                     ConditionExpression::GreaterThen)},
        nullptr);
    Settle();
    EXPECT_EQ(LastBody()["ExpressionAttributeValues"][":odd"], json({{"S", "7"}}));
    EXPECT_EQ(LastBody()["FilterExpression"], "odd > :odd");

    tables.Answer("POST /", {200, "{}"});
    std::vector<bool> flags;
    aws->UpdateDataFromAWSPHP("T", {AttributeField("k", "1", DataType::String)},
                              {AttributeField("c", "2", DataType::Number)},
                              UpdateExpressionType::ADD, [&](bool ok) { flags.push_back(ok); });
    Settle();
    EXPECT_EQ(LastBody()["UpdateExpression"], "add #c :c");
    aws->InsertDataFromAWSPHP("T", {AttributeField("f", "True", DataType::Boolean)},
                              [&](bool ok) { flags.push_back(ok); });
    Settle();
    EXPECT_EQ(LastBody()["Item"]["f"], json({{"BOOL", true}}));
    EXPECT_EQ(flags, (std::vector<bool>{true, true}));

    // Without a signed client every call fails at once.
    AwsRest::Install(nullptr);
    // No Settle follows, so the third flag can only be there if the callback ran inside the call
    // itself.
    aws->InsertDataFromAWSPHP("T", {AttributeField("f", "x", DataType::String)},
                              [&](bool ok) { flags.push_back(ok); });
    EXPECT_EQ(flags, (std::vector<bool>{true, true, false}));
}

TEST_F(AWSManagerSignedTest, IdentityFetchForTheDesktop) {
    // Two answers serve four calls: the first call is refused and leaves the id empty, the second
    // stores the new one. The third and fourth must not reach the server, which the count of two
    // requests at the end confirms.
    tables.AnswerInTurn("POST /", {{400, R"({"__type":"x#NotAuthorizedException"})"},
                                   {200, R"({"IdentityId":"us-west-2:new-id"})"}});
    std::vector<AWSManager::RequestStatus> statuses;
    const auto record = [&](AWSManager::RequestStatus status) { statuses.push_back(status); };
    aws->FetchUserCognitoIdForWindows(record);
    Settle();
    EXPECT_EQ(AWSManager::UniqueId(), "");
    aws->FetchUserCognitoIdForWindows(record);
    Settle();
    EXPECT_EQ(AWSManager::UniqueId(), "us-west-2:new-id");
    EXPECT_NE(
        tables.Requests("/").back().head.find("x-amz-target: com.amazonaws.cognito.identity.model."
                                              "AWSCognitoIdentityService.GetId"),
        std::string::npos);
    // A stored id answers at once; offline answers Exception.
    aws->FetchUserCognitoIdForWindows(record);
    reachability.SetOnline(false);
    // The id is cleared so that the last call cannot be answered from the stored one and has to
    // meet the offline state.
    AWSManager::UniqueId("");
    aws->FetchUserCognitoIdForWindows(record);
    using S = AWSManager::RequestStatus;
    EXPECT_EQ(statuses, (std::vector<S>{S::Exception, S::Success, S::Success, S::Exception}));
    EXPECT_EQ(tables.Requests("/").size(), 2u);
}

// Three rows, the second refused: rows one and three are marked uploaded; no row carries
// "DifferencesDone".
TEST_F(AWSManagerSignedTest, TheOneRowUploadChainSkipsARefusedRow) {
    CloudSettings settings;
    settings.endpoint = tables.Url();
    settings.livePool = "us-west-2:00000000-0000-0000-0000-000000000000";
    CloudGateway::Install(std::make_shared<ProviderCloudGateway>(
        settings, platform::SigV4Credentials{"AKIDSTANDIN", "stand-in-secret", ""}));
    IpAddressManager::Instance()->gameUserType = GameUser::Live;
    AWSManager::UniqueId("us-west-2:11111111-2222-3333-4444-555555555555");
    aws->callInitOfAwsData();
    aws->isLocalTestDevice = 0;

    auto* progress = GameObject::Create("UserDataManager")->AddComponent<UserDataManager>();
    UserProfile* profile = UserProfile::Instance();
    progress->SetLevelIndex(profile->levelDataList, profile->eventLevelDataList);
    progress->ParseXML_LevelData();
    UserDataManager::LevelList rows;
    for (int level = 1; level <= 3; ++level) {
        // Each row is first set to not uploaded, so a True found at the end comes from the upload
        // and not from earlier data.
        progress->UpdateUploadedLevelStatus(level, false, true);
        auto row = std::make_shared<LevelImageData>();
        row->levelNo = level;
        row->isNightModePlayed = level == 2;
        row->differencesDone = "1,2";
        rows.push_back(row);
    }
    tables.AnswerInTurn("POST /",
                        {{200, "{}"}, {400, R"({"__type":"x#ValidationException"})"}, {200, "{}"}});
    aws->UploadLevelDataFromAWSPHP("QJV_Leveldata", rows, 0);
    for (int i = 0; i < 1000 && tables.Requests("/").size() < 3; ++i) {
        game.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The loop above ends once the third request has arrived, which is before its answer has been
    // handled. These 40 frames, at least 200 ms, leave time for row three to be marked and would
    // also let a surplus fourth request show up in the count.
    for (int i = 0; i < 40; ++i) {
        game.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto sent = tables.Requests("/");
    ASSERT_EQ(sent.size(), 3u);
    const json second = json::parse(sent[1].body);
    EXPECT_EQ(second["Item"]["LevelNo"], json({{"N", "2"}}));
    EXPECT_EQ(second["Item"]["NightModeCompleted"], json({{"BOOL", true}}));
    EXPECT_FALSE(second["Item"].contains("DifferencesDone"));
    // Reads the upload mark from the progress document. A missing row or attribute gives an empty
    // string, which fails the comparison without a crash.
    const auto mark = [&](int level) {
        return progress->xdoc_levelData()
            ->document_element()
            .find_child_by_attribute("Levels", "LevelNo", std::to_string(level).c_str())
            .attribute("IsUpdatesInAWS")
            .value();
    };
    EXPECT_STREQ(mark(1), "True");
    EXPECT_STREQ(mark(2), "False");
    EXPECT_STREQ(mark(3), "True");
}

}  // namespace
