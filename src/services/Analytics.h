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

  private:
    const FirebaseController& hub_;
};

}  // namespace spotdiff
