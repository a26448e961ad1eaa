/*
 * Exercises the client that reaches cloud tables through web scripts, with a loopback server
 * giving the scripts' answers. Composing requests and parsing answers are tested as direct calls,
 * without traffic. Token handling runs the whole exchange: a test starts the work, Settle calls
 * Update until the client is idle, and the requests the server received are then inspected. The
 * cloud id lives in the fixture behind two callbacks, so setting it beforehand chooses between a
 * first launch and a known user.
 */
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cloud/AwsPhp.h"
#include "support/RecordingLog.h"
#include "support/WebStandIn.h"

using namespace spotdiff;

namespace {

using nlohmann::json;

// Ends in a slash because script names are appended to it directly.
const std::string kApi = "/zugames/zuapi/";

// The table proxy of the maker's web API against the loopback stand-in serving its scripts:
// the table scripts take the bearer token, answer in their envelope, and say "302" once the
// token is no longer valid.
class AwsPhpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        settings.webApiOrigin = web.Url();
        settings.companyName = "Stand-in Company";
        settings.productName = "Stand-in Product";
        settings.timeoutSeconds = 10.0;
        // Both callbacks work on the fixture's own member at the time they are called, so a test
        // can set the id beforehand and see afterwards what the client stored.
        settings.readUniqueId = [this] { return uniqueId; };
        settings.writeUniqueId = [this](const std::string& id) { uniqueId = id; };
        web.Answer(kApi + "api_t.php", {200, "1767000000"});
        // The key is spelled "resonse" here and "response" in the next answer. The client accepts
        // both, so the spelling must be kept when these bodies are edited.
        web.Answer(kApi + "api_g.php", {200, R"({"resonse":{"result":{"token":"TOKEN-G"}}})"});
        web.Answer(
            kApi + "api_c.php",
            {200, R"({"response":{"result":{"token":"TOKEN-C","identity":"us-west-2:c"}}})"});
    }
    // Waits 5 ms between updates and gives up after 2000 rounds, about ten seconds, so a request
    // that never ends fails the checks that follow instead of hanging the suite.
    void Settle(AwsPhp& proxy) {
        for (int i = 0; i < 2000 && !proxy.Idle(); ++i) {
            proxy.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Runs even when the client was idle from the start, so Update is called at least once.
        proxy.Update();
    }
    // Returns the header's value, or "" when the header is absent. 15 is the length of
    // "Authorization: ": with the header at 40 and its line end at 63, the value is the 8
    // characters from 55.
    std::string Authorization(const WebStandIn::Request& request) {
        const std::size_t at = request.head.find("Authorization: ");
        if (at == std::string::npos)
            return "";
        return request.head.substr(at + 15, request.head.find("\r\n", at) - at - 15);
    }

    WebStandIn web;
    AwsPhpSettings settings;
    std::string uniqueId;
    engine::RecordingLog log;
};

TEST_F(AwsPhpTest, RequestsAreComposedInTheEnvelopeOfTheTableScripts) {
    uniqueId = "us-west-2:me";
    AwsPhp proxy(settings);
    // Passing false selects the live environment, seen below as "env":"live" in each body.
    proxy.SetUpEnvironment(false);
    EXPECT_EQ(proxy.BaseAddress(), web.Url() + kApi);
    struct Case {
        const char* name;
        std::optional<AwsPhpRequest> request;
        std::string script;
        std::string data;
    };
    // Query conditions get placeholders numbered by position, :v_id0 and :v_id1, while an update
    // refers to its field through the alias #c. Numbers stay quoted beside their type, as in
    // {"N":"2"}; a BOOL becomes a bare true.
    const std::vector<Case> cases = {
        {"scan without conditions", proxy.ScanReq("T", std::nullopt), "api1.php",
         R"({"TableName":"T"})"},
        {"query", proxy.QuaryReq("T", {Item("a", "1", "S"), Item("b", "2", "N")}, "", ""),
         "api2.php",
         R"({"TableName":"T","KeyConditionExpression":"a = :v_id0 and b = :v_id1",)"
         R"("ExpressionAttributeValues":{":v_id0":{"S":"1"},":v_id1":{"N":"2"}}})"},
        {"insert; BOOL literal; quotes and escapes kept",
         proxy.InsertReq("T", {Item("f", "True", "BOOL"), Item("q", "\"%41", "S")}), "api3.php",
         R"({"TableName":"T","Item":{"f":{"BOOL":true},"q":{"S":"\"%41"}}})"},
        {"update",
         proxy.UpdateReq("T", {Item("k", "1", "S")}, {Item("c", "1", "N")}, AwsUpdateType::set),
         "api4.php",
         R"({"TableName":"T","Key":{"k":{"S":"1"}},"ExpressionAttributeNames":{"#c":"c"},)"
         R"("ExpressionAttributeValues":{":c":{"N":"1"}},"UpdateExpression":"set #c = :c"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.request.has_value());
        EXPECT_EQ(c.request->url, web.Url() + kApi + c.script + "?game=QJV");
        // Compared as text, so the order of the keys matters as well as their values.
        EXPECT_EQ(c.request->body,
                  R"({"data":)" + c.data + R"(,"uid":"us-west-2:me","env":"live"})");
    }
    // An insert without fields yields no request at all, which is why callers get an optional.
    EXPECT_FALSE(proxy.InsertReq("T", {}).has_value());
}

