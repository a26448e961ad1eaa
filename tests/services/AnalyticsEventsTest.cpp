/*
 * Pins down which analytics events the reporter sends, with their names, parameters and order, and
 * when it stays silent. A recording service collects what arrives, and a table pairs each call
 * with its expected events. Calls made before the hub is ready are lost, not queued; readiness
 * takes an initialisation followed by one engine step. Tutorial and level events also leave marks
 * in the settings that stop repeats, so the order of calls matters within a test and, with a
 * settings file, from one run to the next. Other tests cover the set-up at start, the user id and
 * the events of a won level.
 */
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectWorld.h"
#include "engine/SqliteSettings.h"
#include "frame/Ports.h"
#include "services/Analytics.h"
#include "services/FirebaseController.h"
#include "services/GDPRController.h"
#include "services/ServicesIdentityPort.h"
#include "support/RecordingAnalytics.h"
#include "support/TempFolder.h"

using namespace spotdiff;

using engine::GameObject;
using platform::RecordingAnalytics;

namespace {

using Value = std::variant<std::string, std::int64_t, double>;

// A plain copy of a recorded event that a table can write out and compare. The parameters stay in
// a vector, so their order counts in a comparison.
struct Sent {
    std::string name;
    std::vector<std::pair<std::string, Value>> parameters;
};

// Keeps the order of events and parameters, which lets the caller cut off the earlier events by
// index.
std::vector<Sent> Flatten(const std::vector<RecordingAnalytics::Event>& events) {
    std::vector<Sent> out;
    for (const auto& event : events) {
        Sent sent{event.name, {}};
        for (const auto& parameter : event.parameters)
            sent.parameters.emplace_back(parameter.name, parameter.value);
        out.push_back(std::move(sent));
    }
    return out;
}

// Used only for failure messages. A failed level 7 reads: level_fail(level=7 level_name="Level_7"
// ).
std::string Describe(const std::vector<Sent>& events) {
    std::string text;
    for (const Sent& event : events) {
        text += event.name + "(";
        for (const auto& [name, value] : event.parameters) {
            text += name + "=";
            // The three branches match the alternatives of Value, so the last one can take a
            // double for granted. A new alternative needs a branch of its own, or std::get would
            // throw.
            if (const auto* s = std::get_if<std::string>(&value))
                text += "\"" + *s + "\"";
            else if (const auto* i = std::get_if<std::int64_t>(&value))
                text += std::to_string(*i);
            else
                text += std::to_string(std::get<double>(value));
            text += " ";
        }
        text += ") ";
    }
    return text;
}

// The call is stored rather than made while the table is built, because the same rows run twice:
// once before readiness and once after.
struct Row {
    const char* method;
    std::function<void(Analytics&)> call;
    std::vector<Sent> expected;
};

Sent E(std::string name) {
    return Sent{std::move(name), {}};
}
// A literal given as the value becomes the string alternative, the only one a character pointer
// converts to. A number needs an explicit type, as in the currency row.
Sent E(std::string name, std::string parameter, Value value) {
    return Sent{std::move(name), {{std::move(parameter), std::move(value)}}};
}

// Every event method of the reporter with the exact events it sends.
std::vector<Row> EventRows() {
    using A = Analytics;
    // Level events carry the number twice: 7 gives level=7 and level_name="Level_7". The number
    // must be a 64-bit integer, since two variants are equal only when they hold the same
    // alternative; a level sent as text or as a double would fail.
    const auto level = [](std::string event, std::int64_t n) {
        return Sent{std::move(event), {{"level", n}, {"level_name", "Level_" + std::to_string(n)}}};
    };
    // The rows run in this order on one reporter, so those that leave marks depend on it: the
    // tutorial end comes after its start, and a second row for level start 3 would send nothing.
    // Where a call sends two events, their order is checked too. Chapter 6 has no difficulty
    // event, so its row expects none. In the rating rows the close flag changes the text only at 5
    // stars; with 3 stars both rows expect "3_star".
    return {
        {"Log_AdsNotAvailable",
         [](A& a) { a.Log_AdsNotAvailable("banner"); },
         {E("ad_not_available", "adtype", "banner")}},
        {"Log_FailAdsToShow",
         [](A& a) { a.Log_FailAdsToShow("reward_video"); },
         {E("ad_show_fail", "adtype", "reward_video")}},
        {"LogModePlayedEvent",
         [](A& a) { a.LogModePlayedEvent("funmode_speedmode"); },
         {E("mode_played", "mode", "funmode_speedmode")}},
        {"LogMultiplayerMatchWin",
         [](A& a) { a.LogMultiplayerMatchWin(); },
         {E("multiplayer_match_win")}},
        {"LogMultiplayerMatchLoose",
         [](A& a) { a.LogMultiplayerMatchLoose(); },
         {E("multiplayer_match_loose")}},
        {"LogMultiplayerMatch_Rematch",
         [](A& a) { a.LogMultiplayerMatch_Rematch(); },
         {E("multiplayer_rematch")}},
        {"LogMultiplayerAIConnectEvent",
         [](A& a) { a.LogMultiplayerAIConnectEvent("Normal"); },
         {E("multiplayer_ai_played", "mode", "Normal")}},
        {"LogMultiplayerActualPlayerConnectEvent",
         [](A& a) { a.LogMultiplayerActualPlayerConnectEvent("Normal"); },
         {E("multiplayer_actual_match", "mode", "Normal")}},
        {"LogLevelDifficultyWatchVideoGameplayCombo",
         [](A& a) { a.LogLevelDifficultyWatchVideoGameplayCombo(); },
         {E("lvl_diff_video_gameplay_combo")}},
        {"LogLevelDifficultyWatchVideoGameplayWithoutCombo",
         [](A& a) { a.LogLevelDifficultyWatchVideoGameplayWithoutCombo(); },
         {E("lvl_diff_video_gameplay_without_combo")}},
        {"LogLevelDifficultyWatchVideoWithoutGameplay",
         [](A& a) { a.LogLevelDifficultyWatchVideoWithoutGameplay(); },
         {E("lvl_diff_video_without_gameplay")}},
        {"LogLevelDifficultyChapter1Complete",
         [](A& a) { a.LogLevelDifficultyChapter1Complete(); },
         {E("level_difficulty_episode_1_complete")}},
        {"LogLevelDifficultyChapter2Complete",
         [](A& a) { a.LogLevelDifficultyChapter2Complete(); },
         {E("level_difficulty_episode_2_complete")}},
        {"LogLevelDifficultyChapter3Complete",
         [](A& a) { a.LogLevelDifficultyChapter3Complete(); },
         {E("level_difficulty_episode_3_complete")}},
        {"LogLevelDifficultyChapter4Complete",
         [](A& a) { a.LogLevelDifficultyChapter4Complete(); },
         {E("level_difficulty_episode_4_complete")}},
        {"LogLevelDifficultyChapter5Complete",
         [](A& a) { a.LogLevelDifficultyChapter5Complete(); },
         {E("level_difficulty_episode_5_complete")}},
        {"LogLevelDifficultyChapterComplete(6)",
         [](A& a) { a.LogLevelDifficultyChapterComplete(6); },
         {}},
        {"LogChapter2Completed",
         [](A& a) { a.LogChapter2Completed(); },
         {E("chapter_2_completed")}},
        {"LogChapter3InternetAvailable",
         [](A& a) { a.LogChapter3InternetAvailable(); },
         {E("chapter_3_internet_avail")}},
        {"LogChapter3InternetNotAvailable",
         [](A& a) { a.LogChapter3InternetNotAvailable(); },
         {E("chapter_3_internet_not_avail")}},
        {"LogChapter3Ready", [](A& a) { a.LogChapter3Ready(); }, {E("chapter_3_ready")}},
        {"LogChapter3NotReady", [](A& a) { a.LogChapter3NotReady(); }, {E("chapter_3_not_ready")}},
        {"LogChapterUnlockEvent",
         [](A& a) { a.LogChapterUnlockEvent(4); },
         {E("chapter_unlock", "chapter", "chaper-4")}},
        {"LogErrorLevelEvent",
         [](A& a) { a.LogErrorLevelEvent("30"); },
         {E("level_error", "level", "level-30")}},
        {"LogFunmodeAllModeCompleteEvent",
         [](A& a) { a.LogFunmodeAllModeCompleteEvent("12"); },
         {E("funmode", "with-all", "level-12"), E("funmode_allmode", "level", "level-12")}},
        {"LogFunmodeModewiseEvent",
         [](A& a) { a.LogFunmodeModewiseEvent("torch", "9"); },
         {E("funmode_torch", "level", "level-9"), E("funmode", "torch", "level-9")}},
        {"LogRateus_Display",
         [](A& a) { a.LogRateus_Display(); },
         {E("rate_display_without_goodbad")}},
        {"LogRateus_Click", [](A& a) { a.LogRateus_Click(); }, {E("rate_click_without_goodbad")}},
        {"LogRateus_click_ABTest",
         [](A& a) { a.LogRateus_click_ABTest(); },
         {E("abtest_rate_popup_click")}},
        {"LogRateusPopupActivity(3, close)",
         [](A& a) { a.LogRateusPopupActivity(3, true); },
         {E("rate_popup_star_activity", "without_goodbad", "3_star")}},
        {"LogRateusPopupActivity(3, no close)",
         [](A& a) { a.LogRateusPopupActivity(3, false); },
         {E("rate_popup_star_activity", "without_goodbad", "3_star")}},
        {"LogRateusPopupActivity(5, close)",
         [](A& a) { a.LogRateusPopupActivity(5, true); },
         {E("rate_popup_star_activity", "without_goodbad", "5_star_with_close")}},
        {"LogRateusPopupActivity(5, no close)",
         [](A& a) { a.LogRateusPopupActivity(5, false); },
         {E("rate_popup_star_activity", "without_goodbad", "5_star_without_close")}},
        {"LogRateusButtonClick",
         [](A& a) { a.LogRateusButtonClick("settingscreen"); },
         {E("rate_button_click", "settingscreen", "")}},
        {"LogWatchVideo_Rescue",
         [](A& a) { a.LogWatchVideo_Rescue("funmode_robotmode"); },
         {E("watchvideo_rescue", "mode", "funmode_robotmode")}},
        {"LogcustomizeTabOpenEvent",
         [](A& a) { a.LogcustomizeTabOpenEvent("avatar"); },
         {E("customizeTab_Open", "Tab", "avatar")}},
        {"LogLevelSkipEvent",
         [](A& a) { a.LogLevelSkipEvent(12); },
         {E("level_skip", "level", "Level-12")}},
        {"LogLevelSkipLocationEvent",
         [](A& a) { a.LogLevelSkipLocationEvent("levelfail"); },
         {E("level_skip_location", "location", "levelfail")}},
        {"LogLevelSkipCurrencyEvent",
         [](A& a) { a.LogLevelSkipCurrencyEvent("coin"); },
         {E("level_skip_used_currency", "type", "coin")}},
        {"LogWatchVideoOtherLocationEvent",
         [](A& a) { a.LogWatchVideoOtherLocationEvent("dailyreward_double"); },
         {E("watchvideo_other_location", "location", "dailyreward_double")}},
        {"LogOrientationEvent",
         [](A& a) { a.LogOrientationEvent("Landscape"); },
         {E("gameplay_orientation", "orientation", "Landscape")}},
        {"LogComboPowerUsedEvent",
         [](A& a) { a.LogComboPowerUsedEvent(); },
         {E("combo_power_used")}},
        {"LogAbtest_levelcomplete2xVideoClickEvent",
         [](A& a) { a.LogAbtest_levelcomplete2xVideoClickEvent(); },
         {E("abtest_levelcomplete2x_watchvideo_click")}},
        {"LogAbtest_levelcomplete2xVideoCompleteEvent",
         [](A& a) { a.LogAbtest_levelcomplete2xVideoCompleteEvent(); },
         {E("abtest_levelcomplete2x_watchvideo_complete")}},
        {"Log_abtest_oldnew_watchvideo_clickEvent",
         [](A& a) { a.Log_abtest_oldnew_watchvideo_clickEvent(); },
         {E("abtest_oldnew_watchvideo_click")}},
        {"Log_abtest_oldnew_watchvideo_completeEvent",
         [](A& a) { a.Log_abtest_oldnew_watchvideo_completeEvent(); },
         {E("abtest_oldnew_watchvideo_complete")}},
        {"Log_abtest_levelfail_skip_watchvideo_clickEvent",
         [](A& a) { a.Log_abtest_levelfail_skip_watchvideo_clickEvent(); },
         {E("abtest_levelfail_skip_watchvideo_click")}},
        {"Log_abtest_levelfail_skip_watchvideo_completeEvent",
         [](A& a) { a.Log_abtest_levelfail_skip_watchvideo_completeEvent(); },
         {E("abtest_levelfail_skip_watchvideo_complete")}},
        {"Log_abtest_levelfail_retry_watchvideo_clickEvent",
         [](A& a) { a.Log_abtest_levelfail_retry_watchvideo_clickEvent(); },
         {E("abtest_levelfail_retry_watchvideo_click")}},
        {"Log_abtest_levelfail_retry_watchvideo_completeEvent",
         [](A& a) { a.Log_abtest_levelfail_retry_watchvideo_completeEvent(); },
         {E("abtest_levelfail_retry_watchvideo_complete")}},
        {"Log_abtest_newrescue_skip_watchvideo_clickEvent",
         [](A& a) { a.Log_abtest_newrescue_skip_watchvideo_clickEvent(); },
         {E("abtest_newrescue_skip_watchvideo_click")}},
        {"Log_abtest_newrescue_skip_watchvideo_completeEvent",
         [](A& a) { a.Log_abtest_newrescue_skip_watchvideo_completeEvent(); },
         {E("abtest_newrescue_skip_watchvideo_complete")}},
        {"Log_abtest_newrescue_30sec_watchvideo_clickEvent",
         [](A& a) { a.Log_abtest_newrescue_30sec_watchvideo_clickEvent(); },
         {E("abtest_newrescue_30sec_watchvideo_click")}},
        {"Log_abtest_newrescue_30sec_watchvideo_completeEvent",
         [](A& a) { a.Log_abtest_newrescue_30sec_watchvideo_completeEvent(); },
         {E("abtest_newrescue_30sec_watchvideo_complete")}},
        {"LogLevelfail", [](A& a) { a.LogLevelfail(7); }, {level("level_fail", 7)}},
        {"LogVirtualCurrencySpent",
         [](A& a) { a.LogVirtualCurrencySpent(VirtualCurrency::Coin, "skip_level", 120); },
         {Sent{"spend_virtual_currency",
               {{"virtual_currency_name", std::string("Coin")},
                {"item_name", std::string("skip_level")},
                {"value", std::int64_t{120}}}}}},
        {"LogLevelStart", [](A& a) { a.LogLevelStart(3); }, {level("fbase_levelstart", 3)}},
        {"LogLevelEnd",
         [](A& a) { a.LogLevelEnd(3); },
         {level("level_up", 3), level("fbase_levelend", 3)}},
        {"StartTutorial", [](A& a) { a.StartTutorial(); }, {E("fbase_start_tut")}},
        {"EndTutorial", [](A& a) { a.EndTutorial(); }, {E("fbase_end_tut")}},
    };
}

void ExpectSame(const std::vector<Sent>& got, const std::vector<Sent>& expected) {
    // The fatal check leaves only this function, so the caller goes on with its next row. It also
    // keeps the loop from reading past the end of the shorter list.
    ASSERT_EQ(got.size(), expected.size()) << Describe(got);
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].name, expected[i].name);
        EXPECT_EQ(got[i].parameters, expected[i].parameters) << Describe(got);
    }
}

