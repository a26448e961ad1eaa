/*
 * Signs and sends requests to DynamoDB, Cognito identity and S3 with temporary credentials fetched
 * from a web API. A request method hands a work to AwsRestWorkers; on a worker thread the work
 * calls EnsureCredentials(), reads the region, signs, sends and checks the answer, then returns a
 * closure for the main loop's Update() to call. That order matters, since the regions, the pool
 * and the credentials are empty until SetUp() fills them. Fields shared between threads are
 * guarded by state_, while setUp_ admits one renewal at a time and is taken before state_.
 * PresignedUrl() instead works on the calling thread and returns its result directly.
 */
#include "cloud/AwsRest.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "platform/ServiceEndpoint.h"

namespace spotdiff {

namespace {

constexpr const char* kTag = "AwsRest";
// Used both to compute the framed content-length and to cut the payload in PutS3ObjectChunked();
// the two uses must agree, or the signed length no longer matches the body.
constexpr std::size_t kChunkSize = 65536;

// Completes when its request's work is done; the workers join it then.
class Finished : public engine::AsyncOperation {
  public:
    // The acquire load pairs with the store at the end of the worker's lambda, so whoever sees
    // true also sees what the worker wrote before it.
    bool IsDone() const override { return done.load(std::memory_order_acquire); }
    float Progress() const override { return IsDone() ? 1.0f : 0.0f; }
    std::atomic<bool> done{false};
};

std::string Lower(std::string text) {
    // The cast to unsigned char is required: std::tolower is undefined for negative values, which
    // bytes above 127 give where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    // Empty or all-blank text has no first character to keep, and npos must not reach substr as a
    // start, which would throw.
    if (first == std::string::npos)
        return "";
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    // Both ends are inclusive, hence the + 1: " us\n" has first 1 and last 2, so 2 characters are
    // taken.
    return text.substr(first, last - first + 1);
}

// Replaces each "{region}" in the pattern; 8 is that placeholder's length. A pattern without it
// comes back unchanged, so a fixed host name works as a setting too.
std::string WithRegion(std::string pattern, const std::string& region) {
    for (std::size_t at; (at = pattern.find("{region}")) != std::string::npos;)
        pattern.replace(at, 8, region);
    return pattern;
}

bool Succeeded(const platform::WebResponse& response) {
    return response.Ok() && response.status >= 200 && response.status < 300;
}

// A 2xx answer of the table service whose body is a JSON object without an error type.
// Read in the answer's member order, which the rows keep.
std::optional<nlohmann::ordered_json> TableAnswer(const platform::WebResponse& response) {
    if (!Succeeded(response))
        return std::nullopt;
    // With exceptions switched off, malformed text yields a discarded value instead of throwing.
    // That value is not an object, so the next test rejects it along with arrays and plain values.
    nlohmann::ordered_json body = nlohmann::ordered_json::parse(response.Text(), nullptr, false);
    if (!body.is_object() || body.contains("__type"))
        return std::nullopt;
    return body;
}

// Prefers the response's own message and falls back to the status, such as "HTTP 403", so the text
// is never empty for callers that show it.
std::string FailureText(const platform::WebResponse& response) {
    return response.message.empty() ? "HTTP " + std::to_string(response.status) : response.message;
}

// The object key with each "/"-separated segment percent-encoded.
std::string EncodedKey(const std::string& key) {
    return platform::UriEncode(key, true);
}

}  // namespace

namespace {
std::shared_ptr<AwsRest>& Installed() {
    static std::shared_ptr<AwsRest> client;
    return client;
}
}  // namespace

// Returns a shared pointer by value, so a caller that keeps it holds the client alive even after
// Install() puts another in its place.
std::shared_ptr<AwsRest> AwsRest::Current() {
    return Installed();
}

void AwsRest::Install(std::shared_ptr<AwsRest> client) {
    Installed() = std::move(client);
}

// No method changes settings_ after this, which is why the works read it on their threads without
// taking state_.
AwsRest::AwsRest(AwsRestSettings settings) : settings_(std::move(settings)) {}

// The works use this object's fields through `this`, so they are cancelled and joined here, while
// the fields still exist.
AwsRest::~AwsRest() {
    workers_.Stop();
}

// EnsureCredentials() calls this with state_ held, so a clock given in the settings must not call
// back into methods that lock state_; the mutex is not recursive.
long long AwsRest::Now() const {
    if (settings_.clock)
        return settings_.clock();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string AwsRest::Md5Sum(std::string_view text) {
    return platform::Md5Hex(text);
}

std::string AwsRest::Make65KPayload(const std::string& content) {
    std::string block;
    // The added line feed makes the block grow even for empty content, so the loop ends. "abc"
    // adds 4 characters a turn and stops after 256 turns at exactly 1024.
    while (block.size() < 1024)
        block += content + "\n";
    std::string payload;
    // At 1024 characters or more a block, 66 blocks hold at least 67584, more than one 65536-byte
    // chunk, so the chunked upload has at least two chunks with data.
    payload.reserve(block.size() * 66);
    for (int i = 0; i < 66; ++i)
        payload += block;
    return payload;
}

AwsDatabase AwsRest::Database() {
    std::lock_guard<std::mutex> lock(state_);
    return db_;
}

std::string AwsRest::WebApiBase() {
    std::lock_guard<std::mutex> lock(state_);
    return webApiBase_;
}

// Tells only that a session token is held, not that it is still valid; EnsureCredentials() is what
// compares the expiry.
bool AwsRest::HoldsCredentials() {
    std::lock_guard<std::mutex> lock(state_);
    return !credentials_.sessionToken.empty();
}

// Hands out a copy taken under the lock, so a request signs with one consistent set even if
// another thread renews the credentials meanwhile.
platform::SigV4Credentials AwsRest::Credentials() {
    std::lock_guard<std::mutex> lock(state_);
    return credentials_;
}

// Starts `work` on its own worker. The work does the slow part there and returns a closure, which
// is queued for Update(); an empty closure is allowed and is skipped.
void AwsRestWorkers::Run(std::function<std::function<void()>()> work) {
    {
        // Counted before the launch, so Idle() cannot report true between this call and the
        // worker's start.
        std::lock_guard<std::mutex> lock(mutex_);
        ++running_;
    }
    auto finished = std::make_shared<Finished>();
    workers_.Launch(finished, [this, work = std::move(work), finished] {
        std::function<void()> answer = work();
        {
            // Queuing the answer and lowering the count happen under one lock. Done separately,
            // Idle() could see neither the running work nor its waiting answer.
            std::lock_guard<std::mutex> lock(mutex_);
            finished_.push_back(std::move(answer));
            --running_;
        }
        // Set last, after the mutex is released and the answer queued, because a true flag tells
        // the workers that this thread may be joined.
        finished->done = true;
    });
}

void AwsRestWorkers::Update() {
    std::vector<std::function<void()>> ready;
    {
        // The answers are swapped out and called without the lock. A callback may therefore start
        // another request, whose Run() locks mutex_ again; its answer waits for a later Update().
        std::lock_guard<std::mutex> lock(mutex_);
        ready.swap(finished_);
    }
    for (auto& answer : ready) {
        if (answer)
            answer();
    }
}

bool AwsRestWorkers::Idle() {
    std::lock_guard<std::mutex> lock(mutex_);
    return running_ == 0 && finished_.empty();
}

// Raises the cancel flag first so that running transfers can end early, then joins. The flag is
// not lowered again, so this is final: requests started later are handed a raised flag.
void AwsRestWorkers::Stop() {
    cancel_ = true;
    // Joined before mutex_ is taken, since a finishing worker needs that mutex to queue its answer
    // and holding it here would deadlock.
    workers_.JoinAll();
    std::lock_guard<std::mutex> lock(mutex_);
    finished_.clear();
}

void AwsRest::Update() {
    workers_.Update();
}

bool AwsRest::Idle() {
    return workers_.Idle();
}

// Returns the answer's text unchanged, or "-1" when the request fails. `base` must end in "/", as
// the script name is appended directly.
std::string AwsRest::ServerTime(const std::string& base) {
    const platform::WebResponse response =
        platform::CurlWebRequest::Fetch(base + "api_t.php", {}, settings_.timeoutSeconds,
                                        platform::WebRequest::kDefaultMaxBytes, workers_.Cancel());
    if (!Succeeded(response)) {
        engine::LogWarning(kTag) << "Get Server time Error :: " << FailureText(response);
        return "-1";
    }
    return response.Text();
}

// Fetches credentials for one environment. Called by EnsureCredentials() with setUp_ held and
// state_ free, because it locks state_ itself and must not hold it during the network calls.
// Failures are only logged: the credentials then stay empty and the next EnsureCredentials() tries
// again.
void AwsRest::SetUp(bool live) {
    const std::string base =
        settings_.webApiOrigin + (live ? "/zugames/zuapi/" : "/zugames2/zuapi/");
    {
        // Set before any network call, so the environment, its regions and its pool are known even
        // when the token request fails.
        std::lock_guard<std::mutex> lock(state_);
        db_ = live ? AwsDatabase::Live : AwsDatabase::Test;
        webApiBase_ = base;
        pool_ = live ? settings_.livePool : settings_.testPool;
        region_ = live ? settings_.liveRegion : settings_.testRegion;
        storageRegion_ = live ? settings_.liveRegion : settings_.testStorageRegion;
    }
    const std::string time = ServerTime(base);
    // A failed time request does not end the set-up: "-1" then goes into the token request as the
    // time, and the token script's answer decides the outcome.
    if (time == "-1")
        engine::LogInfo(kTag) << "ISSUE IN SERVER TIME FATCHING";
    else
        engine::LogInfo(kTag) << "SERVER TIME FATCHED : " << time;

    nlohmann::ordered_json request;
    // The hash covers the same time text that is sent as key1, so both must come from the one
    // `time` value. For a phrase "p" and time "17" the hashed text is "p,17".
    request["key2"] = Md5Sum(settings_.identityPhrase + "," + time);
    request["key1"] = time;
    request["game"] = "QJV";
    const platform::WebResponse response = platform::CurlWebRequest::Post(
        base + "api_token.php", {"Content-Type: application/json"}, request.dump(),
        settings_.timeoutSeconds, platform::WebRequest::kDefaultMaxBytes, workers_.Cancel());
    if (!Succeeded(response)) {
        engine::LogWarning(kTag) << "token request failed: " << FailureText(response);
        return;
    }
    const nlohmann::json answer = nlohmann::json::parse(response.Text(), nullptr, false);
    if (!answer.is_object() || !answer.contains("AccessKeyId")) {
        // The refusal's status says nothing the client acts on; the body is never logged, as
        // a token answer may carry credentials.
        engine::LogWarning(kTag) << "token request refused";
        return;
    }
    platform::SigV4Credentials fresh;
    long long expiry = 0;
    for (const auto& [name, value] : answer.items()) {
        // Values that are not strings are handled here and skipped, so the get<std::string>()
        // calls below cannot throw. The expiry is taken either as a number or as text; text
        // without a leading number gives 0, which counts as no expiry given.
        if (!value.is_string()) {
            if (name == "Expiration" && value.is_number())
                expiry = value.get<long long>();
            continue;
        }
        if (name == "AccessKeyId")
            fresh.accessKeyId = value.get<std::string>();
        else if (name == "SecretKey")
            fresh.secretAccessKey = value.get<std::string>();
        else if (name == "SessionToken")
            fresh.sessionToken = value.get<std::string>();
        else if (name == "Expiration")
            expiry = std::atoll(value.get<std::string>().c_str());
    }
    // All three parts are needed, so a partial answer is dropped before anything is stored.
    if (fresh.accessKeyId.empty() || fresh.secretAccessKey.empty() || fresh.sessionToken.empty()) {
        engine::LogWarning(kTag) << "token answer without a whole key pair and token";
        return;
    }
    // Credentials and expiry are replaced under one lock, so EnsureCredentials() never judges the
    // new set by the old expiry.
    std::lock_guard<std::mutex> lock(state_);
    credentials_ = std::move(fresh);
    expiry_ = expiry;
}

// Works call this before they read regions, the pool or credentials. It reports no failure; a
// failed set-up shows in the answer to the request that follows.
void AwsRest::EnsureCredentials(bool force) {
    // Workers that arrive together queue here. Without `force`, those behind the first find its
    // new credentials in the check below and return without a set-up of their own.
    std::lock_guard<std::mutex> serial(setUp_);
    bool live = isLiveEnvironment;
    {
        std::lock_guard<std::mutex> lock(state_);
        if (force) {
            credentials_ = {};
            expiry_ = 0;
        }
        // An expiry of 0 never forces a renewal by time. Otherwise, with an expiry of 1000 and 300
        // seconds ahead, 699 is still fresh and 700 renews.
        const bool fresh = expiry_ == 0 || Now() < expiry_ - settings_.renewAheadSeconds;
        if (db_ != AwsDatabase::NotDefined && !credentials_.sessionToken.empty() && fresh)
            return;
        // Once an environment has been chosen, renewals stay with it, and isLiveEnvironment no
        // longer has an effect. Regions and hosts worked out before a renewal therefore remain
        // right after it.
        if (db_ != AwsDatabase::NotDefined)
            live = db_ == AwsDatabase::Live;
        credentials_ = {};
    }
    SetUp(live);
}

// Only "s3" selects the storage region; other names give the general one. They differ in the
// default test settings: "ap-southeast-2" for tables and "us-west-2" for storage. Both are empty
// before the first set-up.
std::string AwsRest::Region(const std::string& which) {
    std::lock_guard<std::mutex> lock(state_);
    return which == "s3" ? storageRegion_ : region_;
}

// With connectOrigin set, only the URL changes. `host` stays the service's name, since it is what
// gets signed and sent as the Host header.
AwsRest::Target AwsRest::ServiceTarget(const std::string& host, const std::string& path) {
    Target target;
    target.host = host;
    target.path = path;
    if (settings_.connectOrigin.empty()) {
        target.url = "https://" + host + path;
    } else {
        target.url = settings_.connectOrigin + path;
    }
    return target;
}

// Puts the bucket in front of the host name: "media" in "us-west-2" gives
// "media.s3.us-west-2.amazonaws.com" with the default settings, while an empty region or
// "us-east-1" in either case gives "media.s3.amazonaws.com".
std::string AwsRest::StorageHost(const std::string& bucket, const std::string& region) {
    const bool global = region.empty() || Lower(region) == "us-east-1";
    return bucket + "." +
           (global ? settings_.storageGlobalHost : WithRegion(settings_.storageHost, region));
}

// Signs and sends once with the credentials held now. `headers` is taken by value because the
// token, date and host are added here; a second attempt must start from the caller's list, or
// these would appear twice.
AwsRest::Sent AwsRest::SendOnce(const std::string& method, const Target& target,
                                std::vector<std::pair<std::string, std::string>> headers,
                                const std::string& body, const std::string& service,
                                const std::string& region, const std::string& payloadHash) {
    const platform::SigV4Credentials credentials = Credentials();
    headers.emplace_back("X-Amz-Security-Token", credentials.sessionToken);
    // One timestamp serves both the X-Amz-Date header and the signature; two separate readings
    // could differ and the service would refuse the request.
    const std::string date = platform::AmzNow();
    headers.emplace_back("X-Amz-Date", date);
    headers.emplace_back("Host", target.host);
    platform::SigV4Request request;
    request.method = method;
    request.path = target.path;
    request.headers = headers;
    request.payloadHash = payloadHash;
    const std::string authorization =
        platform::SignV4(request, credentials, region, service, date).authorization;
    // Added only after signing, as it carries the signature and cannot be part of what is signed.
    headers.emplace_back("Authorization", authorization);

    std::vector<std::string> lines;
    for (const auto& [name, value] : headers) {
        const std::string lower = Lower(name);
        // Only the letter case of these names changes. HTTP header names are case-insensitive and
        // Signature Version 4 lower-cases them, so the signature still matches.
        const bool plain = lower == "host" || lower == "content-length" || lower == "content-type";
        lines.push_back((plain ? lower : name) + ": " + value);
    }
    // No "Expect: 100-continue" round trip before a body (not signed, so not needed).
    lines.push_back("Expect:");
    Sent sent;
    const auto max = platform::WebRequest::kDefaultMaxBytes;
    if (method == "GET")
        sent.response = platform::CurlWebRequest::Fetch(target.url, lines, settings_.timeoutSeconds,
                                                        max, workers_.Cancel());
    else if (method == "PUT")
        sent.response = platform::CurlWebRequest::Put(
            target.url, lines, body, settings_.timeoutSeconds, max, workers_.Cancel());
    else
        sent.response = platform::CurlWebRequest::Post(
            target.url, lines, body, settings_.timeoutSeconds, max, workers_.Cancel());
    const long status = sent.response.status;
    // The search is for a substring, so it matches the "ExpiredToken" code as well as longer ones
    // such as "ExpiredTokenException".
    sent.expiredToken = (status == 400 || status == 403) &&
                        sent.response.Text().find("ExpiredToken") != std::string::npos;
    return sent;
}

platform::WebResponse AwsRest::SignedSend(const std::string& method, const Target& target,
                                          std::vector<std::pair<std::string, std::string>> headers,
                                          const std::string& body, const std::string& service,
                                          const std::string& region,
                                          const std::string& payloadHash) {
    // `headers` is copied here and moved only into the second attempt, after which it is no longer
    // needed. The second answer is returned whatever it says, so a token refused again cannot
    // loop.
    Sent sent = SendOnce(method, target, headers, body, service, region, payloadHash);
    if (sent.expiredToken) {
        engine::LogInfo(kTag) << "credentials expired: renewed once";
        EnsureCredentials(true);
        sent = SendOnce(method, target, std::move(headers), body, service, region, payloadHash);
    }
    return sent.response;
}

// `target` is the operation name, such as "PutItem". The hash and length sent as headers describe
// exactly these body bytes, so the body must not be altered after this point.
platform::WebResponse AwsRest::TableCall(const std::string& target, const std::string& body) {
    const std::string region = Region("dynamodb");
    const Target where = ServiceTarget(WithRegion(settings_.tableHost, region), "/");
    const std::string hash = platform::Sha256Hex(body);
    return SignedSend("POST", where,
                      {{"X-Amz-Content-SHA256", hash},
                       {"content-length", std::to_string(body.size())},
                       {"x-amz-target", "DynamoDB_20120810." + target},
                       {"Content-Type", "application/x-amz-json-1.0"}},
                      body, "dynamodb", region, hash);
}

void AwsRest::InsertReq(const std::string& table, const std::vector<Item>& attributes,
                        FlagCallback callback) {
    // Built on the caller's thread, so the work needs no reference to `attributes` after this
    // method returns.
    const auto body = PutItemBody(table, attributes);
    Run([this, body, callback = std::move(callback)]() -> std::function<void()> {
        bool ok = false;
        // A missing body is handled inside the work rather than by an early return, so the
        // callback still comes from Update() and never from within this call.
        if (!body) {
            engine::LogWarning(kTag) << "put item without attributes: not sent";
        } else {
            EnsureCredentials(false);
            ok = TableAnswer(TableCall("PutItem", body->dump())).has_value();
        }
        return [callback, ok] {
            if (callback)
                callback(ok);
        };
    });
}

void AwsRest::UpdateReq(const std::string& table, const std::vector<Item>& keys,
                        const std::vector<Item>& attributes, AwsUpdateType type,
                        FlagCallback callback) {
    // Follows the same path as InsertReq(): the body is built now, sent on a worker, and judged by
    // TableAnswer() alone.
    const auto body = UpdateItemBody(table, keys, attributes, type);
    Run([this, body, callback = std::move(callback)]() -> std::function<void()> {
        bool ok = false;
        if (!body) {
            engine::LogWarning(kTag) << "update without key or attributes: not sent";
        } else {
            EnsureCredentials(false);
            ok = TableAnswer(TableCall("UpdateItem", body->dump())).has_value();
        }
        return [callback, ok] {
            if (callback)
                callback(ok);
        };
    });
}

void AwsRest::QuaryReq(const std::string& table, const std::vector<Item>& conditions,
                       const std::string& projection, const std::string& indexName,
                       RowsCallback callback) {
    const auto body = QueryBody(table, conditions, projection, indexName);
    Run([this, body, callback = std::move(callback)]() -> std::function<void()> {
        // No value means failure, which keeps it apart from an answer that holds no rows. The
        // callback then gets false and an empty vector.
        std::optional<std::vector<CloudItem>> rows;
        if (!body) {
            engine::LogWarning(kTag) << "query without conditions: not sent";
        } else {
            // Only logged: the next call carries out the missing set-up and the query goes on.
            if (Database() == AwsDatabase::NotDefined || !HoldsCredentials())
                engine::LogInfo(kTag) << "REQUESTED BEFORE SETUP";
            EnsureCredentials(false);
            const platform::WebResponse response = TableCall("Query", body->dump());
            if (const auto answer = TableAnswer(response); answer && answer->contains("Items"))
                rows = ReadAnswerRows(answer->at("Items"));
            if (!rows)
                engine::LogWarning(kTag) << "AWSRESTERR : " << response.Text();
        }
        return [callback, rows = std::move(rows)] {
            if (callback)
                callback(rows.has_value(), rows.value_or(std::vector<CloudItem>{}));
        };
    });
}

void AwsRest::ScanReq(const std::string& table, const std::optional<std::vector<Item>>& conditions,
                      RowsCallback callback) {
    // Unlike the other table requests there is no unsent case: without conditions a body is still
    // built and the scan is sent.
    const std::string body = ScanBody(table, conditions).dump();
    Run([this, body, callback = std::move(callback)]() -> std::function<void()> {
        EnsureCredentials(false);
        std::optional<std::vector<CloudItem>> rows;
        const platform::WebResponse response = TableCall("Scan", body);
        if (const auto answer = TableAnswer(response); answer && answer->contains("Items"))
            rows = ReadAnswerRows(answer->at("Items"));
        if (!rows)
            engine::LogWarning(kTag) << "scan failed: " << FailureText(response);
        return [callback, rows = std::move(rows)] {
            if (callback)
                callback(rows.has_value(), rows.value_or(std::vector<CloudItem>{}));
        };
    });
}

void AwsRest::GetCognito(TextCallback callback) {
    Run([this, callback = std::move(callback)]() -> std::function<void()> {
        EnsureCredentials(false);
        std::string pool;
        {
            // Read after EnsureCredentials(), because SetUp() is what fills pool_, and copied so
            // that the lock is not held during the request.
            std::lock_guard<std::mutex> lock(state_);
            pool = pool_;
        }
        const std::string region = Region("cognito-identity");
        const std::string body = nlohmann::json{{"IdentityPoolId", pool}}.dump();
        const platform::WebResponse response =
            SignedSend("POST", ServiceTarget(WithRegion(settings_.identityHost, region), "/"),
                       {{"x-amz-target",
                         "com.amazonaws.cognito.identity.model.AWSCognitoIdentityService."
                         "GetId"},
                        {"Content-Type", "application/x-amz-json-1.0"}},
                       body, "cognito-identity", region, platform::Sha256Hex(body));
        std::string id;
        // TableAnswer() serves here too: it asks only for a 2xx JSON object without "__type". A
        // missing or non-string id leaves `id` empty, which is the failure sign below.
        if (const auto answer = TableAnswer(response)) {
            if (const auto found = answer->find("IdentityId");
                found != answer->end() && found->is_string())
                id = found->get<std::string>();
        }
        if (id.empty())
            engine::LogWarning(kTag) << "identity id not obtained: " << FailureText(response);
        return [callback, id] {
            if (callback)
                callback(!id.empty(), id);
        };
    });
}

// Splits the path at its first "/": what comes before is the bucket, the rest becomes a prefix of
// the key. "media/ads" and "a.png" give bucket "media" and key "ads/a.png"; without a "/" the key
// is used as given.
void AwsRest::GetS3Object(const std::string& bucketNameWithPath, const std::string& objectKey,
                          bool returnText, const std::string& region, ObjectCallback callback) {
    std::string bucket = bucketNameWithPath;
    std::string key = objectKey;
    if (const std::size_t slash = bucketNameWithPath.find('/'); slash != std::string::npos) {
        bucket = bucketNameWithPath.substr(0, slash);
        // Every later piece followed by "/", then the key: "media/ads/" and "a.png" give
        // "ads//a.png".
        std::string folder;
        std::size_t start = slash + 1;
        while (true) {
            const std::size_t next = bucketNameWithPath.find('/', start);
            // On the last piece `next` is npos, and the huge count is cut off at the end of the
            // string. `start` is at most the string's length, so substr cannot throw after a
            // trailing "/".
            folder += bucketNameWithPath.substr(start, next - start) + "/";
            if (next == std::string::npos)
                break;
            start = next + 1;
        }
        key = folder + objectKey;
    }
    Run([this, bucket, key, returnText, region,
         callback = std::move(callback)]() -> std::function<void()> {
        EnsureCredentials(false);
        const std::string useRegion = Trimmed(region).size() > 2 ? region : Region("s3");
        const std::string empty = platform::Sha256Hex("");
        const platform::WebResponse response =
            SignedSend("GET", ServiceTarget(StorageHost(bucket, useRegion), "/" + EncodedKey(key)),
                       {{"X-Amz-Content-SHA256", empty}, {"content-type", "text/plain"}}, "", "s3",
                       useRegion, empty);
        const bool ok = Succeeded(response);
        if (!ok)
            engine::LogWarning(kTag) << "object download failed: " << FailureText(response);
        // On success the bytes are always given and the text only when asked for; on failure the
        // bytes are empty and the text carries the error.
        std::vector<std::uint8_t> bytes = ok ? response.body : std::vector<std::uint8_t>{};
        std::string text = ok ? (returnText ? response.Text() : "") : FailureText(response);
        return [callback, ok, bytes = std::move(bytes), text = std::move(text)] {
            if (callback)
                callback(ok, bytes, text);
        };
    });
}

void AwsRest::ListS3Object(const std::string& bucket, TextCallback callback) {
    Run([this, bucket, callback = std::move(callback)]() -> std::function<void()> {
        EnsureCredentials(false);
        const std::string region = Region("s3");
        const std::string empty = platform::Sha256Hex("");
        // A listing is a GET on the bucket's root path with no key and no query, signed with the
        // hash of an empty body.
        const platform::WebResponse response =
            SignedSend("GET", ServiceTarget(StorageHost(bucket, region), "/"),
                       {{"X-Amz-Content-SHA256", empty}, {"content-type", "text/plain"}}, "", "s3",
                       region, empty);
        const bool ok = Succeeded(response);
        if (!ok)
            engine::LogWarning(kTag) << "listing failed: " << FailureText(response);
        std::string text = ok ? response.Text() : FailureText(response);
        return [callback, ok, text = std::move(text)] {
            if (callback)
                callback(ok, text);
        };
    });
}

void AwsRest::PutS3Object(const std::string& bucket, const std::string& objectKey,
                          const std::string& content, TextCallback callback) {
    // Bucket, key and content are captured by value, since the caller's strings may be gone by the
    // time the worker runs.
    Run([this, bucket, objectKey, content,
         callback = std::move(callback)]() -> std::function<void()> {
        EnsureCredentials(false);
        const std::string region = Region("s3");
        const std::string hash = platform::Sha256Hex(content);
        const platform::WebResponse response = SignedSend(
            "PUT", ServiceTarget(StorageHost(bucket, region), "/" + EncodedKey(objectKey)),
            {{"X-Amz-Content-SHA256", hash},
             {"content-length", std::to_string(content.size())},
             {"content-type", "text/plain"}},
            content, "s3", region, hash);
        const bool ok = Succeeded(response);
        if (!ok)
            engine::LogWarning(kTag) << "upload failed: " << FailureText(response);
        std::string text = ok ? "" : FailureText(response);
        return [callback, ok, text = std::move(text)] {
            if (callback)
                callback(ok, text);
        };
    });
}

// Builds its own send loop instead of using SignedSend(), because the request's signature is also
// the seed for signing the chunks and is needed after the headers are signed.
void AwsRest::PutS3ObjectChunked(const std::string& bucket, const std::string& objectKey,
                                 const std::string& content, TextCallback callback) {
    Run([this, bucket, objectKey, content,
         callback = std::move(callback)]() -> std::function<void()> {
        EnsureCredentials(false);
        const std::string payload = Make65KPayload(content);
        const std::string region = Region("s3");
        const Target target =
            ServiceTarget(StorageHost(bucket, region), "/" + EncodedKey(objectKey));
        // The chunks are signed against the seed, so a renewal signs the whole body again.
        platform::WebResponse response;
        for (int attempt = 0; attempt < 2; ++attempt) {
            const platform::SigV4Credentials credentials = Credentials();
            const std::string date = platform::AmzNow();
            // Two lengths are sent: the decoded one counts the payload alone, content-length also
            // the framing around each chunk. The latter is computed ahead because it is signed
            // before the body exists, and must equal the size of the body built below.
            std::vector<std::pair<std::string, std::string>> headers = {
                {"X-Amz-Content-SHA256", std::string(platform::kStreamingPayload)},
                {"content-encoding", "aws-chunked"},
                {"content-type", "text/plain"},
                {"X-Amz-Decoded-Content-Length", std::to_string(payload.size())},
                {"X-Amz-Security-Token", credentials.sessionToken},
                {"content-length",
                 std::to_string(platform::ChunkedBodyLength(payload.size(), kChunkSize))},
                {"X-Amz-Date", date},
                {"Host", target.host}};
            platform::SigV4Request request{"PUT", target.path, "", headers,
                                           std::string(platform::kStreamingPayload)};
            const auto seed = platform::SignV4(request, credentials, region, "s3", date);
            // Each chunk's signature builds on the one before, starting from the seed, so Next()
            // must be called in payload order with a new signer for each attempt.
            platform::SigV4ChunkSigner signer(seed, credentials, region, "s3", date);
            std::string body;
            // substr shortens the last piece: a payload of 67584 bytes gives chunks of 65536 and
            // 2048.
            for (std::size_t at = 0; at < payload.size(); at += kChunkSize)
                body += signer.Next(std::string_view(payload).substr(at, kChunkSize)).framed;
            // The streaming format ends with a signed chunk of no data; without it the service
            // would not see the upload as complete.
            body += signer.Next("").framed;
            std::vector<std::string> lines = platform::HeaderLines(headers, seed.authorization);
            lines.push_back("Expect:");
            response = platform::CurlWebRequest::Put(
                target.url, lines, body, settings_.timeoutSeconds,
                platform::WebRequest::kDefaultMaxBytes, workers_.Cancel());
            const bool expired = (response.status == 400 || response.status == 403) &&
                                 response.Text().find("ExpiredToken") != std::string::npos;
            // Leaves the loop on any answer but an expired token, and after the second attempt
            // regardless, so credentials are renewed at most once for an upload.
            if (!expired || attempt == 1)
                break;
            engine::LogInfo(kTag) << "credentials expired: renewed once";
            EnsureCredentials(true);
        }
        const bool ok = Succeeded(response);
        if (!ok)
            engine::LogWarning(kTag) << "chunked upload failed: " << FailureText(response);
        std::string text = ok ? "" : FailureText(response);
        return [callback, ok, text = std::move(text)] {
            if (callback)
                callback(ok, text);
        };
    });
}

std::string AwsRest::PresignedUrl(const std::string& bucket, const std::string& objectKey) {
    EnsureCredentials(false);
    const platform::SigV4Credentials credentials = Credentials();
    if (credentials.accessKeyId.empty())
        return "";
    const std::string region = Region("s3");
    const Target target = ServiceTarget(StorageHost(bucket, region), "/" + EncodedKey(objectKey));
    // Host is the only signed header and the payload is marked unsigned, so whoever opens the
    // address need not add headers of their own.
    platform::SigV4Request request{
        "GET", target.path, "", {{"Host", target.host}}, std::string(platform::kUnsignedPayload)};
    // The lifetime is in seconds: 2 × 24 × 3600 = 172800. The signature travels in the returned
    // query, which is why it is appended to the URL rather than sent as a header.
    const auto presigned =
        platform::PresignV4(request, credentials, region, "s3", platform::AmzNow(), 172800);
    return target.url + "?" + presigned.query;
}

}  // namespace spotdiff
