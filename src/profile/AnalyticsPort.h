#pragma once

#include <string>

#include "profile/UserProperty.h"

namespace spotdiff {

// What the profile reports to the analytics of the service hub (folder services). The bodies
// here are what happens without a service hub: nothing is reported.
class AnalyticsPort {
  public:
    virtual ~AnalyticsPort() = default;

    // A user property changed.
    virtual void SetUserProperty(UserProperty /*property*/, const std::string& /*value*/) {}
    // Coins were spent at `location`.
    virtual void CoinSpent(const std::string& /*location*/, int /*value*/) {}
};

}  // namespace spotdiff
