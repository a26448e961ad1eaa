#pragma once

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include "profile/GameModes.h"
#include "profile/UserProperty.h"

namespace platform {
struct AnalyticsParameter;
}

namespace spotdiff {

class FirebaseController;

// The in-game currencies of the spend report; the name sent is the value's name.
enum class VirtualCurrency : int {
    Coin = 0,
    Ticket = 1,
};

// "Coin", "Ticket"; empty for a number outside the list.
std::string_view VirtualCurrencyName(VirtualCurrency currency);

// The player's band of progress for reports: "1_10", "11_20", ..., "501_1000", "1000_above";
// empty for 0 or below.
std::string LevelSlotOf(int lastUnlockClassicLevel);

// The event reporter of the service hub. Every report is dropped while the hub has not
// reported itself initialised (the analytics service answered its start-up check with
// "available") or while no analytics service is installed: nothing is queued or replayed.
// The level and tutorial marks are kept in the settings store and advance only with a report
// that was sent, so a level reported before consent or readiness is not marked as told.
//
// Owned by its hub, which outlives it. Main loop, except that the gate itself may be read
// from any thread.
class Analytics {
  public:
    // The analytics session time-out set at start-up.
    static constexpr std::chrono::seconds maxSessionDuration{60};

    // The stored high-water marks and tutorial flags.
    static constexpr const char* kLevelStartMark = "fbase_levelstart";
    static constexpr const char* kLevelEndMark = "fbase_levelend";
    static constexpr const char* kTutorialStarted = "fbase_start_tut";
    static constexpr const char* kTutorialEnded = "fbase_end_tut";

    explicit Analytics(const FirebaseController& hub);

    // The reporter of the hub while the hub exists; null otherwise (callers then skip their
    // report).
    static Analytics* Reporter();

    // Whether a report would be sent now.
    bool Ready() const;

    // The start-up set-up at readiness, for live users only (`liveUser`): collection on, the
    // session time-out, the user id from `cloudId` when none is kept, the "mainmenu" screen and
    // the two consent properties (`personalisedAds`, `euUser`). Others skip all of it.
    void InitializeFirebaseAnalytics(bool liveUser, std::string_view cloudId, bool personalisedAds,
                                     bool euUser);

    // The analytics user id taken from a cloud id "region:identifier[:...]": the text after the
    // first ":" up to the next one. An id without that text sets no user id. The kept id is a
    // personal value and goes nowhere but to the service.
    void SetUserId(std::string_view cloudId);
    const std::string& userId() const { return userId_; }

    // Sets the user property of that name. A number outside the list is dropped.
    void SetUserProperty(UserProperty property, std::string_view value);
    // Names the current screen for the service; an empty name is not sent.
    void SetScreenName(std::string_view screenName);
    // The service's standard spend event: currency name, item name and amount.
    void LogVirtualCurrencySpent(VirtualCurrency currency, std::string_view item, int value);

    // The standard level events, with the level's number and "Level_" + number: the start,
    // and the level-up then level-end pair. Each is sent only above its stored mark, which
    // moves to the level once the events went out.
    void LogLevelStart(int levelNo);
    void LogLevelEnd(int levelNo);
    // The standard tutorial events, once per device: the begin, and the complete only after
    // a begin was sent.
    void StartTutorial();
    void EndTutorial();

    // Adverts: "ad_not_available" and "ad_show_fail" with "adtype" ("reward_video", "banner",
    // "interstitial").
    void Log_AdsNotAvailable(std::string_view adsType);
    void Log_FailAdsToShow(std::string_view adsType);

    // "mode_played" with "mode" = `mode` ("classic", "multiplayer", "funmode_nightmode", ...).
    void LogModePlayedEvent(std::string_view mode);

    // Duels.
    void LogMultiplayerMatchWin();       // "multiplayer_match_win"
    void LogMultiplayerMatchLoose();     // "multiplayer_match_loose"
    void LogMultiplayerMatch_Rematch();  // "multiplayer_rematch"
    // "multiplayer_ai_played" / "multiplayer_actual_match" with "mode" = `mode` ("Normal").
    void LogMultiplayerAIConnectEvent(std::string_view mode);
    void LogMultiplayerActualPlayerConnectEvent(std::string_view mode);

