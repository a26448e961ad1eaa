/*
 * Stands in for the analytics service and keeps what it is told in memory, where a test reads it
 * back. Calls append to lists under one mutex, and the getters return copies taken under the same
 * mutex, so both sides may run on different threads. A start-up check takes the scripted answer
 * when it is requested, then delivers it to the continuation with the mutex released. With
 * threaded completion, a test calls Join before it looks at what the continuations did.
 */
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/AnalyticsService.h"
#include "support/JoinThreads.h"

namespace platform {

// Analytics for tests: records every event, property write and screen in order, and answers
// the start-up check with a scripted status, inside the call (Synchronous) or on a thread of
// its own (OnThread, joined by Join and on destruction).
class RecordingAnalytics : public AnalyticsService {
  public:
    enum class Completion { Synchronous, OnThread };

    struct Event {
        std::string name;
        std::vector<AnalyticsParameter> parameters;
        // The parameter's value, when the event has one of that name.
        std::optional<AnalyticsParameter> Parameter(const std::string& parameterName) const {
            // With several parameters of the same name, the first one wins.
            for (const AnalyticsParameter& parameter : parameters) {
                if (parameter.name == parameterName)
                    return parameter;
            }
            return std::nullopt;
        }
    };

    explicit RecordingAnalytics(
        Completion completion = Completion::Synchronous,
        AnalyticsDependencyStatus answer = AnalyticsDependencyStatus::Available)
        : completion_(completion), answer_(answer) {}
    // The check threads use this object's members, so they must end before those are destroyed.
    ~RecordingAnalytics() override { Join(); }

    // Affects later checks only; one already requested keeps the answer it took.
    void SetAnswer(AnalyticsDependencyStatus answer) {
        std::lock_guard lock(mutex_);
        answer_ = answer;
    }
    // Not guarded by the mutex, so change it while no other thread is requesting a check.
    void SetCompletion(Completion completion) { completion_ = completion; }

    // Returns once no check thread is left, including those started by a continuation meanwhile.
    // Do not call it from a continuation on such a thread, which would then wait for itself.
    void Join() { JoinThreads(mutex_, threads_); }

    // Runs inside each start-up check request, on the caller's thread, before it is answered.
    std::function<void()> onCheck;

    void CheckDependenciesAsync(DependencyContinuation continuation) override {
        // Called without the mutex and before the answer is read, so the hook may call SetAnswer
        // and change the outcome of this very check.
        if (onCheck)
            onCheck();
        AnalyticsDependencyStatus answer;
        {
            std::lock_guard lock(mutex_);
            ++checks_;
            answer = answer_;
        }
        // Carries its own copy of the answer and owns the continuation, since it may run after
        // this call has returned.
        auto run = [this, answer, continuation = std::move(continuation)] {
            {
                std::lock_guard lock(mutex_);
                checkThreads_.push_back(std::this_thread::get_id());
            }
            // Called outside the lock: a continuation usually logs events or sets properties here,
            // and the mutex is not recursive. An empty continuation is skipped, but the check is
            // still counted.
            if (continuation)
                continuation(answer);
        };
        if (completion_ == Completion::Synchronous) {
            run();
        } else {
            // The new thread may start at once; it then waits for this lock before it records its
            // id.
            std::lock_guard lock(mutex_);
            threads_.emplace_back(std::move(run));
        }
    }
    void LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters) override {
        std::lock_guard lock(mutex_);
        // The views are only borrowed for the call, so name and parameters are copied into owned
        // storage.
        events_.push_back(Event{std::string(name), std::vector<AnalyticsParameter>(
                                                       parameters.begin(), parameters.end())});
    }
    void SetUserProperty(std::string_view name, std::string_view value) override {
        std::lock_guard lock(mutex_);
        // Kept twice: after writing "a" as 1 and then 2, the list holds both writes in order,
        // while the map holds only 2.
        propertyWrites_.emplace_back(std::string(name), std::string(value));
        properties_[std::string(name)] = std::string(value);
    }
    void SetCurrentScreen(std::string_view screenName) override {
        std::lock_guard lock(mutex_);
        screens_.emplace_back(screenName);
    }

    void SetUserId(std::string_view userId) override {
        std::lock_guard lock(mutex_);
        userIds_.emplace_back(userId);
    }
    void SetAnalyticsCollectionEnabled(bool enabled) override {
        std::lock_guard lock(mutex_);
        collection_.push_back(enabled);
    }
    void SetSessionTimeout(std::chrono::milliseconds timeout) override {
        std::lock_guard lock(mutex_);
        timeouts_.push_back(timeout);
    }

    std::vector<std::string> UserIds() const {
        std::lock_guard lock(mutex_);
        return userIds_;
    }
    std::vector<bool> CollectionSwitches() const {
        std::lock_guard lock(mutex_);
        return collection_;
    }
    std::vector<std::chrono::milliseconds> SessionTimeouts() const {
        std::lock_guard lock(mutex_);
        return timeouts_;
    }

    // Counts requests, so with threaded completion it can be ahead of the recorded threads until
    // Join.
    int Checks() const {
        std::lock_guard lock(mutex_);
        return checks_;
    }
    // Ids in the order the answers ran, which on separate threads need not be the order of the
    // requests.
    std::vector<std::thread::id> CheckThreads() const {
        std::lock_guard lock(mutex_);
        return checkThreads_;
    }
    std::vector<Event> Events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    std::vector<std::pair<std::string, std::string>> PropertyWrites() const {
        std::lock_guard lock(mutex_);
        return propertyWrites_;
    }
    // The latest value of a property; nullopt when it was never set.
    std::optional<std::string> Property(const std::string& name) const {
        std::lock_guard lock(mutex_);
        const auto it = properties_.find(name);
        return it == properties_.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    std::vector<std::string> Screens() const {
        std::lock_guard lock(mutex_);
        return screens_;
    }

  private:
    Completion completion_;
    // Mutable so that the const getters can lock it.
    mutable std::mutex mutex_;
    AnalyticsDependencyStatus answer_;
    std::vector<std::thread> threads_;
    int checks_ = 0;
    std::vector<std::thread::id> checkThreads_;
    std::vector<Event> events_;
    std::vector<std::pair<std::string, std::string>> propertyWrites_;
    std::map<std::string, std::string> properties_;
    std::vector<std::string> screens_;
    std::vector<std::string> userIds_;
    std::vector<bool> collection_;
    std::vector<std::chrono::milliseconds> timeouts_;
};

}  // namespace platform
