/*
 * Turns game happenings into named analytics events and passes them to the platform service. Send
 * and SendWithParameter carry the events, and each looks the service up again through
 * ReadyService, so a report made too early is simply lost. Level and tutorial events also consult
 * marks in the settings store, which keep them from being told twice. LogClassicLevelWon combines
 * several of these reports for one win, while most other methods only supply an event name and a
 * value.
 */
#include "services/Analytics.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/SettingsStore.h"
#include "platform/AnalyticsService.h"
#include "profile/LevelImageData.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "services/FirebaseController.h"

namespace spotdiff {

namespace {

using Service = platform::AnalyticsService;

// Folds both conditions, hub initialised and service installed, into one pointer, so callers need
// a single null test. The service is looked up only after the flag is set.
platform::AnalyticsService* ReadyService(const FirebaseController& hub) {
    return hub.firebaseInitialized.load() ? platform::AnalyticsService::Current() : nullptr;
}

engine::SettingsStore* Settings() {
    engine::Engine* engine = engine::Engine::Current();
    return engine != nullptr ? &engine->Settings() : nullptr;
}

}  // namespace

std::string_view VirtualCurrencyName(VirtualCurrency currency) {
    switch (currency) {
        case VirtualCurrency::Coin:
            return "Coin";
        case VirtualCurrency::Ticket:
            return "Ticket";
    }
    // Reached only by a number cast to the enum from outside its list. The empty name makes
    // LogVirtualCurrencySpent drop the report.
    return {};
}

std::string LevelSlotOf(int level) {
    struct Band {
        int from;
        const char* name;
    };
    // The order matters: lower bounds run from high to low and the first one reached wins. Level
    // 45 fails 1001 down to 51, then meets 41 and gives "41_50"; level 1000 gives "501_1000". In
    // rising order every level from 1 up would land in "1_10".
    static constexpr std::array<Band, 10> kBands{{
        {1001, "1000_above"},
        {501, "501_1000"},
        {201, "201_500"},
        {101, "101_200"},
        {51, "51_100"},
        {41, "41_50"},
        {31, "31_40"},
        {21, "21_30"},
        {11, "11_20"},
        {1, "1_10"},
    }};
    for (const Band& band : kBands) {
        if (level >= band.from)
            return band.name;
    }
    return {};
}

Analytics::Analytics(const FirebaseController& hub) : hub_(hub) {}

// The pointer is borrowed from the hub and must not be deleted. It is also null when the hub
// exists but holds no reporter.
Analytics* Analytics::Reporter() {
    FirebaseController* hub = FirebaseController::Existing();
    return hub != nullptr ? hub->analytics.get() : nullptr;
}

bool Analytics::Ready() const {
    return ReadyService(hub_) != nullptr;
}

void Analytics::Send(std::string_view event, std::initializer_list<Parameter> parameters) const {
    platform::AnalyticsService* service = ReadyService(hub_);
    if (service == nullptr)
        return;
    // The parameters are copied into the platform's own type in the order given, and the vector
    // lives until LogEvent has returned.
    std::vector<platform::AnalyticsParameter> sent;
    sent.reserve(parameters.size());
    for (const Parameter& parameter : parameters)
        sent.push_back({parameter.name, parameter.value});
    service->LogEvent(event, sent);
}

// Separate from Send because the parameter name here may be a view built at run time, whereas
// Parameter holds a plain C string. The name is copied into a string, so the view need not be
// null-terminated.
void Analytics::SendWithParameter(std::string_view event, std::string_view parameter,
                                  Value value) const {
    platform::AnalyticsService* service = ReadyService(hub_);
    if (service == nullptr)
        return;
    const std::array<platform::AnalyticsParameter, 1> sent{
        {{std::string(parameter), std::move(value)}}};
    service->LogEvent(event, sent);
}

// The mark is the highest level told so far, and an absent one reads as 0, so on a fresh store
// level 0 and below are not sent. With a mark of 7, level 7 is dropped, level 10 is sent and moves
// the mark to 10, and levels 8 and 9 are then dropped for good.
void Analytics::SendAboveMark(const char* mark, int levelNo,
                              std::initializer_list<const char*> events) const {
    engine::SettingsStore* settings = Settings();
    // Readiness is tested here as well as in Send, because Send drops silently and the mark would
    // otherwise move for a report that never left.
    if (settings == nullptr || !Ready() || levelNo <= settings->GetInt(mark, 0))
        return;
    const std::string name = "Level_" + std::to_string(levelNo);
    for (const char* event : events) {
        Send(event, {{Service::LevelParameter, static_cast<std::int64_t>(levelNo)},
                     {Service::LevelNameParameter, name}});
    }
    // Written after the whole list of events, so events sharing a mark all pass the same
    // comparison.
    settings->SetInt(mark, levelNo);
}

// --- Start-up ---

void Analytics::InitializeFirebaseAnalytics(bool liveUser, std::string_view cloudId,
                                            bool personalisedAds, bool euUser) {
    if (!liveUser)
        return;
    platform::AnalyticsService* service = ReadyService(hub_);
    if (service == nullptr)
        return;
    service->SetAnalyticsCollectionEnabled(true);
    service->SetSessionTimeout(maxSessionDuration);
    // An id already set is kept, so running the set-up again does not replace it with one from a
    // different cloud id.
    if (userId_.empty())
        SetUserId(cloudId);
    SetScreenName("mainmenu");
    SetUserProperty(UserProperty::Ads_UserType, personalisedAds ? "Personalize" : "NonPersonalize");
    SetUserProperty(UserProperty::GDPR_UserType, euUser ? "GDPRUser" : "NonGDPRUser");
}

// For "region:abc:9" the text after the first colon is "abc:9", which is cut at the next colon to
// "abc". Without a second colon the search finds nothing and the whole rest is kept. Every early
// return leaves the earlier id as it was, and before readiness nothing is remembered, so the call
// has to be made again later.
void Analytics::SetUserId(std::string_view cloudId) {
    platform::AnalyticsService* service = ReadyService(hub_);
    if (service == nullptr)
        return;
    const std::size_t colon = cloudId.find(':');
    if (colon == std::string_view::npos)
        return;
    std::string_view id = cloudId.substr(colon + 1);
    id = id.substr(0, id.find(':'));
    if (id.empty())
        return;
    userId_ = std::string(id);
    service->SetUserId(userId_);
}

void Analytics::SetUserProperty(UserProperty property, std::string_view value) {
    // The name is resolved first, as an empty one means the number has no property to set.
    const std::string_view name = UserPropertyName(property);
    if (name.empty())
        return;
    if (platform::AnalyticsService* service = ReadyService(hub_))
        service->SetUserProperty(name, value);
}

void Analytics::SetScreenName(std::string_view screenName) {
    if (screenName.empty())
        return;
    if (platform::AnalyticsService* service = ReadyService(hub_))
        service->SetCurrentScreen(screenName);
}

void Analytics::LogVirtualCurrencySpent(VirtualCurrency currency, std::string_view item,
                                        int value) {
    const std::string_view name = VirtualCurrencyName(currency);
    if (name.empty())
        return;
    // The cast selects the 64-bit alternative of Value, which has no plain int.
    Send(Service::SpendVirtualCurrencyEvent,
         {{Service::VirtualCurrencyNameParameter, std::string(name)},
          {Service::ItemNameParameter, std::string(item)},
          {Service::ValueParameter, static_cast<std::int64_t>(value)}});
}

// --- Standard events ---

void Analytics::LogLevelStart(int levelNo) {
    SendAboveMark(kLevelStartMark, levelNo, {Service::LevelStartEvent});
}

void Analytics::LogLevelEnd(int levelNo) {
    // Level-up and level-end share one mark, separate from the start mark, so starting a level
    // does not block its end report.
    SendAboveMark(kLevelEndMark, levelNo, {Service::LevelUpEvent, Service::LevelEndEvent});
}

void Analytics::StartTutorial() {
    engine::SettingsStore* settings = Settings();
    // Only the presence of the key counts, not its value. Without readiness the key stays
    // unwritten and a later call can still report the begin.
    if (settings == nullptr || !Ready() || settings->HasKey(kTutorialStarted))
        return;
    Send(Service::TutorialBeginEvent);
    settings->SetInt(kTutorialStarted, 1);
}

void Analytics::EndTutorial() {
    engine::SettingsStore* settings = Settings();
    // An end that comes before a reported begin is dropped without writing its key, so a later
    // call can still send it once the begin has gone out.
    if (settings == nullptr || !Ready() || settings->HasKey(kTutorialEnded) ||
        !settings->HasKey(kTutorialStarted))
        return;
    Send(Service::TutorialCompleteEvent);
    settings->SetInt(kTutorialEnded, 1);
}

// --- Events ---

void Analytics::Log_AdsNotAvailable(std::string_view adsType) {
    SendWithParameter("ad_not_available", "adtype", std::string(adsType));
}

void Analytics::Log_FailAdsToShow(std::string_view adsType) {
    SendWithParameter("ad_show_fail", "adtype", std::string(adsType));
}

void Analytics::LogModePlayedEvent(std::string_view mode) {
    SendWithParameter("mode_played", "mode", std::string(mode));
}

void Analytics::LogMultiplayerMatchWin() {
    Send("multiplayer_match_win");
}

void Analytics::LogMultiplayerMatchLoose() {
    Send("multiplayer_match_loose");
}

void Analytics::LogMultiplayerMatch_Rematch() {
    Send("multiplayer_rematch");
}

void Analytics::LogMultiplayerAIConnectEvent(std::string_view mode) {
    SendWithParameter("multiplayer_ai_played", "mode", std::string(mode));
}

void Analytics::LogMultiplayerActualPlayerConnectEvent(std::string_view mode) {
    SendWithParameter("multiplayer_actual_match", "mode", std::string(mode));
}

void Analytics::LogComboPowerUsedEvent() {
    Send("combo_power_used");
}

void Analytics::LogLevelDifficultyWatchVideoGameplayCombo() {
    Send("lvl_diff_video_gameplay_combo");
}

void Analytics::LogLevelDifficultyWatchVideoGameplayWithoutCombo() {
    Send("lvl_diff_video_gameplay_without_combo");
}

void Analytics::LogLevelDifficultyWatchVideoWithoutGameplay() {
    Send("lvl_diff_video_without_gameplay");
}

void Analytics::LogWatchVideoOtherLocationEvent(std::string_view location) {
    SendWithParameter("watchvideo_other_location", "location", std::string(location));
}

// The range check keeps the built event names to five, for example
// "level_difficulty_episode_3_complete" for chapter 3. The temporary string lasts until Send
// returns, so passing it as a view is sound.
void Analytics::LogLevelDifficultyChapterComplete(int chapter) {
    if (chapter < 1 || chapter > 5)
        return;
    Send("level_difficulty_episode_" + std::to_string(chapter) + "_complete");
}

void Analytics::LogLevelDifficultyChapter1Complete() {
    LogLevelDifficultyChapterComplete(1);
}

void Analytics::LogLevelDifficultyChapter2Complete() {
    LogLevelDifficultyChapterComplete(2);
}

void Analytics::LogLevelDifficultyChapter3Complete() {
    LogLevelDifficultyChapterComplete(3);
}

void Analytics::LogLevelDifficultyChapter4Complete() {
    LogLevelDifficultyChapterComplete(4);
}

void Analytics::LogLevelDifficultyChapter5Complete() {
    LogLevelDifficultyChapterComplete(5);
}

// Has no first-time check of its own; LogClassicLevelWon makes that test before calling it.
void Analytics::LogChapter2Completed() {
    Send("chapter_2_completed");
}

void Analytics::LogChapter3InternetAvailable() {
    Send("chapter_3_internet_avail");
}

void Analytics::LogChapter3InternetNotAvailable() {
    Send("chapter_3_internet_not_avail");
}

void Analytics::LogChapter3Ready() {
    Send("chapter_3_ready");
}

void Analytics::LogChapter3NotReady() {
    Send("chapter_3_not_ready");
}

void Analytics::LogChapterUnlockEvent(int chapter) {
    SendWithParameter("chapter_unlock", "chapter", "chaper-" + std::to_string(chapter));
}

void Analytics::LogErrorLevelEvent(std::string_view levelNo) {
    SendWithParameter("level_error", "level", "level-" + std::string(levelNo));
}

// The tutorial end and level end come before the milestone test, so they are tried on ordinary
// levels too, and their stored marks filter out repeats. The episode event has no mark: winning
// level 50 of chapter 2 again sends it again.
void Analytics::LogClassicLevelWon(int levelNo, int chapterNo, bool firstTime) {
    if (levelNo == 5)
        EndTutorial();
    LogLevelEnd(levelNo);
    // The milestone levels are the chapters' last ones: 25, 50, ... 125.
    if (chapterNo < 1 || chapterNo > 5 || levelNo != chapterNo * 25)
        return;
    LogLevelDifficultyChapterComplete(chapterNo);
    // Only chapter 2 goes on from here, since the remaining reports tell whether the player can
    // move on to chapter 3.
    if (chapterNo != 2 || !firstTime)
        return;
    LogChapter2Completed();
    const UserProfile* profile = UserProfile::Instance();
    // Stays false without a profile, with no entry for level 51, or when that entry's data is not
    // available. Null entries in the list are skipped.
    bool level51Ready = false;
    if (profile != nullptr) {
        for (const auto& entry : profile->levelDataList)
            level51Ready =
                level51Ready || (entry && entry->levelNo == 51 && entry->isDataAvailable);
    }
    // One internet report and one readiness report go out in either case; a missing profile counts
    // as offline and not ready.
    if (profile != nullptr && profile->isInternetAvailable())
        LogChapter3InternetAvailable();
    else
        LogChapter3InternetNotAvailable();
    if (level51Ready)
        LogChapter3Ready();
    else
        LogChapter3NotReady();
}

// The null for other modes must be tested before the word is passed to LogFunmodeModewiseEvent,
// because a string_view cannot be built from a null pointer.
const char* Analytics::FunModeWord(GameModes mode) {
    switch (mode) {
        case GameModes::NightMode:
            return "torch";
        case GameModes::SpeedMode:
            return "speed";
        case GameModes::RobotMode:
            return "robot";
        default:
            return nullptr;
    }
}

// The mode appears once in the event name and once as the parameter name. For "torch" and "12",
// "funmode_torch" carries "level" = "level-12" and "funmode" carries "torch" = "level-12".
void Analytics::LogFunmodeModewiseEvent(std::string_view modeWord, std::string_view level) {
    const std::string value = "level-" + std::string(level);
    SendWithParameter("funmode_" + std::string(modeWord), "level", value);
    SendWithParameter("funmode", modeWord, value);
}

void Analytics::LogFunmodeAllModeCompleteEvent(std::string_view level) {
    const std::string value = "level-" + std::string(level);
    SendWithParameter("funmode", "with-all", value);
    SendWithParameter("funmode_allmode", "level", value);
}

// Computed from the profile at each call, so the band follows the player's progress. Both the
// profile and its record are tested before the read.
std::string Analytics::GetLevelSlot() {
    const UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr || !profile->_UserProfileData)
        return {};
    return LevelSlotOf(profile->_UserProfileData->_LastUnlockClassicLevel);
}

