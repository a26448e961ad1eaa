#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/S3ObjectStore.h"
#include "support/LoopbackHttpServer.h"
#include "support/MotoServer.h"

using platform::KeyList;
using platform::ObjectData;
using platform::ObjectStoreError;
using platform::ObjectStoreErrorName;
using platform::S3ObjectStore;
using platform::S3Settings;
using platform::SigV4Credentials;

namespace {

std::string Text(const ObjectData& data) {
    return std::string(data.body.begin(), data.body.end());
}

// Every test here talks to the server the CTest fixture started; run alone, without it, they
// fail with that said.
class S3ObjectStoreMotoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(moto.Running())
            << "no S3 test server: run these through ctest (the moto fixture starts it)";
    }

    S3Settings Settings(int listPageSize = 1000) const {
        S3Settings settings;
        settings.endpoint = moto.endpoint;
        settings.region = moto.region;
        settings.timeoutSeconds = 30.0;
        settings.listPageSize = listPageSize;
        return settings;
    }

    S3ObjectStore Store(std::string secret = "", int listPageSize = 1000) const {
        SigV4Credentials credentials{moto.accessKeyId,
                                     secret.empty() ? moto.secretAccessKey : secret, ""};
        return S3ObjectStore(
            Settings(listPageSize), [credentials] { return credentials; }, false);
    }

    MotoServer moto = MotoServer::FromEnvironment();
};

TEST_F(S3ObjectStoreMotoTest, GetsObjectsByKey) {
    const S3ObjectStore store = Store();
    // The fixture wrote each of these with its key as its body; the second needs its blank
    // sent encoded and signed the same way.
    for (const std::string key : {"qjv_updated_levels/12.zip", "odd names/a b~c.txt"}) {
        SCOPED_TRACE(key);
        const ObjectData data = store.FetchObject(moto.bucket, key);
        ASSERT_TRUE(data.Ok()) << data.message;
        EXPECT_EQ(Text(data), key);
        EXPECT_TRUE(data.message.empty());
    }
}

