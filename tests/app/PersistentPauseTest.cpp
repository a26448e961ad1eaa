// The persistent desktop run across app pauses, delivered as the desktop window delivers them.
#include "PersistentRunFixture.h"
#include "services/GDPRController.h"

using namespace spotdiff;

namespace desktop::persistent_run {

using namespace engine;

namespace {

TEST_F(PersistentRunTest, APauseOfTwoMinutesOrMoreStartsANewPlaySession) {
    // Consent given and a "server" to fetch from, so the remote settings service comes up.
    SeedSettings([](SettingsStore& settings) {
        settings.SetInt(SDKInitializer::kConsentKey, 1);
        settings.SetInt(SDKInitializer::kPersonalizeOfferKey, 1);
        settings.SetInt(spotdiff::GDPRController::kNewFlowKey, 1);
    });
    WriteAll(data_ / platform::LocalRemoteSettings::FileName,
             std::string("{\"") + kRounds + "\": 7}");
    lifecycle_.emplace();
    ASSERT_NO_FATAL_FAILURE(Launch(FirstMorning(), "English"));
    RemoteConfig* config = RemoteConfig::Existing();
    ASSERT_NE(config, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return config->isServiceReady; })) << "the fetch never came back";
    Frame();
    ASSERT_EQ(config->Multiplayer_NoOfRound, 7);

    SessionManager* sessions = SessionManager::Existing();
    ASSERT_NE(sessions, nullptr);
    const std::string today = SessionManager::DayKey(2026, 1);
    {
        // The window's reports reach the app as the desktop program delivers them: through
        // the event mapper to the window's lifecycle.
        InputMapper mapper(host_->GetInput(), nullptr, &*lifecycle_);
        const auto send = [&mapper](std::initializer_list<SDL_WindowEventID> events) {
            SendWindowEvents(mapper, events);
        };
        // A fetch asked now is served after any fetch asked before it; once it is done and the
        // main loop has run, whatever an earlier fetch would apply has been applied.
        const auto settleFetches = [&] {
            platform::RemoteSettingsService* service = platform::RemoteSettingsService::Current();
            ASSERT_NE(service, nullptr);
            service->FetchAsync(std::chrono::hours(2), [] {}).wait();
            Seconds(0.1);
        };

        // Run one after another, on the first morning: time away is measured from the pause
        // to the resume check (0.1 s of play after the return).
        struct Away {
            const char* name;
            // Minimised (which also takes the focus away), or only the focus lost.
            bool minimise;
            double seconds;
            bool newSession;
        };
        const std::vector<Away> stays = {
            {"focus lost for a minute", false, 60, false},
            {"minimised for 1 min 59 s", true, 119, false},
            {"focus lost for 2 min", false, 120, true},
            {"minimised for 2 min 29 s", true, 149, true},
            {"focus lost for 1 min 30 s after a new session", false, 90, false},
        };
        for (const Away& a : stays) {
            SCOPED_TRACE(a.name);
            const SessionInfo before = *sessions->currentSessionInfo;
            const int storedCount = Settings().GetInt(SessionManager::kSessionCountKey);
            const int storedOfDay = Settings().GetInt(today);
            UserProfile::Instance()->currentSessionCombopowerCount = 3;
            // A fetch would put the fetched value back.
            config->Multiplayer_NoOfRound = 0;
            // The session so far, up to the pause (no frame runs in between).
            const SessionInfo::TimeSpan played = sessions->GetCurrentSessionLength();

            if (a.minimise)
                send({SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED});
            else
                send({SDL_WINDOWEVENT_FOCUS_LOST});
            ASSERT_FALSE(lifecycle_->InForeground());
            EXPECT_TRUE(Settings().HasKey(SessionManager::kPauseTimeKey));
            // No frames while away; back in front, the desktop program hands the time away to
            // the engine before the next frame (wall and real time move, play time does not).
            if (a.minimise)
                send({SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED});
            else
                send({SDL_WINDOWEVENT_FOCUS_GAINED});
            ASSERT_TRUE(lifecycle_->InForeground());
            host_->GetEngine().BackgroundGap(a.seconds);
            Seconds(0.25);
            EXPECT_FALSE(Settings().HasKey(SessionManager::kPauseTimeKey));

            const SessionInfo after = *sessions->currentSessionInfo;
            if (a.newSession) {
                EXPECT_EQ(after.currentSessionCount, before.currentSessionCount + 1);
                EXPECT_EQ(after.sessionCountOfDay, before.sessionCountOfDay + 1);
                EXPECT_FALSE(after.isFreshLaunchSession);
                // The session that ended ran from its start to the pause.
                EXPECT_EQ(after.lastSessionLength, played);
                const double away =
                    std::chrono::duration<double>(after.sessionBackgroundDuration).count();
                EXPECT_GE(away, a.seconds + SessionManager::kResumeCheckDelay - 1e-3);
                EXPECT_LE(away, a.seconds + SessionManager::kResumeCheckDelay + 2 * kFrame);
                EXPECT_EQ(Settings().GetInt(SessionManager::kSessionCountKey), storedCount + 1);
                EXPECT_EQ(Settings().GetInt(today), storedOfDay + 1);
                // The new session started at the resume check.
                EXPECT_LT(sessions->GetCurrentSessionLength(), std::chrono::seconds(1));
                EXPECT_EQ(UserProfile::Instance()->currentSessionCombopowerCount, 0);
                EXPECT_TRUE(FramesUntil([&] { return config->Multiplayer_NoOfRound == 7; }))
                    << "the remote settings were not fetched again";
            } else {
                EXPECT_EQ(after.currentSessionCount, before.currentSessionCount);
                EXPECT_EQ(after.sessionCountOfDay, before.sessionCountOfDay);
                EXPECT_EQ(after.isFreshLaunchSession, before.isFreshLaunchSession);
                EXPECT_EQ(after.lastSessionLength, before.lastSessionLength);
                EXPECT_EQ(Settings().GetInt(SessionManager::kSessionCountKey), storedCount);
                EXPECT_EQ(Settings().GetInt(today), storedOfDay);
                // The same session goes on, the time away included.
                EXPECT_GE(sessions->GetCurrentSessionLength(),
                          played + std::chrono::seconds(static_cast<int>(a.seconds)));
                EXPECT_EQ(UserProfile::Instance()->currentSessionCombopowerCount, 3);
                ASSERT_NO_FATAL_FAILURE(settleFetches());
                EXPECT_EQ(config->Multiplayer_NoOfRound, 0) << "fetched without a new session";
            }
            EXPECT_EQ(Settings().GetInt(ActivityCounters::kTotalPlayedDaysKey), 1);
            EXPECT_EQ(Top(), "MainMenu");
            EXPECT_NE(GameObject::Find("MainMenu"), nullptr) << "the home screen was hidden";
        }
    }
    EXPECT_EQ(sessions->currentSessionInfo->currentSessionCount, 3);

