#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ads/AdMobController.h"
#include "app/AppHost.h"
#include "app/InputMapper.h"
#include "chapters/AssetBundleManager.h"
#include "cloud/AWSManager.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/MemorySettings.h"
#include "engine/Object.h"
#include "engine/Paths.h"
#include "engine/Scene.h"
#include "engine/SqliteSettings.h"
#include "frame/Constants.h"
#include "frame/CustomiseData_Scriptable.h"
#include "frame/LocaleManager.h"
#include "frame/SDKInitializer.h"
#include "frame/StackManager.h"
#include "platform/DesktopAppLifecycle.h"
#include "platform/LocalAnalytics.h"
#include "platform/LocalRemoteSettings.h"
#include "platform/RemoteSettingsService.h"
#include "platform/SystemLanguage.h"
#include "profile/DataEncryptor.h"
#include "profile/RemoteConfig.h"
#include "profile/SessionManager.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "profile/XMLParser.h"
#include "services/FacebookManager.h"
#include "services/FirebaseController.h"
#include "services/InAppUpdateController.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Quillmoor::Controllers::StackManager;

constexpr double kFrame = 1.0 / 60.0;
constexpr const char* kLoadingScreen = "LoadingCanvas/LoadingScreen";
// A remote setting with a stored copy read back one frame after the settings controller comes
// up; its built-in value is 3.
constexpr const char* kRounds = "Multiplayer_NoOfRound";
constexpr const char* kRoundsCopy = "Multiplayer_NoOfRound_pp";

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Every entry under `root`, files and folders, as paths relative to it.
std::set<std::string> Listing(const fs::path& root) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        names.insert(entry.path().lexically_relative(root).generic_string());
    return names;
}

// The `Levels` rows of an enciphered progress file.
int ProgressRows(const fs::path& file) {
    XMLParser::Document document = XMLParser::ParseText(DataEncryptor::Decrypt(ReadAll(file)));
    if (!document)
        return -1;
    int rows = 0;
    for (pugi::xml_node row : document->document_element().children("Levels"))
        rows += row ? 1 : 0;
    return rows;
}

// One process variable set for the life of the object, the previous value put back after.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// The desktop program's persistent start over a data folder of the test's own: each Launch is
// one run of the program (a new host on a manual clock, the start flow up to the home screen),
// Quit ends it, and the folder stays between runs as the player's folder does.
class PersistentRunTest : public ::testing::Test {
  protected:
    // 2026-01-01 08:00 UTC; local time is UTC on the manual clock.
    static WallTime FirstMorning() { return ManualClock::DefaultStart() + std::chrono::hours(8); }

    void SetUp() override {
        root_ = UniqueTempFolder("spotdiff-persistent");
        data_ = root_ / "data";
        dataVariable_.emplace("SPOTDIFF_DATA_DIR", data_.string());
        cacheVariable_.emplace("SPOTDIFF_CACHE_DIR", (root_ / "cache").string());
    }
    void TearDown() override {
        onFrame_ = nullptr;
        Quit();
        SystemLanguage::SetOverride(std::nullopt);
        cacheVariable_.reset();
        dataVariable_.reset();
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // Writes settings into the data folder's database before a launch, as an earlier run (or
    // a consent window) left them.
    template <class Write>
    void SeedSettings(Write write) {
        SqliteSettings settings(Paths::FromEnvironment().SettingsFile());
        write(settings);
        settings.Save();
    }

    // Starts the program at `utc` with `language` as the system language and runs frames until
    // the home screen is on top and the loading screen gone, then `settle` seconds more.
    void Launch(WallTime utc, const std::string& language, double settle = 1.5) {
        ASSERT_FALSE(host_) << "the previous run was not ended";
        SystemLanguage::SetOverride(language);
        AppHost::Options options;
        options.persistent = true;
        options.manualClock = true;
        std::string error;
        host_ = AppHost::Create(options, error);
        ASSERT_TRUE(host_) << error;
        Clock().SetUtcNow(utc);
        host_->Resize(640, 1136);
        ASSERT_TRUE(host_->Open("", "", error)) << error;
        int frames = 0;
        while ((GameObject::Find(kLoadingScreen) != nullptr || Top() != "MainMenu") &&
               frames < 900) {
            Frame();
            ++frames;
        }
        ASSERT_EQ(Top(), "MainMenu") << "the start flow did not arrive at the home screen";
        ASSERT_EQ(GameObject::Find(kLoadingScreen), nullptr);
        // A persistent run always has a player record, loaded or new.
        ASSERT_NE(UserProfile::Instance(), nullptr);
        ASSERT_NE(UserProfile::Instance()->_UserProfileData, nullptr);
        Seconds(settle);
    }
    void Quit() { host_.reset(); }

    void Frame() {
        host_->GetEngine().Step(kFrame);
        if (onFrame_)
            onFrame_();
    }
    void Seconds(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i)
            Frame();
    }
    // Frames, each after a short pause for the services' worker threads, until `done` holds
    // (checked after every frame) or a generous bound passes; the result is `done()`.
    template <class Done>
    bool FramesUntil(Done done) {
        for (int i = 0; i < 10000 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Frame();
        }
        return done();
    }

