// The persistent desktop run over launches: the first, later ones, a damaged record, consent
// and the scene's own controllers.
#include "PersistentRunFixture.h"
#include "cloud/IpAddressManager.h"
#include "home/MainMenu.h"
#include "services/GDPRController.h"

using namespace spotdiff;

namespace desktop::persistent_run {

using namespace engine;

namespace {

TEST_F(PersistentRunTest, FirstLaunchSetsUpThePlayersFolder) {
    // A stored copy left by an earlier fetch; the settings controller restores it.
    SeedSettings([](SettingsStore& settings) { settings.SetInt(kRoundsCopy, 5); });
    ASSERT_NO_FATAL_FAILURE(Launch(FirstMorning(), "German"));

    // The player record: enciphered on disk, readable by the next start-up, and the one the
    // profile controller holds.
    const fs::path recordFile = data_ / std::string(UserProfileData::kFileNameWithExtension);
    ASSERT_TRUE(fs::exists(recordFile));
    EXPECT_TRUE(DataEncryptor::IsCipherText(ReadAll(recordFile)));
    {
        UserProfileDataLoad stored = LoadStoredRecord();
        EXPECT_FALSE(stored.created) << stored.problem;
        EXPECT_EQ(stored.record->_UserName, Record()._UserName);
        EXPECT_EQ(Record()._UserName.rfind("Guest", 0), 0u) << Record()._UserName;
        EXPECT_EQ(stored.record->_TotalCoins, 100);
    }

    // The level index: the progress template holds no rows, so the index is levels 1 to the
    // larger unlock level rounded up to a whole chapter of 25 and at least the 50 built-in
    // ones, i.e. 1 to 50, every one built in, available, named by its number (hard ones
    // "_H"), not completed; the progress file got one row per level.
    const fs::path progressFile = data_ / "LevelData.xml";
    ASSERT_TRUE(fs::exists(progressFile));
    EXPECT_TRUE(DataEncryptor::IsCipherText(ReadAll(progressFile)));
    const auto& index = UserProfile::Instance()->levelDataList;
    ASSERT_EQ(index.size(), 50u);
    EXPECT_EQ(ProgressRows(progressFile), 50);
    std::vector<std::string> wrong;
    for (std::size_t i = 0; i < index.size(); ++i) {
        const int level = static_cast<int>(i) + 1;
        if (!index[i]) {
            wrong.push_back(std::to_string(level) + ": none");
            continue;
        }
        const LevelImageData& entry = *index[i];
        if (entry.levelNo != level ||
            entry.levelName != AssetBundleManager::BuiltInLevelName(level) ||
            !entry.isDataAvailable || entry.isLevelCompleted ||
            entry.chapterNo != (level - 1) / 25 + 1)
            wrong.push_back(std::to_string(level) + ":" + entry.levelName);
    }
    EXPECT_TRUE(wrong.empty()) << testing::PrintToString(wrong);

    // The achievement file, built 0.5 s after the progress manager came up.
    EXPECT_TRUE(fs::exists(data_ / "AchievementData.xml"));

    // The first play session, on the first day played.
    SessionManager* sessions = SessionManager::Existing();
    ASSERT_NE(sessions, nullptr);
    ASSERT_TRUE(sessions->currentSessionInfo.has_value());
    EXPECT_EQ(sessions->currentSessionInfo->currentSessionCount, 1);
    EXPECT_EQ(sessions->currentSessionInfo->sessionCountOfDay, 1);
    EXPECT_TRUE(sessions->currentSessionInfo->isFreshLaunchSession);
    EXPECT_EQ(sessions->currentSessionInfo->lastSessionLength.count(), 0);
    EXPECT_EQ(Settings().GetInt(SessionManager::kSessionCountKey), 1);
    EXPECT_EQ(Settings().GetInt(ActivityCounters::kTotalPlayedDaysKey), 1);

    // With no language picked yet, the system language is the one in use, and it is stored.
    LocaleManager* locale = LocaleManager::Instance();
    ASSERT_TRUE(locale->currentLocale.has_value());
    EXPECT_EQ(locale->currentLocale->languageName, "German");
    EXPECT_EQ(Settings().GetString("CurrentLanguage"), "German");

    // The stored copy of the earlier fetch is back in its field.
    ASSERT_NE(RemoteConfig::Existing(), nullptr);
    EXPECT_EQ(RemoteConfig::Existing()->Multiplayer_NoOfRound, 5);

    // No consent answers: the gate started nothing, past its first request.
    auto* gate = Object::FindObjectOfType<SDKInitializer>();
    ASSERT_NE(gate, nullptr);
    EXPECT_FALSE(gate->isSDkInitializeCalled);
    EXPECT_EQ(AWSManager::Existing(), nullptr);
    EXPECT_EQ(Object::FindObjectOfType<AdMobController>(), nullptr);
    ASSERT_NE(FirebaseController::Existing(), nullptr);
    EXPECT_FALSE(FirebaseController::Existing()->firebaseInitialized.load());
    EXPECT_FALSE(RemoteConfig::Existing()->isServiceReady);
    // Reports are dropped while analytics is not started: nothing reaches its log.
    UserProfile::Instance()->OnSpentCoinUpdate("home", 5);
    EXPECT_FALSE(fs::exists(data_ / platform::LocalAnalytics::FileName));
}

TEST_F(PersistentRunTest, LaterLaunchesLoadTheRecordAndCountTheSessions) {
    ASSERT_NO_FATAL_FAILURE(Launch(FirstMorning(), "German"));
    ASSERT_TRUE(UserProfile::Instance()->SetTotalCoin(25, CoinType::freeCoins));
    const std::string guest = Record()._UserName;
    const std::vector<std::string> index = IndexNames();
    ASSERT_EQ(index.size(), 50u);
    // Quitting without another frame: the session closes at this instant.
    const SessionInfo::TimeSpan firstLength = SessionManager::Existing()->GetCurrentSessionLength();
    EXPECT_GT(firstLength.count(), 0);
    Quit();

    // Each later launch, from the first morning on. A new calendar day counts a day played and
    // starts the day's session count again; the previous session's length is known from its
    // stored start and close. The language follows the system language at every launch until
    // the player picks one in the language list (which stores the pick and switches).
    struct Relaunch {
        const char* name;
        std::chrono::hours after;
        std::string systemLanguage;
        int sessionCount;
        int sessionOfDay;
        int daysPlayed;
        std::string language;
        // Picked in the language list during this run; empty for none.
        std::string pick;
    };
    const std::vector<Relaunch> relaunches = {
        {"the next morning", std::chrono::hours(24), "French", 2, 1, 2, "French", "Italian"},
        {"later that day", std::chrono::hours(27), "English", 3, 2, 2, "Italian", ""},
    };
    for (const Relaunch& r : relaunches) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(Launch(FirstMorning() + r.after, r.systemLanguage));
        // The record was loaded, not made again.
        EXPECT_EQ(Record()._UserName, guest);
        EXPECT_EQ(UserProfile::Instance()->GetTotalCoin(), 125);
        EXPECT_EQ(Record()._FreeCoins, 125);
        EXPECT_EQ(IndexNames(), index);

        const SessionInfo session = *SessionManager::Existing()->currentSessionInfo;
        EXPECT_EQ(session.currentSessionCount, r.sessionCount);
        EXPECT_EQ(session.sessionCountOfDay, r.sessionOfDay);
        EXPECT_EQ(Settings().GetInt(ActivityCounters::kTotalPlayedDaysKey), r.daysPlayed);
        if (r.sessionCount == 2) {
            EXPECT_EQ(session.lastSessionLength, firstLength);
        }
        EXPECT_GT(session.lastSessionLength.count(), 0);
        EXPECT_EQ(LocaleManager::Instance()->currentLocale->languageName, r.language);
        if (!r.pick.empty()) {
            Settings().SetInt("systemLanguageOnLaunch", 1);
            LocaleManager::Instance()->ChangeLocale(r.pick);
            Frame();
        }
        Quit();
    }