// A live player with a cloud id, for the start-up set-up.
class Identity : public ServicesIdentityPort {
  public:
    // Public so that a case can turn the player into an in-house user before the port is
    // installed.
    bool live = true;
    // A region, a colon and an identifier; only "1f2e-33" is expected to arrive as the user id.
    std::string cloudId = "us-west-2:1f2e-33";
    bool IsLiveUser() const override { return live; }
    std::string CloudId() const override { return cloudId; }
};

class AnalyticsEventsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The hub exists from here on but is not ready, so a test can look at both states.
        hub = GameObject::Create("RemoteConfig")->AddComponent<FirebaseController>();
    }

    // The hub reports itself ready; its readiness work runs in the next frame.
    void Ready() {
        hub->InitializeFirebase();
        // Without this step the hub would still count as not ready, and the events a test sends
        // next would be lost.
        engine.Step(0.016);
    }

    // The order of these members matters: the world is built on the engine, and the recorder is in
    // place before the hub is added in the set-up. Destruction runs the other way, so the engine
    // outlives them both.
    engine::Engine engine;
    engine::ObjectWorld world{engine};
    RecordingAnalytics analytics;
    // Does not own the component, which goes with its game object; a test that destroys that
    // object has to clear the pointer.
    FirebaseController* hub = nullptr;
};