// A first launch takes the server time, then a token and a cloud id from "api_c.php",
// authorised by the digest of the company and product names, "," and the time.
TEST_F(AwsPhpTest, AFirstLaunchObtainsTokenAndId) {
    AwsPhp proxy(settings);
    bool done = false;
    proxy.setUpAWSCredentials([&] { done = true; });
    Settle(proxy);
    EXPECT_TRUE(done);
    EXPECT_EQ(uniqueId, "us-west-2:c");
    EXPECT_TRUE(proxy.HoldsToken());
    const auto sent = web.Requests(kApi + "api_c.php");
    ASSERT_EQ(sent.size(), 1u);
    // key1 repeats the time that went into the digest in key2, the value "1767000000" served by
    // api_t.php.
    EXPECT_EQ(sent[0].body, R"({"key2":")" +
                                AwsPhp::Md5Sum("Stand-in Company Stand-in Product,1767000000") +
                                R"(","key1":"1767000000","game":"QJV"})");
    // No header at all is sent here, unlike a table request without a token, which sends "Bearer "
    // with nothing after it.
    EXPECT_EQ(Authorization(sent[0]), "");
    // Id and token held: nothing more is asked.
    proxy.setUpAWSCredentials(nullptr);
    Settle(proxy);
    // These are the time request and the api_c.php request, both made by the first call.
    EXPECT_EQ(web.AllRequests().size(), 2u);
    // A token is a credential, so its text must not turn up in the log.
    EXPECT_EQ(log.CountText("TOKEN-C"), 0u);
}

// With an id already stored, the client asks api_g.php, sending just that id. The answer brings a
// token and no identity, so the stored id must stay as it was.
TEST_F(AwsPhpTest, AKnownIdTakesItsTokenFromApiG) {
    uniqueId = "us-west-2:known";
    AwsPhp proxy(settings);
    proxy.setUpAWSCredentials(nullptr);
    Settle(proxy);
    const auto sent = web.Requests(kApi + "api_g.php");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, R"({"uid":"us-west-2:known"})");
    EXPECT_TRUE(proxy.HoldsToken());
    EXPECT_EQ(uniqueId, "us-west-2:known");
}

// Refused, failed and broken token answers leave token and id unchanged, with a log line.
TEST_F(AwsPhpTest, BadTokenAnswersChangeNothing) {
    // In order: an error envelope, a failed status, JSON cut short, fields of the wrong type, and
    // an empty body.
    for (const WebStandIn::Route& route :
         {WebStandIn::Route{200, R"({"error":{"status":"401"}})"}, WebStandIn::Route{500, "down"},
          WebStandIn::Route{200, R"({"resonse":{"result":)"},
          WebStandIn::Route{200, R"({"resonse":{"result":{"token":5,"identity":[]}}})"},
          WebStandIn::Route{200, ""}}) {
        SCOPED_TRACE(route.body);
        // Without an id the client goes to api_c.php, the script made to fail here. A leftover id
        // would send it to api_g.php, which still gives a good answer.
        uniqueId.clear();
        web.Answer(kApi + "api_c.php", route);
        // A new client for each answer, so no token can carry over from the round before.
        AwsPhp proxy(settings);
        log.Clear();
        proxy.setUpAWSCredentials(nullptr);
        Settle(proxy);
        EXPECT_EQ(uniqueId, "");
        EXPECT_FALSE(proxy.HoldsToken());
        EXPECT_GT(log.CountText("api_c.php"), 0u);
    }
}

