/*
 * Carries out HTTP requests through libcurl and turns each outcome into a WebResponse. Get
 * launches a worker that runs the blocking Fetch and hands the result to the operation with
 * Complete; Post and Put run on the caller's thread. They all end in FetchOnce, which checks the
 * input, makes one transfer on its own handle and reports a redirect target without following it.
 * Fetch alone loops over redirects, asking DecideRedirect about each. During a transfer libcurl
 * calls WriteBody and WatchCancel, which share a Transfer on FetchOnce's stack.
 */
#include "platform/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <limits>

namespace platform {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // The cast is needed because tolower is undefined for negative values, which a plain char
        // above 127 may have.
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

// Builds an answer for requests that end without a transfer: the status stays 0 and the body
// empty.
WebResponse Failure(WebError error, std::string message) {
    WebResponse response;
    response.error = error;
    response.message = std::move(message);
    return response;
}

// libcurl wants one process-wide initialisation before any handle exists, and it is not
// safe to race it.
bool CurlReady() {
    // A function-local static is initialised once even when several threads arrive together, and
    // the outcome is kept for later calls.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

// State that libcurl's callbacks get through their user pointer. It borrows the body and the
// cancel flag, so both must live until the transfer ends.
struct Transfer {
    std::vector<std::uint8_t>* body = nullptr;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    const std::atomic<bool>* cancel = nullptr;
};

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // Compares with the room left instead of adding, which could overflow. The body never exceeds
    // maxBytes, so the subtraction cannot wrap: with a limit of 100 and 90 held, a chunk of 16 is
    // refused whole.
    if (bytes > transfer->maxBytes - transfer->body->size()) {
        transfer->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    transfer->body->insert(transfer->body->end(), data, data + bytes);
    return bytes;
}

// A non-zero result makes libcurl abort with CURLE_ABORTED_BY_CALLBACK, which ErrorOf maps to
// Cancelled. Without a flag the transfer cannot be cancelled.
int WatchCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* transfer = static_cast<const Transfer*>(user);
    return transfer->cancel != nullptr && transfer->cancel->load() ? 1 : 0;
}

// Maps transport results only. An HTTP error status or a redirect is CURLE_OK here; FetchOnce and
// its callers set HttpStatus and Redirected themselves.
WebError ErrorOf(CURLcode code, const Transfer& transfer) {
    switch (code) {
        case CURLE_OK:
            return WebError::None;
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return WebError::InvalidUrl;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
            return WebError::ConnectFailed;
        case CURLE_OPERATION_TIMEDOUT:
            return WebError::Timeout;
        case CURLE_ABORTED_BY_CALLBACK:
            return WebError::Cancelled;
        case CURLE_WRITE_ERROR:
            // A write error is also what WriteBody's refusal looks like, so the flag tells the
            // byte limit from other causes.
            return transfer.tooLarge ? WebError::TooLarge : WebError::Network;
        case CURLE_FILESIZE_EXCEEDED:
            return WebError::TooLarge;
        default:
            return WebError::Network;
    }
}

}  // namespace

std::string_view WebErrorName(WebError error) {
    switch (error) {
        case WebError::None:
            return "None";
        case WebError::InvalidUrl:
            return "InvalidUrl";
        case WebError::ConnectFailed:
            return "ConnectFailed";
        case WebError::Timeout:
            return "Timeout";
        case WebError::HttpStatus:
            return "HttpStatus";
        case WebError::TooLarge:
            return "TooLarge";
        case WebError::Cancelled:
            return "Cancelled";
        case WebError::Redirected:
            return "Redirected";
        case WebError::Network:
            return "Network";
    }
    // Reached only by a value that is none of the enumerators.
    return "Unknown";
}

void WebRequestOperation::Complete(WebResponse response) {
    std::lock_guard<std::mutex> lock(completing_);
    // The mutex already orders competing callers, so a relaxed read is enough to see an earlier
    // completion.
    if (done_.load(std::memory_order_relaxed))
        return;
    response_ = std::move(response);
    // Must come after the response is stored: the release pairs with the acquire in IsDone, so a
    // reader that sees true also sees the whole response.
    done_.store(true, std::memory_order_release);
}

WebRequest::WebRequest(bool makeCurrent) : current_(this, makeCurrent) {}

WebRequest::~WebRequest() = default;

WebRequest* WebRequest::Current() {
    return engine::CurrentInstance<WebRequest>::Get();
}

CurlWebRequest::CurlWebRequest(bool makeCurrent) : WebRequest(makeCurrent) {
    // Runs the global initialisation on the constructing thread, before this client has workers.
    // The result is not needed here, as FetchOnce asks again.
    CurlReady();
}

CurlWebRequest::~CurlWebRequest() {
    // The flag goes up before the join; otherwise the join would wait for each transfer to end by
    // itself, which one without a time limit might never do.
    cancel_.store(true);
    workers_.JoinAll();
}