TEST_F(AnalyticsEventsTest, EveryMethodSendsExactlyItsEventsAndNothingBeforeReadiness) {
    const std::vector<Row> rows = EventRows();
    // The reporter can be called before the hub is ready; the calls must simply leave no trace,
    // neither an event nor a mark.
    for (const Row& row : rows)
        row.call(*hub->analytics);
    EXPECT_TRUE(analytics.Events().empty()) << "nothing is queued before the hub is ready";
    // A mark left by the first pass would also spoil the second: level start 3 would count as
    // already sent, and its row would find no event.
    EXPECT_FALSE(engine.Settings().HasKey("fbase_levelstart"))
        << "an unsent level start does not move its mark";
    EXPECT_FALSE(engine.Settings().HasKey("fbase_start_tut"));

    Ready();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.method);
        // The recorder keeps the events of all earlier rows, so only those after this count belong
        // to the current one.
        const std::size_t before = analytics.Events().size();
        row.call(*hub->analytics);
        const std::vector<Sent> all = Flatten(analytics.Events());
        // Iterator arithmetic takes a signed offset, hence the cast of the unsigned count.
        ExpectSame(std::vector<Sent>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
                   row.expected);
    }
}

TEST_F(AnalyticsEventsTest, LevelSlotBands) {
    struct Case {
        int level;
        const char* slot;
    };
    // Bands are tested at their edges, because that is where an off-by-one shows: 10 still belongs
    // to "1_10" and 11 opens "11_20". They are ten levels wide up to 50 and wider from there. Zero
    // and negative levels have no band and give an empty text, and everything from 1001 up shares
    // the last one.
    for (const Case& c : {Case{-3, ""},           Case{0, ""},
                          Case{1, "1_10"},        Case{10, "1_10"},
                          Case{11, "11_20"},      Case{20, "11_20"},
                          Case{21, "21_30"},      Case{31, "31_40"},
                          Case{40, "31_40"},      Case{41, "41_50"},
                          Case{50, "41_50"},      Case{51, "51_100"},
                          Case{100, "51_100"},    Case{101, "101_200"},
                          Case{200, "101_200"},   Case{201, "201_500"},
                          Case{500, "201_500"},   Case{501, "501_1000"},
                          Case{1000, "501_1000"}, Case{1001, "1000_above"}}) {
        EXPECT_EQ(LevelSlotOf(c.level), c.slot) << c.level;
    }
}

