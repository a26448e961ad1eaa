#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cloud/AwsRestBodies.h"
#include "cloud/Item.h"
#include "platform/RequestWorkers.h"
#include "platform/SigV4Signer.h"
#include "platform/WebRequest.h"

namespace spotdiff {

// Where the hand-signed client's requests go and what it signs with. Nothing here is built
// in: the web API host, the identity phrase and the pools are settings.
struct AwsRestSettings {
    // The maker's web API: scheme and host ("https://api.example.com"); the environment's path
    // ("/zugames/zuapi/" live, "/zugames2/zuapi/" test) follows it.
    std::string webApiOrigin;
    // The phrase shared with the web API's token script. Never logged.
    std::string identityPhrase;
    std::string livePool;
    std::string testPool;
    std::string liveRegion = "us-west-2";
    std::string testRegion = "ap-southeast-2";
    std::string testStorageRegion = "us-west-2";
    // Host names; "{region}" stands for the request's region.
    std::string tableHost = "dynamodb.{region}.amazonaws.com";
    std::string identityHost = "cognito-identity.{region}.amazonaws.com";
    std::string storageHost = "s3.{region}.amazonaws.com";
    std::string storageGlobalHost = "s3.amazonaws.com";
    // Empty: requests go to "https://" + the service's host. Otherwise every service request
    // is sent to this origin ("http://127.0.0.1:5000") carrying the service's host name in
    // its Host header, as a local test server wants it.
    std::string connectOrigin;
    double timeoutSeconds = 300.0;
    // Credentials are renewed this many seconds before their expiry.
    long long renewAheadSeconds = 300;
    // Seconds since the epoch; the system clock when not set.
    std::function<long long()> clock;
};

// The requests of a web client run off the main loop, one worker each; the answer each work
// returns is called on the main loop by Update(). Stop() cancels what runs (through Cancel())
// and waits for it; answers not yet called are dropped. The owner calls Stop() before the
// members the works use go.
class AwsRestWorkers {
  public:
    AwsRestWorkers() = default;
    ~AwsRestWorkers() { Stop(); }
    AwsRestWorkers(const AwsRestWorkers&) = delete;
    AwsRestWorkers& operator=(const AwsRestWorkers&) = delete;

    void Run(std::function<std::function<void()>()> work);
    void Update();
    bool Idle();
    void Stop();
    const std::atomic<bool>* Cancel() const { return &cancel_; }

  private:
    std::mutex mutex_;
    std::vector<std::function<void()>> finished_;
    int running_ = 0;
    std::atomic<bool> cancel_{false};
    platform::RequestWorkers workers_;
};

enum class AwsDatabase : int { NotDefined = 0, Test = 1, Live = 2 };

// The client that signs cloud requests by hand (Signature Version 4) with temporary
// credentials obtained from the maker's web API: the server time ("api_t.php"), then the
// credentials ("api_token.php", authorised by the MD5 of the identity phrase, "," and that
// time). The credentials live in memory only, keep their expiry and are renewed before it, and
// once more when a request is refused for an expired token; no credential, token, signature
// or "Authorization" header is ever logged.
//
// Every request runs off the main loop; its callback is called on the main loop from Update(),
// exactly once, also for bad or missing answers (a false flag, with a log line).
class AwsRest {
  public:
    explicit AwsRest(AwsRestSettings settings);
    ~AwsRest();
    AwsRest(const AwsRest&) = delete;
    AwsRest& operator=(const AwsRest&) = delete;

    // The client the gateway's hand-signed variants use; none until one is installed.
    static std::shared_ptr<AwsRest> Current();
    static void Install(std::shared_ptr<AwsRest> client);

    // Which environment the next set-up chooses.
    bool isLiveEnvironment = true;

    using FlagCallback = std::function<void(bool)>;
    using RowsCallback = std::function<void(bool, std::vector<CloudItem>)>;
    using TextCallback = std::function<void(bool, std::string)>;
    using ObjectCallback = std::function<void(bool, std::vector<std::uint8_t>, std::string)>;

