/*
 * Checks which object store AppHost opens for a given set of variables, and whose credentials an
 * S3 store asks for. Both tests build a lookup from a map, open a store with it and tell the kind
 * of store by its dynamic type. The first compares the kind and the folder; the second sends one
 * request and counts the calls to the identity's source. Each test works in a temporary folder
 * that it removes at its end.
 */
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppHost.h"
#include "platform/LocalObjectStore.h"
#include "platform/S3ObjectStore.h"
#include "support/TempFolder.h"

namespace {

using desktop::AppHost;

AppHost::Variables From(std::map<std::string, std::string> values) {
    // The map is captured by value, so the lookup stays valid after the argument is gone. A
    // variable set to "" is found and returned as an empty string, which the caller can tell from
    // an unset one.
    return [values](std::string_view name) -> std::optional<std::string> {
        const auto found = values.find(std::string(name));
        if (found == values.end())
            return std::nullopt;
        return found->second;
    };
}

// The game plays from a folder unless an endpoint is set; an empty setting counts as none.
TEST(AppHostObjectStoreTest, AFolderUnlessAnEndpointIsSet) {
    const std::filesystem::path resources = UniqueTempFolder("object-store-choice");
    const std::filesystem::path own = resources / "own";
    struct Case {
        const char* name;
        std::map<std::string, std::string> variables;
        std::optional<std::filesystem::path> folder;  // none: S3
    };
    const std::vector<Case> cases = {
        {"nothing set", {}, resources / "objects"},
        {"empty endpoint", {{"SPOTDIFF_S3_ENDPOINT", ""}}, resources / "objects"},
        {"own folder", {{"SPOTDIFF_OBJECT_DIR", own.string()}}, own},
        {"endpoint", {{"SPOTDIFF_S3_ENDPOINT", "http://127.0.0.1:9"}}, std::nullopt},
        {"endpoint over a folder",
         {{"SPOTDIFF_S3_ENDPOINT", "http://127.0.0.1:9"}, {"SPOTDIFF_OBJECT_DIR", own.string()}},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto store = AppHost::OpenObjectStore(From(c.variables), resources);
        ASSERT_NE(store, nullptr);
        // Opening a store also makes it the current one.
        EXPECT_EQ(platform::ObjectStore::Current(), store.get());
        const auto* local = dynamic_cast<const platform::LocalObjectStore*>(store.get());
        if (c.folder) {
            ASSERT_NE(local, nullptr);
            EXPECT_EQ(local->Root(), *c.folder);
        } else {
            EXPECT_NE(dynamic_cast<const platform::S3ObjectStore*>(store.get()), nullptr);
        }
    }
    std::filesystem::remove_all(resources);
}

// An S3 store given no key pair of its own signs with the cloud identity's credentials when
// the cloud layer hands them over; its own key pair wins over them.
TEST(AppHostObjectStoreTest, AnS3StoreWithoutAKeyPairSignsWithTheIdentity) {
    const std::filesystem::path resources = UniqueTempFolder("object-store-identity");
    struct Case {
        const char* name;
        std::map<std::string, std::string> variables;
        bool identity;
        int asked;  // how often the identity's source is asked for one request
    };
    const std::map<std::string, std::string> endpoint = {
        {"SPOTDIFF_S3_ENDPOINT", "http://127.0.0.1:9"}};
    // A copy of the endpoint case plus the key pair, so the two rows differ in nothing else.
    std::map<std::string, std::string> keyed = endpoint;
    keyed["SPOTDIFF_S3_ACCESS_KEY_ID"] = "AKIDOWN";
    keyed["SPOTDIFF_S3_SECRET_ACCESS_KEY"] = "own-secret";
    for (const Case& c : std::vector<Case>{{"no key pair", endpoint, true, 1},
                                           {"its own key pair", keyed, true, 0},
                                           {"no cloud layer", endpoint, false, 0}}) {
        SCOPED_TRACE(c.name);
        // Declared before the store, since the source below counts through a reference to it and
        // the store may hold that source.
        int asked = 0;
        // Stays default-constructed in the "no cloud layer" row.
        platform::S3CredentialSource identity;
        if (c.identity)
            identity = [&asked] {
                ++asked;
                return platform::SigV4Credentials();
            };
        const auto store = AppHost::OpenObjectStore(From(c.variables), resources, identity);
        const auto* s3 = dynamic_cast<const platform::S3ObjectStore*>(store.get());
        ASSERT_NE(s3, nullptr);
        // The request has to come before the count is checked. It is expected to fail, so only the
        // asking is under test.
        const platform::ObjectData answer = s3->FetchObject("bucket", "key");
        EXPECT_EQ(asked, c.asked);
        EXPECT_FALSE(answer.Ok());
    }
    std::filesystem::remove_all(resources);
}

}  // namespace
