#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/AdvertsPort.h"
#include "frame/HomeScreenPort.h"
#include "frame/LevelScreenPort.h"
#include "frame/OpponentSearchPort.h"
#include "frame/PlayerRecordPort.h"
#include "frame/ServicesPort.h"
#include "profile/AnalyticsPort.h"
#include "profile/CloudPort.h"
#include "profile/RewardsPort.h"

namespace spotdiff {

// The game's answers of the ports the frame and the profile declare, installed by WireFrame
// and WireProfile. Each acts on the current object of the answering side and does nothing
// without it. A test that replaces one method derives from the answer.

// The home screen ("MainMenu"), for the frame's popups, the profile and the remote settings.
class HomeScreenAnswer : public HomeScreenPort {
  public:
    void LookForNextPopup() override;
    bool EnterMode(GameType type) override;
    void SetFunmodeButtonLock() override;
};

// The profile controller and its record, for the frame's labels and popups.
class PlayerRecordAnswer : public PlayerRecordPort {
  public:
    std::optional<GameType> CurrentGameType() override;
    void SetGameType(GameType type) override;
    const engine::GameObject* MainCanvas() override;
    engine::Subscription JoinBalances(std::function<void(GameDataType, int)> listener) override;
    std::optional<int> CoinTotal() override;
};

// The level screen ("Gameplay") and its result windows, for the frame's orientation, music and
// back rule.
class LevelScreenAnswer : public LevelScreenPort {
  public:
    void OrientationChanged(platform::ScreenOrientation turned) override;
    bool PlayLevelTune() override;
    bool CloseOwnedWindow(Quillmoor::Controllers::StackManager& stack, engine::GameObject& window,
                          Quillmoor::Controllers::BackRule::Closing& closing) override;
};

// The adverts: the more-games screen, the static banner, the interstitial pacing and its
// attempt counter. The interstitial after a loss is not answered yet.
class AdvertsAnswer : public AdvertsPort {
  public:
    void IconScaleChanged() override;
    void PauseBanner(bool paused) override;
    void SetAdFrequency(const std::string& frequency, const std::string& types) override;
    void RecomputeAttemptBased() override;
    void SetAttemptCountToShowAd(int count) override;
    void SessionStarted(int sessionCount) override;
};

// The service hub (its crash log and remote settings readiness) and the services the start-up
// gate starts.
class ServicesAnswer : public ServicesPort {
  public:
    void CrashKey(const std::string& key, const std::string& value) override;
    void CrashLine(std::string_view line) override;
    void StartInAppUpdateFlow() override;
    void InitFacebook() override;
    void InitAws() override;
    void InitFirebase() override;
    void InitAdmob() override;
    engine::Subscription JoinAddressFetched(std::function<void()> listener) override;
    engine::Subscription JoinServicesInitialized(std::function<void()> listener) override;
    void RemoteSettingsReady() override;
};

// The duel's opponent search, for the search animation's sounds.
class OpponentSearchAnswer : public OpponentSearchPort {
  public:
    engine::AudioSource* SearchSound() override;
};

// The cloud layer, for the player record.
class CloudAnswer : public CloudPort {
  public:
    void SendProfile(const UserProfileData& record,
                     UserProfileData::fieldToUpdateInAWS kind) override;
    void SendUnlockLevel(std::vector<AttributeField> attributes,
                         std::function<void(bool)> answer) override;
    bool SendLevel(int levelNo) override;
    void OpenSocialSyncPopup() override;
    std::vector<int>* DownloadedChapters() override;
    void SetAllChaptersDownloaded(bool all) override;
};

// The service hub's analytics, for the profile.
class AnalyticsAnswer : public AnalyticsPort {
  public:
    void SetUserProperty(UserProperty property, const std::string& value) override;
    void CoinSpent(const std::string& location, int value) override;
};

// The result windows' rewards, for the profile. No achievement file answers yet.
class RewardsAnswer : public RewardsPort {
  public:
    void RecordLoaded(UserProfile& profile) override;
};

}  // namespace spotdiff