    // Window reports, handed to the event mapper as the desktop program's loop does.
    static void SendWindowEvents(InputMapper& mapper,
                                 std::initializer_list<SDL_WindowEventID> events) {
        for (const SDL_WindowEventID what : events) {
            SDL_Event event{};
            event.type = SDL_WINDOWEVENT;
            event.window.event = static_cast<Uint8>(what);
            mapper.Handle(event);
        }
    }

    ManualClock& Clock() { return dynamic_cast<ManualClock&>(host_->GetEngine().GetClock()); }
    SettingsStore& Settings() { return host_->GetEngine().Settings(); }
    static std::string Top() {
        StackManager* stack = StackManager::Instance();
        return stack != nullptr ? stack->PeekScreenName() : "";
    }
    // The profile controller's record; Launch made sure there is one.
    static UserProfileData& Record() { return *UserProfile::Instance()->_UserProfileData; }
    // The stored record read back as a later start-up would find it, through a settings store
    // of its own that knows the file enciphered (so the read never re-enciphers anything).
    UserProfileDataLoad LoadStoredRecord() const {
        MemorySettings settings;
        settings.SetInt(UserProfileData::kEncryptorFlagKey, 1);
        return UserProfileData::LoadOrCreate(data_, settings, CustomiseData_Scriptable{});
    }
    // The names of the level index, in index order.
    static std::vector<std::string> IndexNames() {
        std::vector<std::string> names;
        for (const auto& entry : UserProfile::Instance()->levelDataList)
            names.push_back(entry ? entry->levelName : "<null>");
        return names;
    }

