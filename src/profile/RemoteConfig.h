#pragma once

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Notice.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "frame/CurrentInstance.h"
#include "profile/RemoteAdKeys.h"
#include "profile/RemoteChapterKeys.h"
#include "profile/RemoteDuelKeys.h"
#include "profile/RemoteKey.h"
#include "profile/RemoteLevelKeys.h"
#include "profile/RemoteRewardKeys.h"

namespace engine {
class MainLoop;
}  // namespace engine

namespace platform {
class RemoteSettingsService;
}  // namespace platform

namespace spotdiff {

// One entry of an order list: a remote key of the tables or a named step of the controller.
struct RemoteOrderStep {
    // NOLINTNEXTLINE(google-explicit-constructor): the order lists are written as plain names
    RemoteOrderStep(const char* entry) : name(entry) {}
    // NOLINTNEXTLINE(google-explicit-constructor)
    RemoteOrderStep(std::string_view entry) : name(entry) {}
    // A text key that the first-frame restore sets through the fetched-value reader, with its
    // built-in text as the default, instead of from its stored copy.
    static RemoteOrderStep ThroughReader(std::string_view key) {
        RemoteOrderStep step(key);
        step.throughReader = true;
        return step;
    }

    std::string_view name;
    bool throughReader = false;
};

// The one holder of every remotely tuned setting. Readers never ask the service: they read the
// public fields of the key families directly, through Existing() or the service hub's reference.
//
// Three layers, in this order over a run: the built-in values (written at construction from the
// key tables), the stored copies of earlier fetches (read back when the controller comes up and
// one frame later), and the values of each successful fetch (applied one frame after the fetch
// completed, and stored back).
//
// Unreadable fetched values never reach a field or a stored copy: a list text with an element
// that does not parse keeps the key's previous text, list and copy and ends that apply there (the
// keys after it keep their values, no notice); a number text the service cannot convert (which it
// would read as 0) or an integer beyond 32 bits keeps the key's value and copy, and the apply goes
// on. As no bad list is ever stored, a later launch's restore is never cut short by a fetch.
//
// What the remote settings hand to the services, adverts and home screen above them goes through
// their ports (ServicesPort, AdvertsPort, HomeScreenPort); one nobody answers does nothing.
//
// Threads: the readiness notice of the hub and the fetch continuation arrive on the service's
// thread. Work done there touches neither the controller nor any field: the continuation reads
// the fetch status and hands everything else to the main loop. Every other member is main loop
// only. The service must finish its pending continuations before the engine whose main loop the
// controller came up on is destroyed.
class RemoteConfig : public engine::Behaviour,
                     public CurrentInstance<RemoteConfig>,
                     public RemoteDuelKeys,
                     public RemoteLevelKeys,
                     public RemoteRewardKeys,
                     public RemoteAdKeys,
                     public RemoteChapterKeys {
  public:
    RemoteConfig();

    // Existing(): the first controller that came up; later ones neither replace it nor are
    // removed. Null once that controller is destroyed.

    // Raised on the main loop after fetched values were applied and stored, when somebody
    // listens. Not raised when the apply stopped at an unreadable list.
    static inline engine::Notice<> FirebaseServerDataReceived;

    // Cache age passed to every fetch. The fetch asked on the hub's readiness notice uses the
    // value it had when the controller came up.
    std::chrono::seconds dataRefreshTimeSpan = std::chrono::hours(2);
    // The keys of the last activated fetch.
    std::vector<std::string> remoteConfigKeys;
    // Set once a fetch has been activated.
    bool isServiceReady = false;

    // Duels are offered. Setting it also stores 0 or 1 under "is_multiplayer_enabled", which
    // screens read directly.
    bool is_multiplayer_enabled() const { return _is_multiplayer_enabled; }
    void is_multiplayer_enabled(bool value);

    // Asks the current service for a fetch with cache age `dataRefreshTimeSpan`, continued by
    // FetchComplete on the service's thread. May be called from any thread. Returns the
    // pending task; an empty future (not valid()) when there is no service or asking failed,
    // which changes nothing.
    std::shared_future<void> FetchDataAsync();
    // The same as FetchDataAsync.
    std::shared_future<void> InitializeFirebaseRemoteConfig();
    // Continuation of a fetch, on the service's thread: reads the status of `service`. Failure
    // and pending change nothing. Success hands to the main loop the activation, FetchAllKeys
    // and the hub's ready call (the values apply one frame after that).
    void FetchComplete(const platform::RemoteSettingsService& service);
    // Main loop: takes the service's keys, starts the apply routine, sets isServiceReady.
    void FetchAllKeys();

    // The activated value of `key` as converted by the service when the last activated fetch
    // holds the key (exact, case-sensitive match); otherwise `defaultValue`.
    std::string GetStringValue(std::string_view key, std::string_view defaultValue) const;
    bool GetBoolValue(std::string_view key, bool defaultValue) const;
    int64_t GetLongValue(std::string_view key, int64_t defaultValue) const;
    double GetDoubleValue(std::string_view key, double defaultValue) const;
    // The fetched bytes of `key`; nullopt when the fetch does not hold it.
    std::optional<std::vector<uint8_t>> GetByteArrayValue(std::string_view key) const;

    // --- The key tables and their order. ---

    // Every row of the five families. Keys are unique across them.
    static const std::vector<const RemoteKey*>& AllKeys();
    // The row of a remote key; null for an unknown one.
    static const RemoteKey* FindKey(std::string_view key);

    // Named steps of the order lists beside the keys.
    static constexpr std::string_view kDifficultyRule = "(difficulty rule)";
    static constexpr std::string_view kAdPacingHandOver = "(hand-over to the ad pacing)";
    static constexpr std::string_view kAdPacingRecompute = "(ad pacing recompute)";
    static constexpr std::string_view kHomeScreenLockAndNotice = "(home-screen lock, notice)";
    static bool IsNamedStep(std::string_view entry);

    // What the controller does, in order, when it comes up; one frame later; and for each
    // successful fetch. A list whose text does not parse stops the last two at that key.
    static const std::vector<RemoteOrderStep>& AtOnceRestoreOrder();
    static const std::vector<RemoteOrderStep>& FirstFrameRestoreOrder();
    static const std::vector<RemoteOrderStep>& ApplyOrder();

    // List texts: split at every ","; each element an en-US 32-bit integer (or float), blanks
    // around it and a leading sign allowed. nullopt when any element fails, an empty one
    // included (so an empty text fails too).
    static std::optional<std::vector<int32_t>> ParseIntList(std::string_view text);
    static std::optional<std::vector<float>> ParseFloatList(std::string_view text);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    struct ServiceLink;

    static std::shared_future<void> RequestFetch(const std::shared_ptr<const ServiceLink>& link,
                                                 std::chrono::seconds cacheAge);
    // The hub's readiness notice, heard on the service's thread: asks for a fetch with the
    // cache age taken when the controller came up. Touches only the link, never the
    // controller, which may be gone by then.
    static void OnFirebaseInitialized(const std::shared_ptr<const ServiceLink>& link);
    static void CompleteFetch(const std::shared_ptr<const ServiceLink>& link,
                              const platform::RemoteSettingsService& service);
    void OnFetchSucceeded();

    engine::Routine RestoreAtFirstFrame();
    engine::Routine InitializeServerVariables();

    void RestoreAtOnce();
    // Each returns false when the key's list text did not parse: the caller stops there.
    bool RestoreKey(const RemoteKey& row, bool throughReader);
    bool ApplyKey(const RemoteKey& row);
    bool RunStep(const RemoteOrderStep& step, bool applying);
    void ApplyDifficultyRule();
    // A fetched number text the service would read as 0 although it is not a number, or an
    // integer outside the 32-bit range: the field keeps its value.
    bool FetchedNumberIsUnreadable(std::string_view key, bool integer) const;

    std::shared_ptr<const ServiceLink> link_;
    engine::Subscription readiness_;
};

}  // namespace spotdiff
