/*
 * Runs LocalObjectStore over a small folder tree in which each folder directly under the root is a
 * bucket and the paths below it are keys. The fixture writes the tree before each test and removes
 * it afterwards. Operations are expected to be done as soon as they are returned, so results are
 * read without waiting. The last test covers ObjectStore::Current, which depends on the order in
 * which stores are made and destroyed.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/LocalObjectStore.h"
#include "support/TempFolder.h"

using platform::LocalObjectStore;
using platform::ObjectStore;
using platform::ObjectStoreErrorName;

namespace {

class LocalObjectStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Write("content/levels/12.zip", "twelve");
        Write("content/levels/7.zip", "seven");
        // Shares the characters "levels" with the folder above without lying in it, which tells a
        // plain prefix from a folder name when listing.
        Write("content/levels_old/3.zip", "three");
        Write("content/levels/deep/x.zip", "deep");
        Write("content/top.txt", "top");
        // Lies beside the buckets, directly under the root, so only a key or bucket name that
        // steps outside could reach it.
        Write("secret.txt", "outside every bucket");
        std::filesystem::create_directories(root / "empty");
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    void Write(const std::string& path, const std::string& body) {
        // Makes the bucket and any nested folders first, since opening a file for writing does not
        // create them.
        std::filesystem::create_directories((root / path).parent_path());
        std::ofstream(root / path, std::ios::binary) << body;
    }

    // Must stay declared before `store`, which is built from it; members are initialised in this
    // order.
    std::filesystem::path root = UniqueTempFolder("local-object-store");
    // The false keeps this store from becoming ObjectStore::Current, so the last test can start
    // with none.
    LocalObjectStore store{root, false};
};

TEST_F(LocalObjectStoreTest, GetsObjectsAndRefusesKeysOutsideTheirBucket) {
    struct Case {
        const char* name;
        std::string bucket;
        std::string key;
        const char* error;
        std::string body;
    };
    // Malformed names give InvalidRequest, even where the path would end at a real file, as
    // levels/../top.txt does. Well-formed names with nothing behind them give NotFound. The NUL
    // case needs its explicit length of 15 (13 characters, the NUL and the x), or the string would
    // stop at the NUL and name a real object.
    const std::vector<Case> cases = {
        {"an object", "content", "levels/12.zip", "None", "twelve"},
        {"a nested object", "content", "levels/deep/x.zip", "None", "deep"},
        {"a missing object", "content", "levels/99.zip", "NotFound", ""},
        {"a folder is no object", "content", "levels", "NotFound", ""},
        {"a missing bucket", "other", "levels/12.zip", "NotFound", ""},
        {"a parent step out of the bucket", "content", "../secret.txt", "InvalidRequest", ""},
        {"a parent step inside the key", "content", "levels/../top.txt", "InvalidRequest", ""},
        {"an absolute key", "content", "/etc/passwd", "InvalidRequest", ""},
        {"a backslash", "content", "levels\\12.zip", "InvalidRequest", ""},
        {"a NUL", "content", std::string("levels/12.zip\0x", 15), "InvalidRequest", ""},
        {"an empty part", "content", "levels//12.zip", "InvalidRequest", ""},
        {"an empty key", "content", "", "InvalidRequest", ""},
        {"the parent as bucket", "..", "secret.txt", "InvalidRequest", ""},
        {"a bucket with a slash", "content/levels", "12.zip", "InvalidRequest", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto operation = store.GetObject(c.bucket, c.key);
        ASSERT_TRUE(operation->IsDone());
        // Refers into the operation, which therefore stays in a variable until the checks are
        // over.
        const platform::ObjectData& data = operation->Result();
        EXPECT_EQ(ObjectStoreErrorName(data.error), c.error) << data.message;
        EXPECT_EQ(std::string(data.body.begin(), data.body.end()), c.body);
        // A message is present exactly when there is an error.
        EXPECT_EQ(data.message.empty(), data.Ok()) << data.message;
    }
}

// The prefix is matched as plain text, so "levels" also finds levels_old/3.zip while "levels/"
// does not. Keys compare byte by byte, not as numbers: "12.zip" comes before "7.zip" because '1'
// sorts before '7', and "levels/" before "levels_old" because '/' sorts before '_'. An empty
// bucket is a valid, empty list, but a missing one is an error.
TEST_F(LocalObjectStoreTest, ListsKeysUnderAPrefixInByteOrder) {
    struct Case {
        const char* name;
        std::string bucket;
        std::string prefix;
        const char* error;
        std::vector<std::string> keys;
    };
    const std::vector<Case> cases = {
        {"a folder, its subfolders included",
         "content",
         "levels/",
         "None",
         {"levels/12.zip", "levels/7.zip", "levels/deep/x.zip"}},
        {"a prefix that is no folder",
         "content",
         "levels",
         "None",
         {"levels/12.zip", "levels/7.zip", "levels/deep/x.zip", "levels_old/3.zip"}},
        {"everything",
         "content",
         "",
         "None",
         {"levels/12.zip", "levels/7.zip", "levels/deep/x.zip", "levels_old/3.zip", "top.txt"}},
        {"nothing under the prefix", "content", "none/", "None", {}},
        {"an empty bucket", "empty", "", "None", {}},
        {"a missing bucket", "other", "", "NotFound", {}},
        {"the parent as bucket", "..", "", "InvalidRequest", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto operation = store.ListKeys(c.bucket, c.prefix);
        ASSERT_TRUE(operation->IsDone());
        EXPECT_EQ(ObjectStoreErrorName(operation->Result().error), c.error)
            << operation->Result().message;
        EXPECT_EQ(operation->Result().keys, c.keys);
    }
}

TEST_F(LocalObjectStoreTest, ObjectOverTheLimitIsTooLarge) {
    // The body "twelve" has 6 bytes, so a limit of 5 refuses it and 6 lets it through: the limit
    // itself is still allowed. A refused object brings no partial body.
    const auto operation = store.GetObject("content", "levels/12.zip", 5);
    EXPECT_EQ(ObjectStoreErrorName(operation->Result().error), "TooLarge");
    EXPECT_TRUE(operation->Result().body.empty());
    EXPECT_TRUE(store.GetObject("content", "levels/12.zip", 6)->Result().Ok());
}

TEST_F(LocalObjectStoreTest, CurrentIsTheLatestStoreThatAskedForIt) {
    EXPECT_EQ(ObjectStore::Current(), nullptr);
    {
        // Without the second argument a store makes itself the current one.
        LocalObjectStore outer(root);
        EXPECT_EQ(ObjectStore::Current(), &outer);
        {
            LocalObjectStore inner(root);
            // Made after `inner`, yet it must not take over, because it did not ask to be current.
            LocalObjectStore privateStore(root, false);
            EXPECT_EQ(ObjectStore::Current(), &inner);
        }
        // Destroying `inner` hands the place back to the store that held it before, and destroying
        // `outer` leaves none.
        EXPECT_EQ(ObjectStore::Current(), &outer);
    }
    EXPECT_EQ(ObjectStore::Current(), nullptr);
}

}  // namespace
