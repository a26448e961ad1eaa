/*
 * Drives the curl client against small HTTP servers on the loopback interface, so no outside
 * network is needed. Blocking calls go through the static Fetch, which returns a finished
 * response; Get returns an operation that a worker completes and the test polls. Assertions look
 * at both ends: the error, status and text the client reports, and the hit counts the server kept,
 * which show whether a request was sent at all. Constructing and destroying clients also changes
 * which one is current, so their scopes matter here.
 */
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/WebRequest.h"
#include "support/LoopbackHttpServer.h"

using platform::CurlWebRequest;
using platform::WebError;
using platform::WebResponse;

namespace {

std::string BodyOf(const WebResponse& response) {
    return response.Text();
}

// Waits for an operation carried on a worker thread; the bound only keeps a broken client
// from hanging the suite, it is not what the test checks.
void AwaitDone(const platform::WebRequestOperation& operation) {
    // The limit is 3000 pauses of 10 ms, about 30 seconds. Running out of it reports nothing, so
    // callers must check IsDone themselves before reading the response.
    for (int i = 0; i < 3000 && !operation.IsDone(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// GoogleTest builds a new fixture for every test, so routes and hit counts start empty each time.
class WebRequestTest : public ::testing::Test {
  protected:
    LoopbackHttpServer server;
};

TEST_F(WebRequestTest, AnswersAndFailuresOfAGet) {
    // A body with a NUL and high bytes must come through byte for byte.
    const std::string binary = std::string("RIFF\0\x01\xff", 7) + std::string(5000, 'x');
    server.Add("/ok", {200, binary, false});
    server.Add("/empty", {200, "", false});
    server.Add("/big", {200, std::string(1000, 'b'), false});
    // The last field makes the server take the request and hold it without answering.
    server.Add("/stall", {200, "", true});
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::UnusedPort()) + "/x";

    struct Case {
        const char* name;
        std::string url;
        double timeout;
        std::size_t maxBytes;
        WebError error;
        long status;
        std::string body;
    };
    // The status shows how far a request got. The stalled server sends no status line within 0.3
    // seconds, so it stays 0; the oversized body, 1000 bytes against a limit of 100, fails after
    // the header has arrived, so 200 is kept. "/missing" was never added, which makes the server
    // answer 404 with its own page.
    const std::vector<Case> cases = {
        {"200 with a body", server.Url("/ok"), 10.0, 1 << 20, WebError::None, 200, binary},
        {"200 with an empty body", server.Url("/empty"), 10.0, 1 << 20, WebError::None, 200, ""},
        {"404 keeps the page", server.Url("/missing"), 10.0, 1 << 20, WebError::HttpStatus, 404,
         "not found"},
        {"refused connection", refused, 10.0, 1 << 20, WebError::ConnectFailed, 0, ""},
        {"stalled server", server.Url("/stall"), 0.3, 1 << 20, WebError::Timeout, 0, ""},
        {"body over the limit", server.Url("/big"), 10.0, 100, WebError::TooLarge, 200, ""},
        {"file address", "file:///etc/passwd", 10.0, 1 << 20, WebError::InvalidUrl, 0, ""},
        {"other scheme", "ftp://127.0.0.1/x", 10.0, 1 << 20, WebError::InvalidUrl, 0, ""},
        {"empty address", "", 10.0, 1 << 20, WebError::InvalidUrl, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WebResponse response = CurlWebRequest::Fetch(c.url, c.timeout, c.maxBytes);
        // The names are compared instead of the enum values so that a failure prints readable
        // text.
        EXPECT_EQ(platform::WebErrorName(response.error), platform::WebErrorName(c.error))
            << response.message;
        EXPECT_EQ(response.Ok(), c.error == WebError::None);
        EXPECT_EQ(response.status, c.status);
        // An HTTP error still delivers the server's page; for the other failures the body is not
        // checked.
        if (c.error == WebError::None || c.error == WebError::HttpStatus) {
            EXPECT_EQ(BodyOf(response), c.body);
        }
        // Every failure says what failed, naming the address.
        if (c.error != WebError::None) {
            EXPECT_FALSE(response.message.empty());
            EXPECT_NE(response.message.find(c.url), std::string::npos) << response.message;
        } else {
            EXPECT_TRUE(response.message.empty()) << response.message;
        }
    }
    // The refused schemes never reached the server; the stalled path was asked once.
    EXPECT_EQ(server.Hits("/stall"), 1);
}

// A redirect never carries a request's headers (credentials, a signature) anywhere: such a
// request ends at the redirect as a failure naming it, and the target is never asked. A plain
// request follows redirects to http and https, never from https to http, at most a few times.
TEST_F(WebRequestTest, RedirectsAreFollowedOnlyWithoutCredentials) {
    // A second server on its own port plays the foreign host, and its hit count tells whether the
    // client went there.
    LoopbackHttpServer other;
    other.Add("/object", {200, "the other host's answer", false});
    server.AddRedirect("/moved", 302, other.Url("/object"));
    // A target without scheme and host has to be resolved against the address that was asked.
    server.AddRedirect("/relative", 307, "/here");
    server.Add("/here", {200, "followed", false});
    server.AddRedirect("/loop", 302, "/loop");
    server.AddRedirect("/ftp", 301, "ftp://127.0.0.1/x");

    const WebResponse signed_ = CurlWebRequest::Fetch(
        server.Url("/moved"), {"x-amz-security-token: secret", "x-amz-date: 20261228T000000Z"},
        10.0);
    EXPECT_EQ(signed_.error, WebError::Redirected);
    EXPECT_NE(signed_.message.find(other.Url("/object")), std::string::npos) << signed_.message;
    EXPECT_TRUE(signed_.body.empty()) << "nothing of another address is taken as the answer";
    EXPECT_EQ(other.Hits("/object"), 0) << "the other host never saw the signed request";

    const WebResponse plain = CurlWebRequest::Fetch(server.Url("/moved"), 10.0);
    EXPECT_TRUE(plain.Ok()) << plain.message;
    EXPECT_EQ(plain.Text(), "the other host's answer");
    // Fatal on purpose: the next line reads the first recorded request, which must exist.
    ASSERT_EQ(other.Hits("/object"), 1);
    EXPECT_EQ(other.Requests("/object")[0].find("x-amz"), std::string::npos);

    EXPECT_EQ(CurlWebRequest::Fetch(server.Url("/relative"), 10.0).Text(), "followed");
    const WebResponse loop = CurlWebRequest::Fetch(server.Url("/loop"), 10.0);
    EXPECT_EQ(loop.error, WebError::Redirected);
    // The original request counts as a hit too, so the path is asked once more than the number of
    // redirects followed.
    EXPECT_EQ(server.Hits("/loop"), CurlWebRequest::kMaxRedirects + 1);
    EXPECT_EQ(CurlWebRequest::Fetch(server.Url("/ftp"), 10.0).error, WebError::Redirected);
}

// Tests the decision by itself, with no server, which allows https addresses that the loopback
// tests don't use.
TEST(RedirectRuleTest, OnlyPlainRequestsFollowAndNeverDownToHttp) {
    using platform::DecideRedirect;
    using platform::RedirectRule;
    struct Case {
        const char* from;
        const char* to;
        bool headers;
        RedirectRule rule;
    };
    // Schemes are compared without regard to case. The host plays no part: a request with headers
    // is stopped even when the target is on the same host. An unsupported scheme is reported
    // before the headers are considered, as the last row shows with both conditions true.
    const std::vector<Case> cases = {
        {"http://a/x", "http://b/y", false, RedirectRule::Follow},
        {"http://a/x", "https://b/y", false, RedirectRule::Follow},
        {"https://a/x", "HTTPS://a/y", false, RedirectRule::Follow},
        {"https://a/x", "http://a/y", false, RedirectRule::Downgrade},
        {"HTTPS://a/x", "Http://b/y", false, RedirectRule::Downgrade},
        {"http://a/x", "http://a/y", true, RedirectRule::KeepsCredentials},
        {"https://a/x", "https://b/y", true, RedirectRule::KeepsCredentials},
        {"http://a/x", "file:///etc/passwd", false, RedirectRule::OtherScheme},
        {"http://a/x", "ftp://b/y", true, RedirectRule::OtherScheme},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        EXPECT_EQ(DecideRedirect(c.from, c.to, c.headers), c.rule);
    }
}

TEST_F(WebRequestTest, AnAsynchronousGetCompletesOnItsOperation) {
    server.Add("/list.xml", {200, "<root/>", false});
    CurlWebRequest client;
    // Constructing a client with no argument makes it the current one.
    EXPECT_EQ(platform::WebRequest::Current(), &client);

    // Both requests are started before either is awaited, so the two operations must keep their
    // results apart.
    const auto ok = client.Get(server.Url("/list.xml"), 10.0);
    const auto missing = client.Get(server.Url("/nothing"), 10.0);
    AwaitDone(*ok);
    AwaitDone(*missing);

    // Fatal, since the wait may also end by running out, and the response is meant to be read
    // after completion.
    ASSERT_TRUE(ok->IsDone());
    EXPECT_TRUE(ok->Response().Ok());
    EXPECT_EQ(ok->Response().Text(), "<root/>");
    EXPECT_FLOAT_EQ(ok->Progress(), 1.0f);
    ASSERT_TRUE(missing->IsDone());
    EXPECT_EQ(missing->Response().error, WebError::HttpStatus);
    EXPECT_EQ(missing->Response().status, 404);
}

TEST_F(WebRequestTest, ShuttingTheClientDownCancelsARequestWithoutATimeLimit) {
    server.Add("/stall", {200, "", true});
    // Declared outside the block so that the operation outlives its client and can still be
    // inspected.
    std::shared_ptr<platform::WebRequestOperation> operation;
    {
        CurlWebRequest client;
        // A limit of 0.0 means none, so nothing but the shutdown can end this request.
        operation = client.Get(server.Url("/stall"), 0.0);
        // The request is in flight: the server holds it.
        for (int i = 0; i < 3000 && server.Hits("/stall") == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Without this check the client might be destroyed before the request was sent, and the
        // test would not cover a transfer in progress.
        ASSERT_EQ(server.Hits("/stall"), 1);
        // Leaving the scope must not wait for an answer that never comes.
    }
    // There is no waiting here: the operation must already be complete when the client's
    // destructor returns.
    ASSERT_TRUE(operation->IsDone());
    EXPECT_EQ(operation->Response().error, WebError::Cancelled);
}

TEST_F(WebRequestTest, APrivateClientIsNeverCurrentAndTheCurrentOneIsRestored) {
    // Holds only if clients of earlier tests in the same process have been destroyed.
    EXPECT_EQ(platform::WebRequest::Current(), nullptr);
    {
        CurlWebRequest outer;
        {
            // The argument false keeps this client out of the current slot, so the outer one stays
            // there.
            CurlWebRequest hidden(false);
            EXPECT_EQ(platform::WebRequest::Current(), &outer);
            // The inner client is destroyed first, then the hidden one. Destroying the hidden one
            // must leave the slot alone, or the check after the block would fail.
            CurlWebRequest inner;
            EXPECT_EQ(platform::WebRequest::Current(), &inner);
        }
        EXPECT_EQ(platform::WebRequest::Current(), &outer);
    }
    EXPECT_EQ(platform::WebRequest::Current(), nullptr);
}

}  // namespace

namespace {

// A header value is sent as given, so one holding a line break would add headers of its own.
TEST_F(WebRequestTest, HeadersWithALineBreakAreNeverSent) {
    server.Add("/ok", {200, "body", false});
    // An ordinary header goes through, which shows that the refusals below are due to the header
    // text. It also accounts for the single hit counted at the end.
    EXPECT_EQ(CurlWebRequest::Fetch(server.Url("/ok"), {"X-Test: fine"}, 10.0).Text(), "body");
    // The last string is given its length, 11 characters, because a plain literal would end at the
    // NUL and become the valid header "X-Test: a".
    for (const std::string& header :
         {std::string("X-Test: a\r\nInjected: b"), std::string("X-Test: a\nb"),
          std::string("X-Test: a\0b", 11)}) {
        const WebResponse response = CurlWebRequest::Fetch(server.Url("/ok"), {header}, 10.0);
        // A bad header is reported with the same error as an unusable address.
        EXPECT_EQ(response.error, WebError::InvalidUrl);
        EXPECT_FALSE(response.message.empty());
    }
    EXPECT_EQ(server.Hits("/ok"), 1);
}

}  // namespace
