#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/RemoteSettingsService.h"
#include "support/JoinThreads.h"

namespace platform {

// Remote settings for tests, with scripted fetch outcomes.
//
// Each fetch takes the next scripted outcome (the default outcome, a success with no keys,
// once the script is used up): a success makes its values the fetched set, ready to
// activate; a failure or a pending status leaves the fetched set alone. The cache age is
// recorded but not honoured. The fetch completes inside FetchAsync (Synchronous) or on a
// thread of its own (OnThread); threaded fetches are served one at a time and joined by Join
// and on destruction. A switch makes asking throw, as a service that cannot take requests.
class RecordingRemoteSettings : public RemoteSettingsService {
  public:
    enum class Completion { Synchronous, OnThread };

    struct Outcome {
        RemoteFetchStatus status = RemoteFetchStatus::Success;
        std::map<std::string, std::string, std::less<>> values;
        std::string failureReason;
    };

    static Outcome Success(std::map<std::string, std::string, std::less<>> values) {
        return Outcome{RemoteFetchStatus::Success, std::move(values), {}};
    }
    static Outcome Failure(std::string reason) {
        return Outcome{RemoteFetchStatus::Failure, {}, std::move(reason)};
    }
    static Outcome Pending() { return Outcome{RemoteFetchStatus::Pending, {}, {}}; }

    explicit RecordingRemoteSettings(Completion completion = Completion::Synchronous)
        : completion_(completion) {}
    ~RecordingRemoteSettings() override { Join(); }

    void Script(Outcome outcome) {
        std::lock_guard lock(mutex_);
        script_.push_back(std::move(outcome));
    }
    void SetCompletion(Completion completion) { completion_ = completion; }
    void SetThrowOnFetch(bool throwOnFetch) { throwOnFetch_ = throwOnFetch; }

    // Waits for every threaded fetch asked so far.
    void Join() { JoinThreads(mutex_, threads_); }

    std::shared_future<void> FetchAsync(std::chrono::seconds cacheAge,
                                        Continuation continuation) override {
        if (throwOnFetch_)
            throw std::runtime_error("recording remote settings: asking refused");
        auto done = std::make_shared<std::promise<void>>();
        std::shared_future<void> future = done->get_future().share();
        {
            std::lock_guard lock(mutex_);
            cacheAges_.push_back(cacheAge);
        }
        auto serve = [this, done, continuation = std::move(continuation)] {
            std::lock_guard serving(serveMutex_);
            {
                std::lock_guard lock(mutex_);
                Outcome outcome;
                if (!script_.empty()) {
                    outcome = std::move(script_.front());
                    script_.pop_front();
                }
                status_ = outcome.status;
                failureReason_ = outcome.failureReason;
                if (outcome.status == RemoteFetchStatus::Success) {
                    fetched_ = std::move(outcome.values);
                    fetchedNotActivated_ = true;
                }
                continuationThreads_.push_back(std::this_thread::get_id());
            }
            try {
                if (continuation)
                    continuation();
                done->set_value();
            } catch (...) {
                done->set_exception(std::current_exception());
            }
        };
        if (completion_ == Completion::Synchronous) {
            serve();
        } else {
            std::lock_guard lock(mutex_);
            threads_.emplace_back(std::move(serve));
        }
        return future;
    }

    RemoteFetchStatus LastFetchStatus() const override {
        std::lock_guard lock(mutex_);
        return status_;
    }
    std::string LastFetchFailureReason() const override {
        std::lock_guard lock(mutex_);
        return failureReason_;
    }
    bool Activate() override {
        std::lock_guard lock(mutex_);
        ++activations_;
        if (!fetchedNotActivated_)
            return false;
        active_ = fetched_;
        fetchedNotActivated_ = false;
        return true;
    }
    std::vector<std::string> Keys() const override {
        std::lock_guard lock(mutex_);
        std::vector<std::string> keys;
        for (const auto& entry : active_)
            keys.push_back(entry.first);
        return keys;
    }
    std::optional<std::string> Value(std::string_view key) const override {
        std::lock_guard lock(mutex_);
        const auto it = active_.find(key);
        return it == active_.end() ? std::nullopt : std::optional<std::string>(it->second);
    }

    // The cache age of every fetch asked, in order.
    std::vector<std::chrono::seconds> CacheAges() const {
        std::lock_guard lock(mutex_);
        return cacheAges_;
    }
    // The thread each continuation ran on, in order.
    std::vector<std::thread::id> ContinuationThreads() const {
        std::lock_guard lock(mutex_);
        return continuationThreads_;
    }
    // Calls of Activate, whether or not they took anything.
    int Activations() const {
        std::lock_guard lock(mutex_);
        return activations_;
    }

  private:
    Completion completion_;
    bool throwOnFetch_ = false;
    mutable std::mutex mutex_;
    // Recursive: a synchronous continuation may ask again from inside its fetch.
    std::recursive_mutex serveMutex_;
    std::deque<Outcome> script_;
    std::vector<std::thread> threads_;
    std::vector<std::chrono::seconds> cacheAges_;
    std::vector<std::thread::id> continuationThreads_;
    RemoteFetchStatus status_ = RemoteFetchStatus::Pending;
    std::string failureReason_;
    std::map<std::string, std::string, std::less<>> fetched_;
    std::map<std::string, std::string, std::less<>> active_;
    bool fetchedNotActivated_ = false;
    int activations_ = 0;
};

}  // namespace platform