// Read afresh for each rating report, so the display and the click each carry the variant in force
// at their own moment.
bool Analytics::iswithGoodbad() {
    const RemoteConfig* config = RemoteConfig::Existing();
    return config != nullptr && config->abtest_rateus_good_bad != 0;
}

void Analytics::LogRateus_Display() {
    Send(iswithGoodbad() ? "rate_display_with_goodbad" : "rate_display_without_goodbad");
}

void Analytics::LogRateus_Click() {
    Send(iswithGoodbad() ? "rate_click_with_goodbad" : "rate_click_without_goodbad");
}

void Analytics::LogRateus_click_ABTest() {
    Send("abtest_rate_popup_click");
}

// Below 5 stars the close flag is ignored: 3 gives "3_star" either way. With 5 stars it decides
// between "5_star_with_close" and "5_star_without_close".
void Analytics::LogRateusPopupActivity(int starValue, bool iswithClose) {
    std::string value = std::to_string(starValue);
    if (starValue < 5)
        value += "_star";
    else
        value += iswithClose ? "_star_with_close" : "_star_without_close";
    SendWithParameter("rate_popup_star_activity",
                      iswithGoodbad() ? "with_goodbad" : "without_goodbad", std::move(value));
}

// The location serves as the parameter's name and the progress band as its value. Without a player
// record the event still goes out, with an empty value.
void Analytics::LogRateusButtonClick(std::string_view location) {
    SendWithParameter("rate_button_click", location, GetLevelSlot());
}

