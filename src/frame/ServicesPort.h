#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/Notice.h"

namespace spotdiff {

// What the frame asks of the outside services the game starts through its start-up gate: the
// service hub and its crash log (folder services), the store update, the social login, the
// cloud (folder cloud) and the adverts (folder ads). The bodies here are what happens while
// none of them answers: nothing is started or logged, and no notice is ever raised.
class ServicesPort {
  public:
    virtual ~ServicesPort() = default;

    // The crash log's custom key (for example "CurrentScreen"), while the service hub exists.
    virtual void CrashKey(const std::string& /*key*/, const std::string& /*value*/) {}
    // A crash-log line (top window name, "_", pressed button name).
    virtual void CrashLine(std::string_view /*line*/) {}

    // The start-up gate's steps, each starting one service when it exists.
    virtual void StartInAppUpdateFlow() {}
    virtual void InitFacebook() {}
    virtual void InitAws() {}
    virtual void InitFirebase() {}
    virtual void InitAdmob() {}

    // Joins the notice of the device's address lookup; the token leaves it.
    virtual engine::Subscription JoinAddressFetched(std::function<void()> /*listener*/) {
        return {};
    }
    // Joins the service hub's "initialised" notice (raised on the service's thread); the token
    // leaves it.
    virtual engine::Subscription JoinServicesInitialized(std::function<void()> /*listener*/) {
        return {};
    }
    // Tells the service hub that the remote settings service is ready.
    virtual void RemoteSettingsReady() {}
};

}  // namespace spotdiff
