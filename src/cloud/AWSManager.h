#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Notice.h"
#include "engine/Routine.h"
#include "frame/Singleton.h"
#include "platform/ObjectStore.h"
#include "profile/AttributeField.h"

namespace spotdiff {

// The cloud layer's gateway object: the start of the cloud layer, the anonymous cloud id, the
// table writes the rest of the game sends, and the content downloads from object storage.
// Table requests go through the installed CloudGateway; offline (none installed) nothing
// leaves the device and no answer ever comes back. Downloads go through the current
// platform::ObjectStore (a folder of this machine, or S3).
//
// One per run, placed in the main scene; reached through Instance() (which creates it when
// none exists) or Existing() (which never does, for code that must not bring the cloud layer
// up as a side effect). Main loop only.
class AWSManager : public Singleton<AWSManager> {
  public:
    // Stored settings: the cloud id, and the test-device flag (-1 or absent: not determined,
    // 0 no, 1 yes).
    static constexpr std::string_view kUniqueIdKey = "UserUniqueId";
    static constexpr std::string_view kLocalTestDeviceKey = "isLocalTestDevice";

    // Raised with true when the cloud layer starts.
    static inline engine::Notice<bool> OnAWSInitDone;
    // Raised with true whenever the cloud id has become available.
    static inline engine::Notice<bool> OnAWSUniqueIdFatched;

    // Set once by callInitOfAwsData; every cloud request needs it.
    bool isAWSAvailable = false;
    // -1 not determined, 0 no, 1 yes.
    int isLocalTestDevice = -1;

    // The cloud id: the stored "UserUniqueId", empty when none is stored (or there is no
    // settings store). Writing stores it.
    static std::string UniqueId();
    static void UniqueId(const std::string& id);

    // Starts the cloud layer, once per gateway object (later calls do nothing): marks it
    // available, runs the test-device check, raises OnAWSInitDone(true), then fetches a cloud
    // id when none is stored or raises OnAWSUniqueIdFatched(true) when one is.
    void callInitOfAwsData();

    // Asks the gateway for a new cloud id; a non-empty answer is stored and announced through
    // OnAWSUniqueIdFatched(true). Offline, before the start, or on a refusal nothing changes
    // (the next start or session asks again).
    void FetchUniqueId();

    // Whether this device is an in-house test device, from the flag or its stored copy; false
    // while that is not determined.
    bool isTestDevice();

    // Sets `attributes` on the player's cloud profile row (key "UniqueId" = the cloud id).
    // `done` receives the service's answer; it is never called when nothing was sent. False
    // (nothing sent) before the start, without a cloud id, or offline.
    static bool UpdateProfileItem(std::vector<AttributeField> attributes,
                                  std::function<void(bool success)> done);
    // Sets `attributes` on the row of `table` keyed by `key`, under the same conditions.
    static bool UpdateItem(const std::string& table, std::vector<AttributeField> key,
                           std::vector<AttributeField> attributes,
                           std::function<void(bool success)> done);

    // Statuses a download's completion receives.
    static constexpr int kDownloadOffline = -1;  // nothing was sent; no result
    static constexpr int kDownloadFailed = 0;    // the result carries the error
    static constexpr int kDownloadReceived = 1;  // the result carries the object's content
    // The stored update dates the listing of updated levels reads and writes.
    static constexpr std::string_view kServerUpdatedDateKey = "LevelData_Server_UpdatedDate";
    static constexpr std::string_view kLocalUpdatedDateKey = "LevelData_Local_UpdatedDate";

    // Receives the status above and, unless offline, the answer (valid during the call).
    using DownloadDone = std::function<void(int status, const platform::ObjectData* result)>;

    // Downloads the object `FileName` in folder `FolderInBucket` of `BucketName` (key
    // folder + "/" + file name; the file name alone when the folder is empty). Offline (no
    // network, or no object store) the completion runs at once, before this returns, with
    // kDownloadOffline and no result. Otherwise it runs later on the main loop, once, with
    // kDownloadReceived or kDownloadFailed; never when this gateway object is gone by then.
    // Several downloads may be in flight, each with its own completion.
    void DownLoadDataFromS3(const std::string& BucketName, const std::string& FolderInBucket,
                            const std::string& FileName, DownloadDone S3DownloadStatus);

    // Finds the updated level archives: offline nothing. Otherwise empties
    // DataBaseManager::levelToBeDownloaded and lists the keys under `FolderInBucket` + "/".
    // On the answer, each key holding the folder name and ".zip" is read, without every
    // folder + "/" and ".zip" in it, as a whole decimal number; a number of 0 or more that the
    // level index holds and that is not queued yet is queued as its decimal text, in the
    // listing's order. An empty queue then stores the announced update date
    // (kServerUpdatedDateKey) as the applied one (kLocalUpdatedDateKey); otherwise
    // DataBaseManager::RequestToDownloadUpdatedLevel starts with the first queued level. A
    // failed listing is logged ("Exception : " and the message) for users other than live ones
    // and changes nothing else. `Purpose` is not read.
    void DownLoadListDataFromS3(const std::string& BucketName, const std::string& FolderInBucket,
                                const std::string& Purpose);

  protected:
    void OnDestroy() override;

  private:
    // Whether requests may leave: a started gateway object and a cloud id.
    static bool CanSend();
    // The object store downloads may use: the current one while the device is online.
    static platform::ObjectStore* OnlineStore();

    engine::Routine AwaitDownload(std::shared_ptr<platform::GetOperation> operation,
                                  DownloadDone done);
    engine::Routine AwaitListing(std::shared_ptr<platform::ListOperation> operation,
                                 std::string folder);
    // Queues the listed updated levels and starts the update chain with the first of them.
    static void QueueUpdatedLevels(const std::vector<std::string>& keys, const std::string& folder);
};

}  // namespace spotdiff
