/*
 * Checks the AWS REST client at two levels: the functions that build table request bodies, read
 * answer rows and compute payloads and digests, and then whole exchanges with a local web server.
 * In an exchange a test registers the server's answers, sends a request with a callback, lets
 * Settle drive the client until it is idle, and compares what the callback got with the requests
 * the server recorded. The fixture provides the time and token answers that a client's setup
 * needs, so a test adds just the answers particular to it. Results must not be read before Settle
 * has run, as they arrive asynchronously.
 */
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cloud/AwsRest.h"
#include "cloud/AwsRestBodies.h"
#include "support/RecordingLog.h"
#include "support/WebStandIn.h"

using namespace spotdiff;

namespace {

// Goes into the client's settings and also into the digests the tests compute themselves, so both
// sides must use this same text.
constexpr const char* kPhrase = "stand-in phrase, not the real one";
const std::string kApi = "/zugames/zuapi/";
// The three texts differ from each other and from ordinary log wording, so the search through the
// log can tell which of them leaked.
const std::string kToken =
    R"({"AccessKeyId":"AKSTANDIN","SecretKey":"SECRETSTANDIN","SessionToken":"TOKENSTANDIN"})";

// Calls Update until the client reports Idle, with a bound of 2000 rounds of at least 5 ms, about
// 10 seconds, so a client that hangs ends in failed expectations and not in an endless test.
void Settle(AwsRest& client) {
    for (int i = 0; i < 2000 && !client.Idle(); ++i) {
        client.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One more Update after the loop, which also covers a client that was already idle on entry
    // and so skipped the loop body.
    client.Update();
}

// The table requests' bodies: members, expressions and values as the table service reads them.
TEST(AwsRestBodiesTest, BodiesOfTheFourTableRequests) {
    // One request body per row. The bodies are built while the table is initialised, so the loop
    // below merely compares.
    struct Case {
        const char* name;
        std::optional<nlohmann::ordered_json> body;
        std::string expected;  // "" for no body
    };
    const Item a("a", "1", "S");
    const Item b("b", "2", "N");
    // Placeholders differ by request: a query numbers its values by position (a becomes :v_id0, b
    // becomes :v_id1), while an update and a scan derive them from the attribute name (c becomes
    // :c). An update also refers to the attribute through an alias, #c, in its expression.
    const std::vector<Case> cases = {
        {"a query numbers its values by position", QueryBody("T", {a, b}, "", ""),
         R"({"TableName":"T","KeyConditionExpression":"a = :v_id0 and b = :v_id1",)"
         R"("ExpressionAttributeValues":{":v_id0":{"S":"1"},":v_id1":{"N":"2"}}})"},
        {"a query with index, projection and a comparison",
         QueryBody("T", {Item("l", "3", "N", ConditionExpression::LessThenOrEquals)}, "l,m", "ix"),
         R"({"TableName":"T","IndexName":"ix","ProjectionExpression":"l,m",)"
         R"("KeyConditionExpression":"l <= :v_id0","ExpressionAttributeValues":{":v_id0":{"N":"3"}}})"},
        {"inequality is written as the service's grammar has it",
         QueryBody("T", {Item("x", "1", "S", ConditionExpression::NotEquals)}, "", ""),
         R"({"TableName":"T","KeyConditionExpression":"x <> :v_id0",)"
         R"("ExpressionAttributeValues":{":v_id0":{"S":"1"}}})"},
        {"an add update", UpdateItemBody("T", {a}, {Item("c", "1", "N")}, AwsUpdateType::add),
         R"({"TableName":"T","Key":{"a":{"S":"1"}},"ExpressionAttributeNames":{"#c":"c"},)"
         R"("ExpressionAttributeValues":{":c":{"N":"1"}},"UpdateExpression":"add #c :c"})"},
        {"a set update of two attributes",
         UpdateItemBody("T", {a}, {Item("c", "x", "S"), Item("d", "true", "BOOL")},
                        AwsUpdateType::set),
         R"({"TableName":"T","Key":{"a":{"S":"1"}},"ExpressionAttributeNames":{"#c":"c","#d":"d"},)"
         R"("ExpressionAttributeValues":{":c":{"S":"x"},":d":{"BOOL":true}},)"
         R"("UpdateExpression":"set #c = :c,#d = :d"})"},
        {"a scan without conditions", ScanBody("T", std::nullopt), R"({"TableName":"T"})"},
        {"a scan with an empty list", ScanBody("T", std::vector<Item>{}), R"({"TableName":"T"})"},
        {"a scan with a filter",
         ScanBody("T", std::vector<Item>{a, Item("n", "4", "N", ConditionExpression::GreaterThen)}),
         R"({"TableName":"T","ExpressionAttributeValues":{":a":{"S":"1"},":n":{"N":"4"}},)"
         R"("FilterExpression":"a = :a and n > :n"})"},
        {"a put; BOOL is a literal, any text but true is false; texts stay as given",
         PutItemBody("T", {Item("f", "True", "BOOL"), Item("g", "yes", "BOOL"),
                           Item("q", "say \"hi\" 100%41+1", "S")}),
         R"({"TableName":"T","Item":{"f":{"BOOL":true},"g":{"BOOL":false},)"
         R"("q":{"S":"say \"hi\" 100%41+1"}}})"},
        {"a put without attributes is not formed", PutItemBody("T", {}), ""},
        {"a query without conditions is not formed", QueryBody("T", {}, "", ""), ""},
        {"an update without a key is not formed", UpdateItemBody("T", {}, {a}, AwsUpdateType::set),
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty expected text stands for a request that must not be formed. The continue
        // matters, because the code below dereferences the optional.
        if (c.expected.empty()) {
            EXPECT_FALSE(c.body.has_value());
            continue;
        }
        ASSERT_TRUE(c.body.has_value());
        // The ordered JSON type keeps members in insertion order and dump() writes no spaces, so
        // this comparison fixes the order of the members as well as their values.
        EXPECT_EQ(c.body->dump(), c.expected);
    }
}

TEST(AwsRestBodiesTest, ItemTypesAndDefaultComparison) {
    EXPECT_EQ(ItemTypeOf(DataType::String), "S");
    EXPECT_EQ(ItemTypeOf(DataType::Number), "N");
    EXPECT_EQ(ItemTypeOf(DataType::Boolean), "BOOL");
    // A value outside the enum falls back to the text type and does not fail.
    EXPECT_EQ(ItemTypeOf(static_cast<DataType>(7)), "S");
    // An item built from three arguments compares for equality; other comparisons are passed as
    // the fourth.
    EXPECT_EQ(Item("k", "v", "S").Condition, ConditionExpression::Equals);
}

TEST(AwsRestBodiesTest, AnswerRowsAreReadOrRefused) {
    // When firstRow is empty, the row's content is not compared and the case checks just whether
    // the answer was accepted.
    struct Case {
        const char* name;
        std::string items;
        bool ok;
        std::vector<std::pair<std::string, std::string>> firstRow;
    };
    // Numbers stay text ("5") and a boolean true becomes "True". A value carrying two tags takes
    // the later one: {"S":"a","N":"6"} is read as "6". An empty list is a valid answer without
    // rows, unlike a row or value of the wrong form, which refuses the whole answer.
    const std::vector<Case> cases = {
        {"texts, numbers and booleans",
         R"([{"n":{"N":"5"},"s":{"S":"x"},"b":{"BOOL":true}}])",
         true,
         {{"n", "5"}, {"s", "x"}, {"b", "True"}}},
        {"the last type tag decides", R"([{"n":{"S":"a","N":"6"}}])", true, {{"n", "6"}}},
        {"an empty list", "[]", true, {}},
        {"not a list", R"({"n":1})", false, {}},
        {"a row that is not an object", "[5]", false, {}},
        {"a value without a tag", R"([{"n":{}}])", false, {}},
        {"a value of another form", R"([{"n":{"L":[1]}}])", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = ReadAnswerRows(nlohmann::ordered_json::parse(c.items));
        ASSERT_EQ(rows.has_value(), c.ok);
        // Needed for the accepted empty list too, where (*rows)[0] would reach past the end.
        if (!c.ok || c.firstRow.empty())
            continue;
        // Stops the test on a size mismatch, so the loop cannot index beyond a row that came back
        // too short.
        ASSERT_EQ((*rows)[0].size(), c.firstRow.size());
        for (std::size_t i = 0; i < c.firstRow.size(); ++i) {
            EXPECT_EQ((*rows)[0][i].attributeName, c.firstRow[i].first);
            EXPECT_EQ((*rows)[0][i].attributeValue, c.firstRow[i].second);
        }
    }
}

TEST(AwsRestTest, PayloadAndDigest) {
    const std::string ten = AwsRest::Make65KPayload("0123456789");
    // The text and its newline make 11 characters, and 68244 is 6204 whole repeats of them, so the
    // payload is not cut in the middle of a line.
    EXPECT_EQ(ten.size(), 68244u);
    EXPECT_EQ(ten.substr(0, 22), "0123456789\n0123456789\n");
    const std::string empty = AwsRest::Make65KPayload("");
    // With an empty text each repeat is a lone newline, which gives 67584 of them. The size
    // therefore depends on the text and is not one fixed number.
    EXPECT_EQ(empty, std::string(67584, '\n'));
    // Both are widely known MD5 results, written as 32 lower-case hex digits. The empty input is
    // hashed like any other.
    EXPECT_EQ(AwsRest::Md5Sum(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(AwsRest::Md5Sum("The quick brown fox jumps over the lazy dog"),
              "9e107d9d372bb6826bd81d3542a419d6");
}

// Gives each test a fresh web server and settings that point to it. A test's client is a local of
// the test body, so it is destroyed before the server it talks to.
class AwsRestStandInTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Default answers for the two setup steps, under the live environment's path. A test
        // overrides one by registering another answer for the same path.
        web.Answer(kApi + "api_t.php", {200, "1767000000"});
        web.Answer(kApi + "api_token.php", {200, kToken, 0.0, "application/json"});
        settings.webApiOrigin = web.Url();
        settings.identityPhrase = kPhrase;
        // Table and object requests connect here as well, while their Host header still names the
        // AWS host. That is why tests check the header and not the address reached.
        settings.connectOrigin = web.Url();
        settings.timeoutSeconds = 10.0;
    }

    // The order of the requests that reached the stand-in: "t", "token" or the path.
    std::vector<std::string> Order() {
        std::vector<std::string> order;
        // The comparison uses the live environment's exact paths, so a web API request under
        // another prefix would appear with its full path.
        for (const auto& request : web.AllRequests())
            order.push_back(request.path == kApi + "api_t.php"       ? "t"
                            : request.path == kApi + "api_token.php" ? "token"
                                                                     : request.path);
        return order;
    }

    WebStandIn web;
    AwsRestSettings settings;
    engine::RecordingLog log;
};

// The first request sets up (time, token, then the request); later ones send no web API
// request. The token request carries the digest of the phrase, "," and the time.
TEST_F(AwsRestStandInTest, TheFirstRequestSetsUpOnce) {
    // Table requests are all posted to "/", so this one answer serves every table operation; the
    // x-amz-target header is what tells them apart.
    web.Answer("POST /", {200, "{}"});
    AwsRest client(settings);
    std::vector<bool> flags;
    client.InsertReq("T", {Item("k", "é", "S")}, [&](bool ok) { flags.push_back(ok); });
    Settle(client);
    // Sent after the first request has settled, so that setup is already complete and its result
    // can be reused.
    client.InsertReq("T", {Item("k", "v", "S")}, [&](bool ok) { flags.push_back(ok); });
    Settle(client);
    EXPECT_EQ(flags, (std::vector<bool>{true, true}));
    EXPECT_EQ(Order(), (std::vector<std::string>{"t", "token", "/", "/"}));
    EXPECT_EQ(client.Database(), AwsDatabase::Live);

    const auto token = web.Requests(kApi + "api_token.php").at(0);
    // Compared as text, so the order key2, key1, game counts. The time is sent as a JSON string,
    // exactly as the server answered it, and the digest is taken over that same text.
    EXPECT_EQ(token.body, R"({"key2":")" + AwsRest::Md5Sum(std::string(kPhrase) + ",1767000000") +
                              R"(","key1":"1767000000","game":"QJV"})");
    EXPECT_NE(token.head.find("Content-Type: application/json"), std::string::npos);

    // The first table request holds a non-ASCII letter. In UTF-8 "é" takes two bytes, so the body
    // has 40 characters but 41 bytes, and content-length must give the byte count.
    const auto sent = web.Requests("/").at(0);
    const std::string body = R"({"TableName":"T","Item":{"k":{"S":"é"}}})";
    EXPECT_EQ(sent.body, body);
    // Signature Version 4 signs the host, so Host must name the AWS endpoint even though the
    // connection goes to the test server. For content-type just the presence of the header is
    // checked.
    for (const std::string& header :
         {"content-length: " + std::to_string(body.size()), std::string("content-type: "),
          std::string("x-amz-target: DynamoDB_20120810.PutItem"),
          std::string("X-Amz-Security-Token: TOKENSTANDIN"),
          std::string("Host: dynamodb.us-west-2.amazonaws.com"),
          std::string("Authorization: AWS4-HMAC-SHA256 Credential=AKSTANDIN/")})
        EXPECT_NE(sent.head.find(header), std::string::npos) << header;
    // Neither the key pair, the token nor the signature reaches the log.
    for (const char* secret : {"SECRETSTANDIN", "TOKENSTANDIN", "AKSTANDIN", "Signature="})
        EXPECT_EQ(log.CountText(secret), 0u) << secret;
}

TEST_F(AwsRestStandInTest, TheTestEnvironmentUsesItsOwnPathAndRegion) {
    // The fixture's live answers stay registered, so a client that ignored the flag could still
    // succeed. The database value and the region in the Host header are what tell the environments
    // apart.
    web.Answer(std::string("/zugames2/zuapi/api_t.php"), {200, "5"});
    web.Answer(std::string("/zugames2/zuapi/api_token.php"), {200, kToken});
    web.Answer("POST /", {200, "{}"});
    AwsRest client(settings);
    // Set before the first request, because that request starts the setup.
    client.isLiveEnvironment = false;
    bool ok = false;
    client.InsertReq("T", {Item("k", "v", "S")}, [&](bool success) { ok = success; });
    Settle(client);
    EXPECT_TRUE(ok);
    EXPECT_EQ(client.Database(), AwsDatabase::Test);
    EXPECT_NE(web.Requests("/").at(0).head.find("Host: dynamodb.ap-southeast-2.amazonaws.com"),
              std::string::npos)
        << web.Requests("/").at(0).head;
}

// A failed server time sends "-1", with the digest over the phrase, "," and "-1".
TEST_F(AwsRestStandInTest, AFailedServerTimeSendsMinusOne) {
    // Replaces the fixture's time answer; the token answer stays valid, so the request itself can
    // still succeed.
    web.Answer(kApi + "api_t.php", {500, "down"});
    web.Answer("POST /", {200, "{}"});
    AwsRest client(settings);
    bool ok = false;
    client.InsertReq("T", {Item("k", "v", "S")}, [&](bool success) { ok = success; });
    Settle(client);
    EXPECT_TRUE(ok);
    // Parsed here, so this test does not depend on the order of the members.
    const nlohmann::json sent =
        nlohmann::json::parse(web.Requests(kApi + "api_token.php").at(0).body);
    EXPECT_EQ(sent["key1"], "-1");
    EXPECT_EQ(sent["key2"], AwsRest::Md5Sum(std::string(kPhrase) + ",-1"));
    EXPECT_EQ(log.CountText("Get Server time Error :: "), 1u);
}

// Refused or broken token answers leave the client without credentials: the waiting request
// is still sent and fails, and the next request sets up again.
TEST_F(AwsRestStandInTest, ARefusedOrBrokenTokenLeavesNoCredentials) {
    // In turn: an error object, a missing secret, members of the wrong types, cut-off JSON, an
    // empty body, and valid JSON that is not an object.
    const std::vector<std::string> answers = {
        R"({"error":{"status":"401"}})",
        R"({"AccessKeyId":"AK","SessionToken":"T"})",
        R"({"AccessKeyId":5,"SecretKey":[],"SessionToken":{}})",
        R"({"AccessKeyId":"AK","Secr)",
        "",
        "[1,2]",
    };
    for (const std::string& answer : answers) {
        SCOPED_TRACE(answer);
        // Each answer gets its own server and client, so that the request counts below start from
        // zero and no credentials carry over.
        WebStandIn server;
        server.Answer(kApi + "api_t.php", {200, "1"});
        server.Answer(kApi + "api_token.php", {200, answer});
        server.Answer("POST /", {403, R"({"__type":"UnrecognizedClientException"})"});
        // Copies the fixture's settings to keep the phrase and timeout, and changes just the two
        // origins.
        AwsRestSettings own = settings;
        own.webApiOrigin = server.Url();
        own.connectOrigin = server.Url();
        AwsRest client(own);
        std::vector<bool> flags;
        // The second round starts after the first has settled; two requests sent together might
        // share one setup and would not show that it is repeated.
        for (int i = 0; i < 2; ++i) {
            client.InsertReq("T", {Item("k", "v", "S")}, [&](bool ok) { flags.push_back(ok); });
            Settle(client);
        }
        EXPECT_EQ(flags, (std::vector<bool>{false, false}));
        EXPECT_FALSE(client.HoldsCredentials());
        EXPECT_EQ(server.Requests(kApi + "api_token.php").size(), 2u);
        EXPECT_EQ(server.Requests("/").size(), 2u);
    }
}

