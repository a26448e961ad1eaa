#include <functional>
#include <memory>
#include <string>

#include "ads/AdMobController.h"
#include "cloud/AWSManager.h"
#include "cloud/IpAddressManager.h"
#include "engine/Engine.h"
#include "engine/ObjectWorld.h"
#include "engine/SceneManager.h"
#include "frame/Ports.h"
#include "game/WhenPresent.h"
#include "game/WiringParts.h"
#include "services/ConsentPort.h"
#include "services/FacebookManager.h"
#include "services/GDPRController.h"
#include "services/ServicesIdentityPort.h"

namespace spotdiff {

namespace {

// The first scene of the game, where a restart begins as the program's start does.
constexpr const char* kFirstScene = "LoadingScene";

// Who the player is for the services: the address check's user type, the cloud id and the
// social login's state.
class ServicesIdentityAnswer : public ServicesIdentityPort {
  public:
    bool IsLiveUser() const override { return IpAddressManager::UserType() == GameUser::Live; }
    std::string CloudId() const override { return AWSManager::UniqueId(); }
    bool IsSocialLoggedIn() const override {
        return WhenPresentOr(FacebookManager::Existing(), false,
                             [](FacebookManager& social) { return social.IsUserLoggedIn(); });
    }
    void SocialLogout() override {
        WhenPresent(FacebookManager::Existing(), [](FacebookManager& social) { social.Logout(); });
    }
};

// The gateway's answer as the consent record hears it: only a succeeded write counts.
AWSManager::StatusDone SucceededOrNot(std::function<void(bool success)> done) {
    return [done = std::move(done)](AWSManager::RequestStatus status) {
        if (done)
            done(status == AWSManager::RequestStatus::Success);
    };
}

// What the consent windows and controller ask above the services: the ads network, the
// cloud profile, the erasure request and the restart after a wipe.
class ConsentAnswer : public ConsentPort {
  public:
    void ApplyPersonalizeStatus() override {
        // The network takes the choice again only once it has started; before that its start
        // reads the choice itself.
        WhenPresent(AdMobController::Existing(), [](AdMobController& ads) {
            if (ads.isAdsNetworkInitialized)
                ads.Init();
        });
    }
    // No house-advert controller exists yet: LoadHouseAdverts keeps the port's own body.
    void SendPersonalizeData() override {
        WhenPresent(AWSManager::Existing(),
                    [](AWSManager& cloud) { cloud.UpdatePersonalizeData(); });
    }
    void UpdateDeleteReqData_Userprofile(bool status, const std::string& erasureTime,
                                         const std::string& currentTime,
                                         std::function<void(bool success)> done) override {
        WhenPresent(AWSManager::Existing(), [&](AWSManager& cloud) {
            cloud.UpdateDeleteReqData_Userprofile(status, erasureTime, currentTime,
                                                  SucceededOrNot(std::move(done)));
        });
    }
    void UpdateDeleteReqData_DeleteTable(bool status, const std::string& erasureTime,
                                         std::function<void(bool success)> done) override {
        WhenPresent(AWSManager::Existing(), [&](AWSManager& cloud) {
            cloud.UpdateDeleteReqData_DeleteTable(status, erasureTime,
                                                  SucceededOrNot(std::move(done)));
        });
    }
    void DeleteRecordFrom_DeleteReqTable(std::function<void(bool success)> done) override {
        WhenPresent(AWSManager::Existing(), [&](AWSManager& cloud) {
            cloud.DeleteRecordFrom_DeleteReqTable(SucceededOrNot(std::move(done)));
        });
    }

    void RestartAsNewPlayer() override {
        engine::Engine* engine = engine::Engine::Current();
        if (engine == nullptr)
            return;
        // At the start of the next frame, outside every object's own call: every object goes,
        // the ones kept across scene loads too, and the first scene builds a new player's game
        // from the wiped data.
        engine->Loop().Post([] {
            engine::ObjectWorld* world = engine::ObjectWorld::Current();
            if (world == nullptr)
                return;
            world->Scenes().DestroyAll();
            world->Scenes().LoadScene(kFirstScene);
        });
    }
};

}  // namespace

void WireServices() {
    InstallPort<ServicesIdentityPort, ServicesIdentityAnswer>();
    InstallPort<ConsentPort, ConsentAnswer>();
}

}  // namespace spotdiff
