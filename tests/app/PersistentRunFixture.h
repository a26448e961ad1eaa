#pragma once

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
#include "frame/SDKInitializer.h"
#include "frame/localisation/LocaleManager.h"
#include "frame/windows/StackManager.h"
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
#include "services/GDPRController.h"
#include "services/InAppUpdateController.h"
#include "support/TempFolder.h"

namespace desktop::persistent_run {

namespace fs = std::filesystem;
using Quillmoor::Controllers::StackManager;

inline constexpr double kFrame = 1.0 / 60.0;
inline constexpr const char* kLoadingScreen = "LoadingCanvas/LoadingScreen";
// A remote setting with a stored copy read back one frame after the settings controller comes
// up; its built-in value is 3.
inline constexpr const char* kRounds = "Multiplayer_NoOfRound";
inline constexpr const char* kRoundsCopy = "Multiplayer_NoOfRound_pp";

inline std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Every entry under `root`, files and folders, as paths relative to it.
inline std::set<std::string> Listing(const fs::path& root) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        names.insert(entry.path().lexically_relative(root).generic_string());
    return names;
}

// The `Levels` rows of an enciphered progress file.
inline int ProgressRows(const fs::path& file) {
    spotdiff::XMLParser::Document document =
        spotdiff::XMLParser::ParseText(spotdiff::DataEncryptor::Decrypt(ReadAll(file)).value);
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
    static engine::WallTime FirstMorning() {
        return engine::ManualClock::DefaultStart() + std::chrono::hours(8);
    }

    void SetUp() override {
        root_ = UniqueTempFolder("spotdiff-persistent");
        data_ = root_ / "data";
        dataVariable_.emplace("SPOTDIFF_DATA_DIR", data_.string());
        cacheVariable_.emplace("SPOTDIFF_CACHE_DIR", (root_ / "cache").string());
    }
    void TearDown() override {
        onFrame_ = nullptr;
        Quit();
        platform::SystemLanguage::SetOverride(std::nullopt);
        cacheVariable_.reset();
        dataVariable_.reset();
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // Stores both consent answers, as a player who answered the consent windows at an
    // earlier launch; the home screen then asks nothing and the services start.
    void SeedConsent() {
        SeedSettings([](engine::SettingsStore& settings) {
            settings.SetInt(spotdiff::SDKInitializer::kConsentKey, 1);
            settings.SetInt(spotdiff::SDKInitializer::kPersonalizeOfferKey, 1);
            settings.SetInt(spotdiff::GDPRController::kNewFlowKey, 1);
        });
    }

    // Writes settings into the data folder's database before a launch, as an earlier run (or
    // a consent window) left them.
    template <class Write>
    void SeedSettings(Write write) {
        engine::SqliteSettings settings(engine::Paths::FromEnvironment().SettingsFile());
        write(settings);
        settings.Save();
    }

    // Starts the program at `utc` with `language` as the system language and runs frames until
    // the home screen is on top (or under the consent question it opens while consent is
    // outstanding) and the loading screen gone, then `settle` seconds more.
    void Launch(engine::WallTime utc, const std::string& language, double settle = 1.5) {
        ASSERT_FALSE(host_) << "the previous run was not ended";
        platform::SystemLanguage::SetOverride(language);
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
        while ((engine::GameObject::Find(kLoadingScreen) != nullptr || !AtHome()) && frames < 900) {
            Frame();
            ++frames;
        }
        ASSERT_TRUE(AtHome()) << "the start flow did not arrive at the home screen: " << Top();
        ASSERT_EQ(engine::GameObject::Find(kLoadingScreen), nullptr);
        // A persistent run always has a player record, loaded or new.
        ASSERT_NE(spotdiff::UserProfile::Instance(), nullptr);
        ASSERT_NE(spotdiff::UserProfile::Instance()->_UserProfileData, nullptr);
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

    engine::ManualClock& Clock() {
        return dynamic_cast<engine::ManualClock&>(host_->GetEngine().GetClock());
    }
    engine::SettingsStore& Settings() { return host_->GetEngine().Settings(); }
    // The home screen is on top, or under the consent question it asks first.
    static bool AtHome() {
        const std::string top = Top();
        return top == "MainMenu" || top == "GDPRPopup" || top == "PersonalizeOfferAccept";
    }
    static std::string Top() {
        StackManager* stack = StackManager::Instance();
        return stack != nullptr ? stack->PeekScreenName() : "";
    }
    // The profile controller's record; Launch made sure there is one.
    static spotdiff::UserProfileData& Record() {
        return *spotdiff::UserProfile::Instance()->_UserProfileData;
    }
    // The stored record read back as a later start-up would find it, through a settings store
    // of its own that knows the file enciphered (so the read never re-enciphers anything).
    spotdiff::UserProfileDataLoad LoadStoredRecord() const {
        engine::MemorySettings settings;
        settings.SetInt(spotdiff::UserProfileData::kEncryptorFlagKey, 1);
        return spotdiff::UserProfileData::LoadOrCreate(data_, settings,
                                                       spotdiff::CustomiseData_Scriptable{});
    }
    // The names of the level index, in index order.
    static std::vector<std::string> IndexNames() {
        std::vector<std::string> names;
        for (const auto& entry : spotdiff::UserProfile::Instance()->levelDataList)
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
    std::optional<platform::DesktopAppLifecycle> lifecycle_;
    std::unique_ptr<AppHost> host_;
    // Called after every frame when set: a test's observer of the whole run.
    std::function<void()> onFrame_;
};

}  // namespace desktop::persistent_run