// Success needs a 2xx answer whose body is a JSON object without an error type; a read needs
// its "Items" in the described form. Anything else fails, never crashes.
TEST_F(AwsRestStandInTest, AnswersAreClassified) {
    // readOk is the expected result of both the query and the scan.
    struct Case {
        const char* name;
        int status;
        std::string body;
        bool putOk;
        bool readOk;
    };
    // A write ignores "Items", so {"Items":{"a":1}} passes for the put and fails for both reads.
    // Likewise "{}" is enough for a put but lacks the list a read needs.
    const std::vector<Case> cases = {
        {"an empty object", 200, "{}", true, false},
        {"an object with more members", 200, R"({"ConsumedCapacity":{"CapacityUnits":1}})", true,
         false},
        {"items", 200, R"({"Items":[{"a":{"S":"x"}}],"Count":1})", true, true},
        {"an error type on a 2xx", 200, R"({"__type":"x#ValidationException"})", false, false},
        {"an error status", 400, R"({"__type":"x#ValidationException","message":"m"})", false,
         false},
        {"a truncated body", 200, R"({"Items":[{"a":{"S":")", false, false},
        {"an empty body", 200, "", false, false},
        {"items of the wrong type", 200, R"({"Items":{"a":1}})", true, false},
        {"a listing instead of JSON", 200, "<xml/>", false, false},
    };
    // Shared by all cases, so a failed answer in one case must not keep the client from serving
    // the next.
    AwsRest client(settings);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        web.Answer("POST /", {c.status, c.body});
        // Optionals separate a callback that was not called from one that reported failure: an
        // empty optional equals neither true nor false.
        std::optional<bool> put;
        std::optional<bool> query;
        std::optional<bool> scan;
        client.InsertReq("T", {Item("k", "v", "S")}, [&](bool ok) { put = ok; });
        client.QuaryReq("T", {Item("k", "v", "S")}, "", "",
                        [&](bool ok, std::vector<CloudItem>) { query = ok; });
        client.ScanReq("T", std::nullopt, [&](bool ok, std::vector<CloudItem>) { scan = ok; });
        Settle(client);
        EXPECT_EQ(put, c.putOk);
        EXPECT_EQ(query, c.readOk);
        EXPECT_EQ(scan, c.readOk);
    }
    // A failed query names its answer in the log.
    EXPECT_GT(log.CountText("AWSRESTERR : "), 0u);
}

