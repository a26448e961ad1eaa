#pragma once

#include <functional>

#include "engine/CurrentInstance.h"

namespace platform {

// The store's answer to "is a newer version of this app published?".
enum class StoreUpdateAnswer : int {
    NoUpdate = 0,
    UpdateAvailable,
    // The store could not be asked (no store account, no link, store refused).
    Failed,
};

// The app store's in-app update service: the published-version query and the store's own
// update prompt. The game never downloads or installs anything itself.
//
// Main loop only. The most recently constructed service still alive is current on its thread;
// with none, there is no store on this device and callers skip the check.
class StoreUpdates {
  public:
    using AnswerContinuation = std::function<void(StoreUpdateAnswer)>;

    StoreUpdates();
    virtual ~StoreUpdates();
    StoreUpdates(const StoreUpdates&) = delete;
    StoreUpdates& operator=(const StoreUpdates&) = delete;

    static StoreUpdates* Current();

    // Asks the store about a newer version. `answer` runs once, on the main loop: inside this
    // call or in a later frame.
    virtual void RequestUpdateInfo(AnswerContinuation answer) = 0;
    // Shows the store's update prompt for the version the last query found.
    virtual void StartUpdatePrompt() = 0;

  private:
    engine::CurrentInstance<StoreUpdates> current_{this};
};

// The desktop has no app store: the query writes one line to the error stream and answers
// NoUpdate at once; the prompt only writes its line.
class DesktopStoreUpdates : public StoreUpdates {
  public:
    void RequestUpdateInfo(AnswerContinuation answer) override;
    void StartUpdatePrompt() override;
};

}  // namespace platform
