#pragma once

#include <optional>
#include <string>
#include <string_view>

// Built-in switches, delays and run-state flags read across the game. Every field is public
// and mutable and lives for the run only: nothing here is stored. Main loop only.
class Constants {
  public:
    Constants() = delete;

    // Seconds between a button press and the action its handler calls by name.
    static inline float _methodInvokeDelay = 0.2f;
    // Internal test build: the developer tools (the sound replacer, the language cycler) work;
    // a store build has it off. Set by the build (SPOT_DEVELOPMENT_BUILD), and by tests.
#ifdef SPOT_DEVELOPMENT_BUILD
    static inline bool isDevelopmentBuild = true;
#else
    static inline bool isDevelopmentBuild = false;
#endif
    // Level-author build: the level screen runs its author test mode.
    static inline bool isCreatorCopy = false;
    // A build that offers only the computer opponent.
    static inline bool isOnlyRobotMode = false;
    // The current duel opponent is the computer; duel messages are then not sent. Stays set
    // after the match.
    static inline bool isAIPlayer = false;
    // A pause or countdown window is open over a level.
    static inline bool isGamePause = false;
    // The level countdown runs.
    static inline bool isGamePlaying = false;
    // Rewarded videos may be initialised and offered.
    static inline bool isAdMobAdsEnable = true;
    // Packaged level content is used.
    static inline bool isResourcesEnable = true;
    // Chapters beyond the packaged ones come from downloaded content.
    static inline bool isAssetBundleEnable = true;
    // The next level start owes the failed-level retry time.
    static inline bool isRetryTimeAdd = false;
    static inline int noOfRemainImagesForDownload = 13;
    static inline float nightModeTotalTime = 60.0f;
    // Social-login features are shown; go through IsFacebookAvailable.
    static inline bool _IsFacebookAvailable = false;
    // The special-event level path and its home-screen entry are active.
    static inline bool isSpecialEvent = false;
    // Name of the special event, compared with the stored "EventName" by the content loader.
    static inline std::string _EventName = "Summer2020";
    // Highest chapter delivered as a store asset pack.
    static inline int lastPADChapter = 52;

    static float MethodInvokeDelay() {
        return _methodInvokeDelay;
    }

    // Written by the social-login controller and the cloud layer: true exactly when the
    // stored "IsEnableFacebook" (default 1) and "UserProfileDataInserted" (default 0) are
    // both 1; the writers compute that, this only holds the result.
    static bool IsFacebookAvailable() {
        return _IsFacebookAvailable;
    }
    static void SetIsFacebookAvailable(bool available) {
        _IsFacebookAvailable = available;
    }

    // A decimal number in en-US form (point as decimal separator, "," thousands groups,
    // exponent), whatever the process locale. Nullopt for a text that is not a finite
    // number, so the caller decides what a failure means; no default is substituted.
    static std::optional<float> FloatParseHandle(std::string_view text);
};
