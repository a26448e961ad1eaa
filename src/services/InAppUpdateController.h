#pragma once

#include <string_view>

#include "engine/Routine.h"
#include "frame/Singleton.h"

namespace spotdiff {

// The store-update check: asks the app store whether a newer version is published and, when
// one is, shows the store's own update prompt, at most once every
// RemoteConfig::eap_inappudpate_sessioncount play sessions.
//
// The store service is the platform's current platform::StoreUpdates, looked up at each use;
// without one (the desktop) the check writes one line and ends. One per run; main loop only.
class InAppUpdateController : public Singleton<InAppUpdateController> {
  public:
    // Stored setting: the play-session count ("currentSessionCount") at the latest prompt.
    static constexpr std::string_view kLastPromptSessionKey = "InAppUpdateLastPromptSession";
    // The check routine's name.
    static constexpr std::string_view kCheckRoutineName = "CheckForUpdate";

    // Starts the check routine unless one is still waiting for the store's answer.
    void StartInAppUpdateFlow();

    // The check: asks the store (inside the start call), waits for its answer with no time-out
    // and prompts when an update is published and the prompt is due.
    engine::Routine CheckForUpdate();

    // Whether a prompt may be shown in play session `sessionCount`: always when none was
    // shown before (`lastPromptSession` < 0) or the session count went back below it (the
    // stored counters were reset); otherwise when at least `interval` sessions have begun
    // since (an interval below 1 allows one prompt per session).
    static bool IsPromptDue(int sessionCount, int lastPromptSession, int interval);

  private:
    engine::RoutineHandle check_;
};

}  // namespace spotdiff
