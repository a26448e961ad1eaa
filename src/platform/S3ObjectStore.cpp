/*
 * Serves get, put and list requests against an S3 store over HTTP. Each public call creates an
 * operation, starts a worker thread for it and returns at once; the thread runs the matching
 * blocking method and completes the operation with its result. Those methods share one route:
 * CheckBeforeSigning, an encoded path, a signed request, and FailureOf for an answer that is not a
 * success. Listing repeats the request page by page. The threads use the store's settings,
 * credential source and cancel flag, so the destructor raises the flag and joins them before those
 * members go.
 */
#include "platform/S3ObjectStore.h"

#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>
#include <utility>

#include "platform/ServiceEndpoint.h"
#include "platform/WebRequest.h"

namespace platform {

namespace {

// The hash of an empty body, which every request here has.
constexpr std::string_view kEmptyBodyHash =
    "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
// A listing page is a few hundred bytes a key; this bounds a broken or hostile answer.
constexpr std::size_t kListPageMaxBytes = 16u * 1024u * 1024u;
// Enough pages for ten million keys; a store that never ends its listing is a fault.
constexpr int kMaxListPages = 10000;

// The length 2 is spelled out because a view built from the bare literal would end at the NUL and
// look for the slash alone.
bool ValidBucket(std::string_view bucket) {
    return !bucket.empty() && bucket.find_first_of(std::string_view("/\0", 2)) == bucket.npos;
}

// Walks the key one slash-separated part at a time. "a/b" passes; "/a", "a//b" and "a/" each have
// an empty part and are refused. "." and ".." are refused because a URL client may fold them away,
// and the path sent would then differ from the path signed.
bool ValidKey(std::string_view key) {
    if (key.empty() || key.find('\0') != key.npos)
        return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = key.find('/', start);
        // For the last part end is npos, and substr then takes everything that is left.
        const std::string_view part = key.substr(start, end == key.npos ? end : end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (end == key.npos)
            return true;
        start = end + 1;
    }
}

// The endpoint split into the address base ("http://host:port") and the Host header's value.
// The store's own code and message from an error answer's XML, when it has them.
void ReadErrorBody(const WebResponse& response, std::string& code, std::string& message) {
    // A body that is not XML leaves both strings as they came in, which is empty at the call in
    // FailureOf.
    pugi::xml_document document;
    if (!document.load_buffer(response.body.data(), response.body.size()))
        return;
    // pugixml gives a null node for a missing element and "" for its text, so XML of another shape
    // needs no check of its own.
    const pugi::xml_node error = document.child("Error");
    code = error.child_value("Code");
    message = error.child_value("Message");
}

// The failure of an answer that is not a success, in the store's terms.
template <typename Answer>
Answer FailureOf(const WebResponse& response, const std::string& what) {
    // Only HttpStatus leaves the switch and goes on to the status and the error body; the other
    // cases return with an empty store code and the transfer's own message.
    switch (response.error) {
        case WebError::ConnectFailed:
        case WebError::Timeout:
            return Failure<Answer>(
                ObjectStoreError::Unreachable, "",
                what + ": the store cannot be reached (" + response.message + ")");
        case WebError::TooLarge:
            return Failure<Answer>(ObjectStoreError::TooLarge, "", what + ": " + response.message);
        case WebError::Cancelled:
            return Failure<Answer>(ObjectStoreError::Cancelled, "", what + ": cancelled");
        case WebError::InvalidUrl:
            return Failure<Answer>(ObjectStoreError::InvalidRequest, "",
                                   what + ": " + response.message);
        case WebError::HttpStatus:
            break;
        default:
            return Failure<Answer>(ObjectStoreError::Service, "", what + ": " + response.message);
    }
    std::string code;
    std::string text;
    ReadErrorBody(response, code, text);
    // Service is the fallback: a 503 keeps it, while 404 becomes NotFound and 401 or 403 becomes
    // Refused.
    ObjectStoreError error = ObjectStoreError::Service;
    if (response.status == 404)
        error = ObjectStoreError::NotFound;
    else if (response.status == 401 || response.status == 403)
        error = ObjectStoreError::Refused;
    // The message grows by what the body offered: with code "NoSuchKey" and text "gone" it reads
    // "get b/k: HTTP 404 NoSuchKey: gone", and with an unreadable body just "get b/k: HTTP 404".
    // It has to be complete before the code is moved out below.
    std::string message = what + ": HTTP " + std::to_string(response.status);
    if (!code.empty())
        message += " " + code;
    if (!text.empty())
        message += ": " + text;
    return Failure<Answer>(error, std::move(code), std::move(message));
}

}  // namespace

S3ObjectStore::S3ObjectStore(S3Settings settings, S3CredentialSource credentials, bool makeCurrent)
    : ObjectStore(makeCurrent),
      settings_(std::move(settings)),
      credentials_(std::move(credentials)) {}

S3ObjectStore::~S3ObjectStore() {
    // The flag goes up before the join, because the transfers are handed its address and can end
    // early on it; otherwise the join could last until their timeouts.
    cancel_.store(true);
    workers_.JoinAll();
}

std::shared_ptr<GetOperation> S3ObjectStore::GetObject(const std::string& bucket,
                                                       const std::string& key,
                                                       std::size_t maxBytes) {
    auto operation = std::make_shared<GetOperation>();
    // The names are captured by copy, as the caller's strings may be gone before the thread runs.
    // The captured operation stays alive even if the caller drops its own pointer, and the
    // destructor's join keeps `this` valid.
    workers_.Launch(operation, [this, operation, bucket, key, maxBytes] {
        operation->Complete(FetchObject(bucket, key, maxBytes));
    });
    return operation;
}

std::shared_ptr<ListOperation> S3ObjectStore::ListKeys(const std::string& bucket,
                                                       const std::string& prefix) {
    auto operation = std::make_shared<ListOperation>();
    workers_.Launch(operation, [this, operation, bucket, prefix] {
        operation->Complete(FetchKeys(bucket, prefix));
    });
    return operation;
}

std::shared_ptr<PutOperation> S3ObjectStore::PutObject(const std::string& bucket,
                                                       const std::string& key,
                                                       std::vector<std::uint8_t> body) {
    auto operation = std::make_shared<PutOperation>();
    // The bytes are moved into the closure and stay there until the request is over, since
    // StoreObject takes them by reference.
    workers_.Launch(operation, [this, operation, bucket, key, body = std::move(body)] {
        operation->Complete(StoreObject(bucket, key, body));
    });
    return operation;
}

namespace {

// The request's headers as lines, with the session token when the credentials carry one,
// signed, and the authorization line last.
std::vector<std::string> SignedHeaderLines(SigV4Request& request,
                                           const SigV4Credentials& credentials,
                                           const S3Settings& settings, const std::string& date) {
    // S3 wants x-amz- headers covered by the signature, so the token must be in the request before
    // SignV4 sees it.
    if (!credentials.sessionToken.empty())
        request.headers.emplace_back("x-amz-security-token", credentials.sessionToken);
    const SigV4Signature signature = SignV4(request, credentials, settings.region, "s3", date);
    return HeaderLines(request.headers, signature.authorization);
}

// One signed GET of `path` + `query` (both already encoded) at the endpoint.
WebResponse SignedGet(const S3Settings& settings, const SigV4Credentials& credentials,
                      const ServiceEndpoint& endpoint, const std::string& path,
                      const std::string& query, std::size_t maxBytes,
                      const std::atomic<bool>* cancel) {
    SigV4Request request;
    request.method = "GET";
    request.path = path;
    request.query = query;
    request.payloadHash = std::string(kEmptyBodyHash);
    // The time is read once and used for both the header and the signature; two readings could
    // fall in different seconds and the store would refuse the request.
    const std::string date = AmzNow();
    request.headers = {{"Host", endpoint.host},
                       {"x-amz-content-sha256", request.payloadHash},
                       {"x-amz-date", date}};
    const std::vector<std::string> headers =
        SignedHeaderLines(request, credentials, settings, date);
    // The address is built from the same encoded path and query that were signed. Encoding either
    // again here would make the signature fail.
    const std::string url = endpoint.base + path + (query.empty() ? "" : "?" + query);
    return CurlWebRequest::Fetch(url, headers, settings.timeoutSeconds, maxBytes, cancel);
}

// One signed PUT of `body` as the private object at `path` (already encoded).
WebResponse SignedPut(const S3Settings& settings, const SigV4Credentials& credentials,
                      const ServiceEndpoint& endpoint, const std::string& path,
                      const std::string& body, const std::atomic<bool>* cancel) {
    SigV4Request request;
    request.method = "PUT";
    request.path = path;
    // The hash is taken over the same bytes that are sent, and it is signed along with the
    // headers, so the body must not change after this point.
    request.payloadHash = Sha256Hex(body);
    const std::string date = AmzNow();
    request.headers = {{"Host", endpoint.host},
                       {"x-amz-acl", "private"},
                       {"x-amz-content-sha256", request.payloadHash},
                       {"x-amz-date", date}};
    std::vector<std::string> headers = SignedHeaderLines(request, credentials, settings, date);
    // These two lines are added after signing, so the signature does not cover them. "Expect:"
    // with no value makes libcurl leave out its "Expect: 100-continue" header and the wait that
    // goes with it.
    headers.emplace_back("Content-Type: application/octet-stream");
    headers.emplace_back("Expect:");
    return CurlWebRequest::Put(endpoint.base + path, headers, body, settings.timeoutSeconds,
                               kListPageMaxBytes, cancel);
}

// Why a request is not sent: the checks every request makes before it is signed, in their
// order (the endpoint, the names, then the credentials, which are asked for only when the rest
// holds). None when it may be sent; `credentials` then holds what it is signed with.
struct Refusal {
    ObjectStoreError error;
    std::string message;
};

std::optional<Refusal> CheckBeforeSigning(const S3Settings& settings,
                                          const ServiceEndpoint& endpoint, bool namesValid,
                                          const char* names, const S3CredentialSource& source,
                                          SigV4Credentials& credentials, const std::string& what) {
    if (!endpoint.valid)
        return Refusal{ObjectStoreError::InvalidRequest,
                       what + ": the endpoint \"" + settings.endpoint +
                           "\" is not an http:// or https:// host"};
    if (!namesValid)
        return Refusal{ObjectStoreError::InvalidRequest, what + ": not a " + names};
    // Calling an empty std::function throws, so a missing source gives default credentials, which
    // go through the same test as fetched ones. The source is called on the request's own thread,
    // so it must bear calls from several threads at once.
    credentials = source ? source() : SigV4Credentials();
    if (credentials.accessKeyId.empty() || credentials.secretAccessKey.empty())
        return Refusal{ObjectStoreError::Refused, what + ": no credentials to sign with"};
    return std::nullopt;
}

}  // namespace

ObjectStoreStatus S3ObjectStore::StoreObject(const std::string& bucket, const std::string& key,
                                             const std::vector<std::uint8_t>& body) const {
    const std::string what = "put " + bucket + "/" + key;
    const ServiceEndpoint endpoint = ParseServiceEndpoint(settings_.endpoint);
    SigV4Credentials credentials;
    if (const auto refused =
            CheckBeforeSigning(settings_, endpoint, ValidBucket(bucket) && ValidKey(key),
                               "bucket and key", credentials_, credentials, what))
        return Failure<ObjectStoreStatus>(refused->error, "", refused->message);
    // The bucket is the first segment of the path and not part of the host name, so the Host
    // header stays the endpoint's for every bucket.
    const std::string path = "/" + UriEncode(bucket, false) + "/" + UriEncode(key, true);
    const WebResponse response = SignedPut(settings_, credentials, endpoint, path,
                                           std::string(body.begin(), body.end()), &cancel_);
    if (!response.Ok())
        return FailureOf<ObjectStoreStatus>(response, what);
    return ObjectStoreStatus();
}

ObjectData S3ObjectStore::FetchObject(const std::string& bucket, const std::string& key,
                                      std::size_t maxBytes) const {
    const std::string what = "get " + bucket + "/" + key;
    const ServiceEndpoint endpoint = ParseServiceEndpoint(settings_.endpoint);
    SigV4Credentials credentials;
    if (const auto refused =
            CheckBeforeSigning(settings_, endpoint, ValidBucket(bucket) && ValidKey(key),
                               "bucket and key", credentials_, credentials, what))
        return Failure<ObjectData>(refused->error, "", refused->message);

    const std::string path = "/" + UriEncode(bucket, false) + "/" + UriEncode(key, true);
    // The size limit is left to the transfer. When that reports TooLarge, FailureOf passes it on
    // and no part of the body reaches the caller.
    const WebResponse response =
        SignedGet(settings_, credentials, endpoint, path, "", maxBytes, &cancel_);
    if (!response.Ok())
        return FailureOf<ObjectData>(response, what);
    ObjectData data;
    data.body = response.body;
    return data;
}

KeyList S3ObjectStore::FetchKeys(const std::string& bucket, const std::string& prefix) const {
    const std::string what = "list " + bucket + "/" + prefix;
    const ServiceEndpoint endpoint = ParseServiceEndpoint(settings_.endpoint);
    SigV4Credentials credentials;
    // The prefix is held to less than a key, because it travels in the query and not in the path:
    // it may be empty, end in a slash or stop in the middle of a name.
    if (const auto refused = CheckBeforeSigning(
            settings_, endpoint, ValidBucket(bucket) && prefix.find('\0') == std::string::npos,
            "bucket and prefix", credentials_, credentials, what))
        return Failure<KeyList>(refused->error, "", refused->message);

    const std::string path = "/" + UriEncode(bucket, false);
    // S3 returns at most 1000 keys a page. A setting of 0 or below becomes 1, and 5000 becomes
    // 1000.
    const int pageSize = std::clamp(settings_.listPageSize, 1, 1000);
    KeyList list;
    std::string token;
    std::set<std::string> tokensSeen;
    for (int page = 0; page < kMaxListPages; ++page) {
        std::string query = "list-type=2&max-keys=" + std::to_string(pageSize) +
                            "&prefix=" + UriEncode(prefix, false);
        if (!token.empty())
            query += "&continuation-token=" + UriEncode(token, false);
        // Each page is signed afresh with its own time, but with the credentials that were fetched
        // once before the loop.
        const WebResponse response =
            SignedGet(settings_, credentials, endpoint, path, query, kListPageMaxBytes, &cancel_);
        if (!response.Ok())
            return FailureOf<KeyList>(response, what);

        // A body that does not parse and one with another root element both end as a null node, so
        // one test below covers the two.
        pugi::xml_document document;
        const pugi::xml_node result =
            document.load_buffer(response.body.data(), response.body.size())
                ? document.child("ListBucketResult")
                : pugi::xml_node();
        if (!result)
            return Failure<KeyList>(ObjectStoreError::Service, "",
                                    what + ": the answer is not a listing");
        for (const pugi::xml_node entry : result.children("Contents"))
            list.keys.emplace_back(entry.child_value("Key"));
        // A missing IsTruncated reads as "" and ends the listing like "false" does.
        if (std::string_view(result.child_value("IsTruncated")) != "true")
            return list;
        // The token is copied into a string that outlives this pass, since the document and its
        // text go at the end of it.
        token = result.child_value("NextContinuationToken");
        // Remembering all tokens, not just the last, also catches longer circles: if the pages
        // answer A, B and then A again, the third insert fails and the listing stops there.
        if (token.empty() || !tokensSeen.insert(token).second)
            return Failure<KeyList>(ObjectStoreError::Service, "",
                                    what + ": the listing does not go on where it said");
    }
    // Reached only when the last page allowed still announces another. The keys gathered so far
    // are dropped, so a caller never takes a partial list for a whole one. The bound counts pages,
    // not keys: 1000 keys a page allow ten million, but a page size of 1 allows only 10000.
    return Failure<KeyList>(
        ObjectStoreError::Service, "",
        what + ": the listing has more than " + std::to_string(kMaxListPages) + " pages");
}

}  // namespace platform
