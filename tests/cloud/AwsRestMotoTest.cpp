#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cloud/AwsRest.h"
#include "platform/AwsJsonService.h"
#include "platform/WebRequest.h"
#include "support/MotoServer.h"
#include "support/WebStandIn.h"

using namespace spotdiff;

namespace {

// A stand-in for the phrase the web API shares with the client; the real one is a setting.
constexpr const char* kPhrase = "stand-in phrase, not the real one";
constexpr const char* kApi = "/zugames/zuapi/";

// The signed client against the cloud test server (authentication on), its credentials handed
// out by the web stand-in's token script, which takes them from the server's identity service
// as the maker's web API would.
class AwsRestMotoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(moto.Running() && !moto.livePool.empty())
            << "no cloud test server: run these through ctest (the moto fixture starts it)";
        web.Answer(std::string(kApi) + "api_t.php", {200, "1767000000"});
        web.Handle("POST " + std::string(kApi) + "api_token.php",
                   [this](const WebStandIn::Request& request) { return Token(request); });
    }

    // The token script: the digest must cover the phrase, "," and the time sent.
    WebStandIn::Route Token(const WebStandIn::Request& request) {
        const nlohmann::json sent = nlohmann::json::parse(request.body, nullptr, false);
        if (!sent.is_object() || !sent.contains("key1") || !sent.contains("key2") ||
            sent["key2"] !=
                AwsRest::Md5Sum(std::string(kPhrase) + "," + sent["key1"].get<std::string>()))
            return {200, R"({"error":{"status":"401"}})"};
        platform::AwsJsonSettings identity{moto.endpoint,
                                           moto.liveRegion,
                                           "cognito-identity",
                                           "AWSCognitoIdentityService",
                                           "application/x-amz-json-1.1",
                                           30.0};
        platform::AwsJsonService service(identity, nullptr);
        const auto id = service.CallNow("GetId", {{"IdentityPoolId", moto.livePool}});
        if (!id.Ok())
            return {500, "no identity"};
        const auto issued =
            service.CallNow("GetCredentialsForIdentity", {{"IdentityId", id.body["IdentityId"]}});
        if (!issued.Ok())
            return {500, "no credentials"};
        const nlohmann::json& credentials = issued.body["Credentials"];
        nlohmann::json answer = {
            {"AccessKeyId", credentials["AccessKeyId"]},
            {"SecretKey", credentials["SecretKey"]},
            {"SessionToken", credentials["SessionToken"]},
            {"Expiration", expiryOverride.value_or(credentials["Expiration"].get<double>())}};
        ++tokensIssued;
        return {200, answer.dump(), 0.0, "application/json"};
    }

    AwsRestSettings Settings() {
        AwsRestSettings settings;
        settings.webApiOrigin = web.Url();
        settings.identityPhrase = kPhrase;
        settings.livePool = moto.livePool;
        settings.testPool = moto.testPool;
        settings.liveRegion = moto.liveRegion;
        settings.testRegion = moto.testRegion;
        settings.connectOrigin = moto.endpoint;
        settings.timeoutSeconds = 30.0;
        return settings;
    }

    // Calls the finished requests' callbacks, as frames would, until none is under way; the
    // bound only keeps a broken client from hanging the suite.
    static void Settle(AwsRest& client) {
        for (int i = 0; i < 3000 && !client.Idle(); ++i) {
            client.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        client.Update();
    }

    MotoServer moto = MotoServer::FromEnvironment();
    WebStandIn web;
    std::atomic<int> tokensIssued{0};
    std::optional<double> expiryOverride;
};

std::string ValueOf(const CloudItem& row, const std::string& name) {
    for (const AttributeField& field : row) {
        if (field.attributeName == name)
            return field.attributeValue;
    }
    return "<missing>";
}

// time → token → signed request: a put, a query, an update and a scan of the level rows, the
// first request setting up once and the rest using the same credentials.
TEST_F(AwsRestMotoTest, TableRequestsRunEndToEndWithTheWebApiCredentials) {
    AwsRest client(Settings());
    const std::string user = "rest-user-1";
    std::vector<bool> flags;
    client.InsertReq(
        "QJV_Leveldata",
        {Item("Uniqueid", user, "S"), Item("LevelNo", "7", "N"),
         Item("NightModeCompleted", "True", "BOOL"), Item("Note", "say \"hi\" 100%41+1", "S")},
        [&](bool ok) { flags.push_back(ok); });
    Settle(client);
    ASSERT_EQ(flags, std::vector<bool>{true});
    EXPECT_EQ(web.Requests(std::string(kApi) + "api_t.php").size(), 1u);
    EXPECT_EQ(tokensIssued, 1);

    client.UpdateReq("QJV_Leveldata", {Item("Uniqueid", user, "S"), Item("LevelNo", "7", "N")},
                     {Item("RetryCount", "2", "N")}, AwsUpdateType::add,
                     [&](bool ok) { flags.push_back(ok); });
    Settle(client);
    client.UpdateReq("QJV_Leveldata", {Item("Uniqueid", user, "S"), Item("LevelNo", "7", "N")},
                     {Item("RetryCount", "3", "N")}, AwsUpdateType::add,
                     [&](bool ok) { flags.push_back(ok); });
    Settle(client);
    EXPECT_EQ(flags, (std::vector<bool>{true, true, true}));

    std::vector<CloudItem> found;
    bool queried = false;
    client.QuaryReq("QJV_Leveldata",
                    {Item("Uniqueid", user, "S"),
                     Item("LevelNo", "5", "N", ConditionExpression::GreaterThenOrEquals)},
                    "", "", [&](bool ok, std::vector<CloudItem> rows) {
                        queried = ok;
                        found = std::move(rows);
                    });
    Settle(client);
    ASSERT_TRUE(queried);
    ASSERT_EQ(found.size(), 1u);
    // The texts arrive as written: JSON-escaped, never URL-decoded; BOOL as a boolean.
    EXPECT_EQ(ValueOf(found[0], "Note"), "say \"hi\" 100%41+1");
    EXPECT_EQ(ValueOf(found[0], "NightModeCompleted"), "True");
    EXPECT_EQ(ValueOf(found[0], "RetryCount"), "5");

    bool scanned = false;
    found.clear();
    client.ScanReq("QJV_Leveldata", std::vector<Item>{Item("Uniqueid", user, "S")},
                   [&](bool ok, std::vector<CloudItem> rows) {
                       scanned = ok;
                       found = std::move(rows);
                   });
    Settle(client);
    EXPECT_TRUE(scanned);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(ValueOf(found[0], "LevelNo"), "7");
    // One set-up served every request.
    EXPECT_EQ(tokensIssued, 1);
}

