#include "cloud/AWSManager.h"

#include <iostream>
#include <memory>
#include <utility>

#include "cloud/CloudGateway.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"

namespace spotdiff {

namespace {

// The table of the player's profile rows and its key.
constexpr std::string_view kProfileTable = "QJV_UserProfile";
constexpr std::string_view kProfileKey = "UniqueId";

engine::SettingsStore* Settings() {
    engine::Engine* current = engine::Engine::Current();
    return current != nullptr ? &current->Settings() : nullptr;
}

void Log(std::string_view message) {
    engine::LogWarning("AWSManager") << "cloud: AWSManager: " << message;
}

}  // namespace

std::string AWSManager::UniqueId() {
    const engine::SettingsStore* settings = Settings();
    return settings != nullptr ? settings->GetString(kUniqueIdKey, "") : std::string();
}

void AWSManager::UniqueId(const std::string& id) {
    if (engine::SettingsStore* settings = Settings())
        settings->SetString(kUniqueIdKey, id);
}

void AWSManager::callInitOfAwsData() {
    if (isAWSAvailable)
        return;
    isAWSAvailable = true;
    isTestDevice();
    OnAWSInitDone.Raise(true);
    if (UniqueId().empty())
        FetchUniqueId();
    else
        OnAWSUniqueIdFatched.Raise(true);
}

void AWSManager::FetchUniqueId() {
    if (!isAWSAvailable)
        return;
    engine::Ref<AWSManager> self(this);
    const CloudSendStatus status = CloudGateway::Current()->FetchIdentity([self](std::string id) {
        if (!self)
            return;
        if (id.empty()) {
            Log("the identity service gave no cloud id");
            return;
        }
        UniqueId(id);
        OnAWSUniqueIdFatched.Raise(true);
    });
    if (status == CloudSendStatus::Offline)
        Log("offline: no cloud id is fetched");
}

bool AWSManager::isTestDevice() {
    if (isLocalTestDevice == -1) {
        if (const engine::SettingsStore* settings = Settings())
            isLocalTestDevice = settings->GetInt(kLocalTestDeviceKey, -1);
    }
    return isLocalTestDevice == 1;
}

bool AWSManager::CanSend() {
    const AWSManager* gateway = Existing();
    return gateway != nullptr && gateway->isAWSAvailable && !UniqueId().empty();
}

bool AWSManager::UpdateProfileItem(std::vector<AttributeField> attributes,
                                   std::function<void(bool success)> done) {
    return UpdateItem(std::string(kProfileTable),
                      {AttributeField(std::string(kProfileKey), UniqueId(), DataType::String)},
                      std::move(attributes), std::move(done));
}

bool AWSManager::UpdateItem(const std::string& table, std::vector<AttributeField> key,
                            std::vector<AttributeField> attributes,
                            std::function<void(bool success)> done) {
    if (!CanSend() || attributes.empty())
        return false;
    // An answer that arrives after the caller's world is gone is still delivered; callers
    // guard their own objects.
    const CloudSendStatus status = CloudGateway::Current()->UpdateItem(
        table, std::move(key), std::move(attributes), [done = std::move(done)](bool success) {
            if (done)
                done(success);
        });
    return status == CloudSendStatus::Sent;
}

void AWSManager::OnDestroy() {
    isAWSAvailable = false;
}

}  // namespace spotdiff