    // The level screen's rewarded videos: "combo_power_used" and "lvl_diff_video_gameplay_combo"
    // for a combo, "lvl_diff_video_gameplay_without_combo" for the other rewards, and
    // "watchvideo_other_location" with "location" = `location` ("ingame_free_hint", ...).
    void LogComboPowerUsedEvent();
    void LogLevelDifficultyWatchVideoGameplayCombo();
    void LogLevelDifficultyWatchVideoGameplayWithoutCombo();
    void LogLevelDifficultyWatchVideoWithoutGameplay();  // "lvl_diff_video_without_gameplay"
    void LogWatchVideoOtherLocationEvent(std::string_view location);

    // Chapter milestones: "level_difficulty_episode_<n>_complete" for chapters 1 to 5 (the
    // five methods), "chapter_2_completed", then "chapter_3_internet_avail" or
    // "chapter_3_internet_not_avail", then "chapter_3_ready" or "chapter_3_not_ready".
    void LogLevelDifficultyChapter1Complete();
    void LogLevelDifficultyChapter2Complete();
    void LogLevelDifficultyChapter3Complete();
    void LogLevelDifficultyChapter4Complete();
    void LogLevelDifficultyChapter5Complete();
    // The episode event of chapter `chapter` (1 to 5); nothing for another number.
    void LogLevelDifficultyChapterComplete(int chapter);
    void LogChapter2Completed();
    void LogChapter3InternetAvailable();
    void LogChapter3InternetNotAvailable();
    void LogChapter3Ready();
    void LogChapter3NotReady();
    // "chapter_unlock" with "chapter" = "chaper-" + the chapter's number, as the reports
    // have always spelt it.
    void LogChapterUnlockEvent(int chapter);
    // "level_error" with "level" = "level-" + the level or bundle that failed to load.
    void LogErrorLevelEvent(std::string_view levelNo);

    // A classic level won (level `levelNo` of chapter `chapterNo`): the tutorial end for level
    // 5, the level end, and the chapter milestones: chapter 1 level 25, chapter 2 level 50
    // (with, the first time it is completed, "chapter_2_completed", the profile's online test
    // and whether the level index holds level 51's content), chapter 3 level 75, chapter 4
    // level 100 and chapter 5 level 125.
    void LogClassicLevelWon(int levelNo, int chapterNo, bool firstTime);
    // The mode word of a fun mode's reports ("torch", "speed", "robot"); null for another mode.
    static const char* FunModeWord(GameModes mode);

    // A fun-mode level done in one form: "funmode_" + `modeWord` with "level" = "level-" +
    // `level`, then "funmode" with `modeWord` = "level-" + `level`.
    void LogFunmodeModewiseEvent(std::string_view modeWord, std::string_view level);
    // A fun-mode level done in all three forms: "funmode" with "with-all" = "level-" + `level`,
    // then "funmode_allmode" with "level" = "level-" + `level`.
    void LogFunmodeAllModeCompleteEvent(std::string_view level);

    // Rating: the star window shown / its rate button ("rate_display_..." and
    // "rate_click_..." with or without "_goodbad" by iswithGoodbad()), the A/B click, the star
    // window's close ("rate_popup_star_activity": "with_goodbad" or "without_goodbad" = stars
    // + "_star", or for 5 stars "_star_with_close" / "_star_without_close") and a rate button
    // elsewhere ("rate_button_click" with `location` = GetLevelSlot()).
    void LogRateus_Display();
    void LogRateus_Click();
    void LogRateus_click_ABTest();
    void LogRateusPopupActivity(int starValue, bool iswithClose);
    void LogRateusButtonClick(std::string_view location);
    // The player's band of progress (LevelSlotOf the record's newest classic level; empty
    // without a record).
    static std::string GetLevelSlot();
    // Whether the rating windows run their good/bad variant (remote "abtest_rateus_good_bad"
    // not 0; off without remote settings).
    static bool iswithGoodbad();

    // "customizeTab_Open" with "Tab" ("shape", "color" or "avatar").
    void LogcustomizeTabOpenEvent(std::string_view tab);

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

    // Events without parameters, each named after its operation.
    void LogAbtest_levelcomplete2xVideoClickEvent();
    void LogAbtest_levelcomplete2xVideoCompleteEvent();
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
    using Value = std::variant<std::string, std::int64_t, double>;
    struct Parameter {
        const char* name;
        Value value;
    };
    // Sends one event through the gate.
    void Send(std::string_view event, std::initializer_list<Parameter> parameters = {}) const;
    void SendWithParameter(std::string_view event, std::string_view parameter, Value value) const;
    // Sends the events above the stored `mark` and then moves the mark.
    void SendAboveMark(const char* mark, int levelNo,
                       std::initializer_list<const char*> events) const;

    const FirebaseController& hub_;
    std::string userId_;
};

}  // namespace spotdiff