TEST_F(AwsRestMotoTest, IdentityIdComesFromThePool) {
    AwsRest client(Settings());
    bool ok = false;
    std::string id;
    client.GetCognito([&](bool success, std::string text) {
        ok = success;
        id = std::move(text);
    });
    Settle(client);
    EXPECT_TRUE(ok);
    EXPECT_EQ(id.rfind(moto.liveRegion + ":", 0), 0u) << id;
}

// A plain and a chunked upload of 200 KB under a key with a blank, each read back byte for
// byte; the bucket's listing names them; the presigned address names the object.
TEST_F(AwsRestMotoTest, ObjectsGoUpPlainAndChunkedAndComeBackWhole) {
    AwsRest client(Settings());
    std::string content;
    for (int i = 0; content.size() < 200 * 1024; ++i)
        content += "line " + std::to_string(i) + " é\n";
    const std::string chunkedContent = content.substr(0, 3000);
    const std::string payload = AwsRest::Make65KPayload(chunkedContent);
    ASSERT_GT(payload.size(), 3u * 65536u);

    std::vector<std::pair<bool, std::string>> uploads;
    client.PutS3Object(moto.bucket, "rest up/plain file.txt", content,
                       [&](bool ok, std::string text) { uploads.emplace_back(ok, text); });
    client.PutS3ObjectChunked(moto.bucket, "rest up/chunked file.txt", chunkedContent,
                              [&](bool ok, std::string text) { uploads.emplace_back(ok, text); });
    Settle(client);
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_TRUE(uploads[0].first) << uploads[0].second;
    EXPECT_TRUE(uploads[1].first) << uploads[1].second;

    struct Read {
        std::string key;
        std::string expected;
    };
    for (const Read& read : {Read{"plain file.txt", content}, Read{"chunked file.txt", payload}}) {
        SCOPED_TRACE(read.key);
        bool ok = false;
        std::string text;
        client.GetS3Object(moto.bucket + "/rest up", read.key, true, moto.region,
                           [&](bool success, std::vector<std::uint8_t> bytes, std::string t) {
                               ok = success && std::string(bytes.begin(), bytes.end()) == t;
                               text = std::move(t);
                           });
        Settle(client);
        EXPECT_TRUE(ok);
        EXPECT_TRUE(text == read.expected) << text.size() << " bytes";
    }

    bool listed = false;
    std::string listing;
    client.ListS3Object(moto.bucket, [&](bool ok, std::string text) {
        listed = ok;
        listing = std::move(text);
    });
    Settle(client);
    EXPECT_TRUE(listed) << listing;
    EXPECT_NE(listing.find("<Key>rest up/chunked file.txt</Key>"), std::string::npos);

    const std::string address = client.PresignedUrl(moto.bucket, "rest up/plain file.txt");
    ASSERT_FALSE(address.empty());
    EXPECT_NE(address.find("X-Amz-Expires=172800"), std::string::npos);
    // The address names the object at its virtual host. (The test server does not check
    // query signatures, so fetching it proves nothing here; the signature itself is checked
    // against the published example.)
    EXPECT_EQ(address.rfind(moto.endpoint + "/rest%20up/plain%20file.txt?X-Amz-Algorithm=", 0), 0u)
        << address;
    EXPECT_NE(address.find("X-Amz-SignedHeaders=host&X-Amz-Signature="), std::string::npos);
}

// Credentials past their expiry are renewed before the next request; credentials the server
// refuses for an expired token are renewed once and the request sent again.
TEST_F(AwsRestMotoTest, ExpiredCredentialsAreRenewed) {
    const long long now = 1'900'000'000;
    AwsRestSettings settings = Settings();
    long long clock = now;
    settings.clock = [&clock] { return clock; };
    AwsRest client(settings);
    expiryOverride = static_cast<double>(now + 900);
    std::vector<bool> flags;
    const auto put = [&] {
        client.InsertReq("QJV_Leveldata",
                         {Item("Uniqueid", "renew", "S"), Item("LevelNo", "1", "N")},
                         [&](bool ok) { flags.push_back(ok); });
        Settle(client);
    };
    put();
    clock = now + 100;
    put();
    EXPECT_EQ(tokensIssued, 1);
    // Within the renewal margin of the expiry.
    clock = now + 800;
    put();
    EXPECT_EQ(tokensIssued, 2);
    EXPECT_EQ(flags, (std::vector<bool>{true, true, true}));
}

}  // namespace
