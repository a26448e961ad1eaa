#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "frame/FrameState.h"

namespace spotdiff {

// Built-in switches, delays and run-state flags read across the game. Each accessor is a
// writable reference into the current session's frame block, so every value lives for the run
// only (a session reset restores the built-in values): nothing here is stored. Main loop only.
class Constants {
  public:
    Constants() = delete;

    // Seconds between a button press and the action its handler calls by name.
    static float& _methodInvokeDelay() { return Run()._methodInvokeDelay; }
    // Internal test build: the developer tools (the sound replacer, the language cycler) work;
    // a store build has it off. Set by the build (SPOT_DEVELOPMENT_BUILD), and by tests.
    static bool& isDevelopmentBuild() { return Run().isDevelopmentBuild; }
    // Level-author build: the level screen runs its author test mode. Set by the build
    // (SPOT_CREATOR_BUILD, which also turns isResourcesEnable off), and by tests.
    static bool& isCreatorCopy() { return Run().isCreatorCopy; }
    // A build that offers only the computer opponent.
    static bool& isOnlyRobotMode() { return Run().isOnlyRobotMode; }
    // The current duel opponent is the computer; duel messages are then not sent. Stays set
    // after the match.
    static bool& isAIPlayer() { return Run().isAIPlayer; }
    // A pause or countdown window is open over a level.
    static bool& isGamePause() { return Run().isGamePause; }
    // The level countdown runs.
    static bool& isGamePlaying() { return Run().isGamePlaying; }
    // Rewarded videos may be initialised and offered.
    static bool& isAdMobAdsEnable() { return Run().isAdMobAdsEnable; }
    // Packaged level content is used; off in a level-author build, whose levels are the
    // authors' test levels.
    static bool& isResourcesEnable() { return Run().isResourcesEnable; }
    // Chapters beyond the packaged ones come from downloaded content.
    static bool& isAssetBundleEnable() { return Run().isAssetBundleEnable; }
    // The next level start owes the failed-level retry time.
    static bool& isRetryTimeAdd() { return Run().isRetryTimeAdd; }
    static int& noOfRemainImagesForDownload() { return Run().noOfRemainImagesForDownload; }
    static float& nightModeTotalTime() { return Run().nightModeTotalTime; }
    // Social-login features are shown; go through IsFacebookAvailable.
    static bool& _IsFacebookAvailable() { return Run()._IsFacebookAvailable; }
    // The special-event level path and its home-screen entry are active.
    static bool& isSpecialEvent() { return Run().isSpecialEvent; }
    // Name of the special event, compared with the stored "EventName" by the content loader.
    static std::string& _EventName() { return Run()._EventName; }
    // Highest chapter delivered as a store asset pack.
    static int& lastPADChapter() { return Run().lastPADChapter; }

    static float MethodInvokeDelay() { return _methodInvokeDelay(); }

    // Written by the social-login controller and the cloud layer: true exactly when the
    // stored "IsEnableFacebook" (default 1) and "UserProfileDataInserted" (default 0) are
    // both 1; the writers compute that, this only holds the result.
    static bool IsFacebookAvailable() { return _IsFacebookAvailable(); }
    static void SetIsFacebookAvailable(bool available) { _IsFacebookAvailable() = available; }

    // A decimal number in en-US form (point as decimal separator, "," thousands groups,
    // exponent), whatever the process locale. Nullopt for a text that is not a finite
    // number, so the caller decides what a failure means; no default is substituted.
    static std::optional<float> FloatParseHandle(std::string_view text);

  private:
    static FrameState::Switches& Run() { return FrameState::Current().constants; }
};

}  // namespace spotdiff
