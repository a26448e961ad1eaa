#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/S3ObjectStore.h"
#include "support/LoopbackHttpServer.h"

using platform::ObjectStoreErrorName;
using platform::S3ObjectStore;
using platform::S3Settings;
using platform::SigV4Credentials;

namespace {

const SigV4Credentials kKey{"AKIDEXAMPLE", "secret", ""};

S3Settings At(std::string endpoint, double timeoutSeconds = 10.0) {
    S3Settings settings;
    settings.endpoint = std::move(endpoint);
    settings.timeoutSeconds = timeoutSeconds;
    return settings;
}

std::string Loopback(int port) {
    return "http://127.0.0.1:" + std::to_string(port);
}

// What the store answers without a usable server behind it: requests it will not send, and
// transfers that end without an answer. Each ends with an error in words and no crash.
TEST(S3ObjectStoreTest, RequestsThatCannotBeAnsweredEndCleanly) {
    LoopbackHttpServer server;
    server.Add("/spot-content/stall.zip", {200, "", true});
    const std::string refused = Loopback(LoopbackHttpServer::UnusedPort());
    struct Case {
        const char* name;
        std::string endpoint;
        SigV4Credentials credentials;
        std::string bucket;
        std::string key;
        double timeout;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"nothing listens at the endpoint", refused, kKey, "spot-content", "1.zip", 10.0,
         "Unreachable"},
        {"the host does not resolve", "http://no-such-host.invalid", kKey, "spot-content", "1.zip",
         10.0, "Unreachable"},
        {"the server never answers", Loopback(server.Port()), kKey, "spot-content", "stall.zip",
         0.3, "Unreachable"},
        {"no endpoint set", "", kKey, "spot-content", "1.zip", 10.0, "InvalidRequest"},
        {"an endpoint with a path", Loopback(server.Port()) + "/x?y", kKey, "spot-content", "1.zip",
         10.0, "InvalidRequest"},
        {"an endpoint of another scheme", "file:///tmp", kKey, "spot-content", "1.zip", 10.0,
         "InvalidRequest"},
        {"no credentials", Loopback(server.Port()), {}, "spot-content", "1.zip", 10.0, "Refused"},
        {"no secret",
         Loopback(server.Port()),
         {"AKIDEXAMPLE", "", ""},
         "spot-content",
         "1.zip",
         10.0,
         "Refused"},
        // Keys whose address would name another object once a client or proxy tidied it.
        {"a parent step in the key", Loopback(server.Port()), kKey, "spot-content", "a/../b", 10.0,
         "InvalidRequest"},
        {"a current-folder step", Loopback(server.Port()), kKey, "spot-content", "./b", 10.0,
         "InvalidRequest"},
        {"an empty part", Loopback(server.Port()), kKey, "spot-content", "a//b", 10.0,
         "InvalidRequest"},
        {"an empty key", Loopback(server.Port()), kKey, "spot-content", "", 10.0, "InvalidRequest"},
        {"a bucket with a slash", Loopback(server.Port()), kKey, "spot/content", "1.zip", 10.0,
         "InvalidRequest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SigV4Credentials credentials = c.credentials;
        const S3ObjectStore store(
            At(c.endpoint, c.timeout), [credentials] { return credentials; }, false);
        const platform::ObjectData data = store.FetchObject(c.bucket, c.key);
        EXPECT_EQ(ObjectStoreErrorName(data.error), c.error) << data.message;
        EXPECT_NE(data.message.find(c.bucket + "/" + c.key), std::string::npos) << data.message;
        EXPECT_TRUE(data.body.empty());
    }
    // Only the stalled request reached the server.
    EXPECT_EQ(server.Hits("/spot-content/stall.zip"), 1);
    EXPECT_EQ(server.Hits("/spot-content/1.zip"), 0);
}

// A listing answer that is not one, or one that claims more pages without saying where they
// start, fails instead of giving a partial list or asking forever.
TEST(S3ObjectStoreTest, BrokenListingAnswersFail) {
    const std::string first = "/spot-content?list-type=2&max-keys=1000&prefix=levels%2F";
    const std::string listed = "<ListBucketResult><Contents><Key>levels/1.zip</Key></Contents>";
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> pages;
    };
    const std::vector<Case> cases = {
        {"not XML", {{first, "<html>oops"}}},
        {"another document", {{first, "<Something/>"}}},
        {"truncated without a token",
         {{first, listed + "<IsTruncated>true</IsTruncated>"
                           "</ListBucketResult>"}}},
        {"a token that comes back",
         {{first, listed + "<IsTruncated>true</IsTruncated><NextContinuationToken>t1"
                           "</NextContinuationToken></ListBucketResult>"},
          {first + "&continuation-token=t1",
           listed + "<IsTruncated>true</IsTruncated><NextContinuationToken>t1"
                    "</NextContinuationToken></ListBucketResult>"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server;
        for (const auto& [path, body] : c.pages)
            server.Add(path, {200, body, false});
        const S3ObjectStore store(
            At(Loopback(server.Port())), [] { return kKey; }, false);
        const platform::KeyList list = store.FetchKeys("spot-content", "levels/");
        EXPECT_EQ(ObjectStoreErrorName(list.error), "Service") << list.message;
        EXPECT_TRUE(list.keys.empty());
        EXPECT_EQ(server.Hits(first), 1);
    }
}

// Shutting the store down while a request hangs ends that request and joins its thread.
TEST(S3ObjectStoreTest, DestructionCancelsRequestsInFlight) {
    LoopbackHttpServer server;
    server.Add("/spot-content/stall.zip", {200, "", true});
    std::shared_ptr<platform::GetOperation> operation;
    {
        S3ObjectStore store(
            At(Loopback(server.Port()), 0.0), [] { return kKey; }, false);
        operation = store.GetObject("spot-content", "stall.zip");
        for (int i = 0; i < 300 && server.Hits("/spot-content/stall.zip") == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(operation->IsDone());
    EXPECT_EQ(ObjectStoreErrorName(operation->Result().error), "Cancelled");
}

}  // namespace
