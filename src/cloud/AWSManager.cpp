#include "cloud/AWSManager.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <memory>
#include <optional>
#include <utility>

#include "cloud/CloudGateway.h"
#include "cloud/DataBaseManager.h"
#include "cloud/IpAddressManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "profile/UserProfile.h"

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

// `text` with every `part` in it removed.
std::string RemoveAll(std::string text, std::string_view part) {
    if (part.empty())
        return text;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
    return text;
}

// A whole decimal number in the 32-bit range, optionally signed; anything else is none.
std::optional<int> ReadLevelNumber(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool IndexHolds(const UserProfile& profile, int levelNo) {
    return std::any_of(profile.levelDataList.begin(), profile.levelDataList.end(),
                       [levelNo](const std::shared_ptr<LevelImageData>& entry) {
                           return entry && entry->levelNo == levelNo;
                       });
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
        // Nothing failed: offline, or no cloud on this machine.
        engine::LogInfo("AWSManager") << "cloud: AWSManager: offline: no cloud id is fetched";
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

platform::ObjectStore* AWSManager::OnlineStore() {
    const UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr || !profile->isInternetAvailable())
        return nullptr;
    return platform::ObjectStore::Current();
}

void AWSManager::DownLoadDataFromS3(const std::string& BucketName,
                                    const std::string& FolderInBucket, const std::string& FileName,
                                    DownloadDone S3DownloadStatus) {
    platform::ObjectStore* store = OnlineStore();
    if (store == nullptr) {
        if (S3DownloadStatus)
            S3DownloadStatus(kDownloadOffline, nullptr);
        return;
    }
    const std::string key = FolderInBucket.empty() ? FileName : FolderInBucket + "/" + FileName;
    StartCoroutine(AwaitDownload(store->GetObject(BucketName, key), std::move(S3DownloadStatus)));
}

engine::Routine AWSManager::AwaitDownload(std::shared_ptr<platform::GetOperation> operation,
                                          DownloadDone done) {
    co_await operation;
    const platform::ObjectData& result = operation->Result();
    if (done)
        done(result.Ok() ? kDownloadReceived : kDownloadFailed, &result);
}

void AWSManager::DownLoadListDataFromS3(const std::string& BucketName,
                                        const std::string& FolderInBucket,
                                        const std::string& /*Purpose*/) {
    platform::ObjectStore* store = OnlineStore();
    if (store == nullptr)
        return;
    if (DataBaseManager* db = DataBaseManager::Instance())
        db->levelToBeDownloaded.clear();
    StartCoroutine(AwaitListing(store->ListKeys(BucketName, FolderInBucket + "/"), FolderInBucket));
}

engine::Routine AWSManager::AwaitListing(std::shared_ptr<platform::ListOperation> operation,
                                         std::string folder) {
    co_await operation;
    const platform::KeyList& result = operation->Result();
    if (!result.Ok()) {
        if (IpAddressManager::UserType() != GameUser::Live)
            engine::LogWarning("AWSManager") << "Exception : " << result.message;
        co_return;
    }
    QueueUpdatedLevels(result.keys, folder);
}

void AWSManager::QueueUpdatedLevels(const std::vector<std::string>& keys,
                                    const std::string& folder) {
    DataBaseManager* db = DataBaseManager::Instance();
    const UserProfile* profile = UserProfile::Instance();
    if (db == nullptr || profile == nullptr)
        return;
    std::vector<std::string>& queue = db->levelToBeDownloaded;
    for (const std::string& key : keys) {
        if (key.find(folder) == std::string::npos || key.find(".zip") == std::string::npos)
            continue;
        const int levelNo =
            ReadLevelNumber(RemoveAll(RemoveAll(key, folder + "/"), ".zip")).value_or(-1);
        if (levelNo < 0 || !IndexHolds(*profile, levelNo))
            continue;
        // "5.zip" and "05.zip" name one level; it is replaced once.
        const std::string text = std::to_string(levelNo);
        if (std::find(queue.begin(), queue.end(), text) == queue.end())
            queue.push_back(text);
    }
    if (queue.empty()) {
        if (engine::SettingsStore* settings = Settings())
            settings->SetString(kLocalUpdatedDateKey,
                                settings->GetString(kServerUpdatedDateKey, ""));
        return;
    }
    db->RequestToDownloadUpdatedLevel(ReadLevelNumber(queue.front()).value_or(-1));
}

void AWSManager::OnDestroy() {
    isAWSAvailable = false;
}

}  // namespace spotdiff
