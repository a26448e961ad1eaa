/*
 * Serves settings from a JSON file as if they were fetched from a server. FetchAsync queues a
 * request, and the one worker thread takes it, decides between cache and file, runs the
 * continuation and then completes the future. New values land in fetched_ and stay out of sight of
 * Keys and Value until Activate copies them to active_. One mutex guards the queue, the status and
 * both sets of values; it is not held while a file is read or a continuation runs.
 */
#include "platform/LocalRemoteSettings.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/FileSystem.h"

namespace platform {

LocalRemoteSettings::LocalRemoteSettings(Path settingsFile, Path packagedFile, Clock clock)
    : settingsFile_(std::move(settingsFile)),
      packagedFile_(std::move(packagedFile)),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })),
      worker_([this](std::stop_token stop) { Run(std::move(stop)); }) {}

LocalRemoteSettings::LocalRemoteSettings(const engine::Paths& paths, Clock clock)
    : LocalRemoteSettings(paths.Data() / FileName, paths.Resources() / FileName, std::move(clock)) {
}

LocalRemoteSettings::~LocalRemoteSettings() {
    // The worker uses the queue, the mutex and the values, so it has to be joined before any of
    // them is destroyed.
    worker_.request_stop();
    wake_.notify_all();
    if (worker_.joinable())
        worker_.join();
    std::deque<Request> abandoned;
    {
        std::lock_guard lock(mutex_);
        abandoned.swap(queue_);
    }
    for (Request& request : abandoned) {
        request.done.set_exception(std::make_exception_ptr(
            std::runtime_error("remote settings: the service shut down before the fetch ran")));
    }
}

std::shared_future<void> LocalRemoteSettings::FetchAsync(std::chrono::seconds cacheAge,
                                                         Continuation continuation) {
    if (worker_.get_stop_token().stop_requested())
        throw std::runtime_error("remote settings: the service is shutting down");
    Request request{cacheAge, std::move(continuation), {}};
    // The future is taken before the request moves into the queue. Once the lock is released the
    // worker may serve and drop the request before this call returns.
    std::shared_future<void> done = request.done.get_future().share();
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(request));
    }
    wake_.notify_one();
    return done;
}

void LocalRemoteSettings::Run(std::stop_token stop) {
    while (true) {
        Request request;
        {
            std::unique_lock lock(mutex_);
            // The wait gives false only when a stop was asked and the queue is empty, so the front
            // taken below always exists.
            if (!wake_.wait(lock, stop, [this] { return !queue_.empty(); }))
                return;
            request = std::move(queue_.front());
            queue_.pop_front();
        }
        // Served outside the lock, so callers can queue more fetches meanwhile.
        Serve(request);
    }
}

void LocalRemoteSettings::Serve(Request& request) {
    // Taken before the read, so the age of the values counts from the start of their fetch, not
    // from its end.
    const TimePoint now = clock_();
    bool cached = false;
    {
        std::lock_guard lock(mutex_);
        status_ = RemoteFetchStatus::Pending;
        failureReason_.clear();
        // With a cacheAge of 60 s, values 59 s old are reused and values exactly 60 s old are read
        // again. A cacheAge of zero or less always reads. A failed fetch does not move
        // lastSuccess_, so an earlier success can still serve a later request.
        cached = lastSuccess_ && request.cacheAge > std::chrono::seconds::zero() &&
                 now - *lastSuccess_ < request.cacheAge;
        if (cached)
            status_ = RemoteFetchStatus::Success;
    }
    if (!cached) {
        // The file is read without the lock so that readers on other threads never wait on
        // the disk.
        ParseResult values = ReadSource();
        std::lock_guard lock(mutex_);
        if (values) {
            fetched_ = std::move(values.value);
            fetchedNotActivated_ = true;
            lastSuccess_ = now;
            status_ = RemoteFetchStatus::Success;
        } else {
            status_ = RemoteFetchStatus::Failure;
            failureReason_ = std::move(values.message);
        }
    }
    try {
        // Runs before the future is completed, so whoever waits on the future finds the
        // continuation finished. The mutex is free here, which lets the continuation call Activate
        // or Value without a deadlock.
        if (request.continuation)
            request.continuation();
        request.done.set_value();
    } catch (...) {
        // A throwing continuation must not end the worker: the error goes to the caller.
        request.done.set_exception(std::current_exception());
    }
}

LocalRemoteSettings::ParseResult LocalRemoteSettings::ReadSource() const {
    // Only existence decides between the two files; a settings file that exists but is unreadable
    // is still the one chosen.
    const Path& file =
        engine::FileSystem::FileExists(settingsFile_) ? settingsFile_ : packagedFile_;
    if (!engine::FileSystem::FileExists(file))
        return ParseResult::Failure(ReadError::Missing, "remote settings: neither " +
                                                            settingsFile_.string() + " nor " +
                                                            packagedFile_.string() + " exists");
    engine::Result<std::string, engine::FileError> text = engine::FileSystem::ReadText(file);
    if (!text)
        return ParseResult::Failure(ReadError::Unreadable, "remote settings: " + text.message);
    ParseResult parsed = Parse(text.value);
    if (!parsed)
        parsed.message = "remote settings: " + file.string() + ": " + parsed.message;
    return parsed;
}

LocalRemoteSettings::ParseResult LocalRemoteSettings::Parse(std::string_view json) {
    // The last argument turns exceptions off: bad text gives a discarded value, which is tested
    // next.
    const nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
    if (document.is_discarded())
        return ParseResult::Failure(ReadError::NotJson, "not valid JSON");
    if (!document.is_object())
        return ParseResult::Failure(
            ReadError::NotObject,
            std::string("expected one JSON object, found ") + document.type_name());
    Values values;
    for (const auto& [key, value] : document.items()) {
        if (value.is_null())
            return ParseResult::Failure(ReadError::NullValue,
                                        "the setting \"" + key + "\" is null");
        // Dumping a string would keep its quotes, so strings are taken directly. The others become
        // text: 1.5 gives "1.5", true gives "true" and [1, 2] gives "[1,2]".
        if (value.is_string())
            values[key] = value.get<std::string>();
        else
            values[key] = value.dump();
    }
    return ParseResult::Success(std::move(values));
}

RemoteFetchStatus LocalRemoteSettings::LastFetchStatus() const {
    std::lock_guard lock(mutex_);
    return status_;
}

std::string LocalRemoteSettings::LastFetchFailureReason() const {
    std::lock_guard lock(mutex_);
    return failureReason_;
}

bool LocalRemoteSettings::Activate() {
    std::lock_guard lock(mutex_);
    if (!fetchedNotActivated_)
        return false;
    // Copied, not moved, so fetched_ still holds the last values got. A fetch answered from the
    // cache does not set the flag, so activating again after it returns false unless a read had
    // left values waiting.
    active_ = fetched_;
    fetchedNotActivated_ = false;
    return true;
}

std::vector<std::string> LocalRemoteSettings::Keys() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> keys;
    keys.reserve(active_.size());
    for (const auto& entry : active_)
        keys.push_back(entry.first);
    return keys;
}

std::optional<std::string> LocalRemoteSettings::Value(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const auto it = active_.find(key);
    if (it == active_.end())
        return std::nullopt;
    return it->second;
}

}  // namespace platform
