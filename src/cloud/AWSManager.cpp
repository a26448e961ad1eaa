/*
 * Starts the cloud layer, obtains and stores the anonymous cloud id, decides whether the device is
 * a test device, and moves row updates and stored objects between the game and the cloud.
 * callInitOfAwsData comes first: it sets isAWSAvailable, which the identity routine, the social
 * lookup and the row updates check before going on. The id lives in the settings store, not in the
 * object, and reaches it through repeated identity attempts. Object transfers pass through
 * OnlineStore and finish in a coroutine that awaits the operation and then reports. A listing of
 * updated levels fills DataBaseManager's queue and starts the download of its first entry.
 */
#include "cloud/AWSManager.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>

#include "cloud/CloudGateway.h"
#include "cloud/DataBaseManager.h"
#include "cloud/IpAddressManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/SettingsStore.h"
#include "profile/UserProfile.h"

namespace spotdiff {

namespace {

// Null while no engine is current, so callers test the result and fall back to an empty id, an
// undetermined flag or no write.
engine::SettingsStore* Settings() {
    engine::Engine* current = engine::Engine::Current();
    return current != nullptr ? &current->Settings() : nullptr;
}

// `text` with every `part` in it removed.
std::string RemoveAll(std::string text, std::string_view part) {
    // An empty part would be found at the same position again and again while erasing nothing, so
    // the loop below would never end.
    if (part.empty())
        return text;
    // The search goes on from the cut, not from the start, so text that joins up across a cut is
    // kept: removing "ab" from "aabb" leaves "ab".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
    return text;
}

// A whole decimal number in the 32-bit range, optionally signed; anything else is none.
std::optional<int> ReadLevelNumber(std::string_view text) {
    // std::from_chars accepts a leading minus but no plus, so the plus is taken off first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing characters and the error check refuses overflow: "05" gives
    // 5, while "5a", "" and "3000000000" give none.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// `text` cut at every `separator`, empty pieces kept ("a-" gives "a" and "").
std::vector<std::string> SplitAt(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos;
         at = text.find(separator, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    // The rest after the last separator is always added, so the result holds at least one piece,
    // even for an empty text.
    pieces.push_back(text.substr(start));
    return pieces;
}

// Null entries in the index are passed over, not counted as a match.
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
    // The gateway is told even when there was no settings store to write to.
    CloudGateway::Current()->IdentityStored(id);
}

// The handler looks up the gateway and the user type when the notice arrives, not here, so it
// follows whatever is installed and decided by then.
AWSManager::AWSManager() {
    // Every address notice may have settled the user type: the credentials and clients follow.
    ListenWhileEnabled(IpAddressManager::OnIpAddressFetched,
                       [] { CloudGateway::Current()->Rebuild(IpAddressManager::UserType()); });
}

// Builds for the user type as it stands now, because the handler set up in the constructor acts on
// later notices alone.
void AWSManager::OnEnable() {
    CloudGateway::Current()->Rebuild(IpAddressManager::UserType());
}

void AWSManager::callInitOfAwsData() {
    if (isAWSAvailable)
        return;
    // Set before anything else runs: a listener that calls this method again returns at once, and
    // the identity routine started below would end immediately without the flag.
    isAWSAvailable = true;
    isTestDevice();
    OnAWSInitDone.Raise(true);
    // The id is read after the notice above, so an id that a listener stored during it already
    // counts.
    if (UniqueId().empty())
        FetchUniqueId();
    else
        OnAWSUniqueIdFatched.Raise(true);
}

void AWSManager::FetchUniqueId() {
    StartCoroutine("AWSCognitoFatchRecursion", AWSCognitoFatchRecursion(0));
}

// The checks run from the cheapest source to the dearest: the stored id, then the id the identity
// client keeps, then a request to the service.
void AWSManager::FetchUserCognitoId(std::function<void(RequestStatus)> callback) {
    // Holds the callback by reference, so it may be used only before this method returns; the
    // deferred lambdas below capture their own copy.
    const auto answer = [&callback](RequestStatus status) {
        if (callback)
            callback(status);
    };
    if (IpAddressManager::UserType() == GameUser::NotDefined) {
        IpAddressManager* types = IpAddressManager::Instance();
        if (types == nullptr)
            return;
        engine::Ref<AWSManager> self(this);
        // The method is entered again only with a decided type, so an undecided answer cannot make
        // it loop. The Ref drops an answer that arrives after this object is gone.
        StartCoroutine(types->CheckForLocalUser([self, callback](GameUser user) {
            if (self && user != GameUser::NotDefined)
                self->FetchUserCognitoId(callback);
        }));
        return;
    }
    const UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr || !profile->isInternetAvailable()) {
        answer(RequestStatus::Exception);
        return;
    }
    if (!UniqueId().empty()) {
        answer(RequestStatus::Success);
        return;
    }
    const std::shared_ptr<CloudGateway> gateway = CloudGateway::Current();
    // This is where an id brought by an earlier attempt gets stored, which makes it the second
    // half of the Processing answer below.
    if (const std::string kept = gateway->CachedIdentity(); !kept.empty()) {
        UniqueId(kept);
        answer(RequestStatus::Success);
        return;
    }
    engine::Ref<AWSManager> self(this);
    const CloudSendStatus sent = gateway->FetchIdentity([self, callback](std::string id) {
        if (!self || !callback)
            return;
        if (id.empty())
            callback(RequestStatus::Exception);
        else
            callback(UniqueId().empty() ? RequestStatus::Processing : RequestStatus::Success);
    });
    // With no cloud the gateway's own answer never comes, so the caller is answered here.
    if (sent == CloudSendStatus::Offline) {
        // Nothing failed: no cloud on this machine.
        engine::LogInfo("AWSManager") << "cloud: AWSManager: offline: no cloud id is fetched";
        answer(RequestStatus::Exception);
    }
}

// Counts attempts from 0. If each one reports Processing, count 0 starts 1 at once, 1 starts 2,
// and 2 waits a second, tries and stops. Each retry is a new routine started from the answer, not
// a loop inside this one.
engine::Routine AWSManager::AWSCognitoFatchRecursion(int occurance) {
    engine::Ref<AWSManager> self(this);
    if (!isAWSAvailable)
        co_return;
    if (occurance == 2)
        co_await engine::WaitForSeconds(1.0);
    // The object may have been destroyed during the wait, so it is checked before any member is
    // used again.
    if (!self)
        co_return;
    // The attempt answers at once or on a later frame; the answer goes on from there.
    FetchUserCognitoId([self, occurance](RequestStatus status) {
        if (!self)
            return;
        switch (status) {
            case RequestStatus::Processing:
                if (occurance > 1)
                    return;
                self->StartCoroutine("AWSCognitoFatchRecursion",
                                     self->AWSCognitoFatchRecursion(occurance + 1));
                break;
            case RequestStatus::Success:
                OnAWSUniqueIdFatched.Raise(true);
                break;
            case RequestStatus::Exception:
                // Also what offline play answers, so not a warning.
                engine::LogInfo("AWSManager") << "cloud: AWSManager: AWS Exception";
                break;
        }
    });
}

// The stored id stays. While it does, FetchUserCognitoId answers Success from it and never reaches
// the request for a new one, so a caller who wants a new id must clear the stored one too.
void AWSManager::RemoveCognitoId() {
    const UserProfile* profile = UserProfile::Instance();
    if (IpAddressManager::UserType() == GameUser::NotDefined || profile == nullptr ||
        !profile->isInternetAvailable())
        return;
    CloudGateway::Current()->ClearCachedIdentity();
}

// For example "eu-west-1:11111111-2222-3333-4444-555555555555" gives "4444-555555555555". Cutting
// at ":" first keeps the dashes of the region out of the pieces.
std::string AWSManager::GetShortUniqueId() {
    const std::string id = UniqueId();
    if (id.size() < 15)
        return std::string();
    const std::vector<std::string> parts = SplitAt(id, ':');
    if (parts.size() < 2)
        return std::string();
    const std::vector<std::string> pieces = SplitAt(parts[1], '-');
    if (pieces.size() < 2)
        return std::string();
    return pieces[pieces.size() - 2] + "-" + pieces.back();
}

// Goes from the flag in memory to the stored flag and then to the user type. While the flag stays
// at -1, a further call goes through all steps again and asks for the advertising id again.
bool AWSManager::isTestDevice() {
    if (isLocalTestDevice != -1)
        return isLocalTestDevice == 1;
    engine::SettingsStore* settings = Settings();
    const int stored = settings != nullptr ? settings->GetInt(kLocalTestDeviceKey, -1) : -1;
    if (stored != -1) {
        isLocalTestDevice = stored;
        return isLocalTestDevice == 1;
    }
    const GameUser user = IpAddressManager::UserType();
    // A Local user is settled here, but the code goes on so that the player record still learns
    // the advertising id.
    if (user == GameUser::Local) {
        if (settings != nullptr)
            settings->SetInt(kLocalTestDeviceKey, 1);
        isLocalTestDevice = 1;
    }
    if (RequestAdvertisingId) {
        engine::Ref<AWSManager> self(this);
        const bool live = user == GameUser::Live;
        // Acts on a successful answer: an id and no error.
        RequestAdvertisingId([self, live](std::string id, std::string error) {
            if (!self || !error.empty() || id.empty())
                return;
            if (live)
                self->getLocalTestDeviceStatus(id);
            else
                RecordAdvertisingId(id);
        });
    }
    // The request may have been answered before it returned, so the flag is read again before
    // falling back to the user type.
    if (isLocalTestDevice != -1)
        return isLocalTestDevice == 1;
    return user == GameUser::Local;
}

void AWSManager::RecordAdvertisingId(const std::string& id) {
    UserProfile* profile = UserProfile::Instance();
    // The comparison spares a database write when the record already has this id.
    if (profile != nullptr && profile->_UserProfileData &&
        profile->_UserProfileData->_AdvertisingId != id)
        profile->_UserProfileData->setAdvertisingIdInDatabase(id);
}

void AWSManager::getLocalTestDeviceStatus(const std::string& AdvertisingId) {
    RecordAdvertisingId(AdvertisingId);
    engine::Ref<AWSManager> self(this);
    // Looks the id up by key with the service's own page size. The handler then sets and stores
    // the flag, so the result shows in a later isTestDevice call.
    QueryDataFromAWS(std::string(kDevicesTable),
                     {QueryConditions("AdvertiseId", AdvertisingId, DataType::String,
                                      ConditionExpression::Equals)},
                     std::nullopt, std::nullopt, true, -1, std::nullopt,
                     [self](std::optional<std::vector<CloudItem>> items, bool completed) {
                         if (self)
                             self->AWSManager_OnQueryDataFatched(std::string(kDevicesProcess),
                                                                 items, completed);
                     });
}

bool AWSManager::DataSynqAfterFacebookLogin(const std::string& meId,
                                            const std::string& previousFacebookId,
                                            SocialPage onPage) {
    const UserProfile* profile = UserProfile::Instance();
    if (!isAWSAvailable || profile == nullptr || !profile->isInternetAvailable())
        return false;
    std::string processId = "checkIfMeIdExistWhenPreviousExist";
    // Equality is tested before the "1" case, so two equal ids give the "Same" process id whatever
    // their value.
    if (meId == previousFacebookId)
        processId = "checkIfMeIdExistWhenPreviousSame";
    else if (previousFacebookId == "1")
        processId = "checkIfMeIdExist";
    QueryDataFromAWS(
        std::string(kProfileTable),
        {QueryConditions("FacebookId", meId, DataType::String, ConditionExpression::Equals)},
        std::nullopt, std::string(kSocialIdIndex), true, -1, std::nullopt,
        [processId, onPage = std::move(onPage)](std::optional<std::vector<CloudItem>> items,
                                                bool completed) {
            if (onPage)
                onPage(processId, std::move(items), completed);
        });
    // True means that the read was handed over. QueryDataFromAWS runs its own entry checks and may
    // still put it off or drop it.
    return true;
}

bool AWSManager::CanSend() {
    const AWSManager* gateway = Existing();
    // Both parts are needed: an id stored in an earlier run is present before the layer has been
    // started in this one.
    return gateway != nullptr && gateway->isAWSAvailable && !UniqueId().empty();
}

bool AWSManager::UpdateProfileItem(std::vector<AttributeField> attributes,
                                   std::function<void(bool success)> done) {
    // The key may be built from an empty id here; UpdateItem refuses it through CanSend before
    // anything is sent.
    return UpdateItem(std::string(kProfileTable),
                      {AttributeField(std::string(kProfileKey), UniqueId(), DataType::String)},
                      std::move(attributes), std::move(done));
}

bool AWSManager::UpdateItem(const std::string& table, std::vector<AttributeField> key,
                            std::vector<AttributeField> attributes,
                            std::function<void(bool success)> done) {
    // An update without attributes is refused like one that cannot be sent: the result is false
    // and `done` is not called.
    if (!CanSend() || attributes.empty())
        return false;
    // An answer that arrives after the caller's world is gone is still delivered; callers
    // guard their own objects.
    const CloudSendStatus status = CloudGateway::Current()->UpdateItem(
        table, std::move(key), std::move(attributes), [done = std::move(done)](bool success) {
            if (done)
                done(success);
        });
    // True says that the request left; whether the service took it is known only through `done`.
    return status == CloudSendStatus::Sent;
}

// Null stands for both reasons, no network and no store, so callers treat them alike. The pointer
// is fetched anew for each transfer and not kept.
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
    // Folder "Levels" and file "5.zip" give "Levels/5.zip"; an empty folder adds no leading slash.
    const std::string key = FolderInBucket.empty() ? FileName : FolderInBucket + "/" + FileName;
    StartCoroutine(AwaitDownload(store->GetObject(BucketName, key), std::move(S3DownloadStatus)));
}

// The operation is taken by value so that the coroutine keeps it alive across the wait; the result
// handed to `done` is a reference into it. A caller that needs the data after the call must copy
// it.
engine::Routine AWSManager::AwaitDownload(std::shared_ptr<platform::GetOperation> operation,
                                          DownloadDone done) {
    co_await operation;
    const platform::ObjectData& result = operation->Result();
    if (done)
        done(result.Ok() ? kDownloadReceived : kDownloadFailed, &result);
}

void AWSManager::DownSpotAdLoadDataFromS3(const std::string& BucketName,
                                          const std::string& FolderInBucket,
                                          const std::string& FileName,
                                          DownloadDone S3DownloadStatus) {
    DownLoadDataFromS3(BucketName, FolderInBucket, FileName, std::move(S3DownloadStatus));
}

void AWSManager::DownLoadDataFromS3_WSA(const std::string& /*BucketName*/,
                                        const std::string& /*FolderInBucket*/,
                                        const std::string& /*FileName*/,
                                        std::function<void(int, std::vector<std::uint8_t>)>) {}

void AWSManager::UploadDataToS3(const std::string& filePath, const std::string& fileName,
                                const std::string& BucketName, const std::string& FolderInBucket) {
    platform::ObjectStore* store = OnlineStore();
    if (store == nullptr) {
        S3UploadStatus.Raise(-1, "Network Issue", filePath, fileName);
        return;
    }
    // The whole file is read into memory before the request, so its size is also the memory the
    // upload needs.
    std::ifstream file(filePath, std::ios::binary);
    std::vector<std::uint8_t> body;
    if (file)
        body.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // A file that could not be opened has its fail bit set without the end-of-file bit and stops
    // here. An empty file passes and is uploaded with an empty body.
    if (!file.good() && !file.eof()) {
        engine::LogWarning("AWSManager")
            << "cloud: AWSManager: upload of \"" << filePath << "\": the file cannot be read";
        return;
    }
    const std::string key = FolderInBucket.empty() ? fileName : FolderInBucket + "/" + fileName;
    StartCoroutine(
        AwaitUpload(store->PutObject(BucketName, key, std::move(body)), filePath, fileName));
}

// The path and name are copies because the caller's strings may be gone when the routine resumes.
engine::Routine AWSManager::AwaitUpload(std::shared_ptr<platform::PutOperation> operation,
                                        std::string filePath, std::string fileName) {
    co_await operation;
    const platform::ObjectStoreStatus& result = operation->Result();
    if (result.Ok())
        S3UploadStatus.Raise(1, "Successful", filePath, fileName);
    else
        S3UploadStatus.Raise(0, result.message, filePath, fileName);
}

void AWSManager::DownLoadListDataFromS3(const std::string& BucketName,
                                        const std::string& FolderInBucket,
                                        const std::string& /*Purpose*/) {
    platform::ObjectStore* store = OnlineStore();
    if (store == nullptr)
        return;
    // Emptied before the request goes out, so levels left from an earlier listing are not mixed
    // with the new ones, and a failed listing leaves the queue empty.
    if (DataBaseManager* db = DataBaseManager::Instance())
        db->levelToBeDownloaded.clear();
    // The closing "/" keeps a neighbour such as "Levels2" out when the folder is "Levels".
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
        // With folder "Levels", "Levels/12.zip" becomes "12" and gives 12. "Levels/old/12.zip"
        // becomes "old/12", which is no whole number, and turns into -1 like any unreadable name.
        const int levelNo =
            ReadLevelNumber(RemoveAll(RemoveAll(key, folder + "/"), ".zip")).value_or(-1);
        // A level missing from the index is passed over: this queue replaces levels the player
        // already has and does not add new ones.
        if (levelNo < 0 || !IndexHolds(*profile, levelNo))
            continue;
        // "5.zip" and "05.zip" name one level; it is replaced once.
        const std::string text = std::to_string(levelNo);
        if (std::find(queue.begin(), queue.end(), text) == queue.end())
            queue.push_back(text);
    }
    // Nothing listed needs replacing, so the device counts as up to date and takes over the
    // server's date. With levels queued the date is left alone here, as their downloads are still
    // to come.
    if (queue.empty()) {
        if (engine::SettingsStore* settings = Settings())
            settings->SetString(kLocalUpdatedDateKey,
                                settings->GetString(kServerUpdatedDateKey, ""));
        return;
    }
    // Starts the first level only; the others stay in the queue. The text was written by
    // std::to_string above, so reading it back succeeds.
    db->RequestToDownloadUpdatedLevel(ReadLevelNumber(queue.front()).value_or(-1));
}

void AWSManager::OnDestroy() {
    // From here on CanSend refuses updates, and an identity routine that starts afterwards ends at
    // its first check.
    isAWSAvailable = false;
}

}  // namespace spotdiff
