#pragma once

#include <string_view>

#include "engine/Notice.h"
#include "engine/Routine.h"
#include "frame/Singleton.h"

namespace spotdiff {

// The gate that starts the outside services (store-update check, social login, cloud layer,
// ads network, analytics and remote settings) once per run, and only after the player has
// given both consent answers. It is asked 1 s after its first frame, at every address-check
// notice while it is active, and by the consent windows when the player answers; every
// request before consent, and every one after the start, does nothing.
//
// The starts are staged after the gate opens at T: the store-update check one frame later,
// the social login and then the cloud layer at T + 0.6 s, the ads network at T + 1.0 s and
// the analytics service at T + 2.9 s, each a delayed call by name (the store check a
// routine). A start that was scheduled is not retried; each service handles its own failures.
// The delayed starts run even while the gate is hidden and are dropped with it. The services
// live above the frame and are started through the services port; one nobody answers starts
// nothing.
//
// One per run, on the Singleton base. Main loop only.
class SDKInitializer : public Singleton<SDKInitializer> {
  public:
    SDKInitializer();

    // Stored consent answers, written by the consent windows; both must be 1.
    static constexpr std::string_view kConsentKey = "GDPRPopup";
    static constexpr std::string_view kPersonalizeOfferKey = "PersonalizeOfferAcceptSet";

    // Delays of the staged starts, in seconds of game time.
    static constexpr double kFirstRequestDelay = 1.0;
    static constexpr double kFacebookDelay = 0.6;
    static constexpr double kAwsDelay = 0.6;
    static constexpr double kFirebaseDelay = 2.9;
    static constexpr double kAdmobDelay = 1.0;

    // Set when the services are started; never cleared.
    bool isSDkInitializeCalled = false;

    // The address-check listener: asks for the start.
    void OnIpAddressFetched();

    // Asks for the start. `flag` is 1 from a consent window and 0 otherwise; it does not
    // change what happens. Starts the services when they are not started yet and both
    // consent answers are stored as 1.
    void InitializeSDKs(int flag);

    // Marks the services started and schedules every start.
    void InitializeAllPlugins();

    // The store-update start: waits `delay` seconds (zero: the next frame), then starts the
    // store-update check.
    engine::Routine InAppUpdateFlowInit(double delay);

    // The delayed starts, by name.
    void InitFacebook();
    void InitAWS();
    void InitFirebase();
    void InitAdmob();

    // Whether both consent answers are stored as 1.
    static bool HasConsent();

  protected:
    void Start() override;

  private:
    engine::Routine FirstRequest();
};

}  // namespace spotdiff