// A "302" answer renews the token once and sends the request again with the new token; a
// second "302" is handed back as it is.
TEST_F(AwsPhpTest, A302AnswerRenewsTheTokenOnce) {
    // The known id makes the renewal go through api_g.php, which hands out TOKEN-G.
    uniqueId = "us-west-2:known";
    const std::string path = kApi + "api3.php?game=QJV";
    const WebStandIn::Route expired{200, R"({"error":{"status":"302"}})"};
    web.AnswerInTurn(path, {expired, {200, R"({"resonse":{"result":"ok"}})"}});
    AwsPhp proxy(settings);
    std::optional<ServerResponce> answer;
    // Sent without setting up credentials first, so the first attempt carries an empty bearer
    // token and the renewal supplies the real one.
    proxy.Send(*proxy.InsertReq("T", {Item("k", "v", "S")}), AWSOperation::Insert,
               [&](const ServerResponce& record) { answer = record; });
    Settle(proxy);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->ResultString, "ok");
    EXPECT_EQ(answer->ServerError, "");
    const auto sent = web.Requests(path);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(Authorization(sent[0]), "Bearer ");
    EXPECT_EQ(Authorization(sent[1]), "Bearer TOKEN-G");
    EXPECT_EQ(sent[0].body, sent[1].body);

    // From here on the script answers "302" each time, so a client that renewed without limit
    // would never settle.
    web.Answer(path, expired);
    // Cleared so that the first answer cannot stand in for a second one that never came.
    answer.reset();
    proxy.Send(*proxy.InsertReq("T", {Item("k", "v", "S")}), AWSOperation::Insert,
               [&](const ServerResponce& record) { answer = record; });
    Settle(proxy);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->ServerError, "302");
    // The counts cover the whole test: each of the two sends made two attempts, giving 4, and one
    // renewal, giving 2.
    EXPECT_EQ(web.Requests(path).size(), 4u);
    EXPECT_EQ(web.Requests(kApi + "api_g.php").size(), 2u);
    EXPECT_EQ(log.CountText("TOKEN-G"), 0u);
}

// ServerError holds what the script reported, while RequestError is set when no usable answer
// came: a failed status, a body that is not JSON, or one with neither result nor error. The
// operation decides the form of the result: text for an insert or update, rows for a scan or
// query. Text given to a query leaves both empty without counting as an error.
TEST_F(AwsPhpTest, AnswersAreReadFromTheirEnvelope) {
    struct Case {
        const char* name;
        AWSOperation operation;
        int status;
        std::string body;
        std::string resultString;
        std::string rows;  // the Result as JSON text, "" for none
        std::string serverError;
        bool requestError;
    };
    const std::vector<Case> cases = {
        {"resonse wins over response", AWSOperation::Update, 200,
         R"({"resonse":{"result":"a"},"response":{"result":"b"}})", "a", "", "", false},
        {"response alone", AWSOperation::Insert, 200, R"({"response":{"result":"b"}})", "b", "", "",
         false},
        {"rows of a scan", AWSOperation::Scan, 200, R"({"resonse":{"result":[{"n":{"N":"5"}}]}})",
         "", R"([{"n":{"N":"5"}}])", "", false},
        {"a result of the wrong form", AWSOperation::Quary, 200, R"({"resonse":{"result":"text"}})",
         "", "", "", false},
        {"an error status as a number", AWSOperation::Scan, 200, R"({"error":{"status":302}})", "",
         "", "302", false},
        {"a failed request", AWSOperation::Scan, 500, "down", "", "", "", true},
        {"not JSON", AWSOperation::Scan, 200, "<html>", "", "", "", true},
        {"truncated", AWSOperation::Scan, 200, R"({"resonse":{"res)", "", "", "", true},
        {"neither result nor error", AWSOperation::Scan, 200, R"({"other":1})", "", "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::WebResponse response;
        response.status = c.status;
        if (c.status >= 400) {
            response.error = platform::WebError::HttpStatus;
            response.message = "HTTP " + std::to_string(c.status);
        }
        response.body.assign(c.body.begin(), c.body.end());
        const ServerResponce record =
            AwsPhp::ServerResponceParsing(response, c.operation, "test", false);
        EXPECT_EQ(record.curruntOperation, c.operation);
        EXPECT_EQ(record.ResultString, c.resultString);
        // dump() writes compact JSON, so the expected rows are spelled without blanks.
        EXPECT_EQ(record.Result ? record.Result->dump() : "", c.rows);
        EXPECT_EQ(record.ServerError, c.serverError);
        EXPECT_EQ(!record.RequestError.empty(), c.requestError);
    }
    // Parsed in ordered form so that "n" stays at index 0 and "b" at index 1; the plain json type
    // sorts its keys and would put "b" first. The BOOL text keeps its capitals.
    const auto rows = AwsPhp::ConvertPHPtoAWS(
        nlohmann::ordered_json::parse(R"([{"n":{"N":"5"},"b":{"BOOL":"TRUE"}}])"));
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ((*rows)[0][0].attributeValue, "5");
    EXPECT_EQ((*rows)[0][1].attributeValue, "TRUE");
}

}  // namespace
