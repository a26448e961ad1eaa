// The services behind the consent gate in a running game: nothing is reported before both the
// consent and the analytics service's readiness, and a live user's start-up set-up runs once.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/SettingsStore.h"
#include "frame/Ports.h"
#include "frame/SDKInitializer.h"
#include "services/Analytics.h"
#include "services/FirebaseController.h"
#include "services/ServicesIdentityPort.h"
#include "support/GameHarness.h"
#include "support/RecordingAnalytics.h"

using namespace spotdiff;

namespace {

class LiveUser : public ServicesIdentityPort {
  public:
    bool IsLiveUser() const override { return true; }
    std::string CloudId() const override { return "us-west-2:live-1"; }
};

TEST(ServicesStartUpTest, NothingIsReportedBeforeConsentAndReadinessAndTheSetUpRunsOnce) {
    engine::GameHarness h;
    platform::RecordingAnalytics analytics;
    InstallPort<ServicesIdentityPort>(std::make_shared<LiveUser>());
    auto* gate = h.World().CreateObject("SDKInitializer")->AddComponent<SDKInitializer>();
    // The game reports a moment every frame; only the reports after the gate and the check
    // arrive.
    const auto run = [&h](double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            if (Analytics* reporter = Analytics::Reporter())
                reporter->LogChapter3Ready();
            h.Frame();
        }
    };
    run(5.0);
    EXPECT_EQ(analytics.Checks(), 0) << "no consent: the service is not even asked";
    EXPECT_TRUE(analytics.Events().empty());
    EXPECT_TRUE(analytics.Screens().empty());

    h.GetEngine().Settings().SetInt(SDKInitializer::kConsentKey, 1);
    h.GetEngine().Settings().SetInt(SDKInitializer::kPersonalizeOfferKey, 1);
    gate->InitializeSDKs(1);
    run(2.8);
    EXPECT_EQ(analytics.Checks(), 0) << "the analytics start waits 2.9 s";
    EXPECT_TRUE(analytics.Events().empty());
    run(1.0);
    EXPECT_EQ(analytics.Checks(), 1);
    EXPECT_FALSE(analytics.Events().empty()) << "reports flow once the hub is ready";
    gate->InitializeSDKs(1);
    run(4.0);
    EXPECT_EQ(analytics.Checks(), 1);
    EXPECT_EQ(analytics.Screens(), std::vector<std::string>{"mainmenu"});
    EXPECT_EQ(analytics.UserIds(), std::vector<std::string>{"live-1"});
    EXPECT_EQ(analytics.PropertyWrites().size(), 2u) << "the two consent properties, once";
}

}  // namespace