TEST_F(AnalyticsEventsTest, TutorialCompleteNeedsABeginAndEachGoesOnce) {
    Ready();
    // An end without a start must not leave its mark either, or the real end further down would be
    // held back as a repeat.
    hub->analytics->EndTutorial();
    EXPECT_TRUE(analytics.Events().empty());
    EXPECT_FALSE(engine.Settings().HasKey("fbase_end_tut"));
    hub->analytics->StartTutorial();
    // The repeated start and the repeated end are both swallowed, so four calls leave two events.
    hub->analytics->StartTutorial();
    hub->analytics->EndTutorial();
    hub->analytics->EndTutorial();
    std::vector<std::string> names;
    for (const auto& event : analytics.Events())
        names.push_back(event.name);
    EXPECT_EQ(names, (std::vector<std::string>{"fbase_start_tut", "fbase_end_tut"}));
    EXPECT_EQ(engine.Settings().GetInt("fbase_end_tut", 0), 1);
}

TEST_F(AnalyticsEventsTest, StartUpSetUpRunsOnceAndOnlyForLiveUsers) {
    struct Case {
        const char* name;
        bool live;
        bool personalised;
        bool eu;
        const char* adsType;
        const char* gdprType;
    };
    // The in-house row has null texts because no user property is written for it; they are read
    // only in the live branch.
    for (const Case& c :
         {Case{"live, personalised, not EU", true, true, false, "Personalize", "NonGDPRUser"},
          Case{"live, not personalised, EU", true, false, true, "NonPersonalize", "GDPRUser"},
          Case{"in-house user", false, true, false, nullptr, nullptr}}) {
        SCOPED_TRACE(c.name);
        // True only in the first round, as the pointer is cleared below.
        if (hub != nullptr) {
            // Each case starts a run of its own: the fixture's hub gives way.
            engine::Object::Destroy(hub->gameObject());
            // Gives the destruction a frame to finish before the next hub of the same name is
            // created.
            engine.Step(0.016);
            hub = nullptr;
        }
        // A recorder for each case, so the exact lists below hold nothing from the case before.
        RecordingAnalytics service;
        auto identity = std::make_shared<Identity>();
        identity->live = c.live;
        // The identity has to be installed before the hub's first frame, because the set-up asks
        // it whether the user is live and for the cloud id.
        InstallPort<ServicesIdentityPort>(identity);
        // These fields are shared state that outlives a hub, so each case writes both instead of
        // relying on what the last one left.
        GDPRController::UserGDPR_Data().ads_personalized_status = c.personalised;
        GDPRController::UserGDPR_Data().GDPR_user = c.eu;
        GameObject* holder = GameObject::Create("RemoteConfig");
        auto* local = holder->AddComponent<FirebaseController>();
        local->InitializeFirebase();
        EXPECT_TRUE(service.Screens().empty()) << "the set-up waits for the main loop";
        engine.Step(0.016);
        // A second initialisation with its own frame must add nothing; the one-element lists below
        // would otherwise hold two.
        local->InitializeFirebase();
        engine.Step(0.016);

        if (c.live) {
            EXPECT_EQ(service.CollectionSwitches(), std::vector<bool>{true});
            // The 60 seconds convert to 60000 milliseconds, the unit in which the recorder keeps
            // the timeout.
            EXPECT_EQ(service.SessionTimeouts(),
                      std::vector<std::chrono::milliseconds>{std::chrono::seconds(60)});
            EXPECT_EQ(service.UserIds(), std::vector<std::string>{"1f2e-33"});
            EXPECT_EQ(service.Screens(), std::vector<std::string>{"mainmenu"});
            // Compared as an ordered list, so the ads type has to be written before the GDPR type,
            // and each just once.
            EXPECT_EQ(service.PropertyWrites(),
                      (std::vector<std::pair<std::string, std::string>>{
                          {"Ads_UserType", c.adsType}, {"GDPR_UserType", c.gdprType}}));
        } else {
            EXPECT_TRUE(service.CollectionSwitches().empty());
            EXPECT_TRUE(service.UserIds().empty());
            EXPECT_TRUE(service.Screens().empty());
            EXPECT_TRUE(service.PropertyWrites().empty());
            // Being in-house skips the set-up only; the reporter itself is ready and still sends.
            local->analytics->LogChapter2Completed();
            EXPECT_EQ(service.Events().size(), 1u) << "events still pass for in-house users";
        }
        // The hub goes while this round's recorder is still alive, since the recorder ends with
        // the loop body.
        engine::Object::Destroy(holder);
        engine.Step(0.016);
    }
}

