#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Outcome of the last fetch, with the numbers the service reports.
enum class RemoteFetchStatus : int {
    Success = 0,
    Failure = 1,
    // No fetch has finished yet, or one is running.
    Pending = 2,
};

// The remote-settings service: named values tuned on a server, fetched on request, kept as
// "fetched" until activated and read back from the activated set.
//
// Values travel as text; the typed readers convert the text of a key ("the service
// converts") and never fail towards the caller:
// - a key that is not in the activated set reads as "", false, 0, 0.0 or no bytes;
// - bool: "1", "true", "t", "yes", "y" and "on" (any case, white space around allowed) are
//   true; every other text is false;
// - 64-bit integer: the whole text, white space around allowed, must be a decimal integer
//   with an optional sign that fits 64 bits; anything else (a non-numeric text, a decimal
//   number such as "7.5", an out-of-range number) reads as 0;
// - double: the whole text, white space around allowed, must be a finite number in the
//   C/en-US format ("2.5", "-1e3"); anything else reads as 0.0;
// - bytes: the text's UTF-8 bytes.
//
// Threads: FetchAsync may be called from any thread, including from inside a continuation.
// The fetch and its continuation run on the service's own thread, never on the caller's
// stack; the continuation of one fetch returns before the next fetch starts, so the status it
// reads is its own fetch's. Every other call may be made from any thread.
//
// The most recently constructed service still alive is current for the whole process (not
// per thread: the continuation and readiness callbacks that reach for it run on the
// service's thread). Construct and destroy services on the main loop.
class RemoteSettingsService {
  public:
    // Runs on the service's thread once the fetch has finished, successfully or not; it
    // reads the outcome through LastFetchStatus and LastFetchFailureReason.
    using Continuation = std::function<void()>;

    RemoteSettingsService();
    virtual ~RemoteSettingsService();
    RemoteSettingsService(const RemoteSettingsService&) = delete;
    RemoteSettingsService& operator=(const RemoteSettingsService&) = delete;

    static RemoteSettingsService* Current();

    // Asks for a fetch. When the last successful fetch is younger than `cacheAge`, the fetch
    // succeeds with the values it got without asking the source again. The returned future
    // becomes ready once the continuation has returned (or holds the error that ended the
    // request early, e.g. the service shutting down before the fetch ran); callers that only
    // want the continuation may drop it. Throws std::runtime_error when the request cannot
    // be made at all; nothing is queued then.
    virtual std::shared_future<void> FetchAsync(std::chrono::seconds cacheAge,
                                                Continuation continuation) = 0;

    // The status of the last finished fetch; Pending before the first one finished and while
    // one runs.
    virtual RemoteFetchStatus LastFetchStatus() const = 0;
    // Why the last fetch failed; empty unless the status is Failure.
    virtual std::string LastFetchFailureReason() const = 0;

    // Makes the values of the last successful fetch the activated set, replacing it
    // entirely. True when the activated set changed (a fetch not yet activated was taken);
    // false when there was nothing new to activate.
    virtual bool Activate() = 0;

    // The keys of the activated set, in ascending order.
    virtual std::vector<std::string> Keys() const = 0;
    // The activated text of `key`; nullopt when the activated set does not hold it.
    virtual std::optional<std::string> Value(std::string_view key) const = 0;

    // Typed readers over Value, with the conversions described above.
    std::string GetString(std::string_view key) const;
    bool GetBool(std::string_view key) const;
    std::int64_t GetLong(std::string_view key) const;
    double GetDouble(std::string_view key) const;
    std::vector<std::uint8_t> GetBytes(std::string_view key) const;

    // The conversions themselves, for implementations and callers that hold a text.
    static bool ToBool(std::string_view text);
    static std::int64_t ToLong(std::string_view text);
    static double ToDouble(std::string_view text);
};

}  // namespace platform
