/*
 * Sends JSON actions to a service as POST requests, signed or unsigned, and sorts whatever comes
 * back into one answer type. Start and StartChain run on workers and end in an operation's
 * Complete, while CallNow and CallNowAs block the calling thread. All calls pass through
 * CallNowAs, which checks cancellation, endpoint and credentials before anything is sent, and then
 * through Interpret. The workers use the client through a plain pointer and share its cancel flag,
 * so the client has to outlive them.
 */
#include "platform/AwsJsonService.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string_view>
#include <utility>

#include "platform/ServiceEndpoint.h"
#include "platform/WebRequest.h"

namespace platform {

namespace {

// A table page or an identity answer is a few kilobytes; this bounds a broken or hostile one.
constexpr std::size_t kMaxAnswerBytes = 16u * 1024u * 1024u;
// At most this much of an answer that is not the service's JSON goes into a message.
constexpr std::size_t kMaxQuotedBytes = 200;

// The error types that say the caller was not let in.
constexpr std::array<std::string_view, 11> kRefusals = {"UnrecognizedClientException",
                                                        "InvalidSignatureException",
                                                        "SignatureDoesNotMatch",
                                                        "AccessDeniedException",
                                                        "ExpiredTokenException",
                                                        "NotAuthorizedException",
                                                        "MissingAuthenticationToken",
                                                        "IncompleteSignatureException",
                                                        "InvalidClientTokenId",
                                                        "AccessDenied",
                                                        "MissingAuthenticationTokenException"};

// The status stays 0 and the body null, even when the service did send an answer.
AwsJsonAnswer Fail(AwsJsonAnswer::Failure failure, std::string message) {
    AwsJsonAnswer answer;
    answer.failure = failure;
    answer.message = std::move(message);
    return answer;
}

// "com.amazonaws.dynamodb.v20120810#ResourceNotFoundException" -> "ResourceNotFoundException".
std::string ShortType(std::string type) {
    if (const std::size_t hash = type.rfind('#'); hash != std::string::npos)
        type.erase(0, hash + 1);
    // Some answers append more after a colon: "ns#ValidationException:extra" becomes
    // "ValidationException".
    if (const std::size_t colon = type.find(':'); colon != std::string::npos)
        type.resize(colon);
    return type;
}

// The error type and message of an answer that is not the service's JSON (an XML error page,
// for instance): the text between <Code> and </Code> and a short quote.
void ReadOtherError(const std::string& text, std::string& type, std::string& message) {
    const std::size_t open = text.find("<Code>");
    // A missing opening tag passes npos on to `close`, so one test covers both tags. In
    // "<Code>AccessDenied</Code>" the tags are at 0 and 18, which leaves 18 - 0 - 6 = 12
    // characters from offset 6. Without the pair, `type` is left as it was.
    const std::size_t close = open == std::string::npos ? open : text.find("</Code>", open);
    if (close != std::string::npos)
        type = text.substr(open + 6, close - open - 6);
    const std::size_t messageOpen = text.find("<Message>");
    const std::size_t messageClose =
        messageOpen == std::string::npos ? messageOpen : text.find("</Message>", messageOpen);
    if (messageClose != std::string::npos)
        message = text.substr(messageOpen + 9, messageClose - messageOpen - 9);
    else
        message = text.substr(0, kMaxQuotedBytes);
}

// Settles transport failures first, then reads the body. An HTTP error status goes on to the body
// too, because that is where the service names its error type.
AwsJsonAnswer Interpret(const WebResponse& response, const std::string& what) {
    switch (response.error) {
        case WebError::None:
        case WebError::HttpStatus:
            break;
        case WebError::ConnectFailed:
        case WebError::Timeout:
            return Fail(AwsJsonAnswer::Failure::Unreachable,
                        what + ": the service cannot be reached (" + response.message + ")");
        case WebError::Cancelled:
            return Fail(AwsJsonAnswer::Failure::Cancelled, what + ": cancelled");
        case WebError::InvalidUrl:
            return Fail(AwsJsonAnswer::Failure::Invalid, what + ": " + response.message);
        default:
            return Fail(AwsJsonAnswer::Failure::Service, what + ": " + response.message);
    }
    AwsJsonAnswer answer;
    answer.status = response.status;
    const std::string text = response.Text();
    // With exceptions turned off, text that is not JSON gives a discarded value, which is_object()
    // below reports as false.
    answer.body = nlohmann::json::parse(text, nullptr, false);
    std::string type;
    std::string message;
    if (answer.body.is_object()) {
        type = ShortType(answer.body.value("__type", std::string()));
        // Either spelling is accepted; if both are present, "Message" wins because it is read
        // last.
        for (const char* name : {"message", "Message"}) {
            if (const auto found = answer.body.find(name);
                found != answer.body.end() && found->is_string())
                message = found->get<std::string>();
        }
    } else if (response.Ok()) {
        return Fail(AwsJsonAnswer::Failure::Invalid, what + ": the answer is not a JSON object");
    } else {
        ReadOtherError(text, type, message);
    }
    // A successful status alone is not enough: a body that names an error type is still handled as
    // a failure.
    if (response.Ok() && type.empty())
        return answer;
    answer.errorType = type;
    // The type matters as well as the status, since a refusal can arrive as a plain 400: 400 with
    // ExpiredTokenException is Refused, 400 with ResourceNotFoundException is Service.
    const bool refused =
        response.status == 401 || response.status == 403 ||
        std::find(kRefusals.begin(), kRefusals.end(), std::string_view(type)) != kRefusals.end();
    answer.failure = refused ? AwsJsonAnswer::Failure::Refused : AwsJsonAnswer::Failure::Service;
    // Reads for example "dynamodb GetItem: HTTP 400 ResourceNotFoundException: no such table"; an
    // empty type or message drops out together with its separator.
    answer.message = what + ": HTTP " + std::to_string(response.status) +
                     (type.empty() ? "" : " " + type) + (message.empty() ? "" : ": " + message);
    return answer;
}

}  // namespace

void AwsJsonOperation::Complete(AwsJsonAnswer answer) {
    std::lock_guard<std::mutex> lock(completing_);
    // Relaxed is enough here because writers of the flag hold the mutex.
    if (done_.load(std::memory_order_relaxed))
        return;
    answer_ = std::move(answer);
    // Stored after the answer, with release order, so a thread that sees IsDone() true also sees
    // the whole answer. The answer does not change after that, which is why Answer() takes no
    // lock.
    done_.store(true, std::memory_order_release);
}

AwsJsonService::AwsJsonService(AwsJsonSettings settings, AwsCredentialSource credentials)
    : settings_(std::move(settings)), credentials_(std::move(credentials)) {}

AwsJsonService::~AwsJsonService() {
    // The flag has to be set before joining; otherwise the destructor would wait for running calls
    // to finish or time out by themselves.
    cancel_.store(true);
    workers_.JoinAll();
}

std::shared_ptr<AwsJsonOperation> AwsJsonService::Start(const std::string& action,
                                                        nlohmann::json body) {
    auto operation = std::make_shared<AwsJsonOperation>();
    // The worker holds its own reference to the operation, so a caller may drop the returned one
    // early. The plain `this` relies on the destructor joining the workers.
    workers_.Launch(operation, [this, operation, action, body = std::move(body)] {
        operation->Complete(CallNow(action, body));
    });
    return operation;
}

std::shared_ptr<AwsJsonOperation> AwsJsonService::StartChain(
    std::function<void(AwsJsonService& self, AwsJsonOperation& operation)> work) {
    auto operation = std::make_shared<AwsJsonOperation>();
    workers_.Launch(operation, [this, operation, work = std::move(work)] {
        work(*this, *operation);
        // A fallback for work that returned without completing its operation, so that a waiting
        // routine is not left hanging. It has no effect after an earlier Complete, so `work` must
        // complete the operation before it returns.
        operation->Complete(Fail(AwsJsonAnswer::Failure::Invalid, "the call gave no answer"));
    });
    return operation;
}

AwsJsonAnswer AwsJsonService::CallNow(const std::string& action, const nlohmann::json& body) const {
    if (!credentials_)
        return CallNowAs(action, body, nullptr);
    // The source is asked again for each call, so renewed credentials take effect on the next one.
    const SigV4Credentials credentials = credentials_();
    return CallNowAs(action, body, &credentials);
}

// Null `credentials` means an unsigned call, whereas credentials with an empty key are refused
// before sending.
AwsJsonAnswer AwsJsonService::CallNowAs(const std::string& action, const nlohmann::json& body,
                                        const SigV4Credentials* credentials) const {
    const std::string what = settings_.service + " " + action;
    if (cancel_.load())
        return Fail(AwsJsonAnswer::Failure::Cancelled, what + ": cancelled");
    const ServiceEndpoint endpoint = ParseServiceEndpoint(settings_.endpoint);
    if (!endpoint.valid)
        return Fail(AwsJsonAnswer::Failure::Invalid, what + ": the endpoint \"" +
                                                         settings_.endpoint +
                                                         "\" is not an http:// or https:// host");
    if (credentials != nullptr &&
        (credentials->accessKeyId.empty() || credentials->secretAccessKey.empty()))
        return Fail(AwsJsonAnswer::Failure::Refused, what + ": no credentials to sign with");

    // Serialised once, because the hash in the signature must cover exactly the bytes that are
    // posted.
    const std::string payload = body.dump();
    SigV4Request request;
    request.method = "POST";
    request.path = "/";
    request.payloadHash = Sha256Hex(payload);
    // One timestamp serves both the header and the signature; two separate readings could differ.
    const std::string date = AmzNow();
    request.headers = {{"Host", endpoint.host},
                       {"Content-Type", settings_.contentType},
                       {"X-Amz-Date", date},
                       {"X-Amz-Target", settings_.targetPrefix + "." + action}};
    // Added before signing, so that the token is among the headers handed to SignV4.
    if (credentials != nullptr && !credentials->sessionToken.empty())
        request.headers.emplace_back("X-Amz-Security-Token", credentials->sessionToken);
    std::vector<std::string> headers = HeaderLines(
        request.headers,
        credentials != nullptr
            ? SignV4(request, *credentials, settings_.region, settings_.service, date).authorization
            : std::string());
    // No "Expect: 100-continue" round trip for a larger body.
    headers.emplace_back("Expect:");
    // The URL's "/" must match the path that was signed. The flag is passed by address, so a
    // cancellation during the transfer can be seen.
    const WebResponse response = CurlWebRequest::Post(
        endpoint.base + "/", headers, payload, settings_.timeoutSeconds, kMaxAnswerBytes, &cancel_);
    return Interpret(response, what);
}

}  // namespace platform