void Analytics::LogcustomizeTabOpenEvent(std::string_view tab) {
    SendWithParameter("customizeTab_Open", "Tab", std::string(tab));
}

// Not held back by a stored mark, unlike the level start and end, so each failed try at the same
// level is reported.
void Analytics::LogLevelfail(int levelNo) {
    Send("level_fail", {{Service::LevelParameter, static_cast<std::int64_t>(levelNo)},
                        {Service::LevelNameParameter, "Level_" + std::to_string(levelNo)}});
}

void Analytics::LogOrientationEvent(std::string_view orientation) {
    SendWithParameter("gameplay_orientation", "orientation", std::string(orientation));
}

void Analytics::LogWatchVideo_Rescue(std::string_view mode) {
    SendWithParameter("watchvideo_rescue", "mode", std::string(mode));
}

// The value uses a hyphen, "Level-12", where the standard level name uses an underscore,
// "Level_12"; the two forms do not match as text.
void Analytics::LogLevelSkipEvent(int levelNo) {
    SendWithParameter("level_skip", "level", "Level-" + std::to_string(levelNo));
}

// Where the skip was made and what paid for it are separate events, so a caller wanting the full
// picture makes all three skip calls.
void Analytics::LogLevelSkipLocationEvent(std::string_view location) {
    SendWithParameter("level_skip_location", "location", std::string(location));
}