std::shared_ptr<WebRequestOperation> CurlWebRequest::Get(const std::string& url,
                                                         double timeoutSeconds,
                                                         std::size_t maxBytes) {
    auto operation = std::make_shared<WebRequestOperation>();
    // The worker holds its own copy of the address and a share of the operation, so the caller may
    // drop both. It also uses this client's cancel flag, which is why the destructor has to join.
    workers_.Launch(operation, [operation, url, timeoutSeconds, maxBytes, this] {
        operation->Complete(Fetch(url, timeoutSeconds, maxBytes, &cancel_));
    });
    return operation;
}

WebResponse CurlWebRequest::Fetch(const std::string& url, double timeoutSeconds,
                                  std::size_t maxBytes, const std::atomic<bool>* cancel) {
    return Fetch(url, {}, timeoutSeconds, maxBytes, cancel);
}

// The tests run in order, and the first that applies names the reason: an https to http redirect
// with headers is Downgrade, not KeepsCredentials. From http to https without headers is Follow.
RedirectRule DecideRedirect(std::string_view from, std::string_view to, bool carriesHeaders) {
    if (!StartsWithNoCase(to, "http://") && !StartsWithNoCase(to, "https://"))
        return RedirectRule::OtherScheme;
    if (StartsWithNoCase(from, "https://") && StartsWithNoCase(to, "http://"))
        return RedirectRule::Downgrade;
    if (carriesHeaders)
        return RedirectRule::KeepsCredentials;
    return RedirectRule::Follow;
}

WebResponse CurlWebRequest::Fetch(const std::string& url, const std::vector<std::string>& headers,
                                  double timeoutSeconds, std::size_t maxBytes,
                                  const std::atomic<bool>* cancel) {
    using Steady = std::chrono::steady_clock;
    // Zero, negative, infinite and NaN limits all mean no limit.
    const bool limited = timeoutSeconds > 0.0 && std::isfinite(timeoutSeconds);
    const Steady::time_point start = Steady::now();
    std::string at = url;
    for (int followed = 0;; ++followed) {
        double left = timeoutSeconds;
        if (limited) {
            // Each transfer gets what remains of the whole limit: of 30 seconds, a first hop of 12
            // leaves 18 for the next.
            left = timeoutSeconds - std::chrono::duration<double>(Steady::now() - start).count();
            // Must end here, because FetchOnce would read a remainder of zero or less as no limit.
            if (left <= 0.0)
                return Failure(WebError::Timeout, "GET " + url + ": no answer in time");
        }
        std::string redirect;
        WebResponse response = FetchOnce(at, headers, left, maxBytes, cancel, redirect);
        if (redirect.empty())
            return response;
        // Turns the redirect answer into a failure, keeping its status but dropping the body.
        const auto refuse = [&](std::string_view why) {
            response.error = WebError::Redirected;
            response.body.clear();
            response.message = "GET " + url + ": redirected to " + redirect +
                               ", not followed: " + std::string(why);
            return response;
        };
        // Judges from the current hop, not the first address, so http to https and back to http is
        // refused at the second redirect.
        switch (DecideRedirect(at, redirect, !headers.empty())) {
            case RedirectRule::KeepsCredentials:
                return refuse("the request carries credentials or a signature");
            case RedirectRule::Downgrade:
                return refuse("it leaves https for http");
            case RedirectRule::OtherScheme:
                return refuse("only http:// and https:// addresses are fetched");
            case RedirectRule::Follow:
                break;
        }
        // With a limit of five, transfers 0 to 4 may each lead on to another; a redirect from the
        // sixth is refused.
        if (followed == kMaxRedirects)
            return refuse("too many redirects");
        at = redirect;
    }
}

WebResponse CurlWebRequest::Post(const std::string& url, const std::vector<std::string>& headers,
                                 const std::string& body, double timeoutSeconds,
                                 std::size_t maxBytes, const std::atomic<bool>* cancel) {
    std::string redirect;
    WebResponse response =
        FetchOnce(url, headers, timeoutSeconds, maxBytes, cancel, redirect, &body);
    // FetchOnce reports a redirect as a success with a target, so it has to be made a failure
    // here. The status is kept.
    if (!redirect.empty()) {
        response.error = WebError::Redirected;
        response.body.clear();
        response.message = "POST " + url + ": redirected to " + redirect + ", not followed";
    }
    return response;
}

WebResponse CurlWebRequest::Put(const std::string& url, const std::vector<std::string>& headers,
                                const std::string& body, double timeoutSeconds,
                                std::size_t maxBytes, const std::atomic<bool>* cancel) {
    std::string redirect;
    // The final true makes FetchOnce send the body as a PUT instead of a POST.
    WebResponse response =
        FetchOnce(url, headers, timeoutSeconds, maxBytes, cancel, redirect, &body, true);
    if (!redirect.empty()) {
        response.error = WebError::Redirected;
        response.body.clear();
        response.message = "PUT " + url + ": redirected to " + redirect + ", not followed";
    }
    return response;
}