    // What the runs left in the player's folder, and nothing else:
    //  - "engine", "engine/settings.db": the engine's settings database (its journal files
    //    are gone once it is closed);
    //  - "UserData.xml": the player record;
    //  - "LevelData.xml": the classic level progress;
    //  - "AchievementData.xml": the achievement progress;
    //  - "LevelData": the (empty) content folder, made by the content manager's start-up.
    const std::set<std::string> expected = {"engine",        "engine/settings.db",  "UserData.xml",
                                            "LevelData.xml", "AchievementData.xml", "LevelData"};
    EXPECT_EQ(Listing(data_), expected);
    // Relaunches reuse the progress rows instead of adding a second row per level.
    EXPECT_EQ(ProgressRows(data_ / "LevelData.xml"), 50);
}

TEST_F(PersistentRunTest, DamagedRecordIsKeptAsideAndANewOneTakesItsPlace) {
    struct Damage {
        const char* name;
        std::string onDisk;
        // What the kept file holds: the bytes as they were, except a plain file of an install
        // from before encipherment, which start-up enciphers before it reads it.
        std::string keptAs;
        // The damage hits the record of an earlier run; otherwise a record is found where no
        // run of this install has been (the settings do not know it enciphered).
        bool earlierRun;
    };
    const char garbage[] = "\x00\x9f\xff garbage \x01\x02";
    const std::string binary(garbage, sizeof garbage - 1);
    const std::string torn = "<UserProfileData><_TotalCoins>4";
    const std::vector<Damage> damages = {
        {"binary garbage", binary, binary, true},
        {"a torn cipher text", "QUJD", "QUJD", true},
        {"a torn plain record", torn, torn, true},
        {"a torn plain record of an install from before encipherment", torn,
         DataEncryptor::Encrypt(torn).value, false},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        std::error_code ignored;
        fs::remove_all(data_, ignored);
        fs::create_directories(data_);
        if (d.earlierRun) {
            ASSERT_NO_FATAL_FAILURE(Launch(FirstMorning() - std::chrono::hours(1), "English"));
            Quit();
        }
        const fs::path recordFile = data_ / std::string(UserProfileData::kFileNameWithExtension);
        WriteAll(recordFile, d.onDisk);

        ASSERT_NO_FATAL_FAILURE(Launch(FirstMorning(), "English"));
        const fs::path kept = data_ / "UserData.unreadable-1.xml";
        ASSERT_TRUE(fs::exists(kept));
        EXPECT_EQ(ReadAll(kept), d.keptAs);
        // A new record is in place, the profile's, readable.
        EXPECT_TRUE(DataEncryptor::IsCipherText(ReadAll(recordFile)));
        UserProfileDataLoad stored = LoadStoredRecord();
        EXPECT_FALSE(stored.created) << stored.problem;
        EXPECT_EQ(stored.record->_UserName, Record()._UserName);
        EXPECT_EQ(Record()._TotalCoins, 100);
        Quit();
    }
}

TEST_F(PersistentRunTest, ConsentStartsTheServicesInTheirOrder) {
    SeedSettings([](SettingsStore& settings) {
        settings.SetInt(SDKInitializer::kConsentKey, 1);
        settings.SetInt(SDKInitializer::kPersonalizeOfferKey, 1);
        settings.SetInt(spotdiff::GDPRController::kNewFlowKey, 1);
    });
    // The "server" of this machine: a settings file in the data folder.
    WriteAll(data_ / platform::LocalRemoteSettings::FileName,
             std::string("{\"") + kRounds + "\": 7}");

    // Every frame from the start of the run notes, in game time, when the gate first came up,
    // when it opened and when each start was first seen.
    struct Seen {
        const char* service;
        double delay;  // after the gate opened
        std::function<bool()> started;
        std::optional<double> at;
    };
    std::vector<Seen> seen;
    seen.push_back({"store-update", kFrame,
                    [] { return Object::FindObjectOfType<InAppUpdateController>() != nullptr; },
                    std::nullopt});
    seen.push_back({"social-login", SDKInitializer::kFacebookDelay,
                    [] { return Object::FindObjectOfType<FacebookManager>() != nullptr; },
                    std::nullopt});
    seen.push_back({"cloud", SDKInitializer::kAwsDelay,
                    [] {
                        const AWSManager* cloud = AWSManager::Existing();
                        return cloud != nullptr && cloud->isAWSAvailable;
                    },
                    std::nullopt});
    seen.push_back({"ads", SDKInitializer::kAdmobDelay,
                    [] {
                        const auto* ads = Object::FindObjectOfType<AdMobController>();
                        return ads != nullptr && ads->isAdsNetworkInitialized;
                    },
                    std::nullopt});
    std::optional<double> gateUp;
    std::optional<double> opened;
    // The address check's first notice, which asks the gate too.
    std::optional<double> addressChecked;
    const engine::Subscription addressNotice = IpAddressManager::OnIpAddressFetched.Subscribe([&] {
        if (!addressChecked)
            addressChecked = host_->GetEngine().GetClock().Time();
    });
    bool analyticsEarly = false;
    onFrame_ = [&] {
        const double now = host_->GetEngine().GetClock().Time();
        const auto* gate = Object::FindObjectOfType<SDKInitializer>();
        if (gate != nullptr && !gateUp)
            gateUp = now;
        if (gate != nullptr && gate->isSDkInitializeCalled && !opened)
            opened = now;
        for (Seen& s : seen) {
            if (!s.at && s.started())
                s.at = now;
        }
        const FirebaseController* hub = FirebaseController::Existing();
        if (hub != nullptr && hub->firebaseInitialized.load() &&
            (!opened || now - *opened < SDKInitializer::kFirebaseDelay - kFrame / 2))
            analyticsEarly = true;
    };
    ASSERT_NO_FATAL_FAILURE(Launch(FirstMorning(), "English", 0.0));
    ASSERT_TRUE(FramesUntil([&] { return opened.has_value(); })) << "the gate never opened";
    // The earlier of its two requests opens it: the first, 1 s after its first frame (the
    // frame after it came up), or the address check's notice when that comes first.
    const double firstRequest = *gateUp + SDKInitializer::kFirstRequestDelay;
    const double due = addressChecked ? std::min(*addressChecked, firstRequest) : firstRequest;
    EXPECT_GE(*opened, due - kFrame - 1e-6);
    EXPECT_LE(*opened, due + 2 * kFrame + 1e-6);
    ASSERT_TRUE(addressChecked.has_value()) << "the main scene's address check never answered";
    EXPECT_LT(*addressChecked, firstRequest) << "offline, the check answers at 0.1 s";
    Seconds(SDKInitializer::kFirebaseDelay);
    for (const Seen& s : seen) {
        SCOPED_TRACE(s.service);
        ASSERT_TRUE(s.at.has_value()) << "never started";
        EXPECT_GE(*s.at - *opened, s.delay - 1e-6);
        EXPECT_LE(*s.at - *opened, s.delay + kFrame + 1e-6);
    }
    EXPECT_FALSE(analyticsEarly) << "analytics answered before its start";

    // Analytics answers on its own thread; its readiness asks the remote settings for a fetch,
    // whose values are applied one frame after the fetch came back to the main loop.
    RemoteConfig* config = RemoteConfig::Existing();
    ASSERT_NE(config, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return config->isServiceReady; })) << "the fetch never came back";
    EXPECT_TRUE(FirebaseController::Existing()->firebaseInitialized.load());
    EXPECT_EQ(config->Multiplayer_NoOfRound, 3) << "applied before the frame after the fetch";
    Frame();
    EXPECT_EQ(config->Multiplayer_NoOfRound, 7);
    EXPECT_EQ(Settings().GetInt(kRoundsCopy), 7);

    // With analytics started, reports reach its log in the data folder.
    UserProfile::Instance()->OnSpentCoinUpdate("home", 5);
    const std::string log = ReadAll(data_ / platform::LocalAnalytics::FileName);
    EXPECT_NE(log.find(R"("event":"spend_virtual_currency","parameters":)"
                       R"({"virtual_currency_name":"Coin","item_name":"home","value":5})"),
              std::string::npos)
        << log;
    onFrame_ = nullptr;
}