TEST_F(S3ObjectStoreMotoTest, ListsEveryKeyUnderAPrefixInOrder) {
    struct Case {
        const char* name;
        std::string prefix;
        int pageSize;
        std::vector<std::string> keys;
    };
    std::vector<std::string> paged;
    for (int i = 0; i < 25; ++i)
        paged.push_back("paged/" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".zip");
    const std::vector<Case> cases = {
        // A folder whose name begins another folder's ("..._old") is kept apart by the "/".
        {"one folder",
         "qjv_updated_levels/",
         1000,
         {"qjv_updated_levels/12.zip", "qjv_updated_levels/7.zip", "qjv_updated_levels/abc.zip",
          "qjv_updated_levels/notes.txt"}},
        {"a prefix that is no folder",
         "qjv_updated_levels",
         1000,
         {"qjv_updated_levels/12.zip", "qjv_updated_levels/7.zip", "qjv_updated_levels/abc.zip",
          "qjv_updated_levels/notes.txt", "qjv_updated_levels_old/3.zip"}},
        {"a prefix with a blank", "odd names/", 1000, {"odd names/a b~c.txt"}},
        {"nothing under the prefix", "no_such_folder/", 1000, {}},
        // 25 keys in pages of 10: three requests, each going on where the last stopped.
        {"several pages", "paged/", 10, paged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KeyList list = Store("", c.pageSize).FetchKeys(moto.bucket, c.prefix);
        ASSERT_TRUE(list.Ok()) << list.message;
        EXPECT_EQ(list.keys, c.keys);
    }
}

TEST_F(S3ObjectStoreMotoTest, MissingObjectsAndBucketsAreNotFound) {
    const S3ObjectStore store = Store();
    struct Case {
        std::string bucket;
        std::string key;
        const char* code;
    };
    for (const Case& c : {Case{moto.bucket, "qjv_updated_levels/999.zip", "NoSuchKey"},
                          Case{"spot-no-such-bucket", "x.zip", "NoSuchBucket"}}) {
        SCOPED_TRACE(c.code);
        const ObjectData data = store.FetchObject(c.bucket, c.key);
        EXPECT_EQ(ObjectStoreErrorName(data.error), "NotFound") << data.message;
        EXPECT_EQ(data.code, c.code);
        EXPECT_NE(data.message.find(c.bucket + "/" + c.key), std::string::npos) << data.message;
        EXPECT_TRUE(data.body.empty());
    }
    const KeyList list = store.FetchKeys("spot-no-such-bucket", "x/");
    EXPECT_EQ(ObjectStoreErrorName(list.error), "NotFound") << list.message;
    EXPECT_EQ(list.code, "NoSuchBucket");
}

// With authentication on, the server checks every signature: a wrong secret is refused for
// both operations, and so is a key it never issued.
TEST_F(S3ObjectStoreMotoTest, WrongCredentialsAreRefused) {
    const S3ObjectStore wrongSecret = Store("wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY");
    const ObjectData data = wrongSecret.FetchObject(moto.bucket, "qjv_updated_levels/12.zip");
    EXPECT_EQ(ObjectStoreErrorName(data.error), "Refused") << data.message;
    EXPECT_EQ(data.code, "SignatureDoesNotMatch");
    EXPECT_TRUE(data.body.empty());
    // The secret is never part of what is reported.
    EXPECT_EQ(data.message.find("wJalrXUtnFEMI"), std::string::npos) << data.message;
    EXPECT_EQ(data.message.find(moto.secretAccessKey), std::string::npos) << data.message;

    const KeyList list = wrongSecret.FetchKeys(moto.bucket, "qjv_updated_levels/");
    EXPECT_EQ(ObjectStoreErrorName(list.error), "Refused") << list.message;
    EXPECT_EQ(list.code, "SignatureDoesNotMatch");
    EXPECT_TRUE(list.keys.empty());

    const SigV4Credentials unknown{"AKIAUNKNOWNKEY000000", moto.secretAccessKey, ""};
    const S3ObjectStore stranger(
        Settings(), [unknown] { return unknown; }, false);
    const ObjectData strange = stranger.FetchObject(moto.bucket, "qjv_updated_levels/12.zip");
    EXPECT_EQ(ObjectStoreErrorName(strange.error), "Refused") << strange.message;
}

// 20 MiB whose byte i is (i * 7 + i / 65536) % 256: a lost, repeated or reordered chunk shows.
TEST_F(S3ObjectStoreMotoTest, LargeObjectArrivesWholeAndALimitStopsIt) {
    const S3ObjectStore store = Store();
    const ObjectData data = store.FetchObject(moto.bucket, "large/blob.bin");
    ASSERT_TRUE(data.Ok()) << data.message;
    ASSERT_EQ(data.body.size(), 20u * 1024u * 1024u);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < data.body.size(); ++i) {
        if (data.body[i] != static_cast<std::uint8_t>((i * 7 + i / 65536) % 256))
            ++wrong;
    }
    EXPECT_EQ(wrong, 0u);

    const ObjectData limited = store.FetchObject(moto.bucket, "large/blob.bin", 1024 * 1024);
    EXPECT_EQ(ObjectStoreErrorName(limited.error), "TooLarge") << limited.message;
    EXPECT_TRUE(limited.body.empty());
}

// The asynchronous calls carry the same requests on worker threads.
TEST_F(S3ObjectStoreMotoTest, OperationsCompleteFromWorkerThreads) {
    S3ObjectStore store = Store();
    const auto get = store.GetObject(moto.bucket, "qjv_level_data/1301.zip");
    const auto list = store.ListKeys(moto.bucket, "qjv_level_data/");
    for (int i = 0; i < 3000 && !(get->IsDone() && list->IsDone()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(get->IsDone() && list->IsDone());
    EXPECT_EQ(Text(get->Result()), "qjv_level_data/1301.zip") << get->Result().message;
    EXPECT_EQ(list->Result().keys, std::vector<std::string>{"qjv_level_data/1301.zip"});
}

}  // namespace
