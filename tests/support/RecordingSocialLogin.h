#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/SocialLogin.h"

namespace platform {

// Social-network client for tests: a start-up succeeds or fails as scripted, inside the call
// (the default) or when the test calls FinishPending; counts start-ups, activations and
// logouts.
// `onInit`, when set, runs at each start-up request, so a test can log when it was asked.
class RecordingSocialLogin : public SocialLogin {
  public:
    explicit RecordingSocialLogin(bool startsUp = true) : startsUp_(startsUp) {}

    bool IsInitialized() const override { return initialized_; }
    void Init(std::function<void()> done) override {
        ++inits_;
        if (onInit)
            onInit();
        if (deferStartUp_) {
            pending_.push_back(std::move(done));
            return;
        }
        Finish(done);
    }
    void ActivateApp() override { ++activations_; }
    bool IsLoggedIn() const override { return initialized_ && loggedIn; }
    void Logout() override {
        ++logouts_;
        loggedIn = false;
    }

    // Keep start-ups running until FinishPending.
    void DeferStartUp(bool defer) { deferStartUp_ = defer; }
    void FinishPending() {
        std::vector<std::function<void()>> pending;
        pending.swap(pending_);
        for (std::function<void()>& done : pending)
            Finish(done);
    }

    int Inits() const { return inits_; }
    int Activations() const { return activations_; }
    int Logouts() const { return logouts_; }

    // A login the client kept from an earlier launch (reported once it is initialised).
    bool loggedIn = false;

    std::function<void()> onInit;

  private:
    void Finish(const std::function<void()>& done) {
        if (startsUp_)
            initialized_ = true;
        if (done)
            done();
    }

    bool startsUp_;
    bool initialized_ = false;
    bool deferStartUp_ = false;
    std::vector<std::function<void()>> pending_;
    int inits_ = 0;
    int activations_ = 0;
    int logouts_ = 0;
};

}  // namespace platform
