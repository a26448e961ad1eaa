/*
 * Drives the play-session manager through launches, quits, pauses and clock changes, and checks
 * the sessions it announces together with the settings it leaves. The fixture subscribes once to
 * the static session event and collects the announcements in a list that each Boot() clears. A
 * test boots a game at a chosen time, launches the manager, moves the manual clock, then reads the
 * list, the store and the fetch count. Boot() has to come before Launch(), and the store lasts
 * from one Boot() to the next, so a quit followed by a launch sees what the earlier session
 * stored.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdsAttemptCounter.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Numbers.h"
#include "engine/SettingsStore.h"
#include "frame/DateTime.h"
#include "frame/GameType.h"
#include "frame/windows/StackManager.h"
#include "home/MainMenu.h"
#include "profile/LevelSelection.h"
#include "profile/RemoteConfig.h"
#include "profile/SessionManager.h"
#include "profile/UserProfile.h"
#include "support/AdsAttemptCounterReset.h"
#include "support/GameHarness.h"
#include "support/RecordingRemoteSettings.h"

using namespace spotdiff;

using engine::GameObject;
using std::chrono::duration_cast;
using TimeSpan = SessionInfo::TimeSpan;

namespace {

// DateTime ticks at the start of 1970: subtracted to get from DateTime to engine time and added on
// the way back.
constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

// The parts must form a real date and time, because the result of FromParts is dereferenced
// without a check.
engine::WallTime Utc(int year, int month, int day, int hour = 0, int minute = 0) {
    const std::int64_t ticks = DateTime::FromParts(year, month, day, hour, minute)->Ticks();
    return engine::WallTime(
        duration_cast<engine::WallTime::duration>(TimeSpan(ticks - kUnixEpochTicks)));
}

// The inverse of Utc(): engine time back to DateTime ticks, for comparison with stored values.
std::int64_t UtcTicks(engine::WallTime time) {
    return duration_cast<TimeSpan>(time.time_since_epoch()).count() + kUnixEpochTicks;
}

// Keeps the fraction, so that lengths can be compared within a tenth of a second.
double Seconds(TimeSpan span) {
    return std::chrono::duration<double>(span).count();
}

// A game with the remote settings controller, where the play-session manager is launched
// and quit like the app around it, over one settings store.
class SessionManagerTest : public ::testing::Test {
  protected:
    SessionManagerTest() {
        // Subscribed before the first Boot() and kept across later ones, so announcements from
        // each game land in the same list.
        announced_ = SessionManager::OnSessionChangedEvent.Subscribe(
            [this](const SessionInfo& info) { sessions.push_back(info); });
        Boot();
    }
    ~SessionManagerTest() override {
        // The game goes first, while the recorded service, the list and the subscription it may
        // still reach are alive.
        game.reset();
        ResetAdsAttemptCounter();
    }

    // A new game (and settings store) with the clock at `start`.
    void Boot(engine::WallTime start = Utc(2026, 3, 10, 9), int utcOffsetMinutes = 0) {
        // The old game is destroyed before the new one is built; assigning straight over it would
        // have both alive for a moment. The list is cleared afterwards, so nothing from the old
        // game's end stays in it.
        game.reset();
        sessions.clear();
        game = std::make_unique<engine::GameHarness>();
        Clock().SetUtcNow(start);
        Clock().SetUtcOffsetMinutes(utcOffsetMinutes);
        GameObject::Create("RemoteConfig")->AddComponent<RemoteConfig>();
        game->Frame();
        // The recorder outlives the games and keeps adding up, so the count after the first frame
        // is the zero point for Fetches().
        fetchesAtBoot_ = remote.CacheAges().size();
    }
    // The reference holds until the next Quit() or Boot(), both of which destroy the manager.
    SessionManager& Launch() {
        holder_ = GameObject::Create("SessionManager");
        manager_ = holder_->AddComponent<SessionManager>();
        game->Frame();  // the manager's first frame opens the session
        return *manager_;
    }
    // The app closes: the manager goes, the settings stay.
    void Quit() {
        // The frame lets the destruction finish, so the closing is stored before a test moves the
        // clock.
        engine::Object::Destroy(holder_);
        game->Frame();
    }
    void SetManagerActive(bool active) {
        holder_->SetActive(active);
        game->Frame();
    }
    // In the background for `seconds`, then past the resume check.
    void AwayFor(double seconds) {
        game->PauseApp(seconds);
        // The manager looks at the absence 0.1 s after the return, so 0.2 s is enough for the
        // check to have run.
        game->Advance(0.2);
    }

    engine::ManualClock& Clock() { return game->Clock(); }
    engine::SettingsStore& Settings() { return game->GetEngine().Settings(); }
    UserProfile& Profile() { return *UserProfile::Instance(); }
    // Fetches asked since the latest boot.
    std::size_t Fetches() const { return remote.CacheAges().size() - fetchesAtBoot_; }
    // Needs at least one announced session, so tests assert the size of the list first where it
    // matters.
    const SessionInfo& Last() const { return sessions.back(); }

    // Declared before game, and reused by every game the fixture boots.
    platform::RecordingRemoteSettings remote;
    std::unique_ptr<engine::GameHarness> game;
    std::vector<SessionInfo> sessions;

  private:
    engine::Subscription announced_;
    GameObject* holder_ = nullptr;
    SessionManager* manager_ = nullptr;
    std::size_t fetchesAtBoot_ = 0;
};

TEST_F(SessionManagerTest, FirstLaunchOpensSessionOneOfItsDayAndCountsAPlayedDay) {
    Boot(Utc(2026, 1, 5, 9));
    SessionManager& manager = Launch();

    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(Last().currentSessionCount, 1);
    EXPECT_EQ(Last().sessionCountOfDay, 1);
    EXPECT_EQ(Last().lastSessionLength, TimeSpan{0});
    EXPECT_TRUE(Last().isFreshLaunchSession);
    EXPECT_EQ(Last().sessionBackgroundDuration, TimeSpan{0});
    ASSERT_TRUE(manager.currentSessionInfo.has_value());
    EXPECT_EQ(manager.currentSessionInfo->currentSessionCount, 1);

    EXPECT_EQ(Settings().GetInt("currentSessionCount"), 1);
    // The day key is the year followed directly by the day of the year, without padding: 2026 and
    // 5 give SD20265.
    EXPECT_EQ(Settings().GetInt("SD20265"), 1) << "5 January 2026";
    EXPECT_EQ(Settings().GetInt("TotalPlayedDays"), 1);
    EXPECT_EQ(Fetches(), 0u) << "a launch leaves fetching to the service start-up";
    EXPECT_FALSE(AdsAttemptCounter::isAdAllowed()) << "the first session frees no advert";

    // The start is stored as the binary value of a local time: the UTC instant's ticks with
    // the local marker in the top bit, so negative.
    const std::optional<std::int64_t> opened =
        engine::ParseInt64(Settings().GetString("SessionLastOpenedTime"));
    ASSERT_TRUE(opened.has_value());
    EXPECT_LT(*opened, 0);
    const auto bits = static_cast<std::uint64_t>(*opened);
    // The top two bits read 10: the local marker is set and the bit below it is clear. The mask
    // that follows strips both and leaves the ticks.
    EXPECT_EQ(bits >> 62, 2u);
    const std::int64_t ticks = static_cast<std::int64_t>(bits & 0x3FFF'FFFF'FFFF'FFFFULL);
    // Booting and launching each step a frame after the clock is set, so the start lies slightly
    // past 09:00; three frames of tolerance cover that.
    EXPECT_NEAR(static_cast<double>(ticks - UtcTicks(Utc(2026, 1, 5, 9))), 0.0,
                3.0 * engine::GameHarness::kFrame * DateTime::kTicksPerSecond);
}

TEST_F(SessionManagerTest, LaterLaunchesMeasureThePreviousSessionAndDropAStalePause) {
    Launch();
    game->Advance(600.0);
    Quit();
    Clock().SetUtcNow(Utc(2026, 3, 10, 13));
    Launch();

    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(Last().currentSessionCount, 2);
    EXPECT_EQ(Last().sessionCountOfDay, 2);
    EXPECT_TRUE(Last().isFreshLaunchSession);
    // The previous session ends at its quit, so the hours until the 13:00 launch do not count
    // towards its length.
    EXPECT_NEAR(Seconds(Last().lastSessionLength), 600.0, 0.1);
    EXPECT_EQ(Settings().GetInt("TotalPlayedDays"), 1) << "the same day counts once";
    EXPECT_TRUE(AdsAttemptCounter::isAdAllowed()) << "from the second session on";

    // Killed in the background: the pause is never checked, and the next launch is a fresh
    // session measured up to that pause.
    game->Advance(60.0);
    // Paused without a resume, so no check is scheduled and the pause is still in the store when
    // the manager goes.
    game->Lifecycle().Pause(true);
    Quit();
    ASSERT_TRUE(Settings().HasKey("SessionPauseTime"));
    Clock().SetUtcNow(Utc(2026, 3, 10, 20));
    Launch();
    EXPECT_FALSE(Settings().HasKey("SessionPauseTime"));
    ASSERT_EQ(sessions.size(), 3u);
    EXPECT_TRUE(Last().isFreshLaunchSession);
    EXPECT_EQ(Last().currentSessionCount, 3);
    // Sixty seconds from the launch at 13:00 to the pause; the seven hours up to 20:00 count
    // neither as session nor as background stay.
    EXPECT_NEAR(Seconds(Last().lastSessionLength), 60.0, 0.1);
}

TEST_F(SessionManagerTest, AReturnFromTheBackgroundStartsASessionFromTwoMinutesAway) {
    struct Case {
        double away;
        bool newSession;
    };
    const std::vector<Case> cases = {
        {10.0, false},
        {119.0, false},  // 1:59, checked 0.1 s after the return: still under two minutes
        {120.0, true},
        {600.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("away " + std::to_string(c.away) + " s");
        // A fresh game for each case, so the counts start again from one session and no fetches.
        Boot();
        SessionManager& manager = Launch();
        game->Advance(300.0);
        // A marker: a new session sets it back to 0, while a short absence must leave the 3 alone.
        Profile().currentSessionCombopowerCount = 3;

        AwayFor(c.away);

        EXPECT_FALSE(Settings().HasKey("SessionPauseTime")) << "the check forgets the pause";
        if (!c.newSession) {
            EXPECT_EQ(sessions.size(), 1u);
            EXPECT_EQ(manager.currentSessionInfo->currentSessionCount, 1);
            EXPECT_EQ(Fetches(), 0u);
            EXPECT_EQ(Profile().currentSessionCombopowerCount, 3);
            continue;
        }
        ASSERT_EQ(sessions.size(), 2u);
        EXPECT_EQ(Last().currentSessionCount, 2);
        EXPECT_EQ(Last().sessionCountOfDay, 2);
        EXPECT_FALSE(Last().isFreshLaunchSession);
        // The measured stay runs up to the check, not to the return, so it exceeds the time away
        // by the 0.1 s delay plus a frame or so.
        EXPECT_GE(Seconds(Last().sessionBackgroundDuration), c.away);
        EXPECT_LT(Seconds(Last().sessionBackgroundDuration), c.away + 0.2);
        EXPECT_NEAR(Seconds(Last().lastSessionLength), 300.0, 0.1)
            << "from the session's start to its pause";
        EXPECT_EQ(manager.currentSessionInfo->currentSessionCount, 2);
        EXPECT_EQ(Fetches(), 1u) << "a return refetches the remote settings";
        EXPECT_EQ(Profile().currentSessionCombopowerCount, 0);
        EXPECT_EQ(Settings().GetInt("TotalPlayedDays"), 1);
    }
}

TEST_F(SessionManagerTest, OnlyTheResumeCheckAfterAStoredPauseCounts) {
    Launch();
    // A resume with no pause before it (focus regained after a notice from elsewhere).
    SessionManager::Instance()->OnAppPauseResumeHandle(false);
    game->Advance(0.2);
    EXPECT_EQ(sessions.size(), 1u);

    // The check runs 0.1 s after the return, not at once.
    game->PauseApp(130.0);
    // One frame is shorter than the delay, so the session must not have opened yet although 130 s
    // is long enough for one.
    game->Frame();
    EXPECT_EQ(sessions.size(), 1u);
    game->Advance(0.1);
    EXPECT_EQ(sessions.size(), 2u);

    // An unreadable stored pause is forgotten without a session.
    Settings().SetString("SessionPauseTime", "yesterday");
    // Called directly, so the unreadable text is met without a pause or resume that would
    // overwrite it.
    SessionManager::Instance()->CheckForNewSessionOnResume();
    EXPECT_FALSE(Settings().HasKey("SessionPauseTime"));
    EXPECT_EQ(sessions.size(), 2u);

    // A hidden manager stores its closing time and hears no pause until shown again.
    Settings().DeleteKey("SessionLastClosedTime");
    SetManagerActive(false);
    EXPECT_TRUE(Settings().HasKey("SessionLastClosedTime"));
    AwayFor(300.0);
    EXPECT_FALSE(Settings().HasKey("SessionPauseTime"));
    EXPECT_EQ(sessions.size(), 2u);
    // The same 300 s that went unnoticed while hidden now open a session, which shows that the
    // manager listens again.
    SetManagerActive(true);
    AwayFor(300.0);
    EXPECT_EQ(sessions.size(), 3u);
}

TEST_F(SessionManagerTest, BothThresholdsIncludeTheirExactSpan) {
    struct Case {
        TimeSpan away;
        bool newSession;
        bool redirected;
    };
    using std::chrono::seconds;
    // One tick below and exactly at each limit: 120 s opens a session, and 150 s also sends the
    // player back to the chapters.
    const std::vector<Case> cases = {
        {seconds(120) - TimeSpan(1), false, false},
        {seconds(120), true, false},
        {seconds(150) - TimeSpan(1), true, false},
        {seconds(150), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.away.count()) + " ticks away");
        Boot();
        SessionManager& manager = Launch();
        // Starts in another mode, so that a change to NormalMode can be put down to the redirect.
        LevelSelection::SetGameType(GameType::FunMode);
        // The pause as the manager stores it: a local time's binary value.
        const std::uint64_t pausedAt =
            static_cast<std::uint64_t>(UtcTicks(Clock().UtcNow()) - c.away.count()) |
            (std::uint64_t{1} << 63);
        // Written by hand because a real pause moves in whole frames and could not land on a
        // single tick.
        Settings().SetString("SessionPauseTime",
                             engine::FormatInt(static_cast<std::int64_t>(pausedAt)));

        // Checked at once, without the resume delay, so the clock has not moved and the absence is
        // exactly c.away.
        manager.CheckForNewSessionOnResume();

        EXPECT_EQ(sessions.size(), c.newSession ? 2u : 1u);
        EXPECT_EQ(Profile()._GameType() == GameType::NormalMode, c.redirected);
    }
}

TEST_F(SessionManagerTest, SessionsFollowTheLocalCalendarDay) {
    struct Case {
        const char* name;
        engine::WallTime firstLaunch;
        engine::WallTime secondLaunch;
        int utcOffsetMinutes;
        std::vector<std::string> dayKeysGone;
        std::vector<std::pair<std::string, int>> dayKeys;
        int sessionCountOfDay;
        int playedDays;
    };
    // In the year-later case both dates are day 5 of their year, yet the keys differ, the count of
    // the day restarts at 1 and a second played day is counted. In the last case both launches
    // fall on 2 January locally, so they share one key and one played day although UTC still says
    // 1 January.
    const std::vector<Case> cases = {
        {"same day", Utc(2026, 1, 1, 10), Utc(2026, 1, 1, 12), 0, {}, {{"SD20261", 2}}, 2, 1},
        {"next day drops the closing day's key",
         Utc(2026, 1, 1, 23),
         Utc(2026, 1, 2, 8),
         0,
         {"SD20261"},
         {{"SD20262", 1}},
         1,
         2},
        {"the same day a year later keeps the old year's key",
         Utc(2026, 1, 5, 10),
         Utc(2027, 1, 5, 10),
         0,
         {},
         {{"SD20265", 1}, {"SD20275", 1}},
         1,
         2},
        {"local midnight, not UTC midnight",
         Utc(2026, 1, 1, 22, 30),
         Utc(2026, 1, 1, 23, 30),
         90,  // local 00:00 and 01:00 of 2 January
         {"SD20261"},
         {{"SD20262", 2}},
         2,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(c.firstLaunch, c.utcOffsetMinutes);
        Launch();
        // Gives the first session some length before it closes. The 23:00 case closes at about
        // 23:02, still on 1 January.
        game->Advance(120.0);
        Quit();
        Clock().SetUtcNow(c.secondLaunch);
        Launch();

        ASSERT_EQ(sessions.size(), 2u);
        EXPECT_EQ(Last().sessionCountOfDay, c.sessionCountOfDay);
        EXPECT_EQ(Settings().GetInt("TotalPlayedDays"), c.playedDays);
        for (const std::string& key : c.dayKeysGone)
            EXPECT_FALSE(Settings().HasKey(key)) << key;
        // The default of -1 keeps a missing key from passing as a count.
        for (const auto& [key, value] : c.dayKeys)
            EXPECT_EQ(Settings().GetInt(key, -1), value) << key;
    }
}

TEST_F(SessionManagerTest, ABackgroundStayOverMidnightStartsTheNewDay) {
    Boot(Utc(2026, 2, 28, 23, 50));
    Launch();
    // 23:50 plus 20 minutes is 00:10 on 1 March. January and February give 31 + 28 = 59 days, so
    // the key moves from 59 to 60.
    AwayFor(20 * 60.0);
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(Last().sessionCountOfDay, 1);
    EXPECT_FALSE(Settings().HasKey("SD202659")) << "28 February";
    EXPECT_EQ(Settings().GetInt("SD202660"), 1) << "1 March";
    EXPECT_EQ(Settings().GetInt("TotalPlayedDays"), 2);
}

TEST_F(SessionManagerTest, TwoAndAHalfMinutesAwayReturnsTheNamedScreensToTheClassicChapters) {
    struct Case {
        const char* top;
        double away;
        bool redirected;
    };
    // 149 s is still short of 150 when the check runs 0.1 s later. Gameplay stays in front however
    // long the absence, so a level in progress is not closed.
    const std::vector<Case> cases = {
        {"MainMenu", 150.0, true},  {"Episodes", 150.0, true},  {"WinnerScreen", 150.0, true},
        {"Gameplay", 150.0, false}, {"MainMenu", 149.0, false}, {"Episodes", 140.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.top) + " away " + std::to_string(c.away) + " s");
        Boot();
        Quillmoor::Controllers::StackManager& stack = game->Stack();
        // Makes the bottom screen a working home screen, which the redirect enters the classic
        // chapters through.
        stack.PeekScreen()->AddComponent<MainMenu>();
        if (std::string(c.top) == "Gameplay")
            game->PlaceWindow("Gameplay", true);
        if (std::string(c.top) == "WinnerScreen")
            game->WriteWindow("WinnerScreen");
        // The home screen is already at the bottom of the stack, so the other windows are opened
        // over it.
        if (std::string(c.top) != "MainMenu") {
            stack.SpawnUIScreen(c.top, false, true);
            game->Frame();
        }
        ASSERT_EQ(game->TopWindowName(), c.top);
        Launch();
        LevelSelection::SetGameType(GameType::FunMode);

        AwayFor(c.away);
        game->Advance(0.5);  // the home screen's classic entry runs after its button delay

        EXPECT_EQ(sessions.size(), 2u) << "every stay of two minutes or more is a new session";
        if (c.redirected) {
            EXPECT_EQ(Profile()._GameType(), GameType::NormalMode);
            // The whole stack is compared: WinnerScreen must be gone, not just covered by the
            // chapters.
            EXPECT_EQ(game->StackNames(), (std::vector<std::string>{"MainMenu", "Episodes"}));
        } else {
            EXPECT_EQ(Profile()._GameType(), GameType::FunMode);
            EXPECT_EQ(game->TopWindowName(), c.top);
        }
    }
}

TEST_F(SessionManagerTest, AbsenceIsMeasuredBetweenInstantsNotWallClockReadings) {
    Launch();
    game->Stack().PeekScreen()->AddComponent<MainMenu>();
    game->Frame();
    LevelSelection::SetGameType(GameType::FunMode);

    // Three time zones east while away for 10 s: the local clock jumped by three hours.
    game->PauseApp(10.0);
    // By local readings the absence would be 3 hours and 10 s, past both limits; between instants
    // it is 10 s.
    Clock().SetUtcOffsetMinutes(180);
    game->Advance(0.2);
    EXPECT_EQ(sessions.size(), 1u);
    EXPECT_EQ(Profile()._GameType(), GameType::FunMode) << "no return to the chapter screen";

    // The clock set back an hour while away: a negative absence is none.
    game->PauseApp(10.0);
    // The pause now lies almost an hour in the future, so the difference is negative. It opens no
    // session, but the stored pause is still dropped.
    Clock().SetUtcNow(Clock().UtcNow() - std::chrono::hours(1));
    game->Advance(0.2);
    EXPECT_EQ(sessions.size(), 1u);
    EXPECT_FALSE(Settings().HasKey("SessionPauseTime"));

    // A session set back before its own start reports an unknown length, not a negative one.
    game->PauseApp(200.0);
    game->Advance(0.2);
    ASSERT_EQ(sessions.size(), 2u);
    // The clock still stands about an hour behind the session's start, so start to pause would
    // come out negative and is reported as zero. The background stay is measured after the change
    // and remains correct.
    EXPECT_EQ(Last().lastSessionLength, TimeSpan{0});
    EXPECT_GE(Seconds(Last().sessionBackgroundDuration), 200.0);
}

TEST_F(SessionManagerTest, CurrentSessionLengthAndTimeReadTheEngineClock) {
    // 18:15 UTC with an offset of 120 minutes is 20:15 local; the 90 s that follow make it
    // 20:16:30, hence hour 20 and minute 16 below.
    Boot(Utc(2026, 7, 4, 18, 15), 120);
    SessionManager& manager = Launch();
    game->Advance(90.0);
    EXPECT_NEAR(Seconds(manager.GetCurrentSessionLength()), 90.0, 0.1);

    const DateTime now = manager.GetCurrentTime();
    EXPECT_EQ(now.GetKind(), DateTime::Kind::Local);
    EXPECT_EQ(now.Day(), 4);
    EXPECT_EQ(now.Hour(), 20);
    EXPECT_EQ(now.Minute(), 16);

    // The length is worked out from the stored start, so without that key it falls back to zero.
    Settings().DeleteKey("SessionLastOpenedTime");
    EXPECT_EQ(manager.GetCurrentSessionLength(), TimeSpan{0});
}

}  // namespace