TEST_F(PersistentRunTest, TheScenesOwnControllersAreTheOnesThatRun) {
    ASSERT_NO_FATAL_FAILURE(Launch(FirstMorning(), "English"));
    // Every root the scene file places is still there after the start (in the scene or among
    // the survivors): none was destroyed as the duplicate of a holder made on demand.
    std::set<std::string> roots;
    for (Scene* scene :
         {&host_->World().Scenes().ActiveScene(), &host_->World().Scenes().SurvivorScene()}) {
        for (const GameObject* root : scene->GetRootGameObjects())
            roots.insert(root->Name());
    }
    const nlohmann::json file =
        nlohmann::json::parse(ReadAll(host_->Resources() / "scenes" / "MainScene.json"));
    std::vector<std::string> missing;
    for (const nlohmann::json& root : file.at("roots")) {
        if (roots.count(root.at("name").get<std::string>()) == 0)
            missing.push_back(root.at("name").get<std::string>());
    }
    EXPECT_TRUE(missing.empty()) << testing::PrintToString(missing);
}

// An erasure that comes due while the game runs: the home screen's check wipes, and the game
// starts over from its first scene as a new player, so nothing the running game held is
// written back; the consent window asks again.
TEST_F(PersistentRunTest, AnErasureDueDuringARunStartsTheGameOverAsANewPlayer) {
    SeedSettings([](SettingsStore& settings) {
        settings.SetInt(SDKInitializer::kConsentKey, 1);
        settings.SetInt(SDKInitializer::kPersonalizeOfferKey, 1);
        settings.SetInt(spotdiff::GDPRController::kNewFlowKey, 1);
    });
    ASSERT_NO_FATAL_FAILURE(Launch(FirstMorning(), "English"));
    ASSERT_EQ(Top(), "MainMenu");
    ASSERT_TRUE(UserProfile::Instance()->SetTotalCoin(25, CoinType::freeCoins));
    const int earned = Record()._TotalCoins;
    ASSERT_TRUE(fs::exists(data_ / "UserData.xml"));

    const auto past = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()) -
                      std::chrono::hours(1);
    Settings().SetString("DataEraseEndDate", std::to_string(past.time_since_epoch().count()));
    ASSERT_NE(MainMenu::Existing(), nullptr);
    MainMenu::Existing()->CheckForDelete();
    EXPECT_FALSE(Settings().HasKey(SDKInitializer::kConsentKey)) << "wiped at once";

    ASSERT_TRUE(FramesUntil([] {
        return engine::GameObject::Find(kLoadingScreen) == nullptr && Top() == "GDPRPopup";
    })) << "the game did not start over: "
        << Top();
    ASSERT_NE(UserProfile::Instance(), nullptr);
    ASSERT_NE(UserProfile::Instance()->_UserProfileData, nullptr);
    EXPECT_NE(Record()._TotalCoins, earned) << "a new player's record";
    EXPECT_EQ(Settings().GetInt("IsRequiredToLogoutFB", 0), 1);
    EXPECT_EQ(Settings().GetInt(spotdiff::GDPRController::kNewFlowKey, 0), 1);
    Seconds(1.0);
    // What the new game saves is the new player's.
    Quit();
    const UserProfileDataLoad stored = LoadStoredRecord();
    if (stored.record) {
        EXPECT_NE(stored.record->_TotalCoins, earned);
    }
}

}  // namespace
}  // namespace desktop::persistent_run