TEST_F(AnalyticsEventsTest, UserIdIsTheIdentifierBetweenTheFirstTwoColons) {
    Ready();
    struct Case {
        const char* cloudId;
        const char* userId;  // null: none is set
    };
    // Without a colon, or with nothing behind it, no id is set. "eu-west-1:abc:def" gives "abc":
    // the text stops at the second colon, and the rest is dropped.
    for (const Case& c : {Case{"", nullptr}, Case{"no-colon", nullptr}, Case{"us-west-2:", nullptr},
                          Case{"us-west-2:abc", "abc"}, Case{"eu-west-1:abc:def", "abc"}}) {
        SCOPED_TRACE(c.cloudId);
        // Becoming ready may already have set an id, so the case measures only what its own call
        // adds.
        const std::size_t before = analytics.UserIds().size();
        hub->analytics->SetUserId(c.cloudId);
        const auto ids = analytics.UserIds();
        if (c.userId == nullptr) {
            EXPECT_EQ(ids.size(), before);
        } else {
            // Fatal, because reading the last element of an empty list is undefined.
            ASSERT_EQ(ids.size(), before + 1);
            EXPECT_EQ(ids.back(), c.userId);
            // The reporter also remembers the id it passed on.
            EXPECT_EQ(hub->analytics->userId(), c.userId);
        }
    }
}

