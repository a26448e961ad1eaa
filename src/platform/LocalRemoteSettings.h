#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "engine/Paths.h"
#include "engine/Result.h"
#include "platform/RemoteSettingsService.h"

namespace platform {

// The remote-settings service of this machine: the "server" is a JSON file holding one object
// whose members are the settings. A member's value is taken as text: a string as it is, a
// number as its shortest exact decimal text, a bool as "true" or "false", an object or array
// as its compact JSON text; a null member makes the file malformed.
//
// A fetch reads the settings file; when it does not exist, the packaged file. A file that
// cannot be read or parsed fails the fetch with a reason naming the file and the problem (a
// malformed settings file does not fall back to the packaged one: it is reported). A failed
// fetch leaves the fetched and activated values as they were.
//
// Cache: a fetch asked within `cacheAge` of the last successful fetch succeeds at once with
// the values that fetch got, without reading any file. The cache lives in memory, for the
// life of the object.
//
// Fetches are served one at a time, in the order asked, by a worker thread owned by the
// object; continuations run on it. Destruction waits for the fetch and continuation in
// progress, then fails the requests that had not started (their futures hold a
// std::runtime_error; their continuations never run). Do not destroy the service from its own
// continuation.
class LocalRemoteSettings : public RemoteSettingsService {
  public:
    using Path = std::filesystem::path;
    using TimePoint = std::chrono::steady_clock::time_point;
    // The time source of the cache; steady_clock::now when empty.
    using Clock = std::function<TimePoint()>;

    static constexpr const char* FileName = "RemoteSettings.json";

    // Reads `settingsFile`, falling back to `packagedFile` when the first does not exist.
    LocalRemoteSettings(Path settingsFile, Path packagedFile, Clock clock = {});
    // The settings file in the data folder and the packaged one among the resources, both
    // named FileName.
    explicit LocalRemoteSettings(const engine::Paths& paths, Clock clock = {});
    ~LocalRemoteSettings() override;

    std::shared_future<void> FetchAsync(std::chrono::seconds cacheAge,
                                        Continuation continuation) override;
    RemoteFetchStatus LastFetchStatus() const override;
    std::string LastFetchFailureReason() const override;
    bool Activate() override;
    std::vector<std::string> Keys() const override;
    std::optional<std::string> Value(std::string_view key) const override;

    using Values = std::map<std::string, std::string, std::less<>>;
    // Why the settings were not read.
    enum class ReadError {
        None,
        Missing,     // neither the data folder's file nor the packaged one exists
        Unreadable,  // the file could not be read
        NotJson,     // the text is not JSON
        NotObject,   // JSON, but not one object
        NullValue,   // a setting is null
    };
    using ParseResult = engine::Result<Values, ReadError>;
    // The settings a JSON text holds, or the reason it is malformed.
    static ParseResult Parse(std::string_view json);

  private:
    struct Request {
        std::chrono::seconds cacheAge;
        Continuation continuation;
        std::promise<void> done;
    };

    void Run(std::stop_token stop);
    void Serve(Request& request);
    // Reads and parses the file in force.
    ParseResult ReadSource() const;

    const Path settingsFile_;
    const Path packagedFile_;
    const Clock clock_;

    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<Request> queue_;
    RemoteFetchStatus status_ = RemoteFetchStatus::Pending;
    std::string failureReason_;
    Values fetched_;
    bool fetchedNotActivated_ = false;
    std::optional<TimePoint> lastSuccess_;
    Values active_;

    // Last member: started once everything above exists, stopped first.
    std::jthread worker_;
};

}  // namespace platform
