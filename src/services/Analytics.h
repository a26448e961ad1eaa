#pragma once

#include <string_view>

#include "profile/UserProperty.h"

namespace spotdiff {

class FirebaseController;

// The in-game currencies of the spend report; the name sent is the value's name.
enum class VirtualCurrency : int {
    Coin = 0,
    Ticket = 1,
};

// "Coin", "Ticket"; empty for a number outside the list.
std::string_view VirtualCurrencyName(VirtualCurrency currency);

// The event reporter of the service hub. Every report is dropped while the hub has not
// reported itself initialised (the analytics service answered its start-up check with
// "available") or while no analytics service is installed.
//
// Owned by its hub, which outlives it. Any thread.
class Analytics {
  public:
    explicit Analytics(const FirebaseController& hub);

    // The reporter of the hub while the hub exists; null otherwise (callers then skip their
    // report).
    static Analytics* Reporter();

    // Sets the user property of that name. A number outside the list is dropped.
    void SetUserProperty(UserProperty property, std::string_view value);
    // The service's standard spend event: currency name, item name and amount.
    void LogVirtualCurrencySpent(VirtualCurrency currency, std::string_view item, int value);
    // "fbase_levelstart" with the level as "Level" = "Level_" + number.
    void LogLevelStart(int levelNo);
    // "fbase_start_tut", once per device (stored "fbase_start_tut"), only while the hub is
    // ready, so a start reported before that is sent on a later level 1.
    void StartTutorial();
    // "mode_played" with "mode" = `mode` ("classic", "multiplayer", "funmode_nightmode", ...).
    void LogModePlayedEvent(std::string_view mode);
    // "chapter_unlock" with "chapter" = "chaper-" + the chapter's number, as the reports
    // have always spelt it.
    void LogChapterUnlockEvent(int chapter);
    // Names the current screen for the service ("gameplay_classic", ...).
    void SetScreenName(std::string_view screenName);
    // The level screen's rewarded videos: "combo_power_used" and "lvl_diff_video_gameplay_combo"
    // for a combo, "lvl_diff_video_gameplay_without_combo" for the other rewards, and
    // "watchvideo_other_location" with "location" = `location` ("ingame_free_hint").
    void LogComboPowerUsedEvent();
    void LogLevelDifficultyWatchVideoGameplayCombo();
    void LogLevelDifficultyWatchVideoGameplayWithoutCombo();
    void LogWatchVideoOtherLocationEvent(std::string_view location);

    // The result windows and offers.
    // "level_fail" with "level" = the number and "level_name" = "Level_" + number.
    void LogLevelfail(int levelNo);
    // "gameplay_orientation" with "orientation" = `orientation` ("Landscape" or "Portrait").
    void LogOrientationEvent(std::string_view orientation);
    // "watchvideo_rescue" with "mode" = `mode` ("classic", "funmode_nightmode", ...).
    void LogWatchVideo_Rescue(std::string_view mode);
    // "level_skip" with "level" = "Level-" + number.
    void LogLevelSkipEvent(int levelNo);
    // "level_skip_location" with "location"; "level_skip_used_currency" with "type" ("video"
    // or "coin").
    void LogLevelSkipLocationEvent(std::string_view location);
    void LogLevelSkipCurrencyEvent(std::string_view currency);
    // A fun-mode level done in one form: "funmode_" + `modeWord` with "level" = "level-" +
    // `level`, then "funmode" with `modeWord` = "level-" + `level`.
    void LogFunmodeModewiseEvent(std::string_view modeWord, std::string_view level);
    // A fun-mode level done in all three forms: "funmode" with "with-all" = "level-" + `level`,
    // then "funmode_allmode" with "level" = "level-" + `level`.
    void LogFunmodeAllModeCompleteEvent(std::string_view level);
    // Events without parameters, each named after its operation.
    void LogLevelDifficultyWatchVideoWithoutGameplay();  // "lvl_diff_video_without_gameplay"
    void Log_abtest_oldnew_watchvideo_clickEvent();
    void Log_abtest_oldnew_watchvideo_completeEvent();
    void Log_abtest_levelfail_skip_watchvideo_clickEvent();
    void Log_abtest_levelfail_skip_watchvideo_completeEvent();
    void Log_abtest_levelfail_retry_watchvideo_clickEvent();
    void Log_abtest_levelfail_retry_watchvideo_completeEvent();
    void Log_abtest_newrescue_skip_watchvideo_clickEvent();
    void Log_abtest_newrescue_skip_watchvideo_completeEvent();
    void Log_abtest_newrescue_30sec_watchvideo_clickEvent();
    void Log_abtest_newrescue_30sec_watchvideo_completeEvent();

  private:
    const FirebaseController& hub_;
};

}  // namespace spotdiff
