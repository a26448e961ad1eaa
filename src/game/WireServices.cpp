#include <memory>
#include <string>

#include "cloud/AWSManager.h"
#include "cloud/IpAddressManager.h"
#include "frame/Ports.h"
#include "game/WiringParts.h"
#include "services/ServicesIdentityPort.h"

namespace spotdiff {

namespace {

// Who the player is for the services: the address check's user type and the cloud id. The
// social login offers no login yet, so nobody is logged in.
class ServicesIdentityAnswer : public ServicesIdentityPort {
  public:
    bool IsLiveUser() const override { return IpAddressManager::UserType() == GameUser::Live; }
    std::string CloudId() const override { return AWSManager::UniqueId(); }
};

}  // namespace

void WireServices() {
    InstallPort<ServicesIdentityPort, ServicesIdentityAnswer>();
}

}  // namespace spotdiff