    // The next launch, later that morning, knows the last session's length from the stored
    // start and close.
    const SessionInfo::TimeSpan lastPlayed = sessions->GetCurrentSessionLength();
    Quit();
    ASSERT_NO_FATAL_FAILURE(Launch(FirstMorning() + std::chrono::hours(3), "English"));
    const SessionInfo relaunched = *SessionManager::Existing()->currentSessionInfo;
    EXPECT_EQ(relaunched.currentSessionCount, 4);
    EXPECT_EQ(relaunched.sessionCountOfDay, 4);
    EXPECT_TRUE(relaunched.isFreshLaunchSession);
    EXPECT_EQ(relaunched.lastSessionLength, lastPlayed);
    EXPECT_EQ(Settings().GetInt(ActivityCounters::kTotalPlayedDaysKey), 1);
}

// The return goes to the classic chapter screen; a build that packages none keeps the home
// screen shown rather than hide it in front of nothing.
TEST_F(PersistentRunTest, ALongPauseOnTheHomeScreenReturnsToTheClassicChapterScreen) {
    SeedConsent();  // past the consent window, which would stay on top
    lifecycle_.emplace();
    ASSERT_NO_FATAL_FAILURE(Launch(FirstMorning(), "English"));
    const bool chapterScreen = host_->Windows().Exists("Episodes");
    InputMapper mapper(host_->GetInput(), nullptr, &*lifecycle_);
    SendWindowEvents(mapper, {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED});
    SendWindowEvents(mapper, {SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED});
    host_->GetEngine().BackgroundGap(150);
    // The resume check, then the classic button's action after its delay.
    Seconds(SessionManager::kResumeCheckDelay + Constants::MethodInvokeDelay() + 0.5);
    EXPECT_EQ(SessionManager::Existing()->currentSessionInfo->currentSessionCount, 2);
    EXPECT_EQ(UserProfile::Instance()->_GameType(), GameType::NormalMode);
    if (chapterScreen) {
        EXPECT_EQ(Top(), "Episodes");
    } else {
        EXPECT_EQ(Top(), "MainMenu");
        EXPECT_NE(GameObject::Find("MainMenu"), nullptr) << "the home screen was hidden";
    }
}

}  // namespace
}  // namespace desktop::persistent_run