WebResponse CurlWebRequest::FetchOnce(const std::string& url,
                                      const std::vector<std::string>& headers,
                                      double timeoutSeconds, std::size_t maxBytes,
                                      const std::atomic<bool>* cancel, std::string& redirect,
                                      const std::string* body, bool put) {
    redirect.clear();
    const std::string verb = body == nullptr ? "GET " : put ? "PUT " : "POST ";
    // A NUL is refused because libcurl gets the address as a C string and would see only the part
    // before it.
    if (url.empty() || url.find('\0') != std::string::npos ||
        !(StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://")))
        return Failure(WebError::InvalidUrl,
                       verb + "\"" + url + "\": only http:// and https:// addresses are fetched");
    for (const std::string& header : headers) {
        // The length of 3 is given because a view built from the literal alone would end before
        // the NUL.
        if (header.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            return Failure(WebError::InvalidUrl,
                           verb + url + ": a request header holds a line break or a NUL");
    }
    // Saves the connection when the flag is already up, also between two redirects of one Fetch.
    if (cancel != nullptr && cancel->load())
        return Failure(WebError::Cancelled, verb + url + ": cancelled");
    if (!CurlReady())
        return Failure(WebError::Network, verb + url + ": libcurl could not be initialised");
    CURL* handle = curl_easy_init();
    if (handle == nullptr)
        return Failure(WebError::Network, verb + url + ": no libcurl handle");

    WebResponse response;
    Transfer transfer;
    transfer.body = &response.body;
    transfer.maxBytes = maxBytes;
    transfer.cancel = cancel;
    char errorText[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    if (body != nullptr) {
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        // libcurl keeps this pointer without copying, so the body must stay unchanged until the
        // transfer is over. The explicit size lets it contain NUL bytes.
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body->data());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(body->size()));
        // The request stays set up as a POST, body included; only the method name sent is
        // replaced.
        if (put)
            curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, "PUT");
    } else {
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed by Fetch, one transfer at a time, so that none carries the
    // request's headers to another address.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    // Worker threads must not be interrupted by the resolver's alarm signal.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    // libcurl calls the progress function only with this option at 0; without it WatchCancel would
    // never run.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, WatchCancel);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    if (timeoutSeconds > 0.0 && std::isfinite(timeoutSeconds)) {
        // Rounds up to at least 1 ms, since libcurl takes 0 as no limit: 0.0004 seconds becomes 1
        // ms.
        const double ms = std::clamp(std::ceil(timeoutSeconds * 1000.0), 1.0,
                                     static_cast<double>(std::numeric_limits<long>::max()));
        curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(ms));
    }
    // Lets libcurl refuse an answer whose announced length is too large before its body arrives.
    // WriteBody still guards answers that announce none.
    if (maxBytes <= static_cast<std::size_t>(std::numeric_limits<curl_off_t>::max()))
        curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));

    curl_slist* headerList = nullptr;
    for (const std::string& header : headers)
        headerList = curl_slist_append(headerList, header.c_str());
    if (headerList != nullptr)
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerList);

    const CURLcode code = curl_easy_perform(handle);
    // Read whatever the result code, so a transfer that broke off after the headers still reports
    // its status.
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.status);
    // A 3xx answer without a target, such as a 304, leaves the redirect empty and counts as an
    // ordinary answer.
    if (code == CURLE_OK && response.status >= 300 && response.status < 400) {
        char* location = nullptr;
        if (curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &location) == CURLE_OK &&
            location != nullptr)
            redirect = location;
    }
    // Comes after the redirect target is copied, because libcurl owns that string and frees it
    // with the handle. The header list is freed last, as the handle refers to it.
    curl_easy_cleanup(handle);
    curl_slist_free_all(headerList);

    response.error = ErrorOf(code, transfer);
    if (response.error == WebError::TooLarge) {
        response.message =
            verb + url + ": the answer is larger than " + std::to_string(maxBytes) + " bytes";
    } else if (!response.Ok()) {
        // Prefers libcurl's detailed text for this transfer and falls back to the general one for
        // the code. The buffer is a local array, so it is still readable after the cleanup.
        const std::string reason = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
        response.message = verb + url + ": " + reason;
    } else if (response.status >= 400) {
        // Only a completed transfer gets here, so a transport failure is never reported as
        // HttpStatus. The body stays, for callers that read the server's error text.
        response.error = WebError::HttpStatus;
        response.message = verb + url + ": HTTP " + std::to_string(response.status);
    }
    return response;
}

}  // namespace platform