    fs::path root_;
    fs::path data_;
    std::optional<ScopedVariable> dataVariable_;
    std::optional<ScopedVariable> cacheVariable_;
    // The desktop window's lifecycle, for a test that pauses the app; made before the launch,
    // as the desktop program makes it before the start flow, so the pause listeners find it.
    // Outlives the host (TearDown ends the run first).
    std::optional<DesktopAppLifecycle> lifecycle_;
    std::unique_ptr<AppHost> host_;
    // Called after every frame when set: a test's observer of the whole run.
    std::function<void()> onFrame_;
};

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
    EXPECT_EQ(Settings().GetInt(UserProfile::kTotalPlayedDaysKey), 1);

    // With no language picked yet, the system language is the one in use, and it is stored.
    LocaleManager* locale = LocaleManager::Instance();
    ASSERT_TRUE(locale->currentLocale.has_value());
    EXPECT_EQ(locale->currentLocale->languageName, "German");
    EXPECT_EQ(Settings().GetString("CurrentLanguage"), "German");

    // The stored copy of the earlier fetch is back in its field.
    ASSERT_NE(RemoteConfig::instance.Get(), nullptr);
    EXPECT_EQ(RemoteConfig::instance->Multiplayer_NoOfRound, 5);

    // No consent answers: the gate started nothing, past its first request.
    auto* gate = Object::FindObjectOfType<SDKInitializer>();
    ASSERT_NE(gate, nullptr);
    EXPECT_FALSE(gate->isSDkInitializeCalled);
    EXPECT_EQ(AWSManager::Existing(), nullptr);
    EXPECT_EQ(Object::FindObjectOfType<AdMobController>(), nullptr);
    ASSERT_NE(FirebaseController::Instance.Get(), nullptr);
    EXPECT_FALSE(FirebaseController::Instance->firebaseInitialized.load());
    EXPECT_FALSE(RemoteConfig::instance->isServiceReady);
    // Reports are dropped while analytics is not started: nothing reaches its log.
    UserProfile::Instance()->OnSpentCoinUpdate("home", 5);
    EXPECT_FALSE(fs::exists(data_ / LocalAnalytics::FileName));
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
        EXPECT_EQ(Settings().GetInt(UserProfile::kTotalPlayedDaysKey), r.daysPlayed);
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
    //  - "AchievementData.xml": the achievement progress.
    const std::set<std::string> expected = {"engine", "engine/settings.db", "UserData.xml",
                                            "LevelData.xml", "AchievementData.xml"};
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
         DataEncryptor::Encrypt(torn), false},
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
    });
    // The "server" of this machine: a settings file in the data folder.
    WriteAll(data_ / LocalRemoteSettings::FileName, std::string("{\"") + kRounds + "\": 7}");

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
        const FirebaseController* hub = FirebaseController::Instance.Get();
        if (hub != nullptr && hub->firebaseInitialized.load() &&
            (!opened || now - *opened < SDKInitializer::kFirebaseDelay - kFrame / 2))
            analyticsEarly = true;
    };
    ASSERT_NO_FATAL_FAILURE(Launch(FirstMorning(), "English", 0.0));
    ASSERT_TRUE(FramesUntil([&] { return opened.has_value(); })) << "the gate never opened";
    // Its first request, 1 s after its first frame (the frame after it came up).
    EXPECT_GE(*opened - *gateUp, SDKInitializer::kFirstRequestDelay - 1e-6);
    EXPECT_LE(*opened - *gateUp, SDKInitializer::kFirstRequestDelay + 2 * kFrame + 1e-6);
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
    RemoteConfig* config = RemoteConfig::instance.Get();
    ASSERT_NE(config, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return config->isServiceReady; })) << "the fetch never came back";
    EXPECT_TRUE(FirebaseController::Instance->firebaseInitialized.load());
    EXPECT_EQ(config->Multiplayer_NoOfRound, 3) << "applied before the frame after the fetch";
    Frame();
    EXPECT_EQ(config->Multiplayer_NoOfRound, 7);
    EXPECT_EQ(Settings().GetInt(kRoundsCopy), 7);

    // With analytics started, reports reach its log in the data folder.
    UserProfile::Instance()->OnSpentCoinUpdate("home", 5);
    const std::string log = ReadAll(data_ / LocalAnalytics::FileName);
    EXPECT_NE(log.find("event \"spend_virtual_currency\" \"virtual_currency_name\"=\"Coin\" "
                       "\"item_name\"=\"home\" \"value\"=5\n"),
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

TEST_F(PersistentRunTest, APauseOfTwoMinutesOrMoreStartsANewPlaySession) {
    // Consent given and a "server" to fetch from, so the remote settings service comes up.
    SeedSettings([](SettingsStore& settings) {
        settings.SetInt(SDKInitializer::kConsentKey, 1);
        settings.SetInt(SDKInitializer::kPersonalizeOfferKey, 1);
    });
    WriteAll(data_ / LocalRemoteSettings::FileName, std::string("{\"") + kRounds + "\": 7}");
    lifecycle_.emplace();
    ASSERT_NO_FATAL_FAILURE(Launch(FirstMorning(), "English"));
    RemoteConfig* config = RemoteConfig::instance.Get();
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
            RemoteSettingsService* service = RemoteSettingsService::Current();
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
            EXPECT_EQ(Settings().GetInt(UserProfile::kTotalPlayedDaysKey), 1);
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
    EXPECT_EQ(Settings().GetInt(UserProfile::kTotalPlayedDaysKey), 1);
}

// The return goes to the classic chapter screen; a build that packages none keeps the home
// screen shown rather than hide it in front of nothing.
TEST_F(PersistentRunTest, ALongPauseOnTheHomeScreenReturnsToTheClassicChapterScreen) {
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
    EXPECT_EQ(UserProfile::Instance()->gameType, GameType::NormalMode);
    if (chapterScreen) {
        EXPECT_EQ(Top(), "Episodes");
    } else {
        EXPECT_EQ(Top(), "MainMenu");
        EXPECT_NE(GameObject::Find("MainMenu"), nullptr) << "the home screen was hidden";
    }
}

}  // namespace
}  // namespace engine
