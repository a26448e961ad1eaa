#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ObjectStore.h"
#include "platform/RequestWorkers.h"
#include "platform/SigV4Signer.h"

namespace platform {

// Where the S3 store is and how it is spoken to. Nothing here is a secret: the credentials
// come from the credential source at each request.
struct S3Settings {
    // Scheme, host and optional port, e.g. "https://s3.us-west-2.amazonaws.com" or
    // "http://127.0.0.1:9000"; buckets are addressed in the path ("/bucket/key").
    std::string endpoint;
    std::string region = "us-west-2";
    // Bounds each request, connection included.
    double timeoutSeconds = 30.0;
    // Keys asked for per listing page (the service answers at most 1000).
    int listPageSize = 1000;
};

// Gives the credentials to sign the next request with; called on the request's worker thread,
// so it must be safe to call from any thread. Empty access keys fail the request as Refused
// without sending it.
using S3CredentialSource = std::function<SigV4Credentials()>;

// The object store on the S3 API over libcurl: GET of an object, ListObjectsV2 pages
// followed until the listing is complete, and PUT of a private object. Every request is signed with
// Signature Version 4 (service "s3", the body hash sent as x-amz-content-sha256).
//
// A key is sent as its parts, each percent-encoded; a key with an empty, "." or ".." part, or
// an empty or "/"-holding bucket, fails as InvalidRequest unsent (an address would otherwise
// reach another object). The store's error answers are read for their code and message:
// 404 is NotFound, 403 Refused (a wrong secret gives "SignatureDoesNotMatch"), no connection
// or no answer in time Unreachable.
//
// Every request runs on a worker thread of its own; the destructor cancels the requests still
// running and waits for their threads, so nothing outlives the store.
class S3ObjectStore : public ObjectStore {
  public:
    S3ObjectStore(S3Settings settings, S3CredentialSource credentials, bool makeCurrent = true);
    ~S3ObjectStore() override;

    std::shared_ptr<GetOperation> GetObject(const std::string& bucket, const std::string& key,
                                            std::size_t maxBytes = kDefaultMaxBytes) override;
    std::shared_ptr<ListOperation> ListKeys(const std::string& bucket,
                                            const std::string& prefix) override;
    std::shared_ptr<PutOperation> PutObject(const std::string& bucket, const std::string& key,
                                            std::vector<std::uint8_t> body) override;

    // The same requests carried out on the calling thread, which they block.
    ObjectData FetchObject(const std::string& bucket, const std::string& key,
                           std::size_t maxBytes = kDefaultMaxBytes) const;
    KeyList FetchKeys(const std::string& bucket, const std::string& prefix) const;
    ObjectStoreStatus StoreObject(const std::string& bucket, const std::string& key,
                                  const std::vector<std::uint8_t>& body) const;

  private:
    S3Settings settings_;
    S3CredentialSource credentials_;
    std::atomic<bool> cancel_{false};
    RequestWorkers workers_;
};

}  // namespace platform
