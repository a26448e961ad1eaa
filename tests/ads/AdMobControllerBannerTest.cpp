/*
 * Checks when the banner controller listens to window notices. The tests raise the StackManager's
 * static event by hand and read the last screen name and state the banner wrote down. A notice
 * should count only while the banner is set up, active and not destroyed.
 */
#include <string>

#include <gtest/gtest.h>

#include "ads/AdMobController_Banner.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectWorld.h"
#include "frame/windows/StackManager.h"

using namespace spotdiff;

using engine::GameObject;
using Quillmoor::Controllers::StackManager;

namespace {

class AdMobControllerBannerTest : public ::testing::Test {
  protected:
    AdMobControllerBannerTest() {
        banner = GameObject::Create("AdMobController")->AddComponent<AdMobController_Banner>();
    }

    static void Announce(bool opened, const std::string& name) {
        StackManager::OnScreenStatusChangedEvent.Raise(opened, name);
    }

    // The engine and world are members, so they exist before the constructor body creates the
    // banner's object in them.
    engine::Engine engine;
    engine::ObjectWorld world{engine};
    AdMobController_Banner* banner = nullptr;
};

TEST_F(AdMobControllerBannerTest, WindowNoticesCountOnlyOnceTheBannerIsSetUp) {
    Announce(true, "Gameplay");
    EXPECT_EQ(banner->lastScreenName, "");

    banner->isBannerInitialized = true;
    Announce(true, "Gameplay");
    EXPECT_TRUE(banner->lastScreenIsSpawned);
    EXPECT_EQ(banner->lastScreenName, "Gameplay");

    Announce(false, "PausePopup");
    EXPECT_FALSE(banner->lastScreenIsSpawned);
    EXPECT_EQ(banner->lastScreenName, "PausePopup");
}

TEST_F(AdMobControllerBannerTest, AHiddenOrDestroyedBannerStopsListening) {
    banner->isBannerInitialized = true;
    // The set-up flag stays true, so being inactive is the only reason left for ignoring the
    // notice.
    banner->gameObject()->SetActive(false);
    Announce(true, "Episodes");
    EXPECT_EQ(banner->lastScreenName, "");

    banner->gameObject()->SetActive(true);
    Announce(true, "Episodes");
    EXPECT_EQ(banner->lastScreenName, "Episodes");

    // The event is static and may have other listeners, so the count is compared with its earlier
    // value: exactly one must go, at once on Destroy.
    const std::size_t before = StackManager::OnScreenStatusChangedEvent.ListenerCount();
    engine::Object::Destroy(banner->gameObject());
    EXPECT_EQ(StackManager::OnScreenStatusChangedEvent.ListenerCount(), before - 1);
    Announce(true, "MainMenu");  // must not reach the destroyed banner
}

}  // namespace