// An object's bucket path splits into the bucket (the virtual host) and the key's folders;
// each key segment is percent-encoded; a short region falls back; "us-east-1" has no region
// in the host.
TEST_F(AwsRestStandInTest, ObjectDownloadAddressesTheBucketAndKey) {
    struct Case {
        std::string bucketPath;
        std::string key;
        std::string region;
        std::string path;
        std::string host;
    };
    // A trailing slash in the bucket path leaves an empty folder, hence "/ads//a.png". In "a
    // b+ü.png" the space becomes %20, the plus %2B and the two UTF-8 bytes of ü %C3%BC. The region
    // " eu " falls back to us-west-2, and "US-East-1" is recognised whatever its case.
    const std::vector<Case> cases = {
        {"media/ads/wsa", "VideoWSA.csv", "us-west-2", "/ads/wsa/VideoWSA.csv",
         "media.s3.us-west-2.amazonaws.com"},
        {"media/ads/", "a.png", "us-west-2", "/ads//a.png", "media.s3.us-west-2.amazonaws.com"},
        {"media", "a b+ü.png", " eu ", "/a%20b%2B%C3%BC.png", "media.s3.us-west-2.amazonaws.com"},
        {"media", "a.png", "US-East-1", "/a.png", "media.s3.amazonaws.com"},
    };
    AwsRest client(settings);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bucketPath + " " + c.key);
        web.Answer(c.path, {200, "object"});
        std::optional<bool> ok;
        std::string text;
        std::vector<std::uint8_t> bytes;
        // With false as the third argument the content arrives as bytes and the text stays empty.
        client.GetS3Object(c.bucketPath, c.key, false, c.region,
                           [&](bool success, std::vector<std::uint8_t> b, std::string t) {
                               ok = success;
                               bytes = std::move(b);
                               text = std::move(t);
                           });
        Settle(client);
        EXPECT_EQ(ok, true);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "object");
        EXPECT_EQ(text, "");
        const auto requests = web.Requests(c.path);
        // Guards the call to back() below, which is undefined on an empty list.
        ASSERT_FALSE(requests.empty());
        EXPECT_NE(requests.back().head.find("Host: " + c.host), std::string::npos);
    }
    std::optional<bool> missing;
    std::string error;
    // No answer is registered for this key; the failure's text, which carries the status 404,
    // comes through the same parameter as a successful text.
    client.GetS3Object("media", "none.png", true, "us-west-2",
                       [&](bool ok, std::vector<std::uint8_t> b, std::string t) {
                           missing = ok && b.empty();
                           error = std::move(t);
                       });
    Settle(client);
    EXPECT_EQ(missing, false);
    EXPECT_NE(error.find("404"), std::string::npos);
}

