#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/CurrentInstance.h"
#include "engine/Routine.h"
#include "platform/RequestWorkers.h"

namespace platform {

// Why a web request failed.
enum class WebError {
    None,
    InvalidUrl,     // empty, malformed, or a scheme other than http/https
    ConnectFailed,  // the host could not be resolved or refused the connection
    Timeout,        // no complete answer within the request's time limit
    HttpStatus,     // the server answered with a status of 400 or above
    TooLarge,       // the body grew beyond the request's byte limit
    Cancelled,      // the client was shut down while the request ran
    Network,        // anything else the transfer reported
    Redirected,     // the answer was a redirect that is not followed (see RedirectRule)
};

// Whether a request follows a redirect from `from` to `to`. A redirect is followed only by a
// request without extra headers (headers may carry credentials or a signature, which must
// never reach another address: such a request ends at the redirect as a failure), only to
// http:// or https://, and never from https:// to http://.
enum class RedirectRule {
    Follow,
    KeepsCredentials,  // the request carries headers
    Downgrade,         // from https:// to http://
    OtherScheme,       // the target is not http:// or https://
};
RedirectRule DecideRedirect(std::string_view from, std::string_view to, bool carriesHeaders);

// "None", "InvalidUrl", ...
std::string_view WebErrorName(WebError error);

// The outcome of one GET. A status below 400 with a complete body is success; a failure keeps
// whatever status and body came (a 404 page, for instance) next to the error.
struct WebResponse {
    WebError error = WebError::None;
    // The HTTP status of the last answer; 0 when none came.
    long status = 0;
    std::vector<std::uint8_t> body;
    // Empty on success; otherwise the failure in words, naming the address.
    std::string message;

    bool Ok() const { return error == WebError::None; }
    // The body as text, bytes as they came (UTF-8 by convention).
    std::string Text() const { return std::string(body.begin(), body.end()); }
};

// One request in flight, awaited by a routine (co_await operation). The answer is written
// once, from whichever thread carried the transfer; Response() may be read only after
// IsDone() said true on the reading thread.
class WebRequestOperation : public engine::AsyncOperation {
  public:
    bool IsDone() const override { return done_.load(std::memory_order_acquire); }
    float Progress() const override { return IsDone() ? 1.0f : 0.0f; }
    const WebResponse& Response() const { return response_; }

    // Implementations only; the first call wins and later ones are ignored.
    void Complete(WebResponse response);

  private:
    std::mutex completing_;
    WebResponse response_;
    std::atomic<bool> done_{false};
};

// GET requests by address. Each call starts one request and returns at once; the answer
// arrives on the operation. Main loop callers; implementations may carry the transfer on
// other threads.
//
// The most recently constructed client still alive that asked to be current is current on
// its thread; with none, callers have no network and say so.
class WebRequest {
  public:
    static constexpr double kDefaultTimeoutSeconds = 30.0;
    static constexpr std::size_t kDefaultMaxBytes = 64u * 1024u * 1024u;

    // `makeCurrent` false: a private client that Current() never returns.
    explicit WebRequest(bool makeCurrent = true);
    virtual ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    static WebRequest* Current();

    // `timeoutSeconds` bounds the whole request, connection included (0 or less: no limit);
    // `maxBytes` bounds the body, beyond which the request fails as TooLarge.
    virtual std::shared_ptr<WebRequestOperation> Get(const std::string& url,
                                                     double timeoutSeconds = kDefaultTimeoutSeconds,
                                                     std::size_t maxBytes = kDefaultMaxBytes) = 0;

  private:
    engine::CurrentInstance<WebRequest> current_;
};

// The libcurl client. Only http and https are spoken, redirects included (at most five).
// Every request runs on a worker thread of its own; the destructor cancels the requests
// still running and waits for their threads, so nothing outlives the client.
class CurlWebRequest : public WebRequest {
  public:
    explicit CurlWebRequest(bool makeCurrent = true);
    ~CurlWebRequest() override;

    std::shared_ptr<WebRequestOperation> Get(const std::string& url,
                                             double timeoutSeconds = kDefaultTimeoutSeconds,
                                             std::size_t maxBytes = kDefaultMaxBytes) override;

    // At most this many redirects are followed (see DecideRedirect); the time limit covers the
    // whole chain.
    static constexpr int kMaxRedirects = 5;

    // The same request carried out on the calling thread, which it blocks until the answer,
    // the time limit or `cancel` (polled a few times a second) ends it.
    static WebResponse Fetch(const std::string& url, double timeoutSeconds,
                             std::size_t maxBytes = kDefaultMaxBytes,
                             const std::atomic<bool>* cancel = nullptr);
    // The same with extra request headers, each "Name: value"; a header holding a line break
    // or a NUL is never sent (the request fails as InvalidUrl).
    static WebResponse Fetch(const std::string& url, const std::vector<std::string>& headers,
                             double timeoutSeconds, std::size_t maxBytes = kDefaultMaxBytes,
                             const std::atomic<bool>* cancel = nullptr);
    // A POST of `body` with the same header rules, carried out on the calling thread. A
    // redirect answer is never followed (the body and headers must not reach another
    // address): it ends the request as Redirected.
    static WebResponse Post(const std::string& url, const std::vector<std::string>& headers,
                            const std::string& body, double timeoutSeconds,
                            std::size_t maxBytes = kDefaultMaxBytes,
                            const std::atomic<bool>* cancel = nullptr);

    // A PUT of `body`, with the same rules as Post.
    static WebResponse Put(const std::string& url, const std::vector<std::string>& headers,
                           const std::string& body, double timeoutSeconds,
                           std::size_t maxBytes = kDefaultMaxBytes,
                           const std::atomic<bool>* cancel = nullptr);

  private:
    // One transfer, redirects not followed; `redirect` receives the target of a redirect
    // answer (empty for any other answer).
    // `body` null: a GET; otherwise a POST of it (a PUT when `put`).
    static WebResponse FetchOnce(const std::string& url, const std::vector<std::string>& headers,
                                 double timeoutSeconds, std::size_t maxBytes,
                                 const std::atomic<bool>* cancel, std::string& redirect,
                                 const std::string* body = nullptr, bool put = false);

    std::atomic<bool> cancel_{false};
    RequestWorkers workers_;
};

}  // namespace platform