// Does not use the fixture, since every run here needs an engine of its own and the settings file
// is the only thing they share.
TEST(AnalyticsMarksTest, LevelMarksFireOncePerMarkAcrossRestarts) {
    const std::filesystem::path folder = UniqueTempFolder("analytics-marks");
    const std::filesystem::path file = folder / "settings.db";
    // One run: a fresh engine on the same settings file, a ready hub, the given calls.
    const auto run = [&file](const std::function<void(Analytics&)>& calls) {
        // All objects of a run are local to this call, so they are gone before the next run opens
        // the file.
        engine::Engine engine;
        // The file settings go in before the hub exists, so that its reporter reads the marks of
        // earlier runs.
        engine.SetSettings(std::make_unique<engine::SqliteSettings>(file));
        engine::ObjectWorld world{engine};
        RecordingAnalytics service;
        auto* hub = GameObject::Create("RemoteConfig")->AddComponent<FirebaseController>();
        hub->InitializeFirebase();
        engine.Step(0.016);
        calls(*hub->analytics);
        // Writes the marks out while the engine is still there; the next run depends on finding
        // them in the file.
        engine.Settings().Save();
        std::vector<std::string> sent;
        for (const auto& event : service.Events()) {
            // An event without a level gives its name and a bare colon, while level 5 gives
            // "fbase_levelstart:5".
            const auto number = event.Parameter("level");
            sent.push_back(event.name + ":" +
                           (number ? std::to_string(std::get<std::int64_t>(number->value)) : ""));
        }
        return sent;
    };
    using Names = std::vector<std::string>;
    // The first run sets both marks to 5, so the second start of level 5 is already a repeat.
    EXPECT_EQ(run([](Analytics& a) {
                  a.LogLevelStart(5);
                  a.LogLevelEnd(5);
                  a.LogLevelStart(5);
              }),
              (Names{"fbase_levelstart:5", "level_up:5", "fbase_levelend:5"}));
    // With both marks at 5, start 3 lies below and end 5 is equal, so neither is sent. End 7
    // passes and moves only the end mark, which is why start 6, though lower than 7, still goes
    // out.
    EXPECT_EQ(run([](Analytics& a) {
                  a.LogLevelStart(3);
                  a.LogLevelEnd(5);
                  a.LogLevelEnd(7);
                  a.LogLevelStart(6);
              }),
              (Names{"level_up:7", "fbase_levelend:7", "fbase_levelstart:6"}));
    // The marks now stand at 6 for starts and 7 for ends; an equal level is not sent, so this run
    // stays silent.
    EXPECT_EQ(run([](Analytics& a) {
                  a.LogLevelStart(6);
                  a.LogLevelEnd(7);
              }),
              Names{});
    // Comes after the last run, when no engine has the file open any more.
    std::filesystem::remove_all(folder);
}

}  // namespace