// The table service refusing the token as expired: one renewal, one more send; expired again
// and the request fails.
TEST_F(AwsRestStandInTest, AnExpiredTokenAnswerRenewsOnce) {
    // The error type carries a namespace before "#", so the client has to recognise the name
    // behind it.
    const std::string expired =
        R"({"__type":"com.amazon.coral.service#ExpiredTokenException","message":"expired"})";
    web.AnswerInTurn("POST /", {{400, expired}, {200, "{}"}});
    AwsRest client(settings);
    std::vector<bool> flags;
    client.InsertReq("T", {Item("k", "v", "S")}, [&](bool ok) { flags.push_back(ok); });
    Settle(client);
    EXPECT_EQ(flags, std::vector<bool>{true});
    // A renewal repeats the whole setup, with a new server time before the new token, and then
    // sends the refused request again.
    EXPECT_EQ(Order(), (std::vector<std::string>{"t", "token", "/", "t", "token", "/"}));

    // From here on each table request is refused as expired, so the second send fails too and the
    // renewal must not loop.
    web.Answer("POST /", {400, expired});
    client.InsertReq("T", {Item("k", "v", "S")}, [&](bool ok) { flags.push_back(ok); });
    Settle(client);
    EXPECT_EQ(flags, (std::vector<bool>{true, false}));
    // Two sends from the first request and two from the second.
    EXPECT_EQ(web.Requests("/").size(), 4u);
    // One token from the setup and one from each of the two renewals.
    EXPECT_EQ(web.Requests(kApi + "api_token.php").size(), 2u + 1u);
}

// A client going away with requests under way waits for them and calls nothing.
TEST_F(AwsRestStandInTest, ClosingWithRequestsUnderWay) {
    web.Answer("POST /", {200, "{}", 0.3});
    // Declared outside the block so that it outlives the client and can be read after the client's
    // destruction.
    bool called = false;
    {
        AwsRest client(settings);
        // No Settle follows: the block ends at once, and the destructor runs with the request
        // still unfinished.
        client.InsertReq("T", {Item("k", "v", "S")}, [&](bool) { called = true; });
    }
    EXPECT_FALSE(called);
}

}  // namespace
