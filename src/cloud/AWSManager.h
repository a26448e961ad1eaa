#pragma once

#include <functional>
#include <optional>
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
// Table and identity requests go through the installed CloudGateway (the provider's services,
// pool and region chosen by the user type and rebuilt at every address notice); offline (none
// installed) nothing leaves the device and no answer ever comes back. Downloads go through the
// current platform::ObjectStore (a folder of this machine, or S3).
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

    // The outcome of one identity attempt.
    enum class RequestStatus { Success = 1, Exception = 2, Processing = 3 };

    // The table of the devices counted as in-house test devices, keyed by advertising id.
    static constexpr std::string_view kDevicesTable = "DevicesInfo";
    // The profile table's index by social id.
    static constexpr std::string_view kSocialIdIndex = "FacebookId-index";

    // Set once by callInitOfAwsData; every cloud request needs it.
    bool isAWSAvailable = false;
    // -1 not determined, 0 no, 1 yes.
    int isLocalTestDevice = -1;

    AWSManager();

    // The cloud id: the stored "UserUniqueId", empty when none is stored (or there is no
    // settings store). Writing stores it.
    static std::string UniqueId();
    static void UniqueId(const std::string& id);

    // Starts the cloud layer, once per gateway object (later calls do nothing): marks it
    // available, runs the test-device check, raises OnAWSInitDone(true), then starts the
    // identity routine when no cloud id is stored or raises OnAWSUniqueIdFatched(true) when
    // one is.
    void callInitOfAwsData();

    // One attempt to obtain the cloud id. With the user type not yet decided it runs the
    // user-type check first and then itself again. Offline: Exception at once. A stored id:
    // Success. An id the identity client keeps from an earlier answer is stored: Success.
    // Otherwise the identity service is asked: a refusal or no answer gives Exception; an
    // answer gives Processing (the id it brought is kept by the identity client, so the next
    // attempt stores it). `callback` is called once, at once or on the main loop later.
    void FetchUserCognitoId(std::function<void(RequestStatus)> callback);
    // The identity routine: attempts while they report Processing, at most three (the second
    // at once, the third 1 s after the second's answer); a Success raises
    // OnAWSUniqueIdFatched(true), an Exception is logged. Ends at once when the cloud layer
    // is not started.
    engine::Routine AWSCognitoFatchRecursion(int occurance);
    // Starts the identity routine with count 0 on this object.
    void FetchUniqueId();
    // Makes the identity client forget its kept id, so the next attempt is given a new one;
    // nothing offline or while the user type is not decided. The stored id is the caller's.
    void RemoveCognitoId();
    // The cloud id's short form: its part after ":" split at "-", the last two pieces joined
    // by "-" (a UUID's fourth and fifth groups); empty for an id shorter than 15 characters,
    // without ":" or with fewer than two pieces.
    static std::string GetShortUniqueId();

    // Whether this device is an in-house test device. Known from the flag or its stored copy;
    // otherwise a Local user is one at once (stored), and the advertising id is asked for: a
    // Live user is one when "DevicesInfo" holds that id (the answer is stored), and every
    // user's record learns the id. Until known: whether the user type is Local.
    bool isTestDevice();
    // Records `AdvertisingId` in the player record and looks it up in "DevicesInfo".
    void getLocalTestDeviceStatus(const std::string& AdvertisingId);

    // Answers a request for the device's advertising id: the id, or an error text (non-empty
    // on failure).
    using AdvertisingIdAnswer = std::function<void(std::string id, std::string error)>;
    // Where the advertising id comes from; none on this platform by default (the test-device
    // check then learns nothing from it). Main loop only.
    static inline std::function<void(AdvertisingIdAnswer)> RequestAdvertisingId;

    // Receives each page of the profile rows found by social id, with the process id that
    // says how the social ids compare: items, or none for a failed read; `completed` on the
    // last page.
    using SocialPage = std::function<void(
        const std::string& processId, std::optional<std::vector<CloudItem>> items, bool completed)>;
    // Re-reads the profile table through its social-id index for the rows of `meId`. The
    // process id is "checkIfMeIdExistWhenPreviousSame" when `meId` equals
    // `previousFacebookId`, "checkIfMeIdExist" when the previous id is "1" (no earlier social
    // login), else "checkIfMeIdExistWhenPreviousExist". False (nothing sent) before the start
    // or offline.
    bool DataSynqAfterFacebookLogin(const std::string& meId, const std::string& previousFacebookId,
                                    SocialPage onPage);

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
    void OnEnable() override;
    void OnDestroy() override;

  private:
    // Writes `id` into the player record when it differs from the record's.
    static void RecordAdvertisingId(const std::string& id);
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
