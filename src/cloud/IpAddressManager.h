#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cloud/GameUser.h"
#include "engine/Clock.h"
#include "engine/Notice.h"
#include "engine/Routine.h"
#include "frame/Singleton.h"

namespace spotdiff {

// Decides, shortly after launch, whether this run counts as a live user or an in-house one,
// and keeps the running clock.
//
// User type: a store build is always Live, 0.1 s after the manager comes up, and sends no
// address check. A development build is Local unless the maker's web API (CloudSettings'
// webApiHost) reports a public address outside the in-house list, which makes it Live; offline,
// without a web API, or when the check fails it stays Local. The address is held only while
// the routine decides and never stored. The type never returns to NotDefined.
//
// Running clock: starts at the device's UTC time, gains 1 s for each UpdateSeconds call (once a
// second of game time, so none in the background) and, on resume, the whole seconds spent in
// the background (floors of the real time at pause and at resume).
//
// Main loop only.
class IpAddressManager : public Singleton<IpAddressManager> {
  public:
    // A copy of the public address stored by earlier versions; erased when the manager comes
    // up, as the decision no longer needs it.
    static constexpr std::string_view kStoredAddressKey = "InternetIPAddress";
    // The path of the address check on the web API host.
    static constexpr std::string_view kAddressPath = "/myip/";

    // Raised each time the user-type routine ends.
    static inline engine::Notice<> OnIpAddressFetched;

    // The in-house addresses, from the settings.
    std::vector<std::string> localIpAddress;
    // The running clock (UTC).
    engine::WallTime newServerTime{};
    // Whole seconds of real time since start-up at the last pause and the last resume.
    float pauseStartTime = 0.0f;
    float pauseEndTime = 0.0f;
    // The public address while the routine decides; empty otherwise.
    std::string IpAddress;
    // NotDefined until the first routine has waited its 0.1 s.
    GameUser gameUserType = GameUser::NotDefined;

    IpAddressManager();

    // The decided user type of the running game; NotDefined without a manager.
    static GameUser UserType() {
        const IpAddressManager* manager = Existing();
        return manager != nullptr ? manager->gameUserType : GameUser::NotDefined;
    }

    // The user-type routine: decides the type, raises OnIpAddressFetched, then calls `done`
    // (when given) with the type. Run it with StartCoroutine on an owner that lives as long
    // as the caller needs the answer; a manager gone meanwhile ends it without a notice.
    engine::Routine CheckForLocalUser(std::function<void(GameUser)> done = nullptr);

    // Whether the device reaches a network.
    static bool isInternetAvailable();

    engine::WallTime GetCurrentServerTime() const { return newServerTime; }
    // Sets the clock one hour earlier than `awsTime`.
    void SetServerTime(engine::WallTime awsTime);
    // Adds one second to the clock.
    void UpdateSeconds();
    // Pause (true) and resume (false) of the app.
    void OnAppPauseResumeHandle(bool IsPaused);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::Routine GetIpAddress();
    void LoadInHouseAddresses();
    static engine::WallTime DeviceUtc();
    static float WholeRealSeconds();
};

}  // namespace spotdiff