void Analytics::LogLevelSkipCurrencyEvent(std::string_view currency) {
    SendWithParameter("level_skip_used_currency", "type", std::string(currency));
}

// From here on, click and complete are independent reports. Nothing checks that a click came
// before its complete, so the caller must call each at the right moment.
void Analytics::LogAbtest_levelcomplete2xVideoClickEvent() {
    Send("abtest_levelcomplete2x_watchvideo_click");
}

void Analytics::LogAbtest_levelcomplete2xVideoCompleteEvent() {
    Send("abtest_levelcomplete2x_watchvideo_complete");
}

void Analytics::Log_abtest_oldnew_watchvideo_clickEvent() {
    Send("abtest_oldnew_watchvideo_click");
}

void Analytics::Log_abtest_oldnew_watchvideo_completeEvent() {
    Send("abtest_oldnew_watchvideo_complete");
}

void Analytics::Log_abtest_levelfail_skip_watchvideo_clickEvent() {
    Send("abtest_levelfail_skip_watchvideo_click");
}

void Analytics::Log_abtest_levelfail_skip_watchvideo_completeEvent() {
    Send("abtest_levelfail_skip_watchvideo_complete");
}

void Analytics::Log_abtest_levelfail_retry_watchvideo_clickEvent() {
    Send("abtest_levelfail_retry_watchvideo_click");
}

void Analytics::Log_abtest_levelfail_retry_watchvideo_completeEvent() {
    Send("abtest_levelfail_retry_watchvideo_complete");
}

void Analytics::Log_abtest_newrescue_skip_watchvideo_clickEvent() {
    Send("abtest_newrescue_skip_watchvideo_click");
}

void Analytics::Log_abtest_newrescue_skip_watchvideo_completeEvent() {
    Send("abtest_newrescue_skip_watchvideo_complete");
}

void Analytics::Log_abtest_newrescue_30sec_watchvideo_clickEvent() {
    Send("abtest_newrescue_30sec_watchvideo_click");
}

void Analytics::Log_abtest_newrescue_30sec_watchvideo_completeEvent() {
    Send("abtest_newrescue_30sec_watchvideo_complete");
}

}  // namespace spotdiff
