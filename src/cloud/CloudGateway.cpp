#include "cloud/CloudGateway.h"

#include <memory>
#include <utility>

namespace spotdiff {

namespace {

// Sends nothing and calls nothing back.
class OfflineCloudGateway final : public CloudGateway {
  public:
    CloudSendStatus UpdateItem(const std::string&, std::vector<AttributeField>,
                               std::vector<AttributeField>, std::function<void(bool)>) override {
        return CloudSendStatus::Offline;
    }
    CloudSendStatus GetItem(const std::string&, std::vector<AttributeField>,
                            std::function<void(bool, std::optional<CloudItem>)>) override {
        return CloudSendStatus::Offline;
    }
    CloudSendStatus FetchIdentity(std::function<void(std::string)>) override {
        return CloudSendStatus::Offline;
    }
};

// A function-local static is built on first use, so the slot exists even if it is reached while
// other globals are still being initialised.
std::shared_ptr<CloudGateway>& Installed() {
    static std::shared_ptr<CloudGateway> installed;
    return installed;
}

}  // namespace

// Returns a shared owner by value, so the caller's copy keeps its gateway alive if Install
// replaces it in the meantime.
std::shared_ptr<CloudGateway> CloudGateway::Current() {
    static const std::shared_ptr<CloudGateway> offline = std::make_shared<OfflineCloudGateway>();
    if (const std::shared_ptr<CloudGateway>& installed = Installed())
        return installed;
    return offline;
}

void CloudGateway::Install(std::shared_ptr<CloudGateway> gateway) {
    Installed() = std::move(gateway);
}

// Looks at the slot itself, because Current is non-null even when offline.
bool CloudGateway::IsInstalled() {
    return Installed() != nullptr;
}

}  // namespace spotdiff
