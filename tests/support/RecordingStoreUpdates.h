#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/StoreUpdates.h"

namespace platform {

// Store update service for tests: answers each query with a scripted answer, inside the call
// (the default) or when the test calls AnswerPending; counts queries and prompts. `onRequest`,
// when set, runs at each query (before the answer), so a test can log when the check started.
class RecordingStoreUpdates : public StoreUpdates {
  public:
    explicit RecordingStoreUpdates(StoreUpdateAnswer answer = StoreUpdateAnswer::NoUpdate)
        : answer_(answer) {}

    void RequestUpdateInfo(AnswerContinuation answer) override {
        ++requests_;
        if (onRequest)
            onRequest();
        if (deferAnswers_) {
            pending_.push_back(std::move(answer));
            return;
        }
        if (answer)
            answer(answer_);
    }
    void StartUpdatePrompt() override { ++prompts_; }

    void SetAnswer(StoreUpdateAnswer answer) { answer_ = answer; }
    // Keep queries unanswered until AnswerPending.
    void DeferAnswers(bool defer) { deferAnswers_ = defer; }
    void AnswerPending() {
        std::vector<AnswerContinuation> pending;
        pending.swap(pending_);
        for (AnswerContinuation& answer : pending) {
            if (answer)
                answer(answer_);
        }
    }

    int Requests() const { return requests_; }
    int Prompts() const { return prompts_; }

    std::function<void()> onRequest;

  private:
    StoreUpdateAnswer answer_;
    bool deferAnswers_ = false;
    std::vector<AnswerContinuation> pending_;
    int requests_ = 0;
    int prompts_ = 0;
};

}  // namespace platform
