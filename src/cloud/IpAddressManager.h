#pragma once

#include "engine/Notice.h"
#include "frame/Singleton.h"

namespace spotdiff {

// The address check that decides whether this user is a live user or an in-house one, and the
// running clock. For now it holds only the notice that the check has decided; the service
// start-up gate listens to it while that gate is active.
class IpAddressManager : public Singleton<IpAddressManager> {
  public:
    // Raised once the address check has decided the user type (live or local).
    static inline engine::Notice<> OnIpAddressFetched;
};

}  // namespace spotdiff
