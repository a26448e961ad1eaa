#pragma once

#include "engine/Notice.h"
#include "frame/Singleton.h"

namespace spotdiff {

// Who plays: a live user (the live content and folders) or an in-house one.
enum class GameUser { NotDefined = 0, Local = 1, Live = 2 };

// The address check that decides whether this user is a live user or an in-house one, and the
// running clock. For now it holds only the notice that the check has decided; the service
// start-up gate listens to it while that gate is active.
class IpAddressManager : public Singleton<IpAddressManager> {
  public:
    // Raised once the address check has decided the user type (live or local).
    static inline engine::Notice<> OnIpAddressFetched;

    // The user type the address check decided; NotDefined until it has.
    GameUser gameUserType = GameUser::NotDefined;

    // The decided user type of the running game; NotDefined without an address check.
    static GameUser UserType() {
        const IpAddressManager* manager = Existing();
        return manager != nullptr ? manager->gameUserType : GameUser::NotDefined;
    }
};

}  // namespace spotdiff