namespace {

TEST_F(AnalyticsEventsTest, AWonClassicLevelReportsItsEndAndItsChaptersMilestones) {
    Ready();
    // Without a begun tutorial the first row could not report its end. This event is sent before
    // any row takes its count, so it appears in none of them.
    hub->analytics->StartTutorial();
    struct Case {
        int level;
        int chapter;
        bool firstTime;
        // The milestone comes with the last level of a chapter: 25, 50, 75, 100 and 125 send one,
        // 24 does not, and chapter 6 has none at 150. Level 149 lies below the mark that 150 left
        // and sends nothing. The tutorial end appears in the first row only, since it goes once.
        // Level 50 is no first win here, which keeps out the extra events of chapter 2 but not its
        // milestone.
        std::vector<std::string> events;
    };
    // Each level above the last one, so its level end is sent.
    for (const Case& c : std::vector<Case>{
             {5, 1, true, {"fbase_end_tut", "level_up", "fbase_levelend"}},
             {24, 1, true, {"level_up", "fbase_levelend"}},
             {25, 1, true, {"level_up", "fbase_levelend", "level_difficulty_episode_1_complete"}},
             {50, 2, false, {"level_up", "fbase_levelend", "level_difficulty_episode_2_complete"}},
             {75, 3, true, {"level_up", "fbase_levelend", "level_difficulty_episode_3_complete"}},
             {100, 4, true, {"level_up", "fbase_levelend", "level_difficulty_episode_4_complete"}},
             {125, 5, true, {"level_up", "fbase_levelend", "level_difficulty_episode_5_complete"}},
             {150, 6, true, {"level_up", "fbase_levelend"}},
             {149, 6, true, {}},
         }) {
        SCOPED_TRACE(c.level);
        const std::size_t before = analytics.Events().size();
        hub->analytics->LogClassicLevelWon(c.level, c.chapter, c.firstTime);
        std::vector<std::string> names;
        const auto events = analytics.Events();
        // Starts at the count taken before the call, which leaves out the events of the earlier
        // rows.
        for (std::size_t i = before; i < events.size(); ++i)
            names.push_back(events[i].name);
        EXPECT_EQ(names, c.events);
    }
}

TEST_F(AnalyticsEventsTest, ChapterTwosFirstCompletionTellsWhetherChapterThreeCanStart) {
    Ready();
    // Without a profile the device counts as offline and level 51 as missing.
    hub->analytics->LogClassicLevelWon(50, 2, true);
    std::vector<std::string> names;
    for (const auto& event : analytics.Events())
        names.push_back(event.name);
    // The first three events also come when level 50 is won again; the flag for a first win adds
    // the other three. The order is fixed: the completed chapter, then the connection, then
    // whether chapter 3 is ready.
    EXPECT_EQ(names,
              (std::vector<std::string>{
                  "level_up", "fbase_levelend", "level_difficulty_episode_2_complete",
                  "chapter_2_completed", "chapter_3_internet_not_avail", "chapter_3_not_ready"}));
}

}  // namespace
