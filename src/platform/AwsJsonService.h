#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Routine.h"
#include "platform/RequestWorkers.h"
#include "platform/SigV4Signer.h"

namespace platform {

// Where one of the cloud provider's JSON-protocol services is and how it is addressed: every
// call is a POST of a JSON body to the endpoint's root, naming its action in "X-Amz-Target"
// (target prefix + "." + action). Nothing here is a secret.
struct AwsJsonSettings {
    // Scheme, host and optional port, e.g. "https://dynamodb.us-west-2.amazonaws.com" or
    // "http://127.0.0.1:5000".
    std::string endpoint;
    std::string region;
    // The signing scope's service name ("dynamodb", "cognito-identity").
    std::string service;
    // "DynamoDB_20120810", "AWSCognitoIdentityService".
    std::string targetPrefix;
    // "application/x-amz-json-1.0" (tables) or "application/x-amz-json-1.1" (identity).
    std::string contentType;
    // Bounds each call, connection included.
    double timeoutSeconds = 30.0;
};

// The answer of one call. A 2xx status with a JSON body and no error type is success.
struct AwsJsonAnswer {
    enum class Failure {
        None,
        Unreachable,  // no connection, or no answer in time
        Refused,      // the service refused the caller (signature, key, token, permission)
        Service,      // any other error answer of the service
        Invalid,      // the request could not be made (endpoint, credentials) or read
        Cancelled,    // the client was shut down while the call ran
    };
    Failure failure = Failure::None;
    long status = 0;
    // The service's error type without its namespace ("ResourceNotFoundException"), when
    // it named one.
    std::string errorType;
    // Empty on success; otherwise the failure in words (never a credential or signature).
    std::string message;
    nlohmann::json body;

    bool Ok() const { return failure == Failure::None; }
};

// One call in flight, awaited by a routine (co_await operation); Answer() may be read once
// IsDone() said true on the reading thread.
class AwsJsonOperation : public engine::AsyncOperation {
  public:
    bool IsDone() const override { return done_.load(std::memory_order_acquire); }
    float Progress() const override { return IsDone() ? 1.0f : 0.0f; }
    const AwsJsonAnswer& Answer() const { return answer_; }

    // The first call wins.
    void Complete(AwsJsonAnswer answer);

  private:
    std::mutex completing_;
    AwsJsonAnswer answer_;
    std::atomic<bool> done_{false};
};

// Gives the credentials to sign the next call with; called on the call's worker thread, so it
// must be safe to call from any thread. An empty access key means the call cannot be signed
// and fails as Refused unsent.
using AwsCredentialSource = std::function<SigV4Credentials()>;

// A client of one JSON-protocol service over libcurl. A client made with a credential source
// signs every call with Signature Version 4 (and "X-Amz-Security-Token" for temporary
// credentials); one made without sends its calls unsigned, as the identity service's public
// actions are sent. Credentials, signatures and tokens never appear in an answer's message.
//
// Every call runs on a worker thread of its own; the destructor cancels the calls still running
// and waits for their threads, so nothing outlives the client.
class AwsJsonService {
  public:
    AwsJsonService(AwsJsonSettings settings, AwsCredentialSource credentials);
    ~AwsJsonService();
    AwsJsonService(const AwsJsonService&) = delete;
    AwsJsonService& operator=(const AwsJsonService&) = delete;

    const AwsJsonSettings& Settings() const { return settings_; }

    // Starts `action` with `body` and returns at once.
    std::shared_ptr<AwsJsonOperation> Start(const std::string& action, nlohmann::json body);
    // Starts `work` on a worker of this client (for a chain of calls made with CallNow);
    // its operation completes when `work` has completed it.
    std::shared_ptr<AwsJsonOperation> StartChain(
        std::function<void(AwsJsonService& self, AwsJsonOperation& operation)> work);

    // The same call carried out on the calling thread, which it blocks.
    AwsJsonAnswer CallNow(const std::string& action, const nlohmann::json& body) const;
    // The same, signed with `credentials` whatever the client's source says.
    AwsJsonAnswer CallNowAs(const std::string& action, const nlohmann::json& body,
                            const SigV4Credentials* credentials) const;

  private:
    AwsJsonSettings settings_;
    AwsCredentialSource credentials_;
    std::atomic<bool> cancel_{false};
    RequestWorkers workers_;
};

}  // namespace platform