    // The object `objectKey` under `bucketNameWithPath` ("bucket" or "bucket/folder/..."): the
    // bytes, and the text when `returnText`; on failure (false, {}, the error text). A region
    // of 2 characters or fewer (trimmed) falls back to the environment's storage region.
    void GetS3Object(const std::string& bucketNameWithPath, const std::string& objectKey,
                     bool returnText, const std::string& region, ObjectCallback callback);
    // Table requests; a put or update succeeds on a 2xx answer without an error type.
    void InsertReq(const std::string& table, const std::vector<Item>& attributes,
                   FlagCallback callback);
    void QuaryReq(const std::string& table, const std::vector<Item>& conditions,
                  const std::string& projection, const std::string& indexName,
                  RowsCallback callback);
    void UpdateReq(const std::string& table, const std::vector<Item>& keys,
                   const std::vector<Item>& attributes, AwsUpdateType type, FlagCallback callback);
    void ScanReq(const std::string& table, const std::optional<std::vector<Item>>& conditions,
                 RowsCallback callback);
    // A new identity id of the environment's pool: (true, id) or (false, "").
    void GetCognito(TextCallback callback);
    // The bucket's listing document: (true, the document) or (false, the error text).
    void ListS3Object(const std::string& bucket, TextCallback callback);
    // Uploads: (true, "") or (false, the error text).
    void PutS3Object(const std::string& bucket, const std::string& objectKey,
                     const std::string& content, TextCallback callback);
    // The same body as Make65KPayload(content) in signed chunks of 64 KiB.
    void PutS3ObjectChunked(const std::string& bucket, const std::string& objectKey,
                            const std::string& content, TextCallback callback);
    // A plain GET address of the object, signed for two days. Empty without credentials.
    // Blocks while a set-up runs: call it off the main loop or after a request has set up.
    std::string PresignedUrl(const std::string& bucket, const std::string& objectKey);

    // `content` and a line feed, repeated until the block holds at least 1024 characters;
    // the block 66 times.
    static std::string Make65KPayload(const std::string& content);
    // Lower-case hex MD5 of the text's bytes.
    static std::string Md5Sum(std::string_view text);

    // Main loop: calls the callbacks of the requests that have finished.
    void Update();
    // Whether no request is under way or waiting for its callback.
    bool Idle();

    AwsDatabase Database();
    // The web API's base address of the chosen environment.
    std::string WebApiBase();
    bool HoldsCredentials();

  private:
    struct Sent {
        platform::WebResponse response;
        bool expiredToken = false;
    };
    struct Target {
        std::string url;   // where the request connects
        std::string host;  // its Host header
        std::string path;
    };

    void Run(std::function<std::function<void()>()> work) { workers_.Run(std::move(work)); }
    // Takes or renews the credentials when needed; `force` drops the held ones first.
    void EnsureCredentials(bool force);
    void SetUp(bool live);
    std::string ServerTime(const std::string& base);
    platform::SigV4Credentials Credentials();
    std::string Region(const std::string& which);
    Target ServiceTarget(const std::string& host, const std::string& path);
    std::string StorageHost(const std::string& bucket, const std::string& region);
    // Signs and sends; renews the credentials and sends once more on an expired-token answer.
    platform::WebResponse SignedSend(const std::string& method, const Target& target,
                                     std::vector<std::pair<std::string, std::string>> headers,
                                     const std::string& body, const std::string& service,
                                     const std::string& region, const std::string& payloadHash);
    Sent SendOnce(const std::string& method, const Target& target,
                  std::vector<std::pair<std::string, std::string>> headers, const std::string& body,
                  const std::string& service, const std::string& region,
                  const std::string& payloadHash);
    platform::WebResponse TableCall(const std::string& target, const std::string& body);
    long long Now() const;

    AwsRestSettings settings_;
    std::mutex setUp_;  // one set-up at a time
    std::mutex state_;  // the fields below
    AwsDatabase db_ = AwsDatabase::NotDefined;
    platform::SigV4Credentials credentials_;
    long long expiry_ = 0;  // 0: not given
    std::string webApiBase_;
    std::string pool_;
    std::string region_;
    std::string storageRegion_;
    AwsRestWorkers workers_;
};

}  // namespace spotdiff
