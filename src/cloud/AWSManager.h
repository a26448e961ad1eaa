#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cloud/CloudGateway.h"
#include "cloud/CloudTableRequests.h"
#include "engine/Notice.h"
#include "engine/Routine.h"
#include "frame/Singleton.h"
#include "platform/ObjectStore.h"
#include "profile/AttributeField.h"
#include "profile/UserDataManager.h"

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
    // The table of the players' profile rows and its key.
    static constexpr std::string_view kProfileTable = "QJV_UserProfile";
    static constexpr std::string_view kProfileKey = "UniqueId";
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

    // The table of the players' data-erasure requests, keyed by "Unique_Id".
    static constexpr std::string_view kDeleteRequestTable = "Personalizedata_DeleteReq_Info";
    // The process ids AWSManager_OnQueryDataFatched acts on.
    static constexpr std::string_view kDevicesProcess = "DevicesInfo";
    static constexpr std::string_view kLevelDataSyncProcess = "LevelDataSync";

    // A read's deliveries: the items of one page, or none when the read failed; `completed`
    // on the last delivery of the read.
    using ReadDone =
        std::function<void(std::optional<std::vector<CloudItem>> items, bool completed)>;
    // A write's answer: whether the service accepted it.
    using WriteDone = std::function<void(bool success)>;
    // An erasure write's answer: Success or Exception.
    using StatusDone = std::function<void(RequestStatus)>;
    // Asks the caller of a batch chain for its next batch, starting at `EndPoint`.
    using NextBatch = std::function<void(int EndPoint, const UserDataManager::LevelList& levels)>;

    // Every table operation below first runs the entry checks, in this order, and the first
    // that fails ends the call without any answer: the cloud layer is started and the device
    // online; the user type is decided (else the user-type check runs and, once it decides a
    // type, the operation is called again with the same arguments); a cloud id is stored
    // (else the identity attempt runs and, on Success, the operation is called again and then
    // OnAWSUniqueIdFatched(true) is raised). A repeated call answers the first caller. A
    // Boolean field whose text is neither "true" nor "false" (any case) cannot be sent: the
    // operation then ends as failed, unsent, with a log line. An answer the service sends that
    // is not what it promises (broken JSON, wrong types, an error) ends the operation as
    // failed with a log line. Answers after this gateway object is gone are dropped.

    // Reads the rows of `table` (through `index` when given) matching `conditions` (their
    // condition text is the key condition, with their values), with `projection` as the
    // attributes to read when given, in the direction `ScanIndexForward`, `Limit` rows a page
    // (-1: the service's own page size), from `startKey` when given. Each page is delivered
    // as it arrives, completed false while the service names a continuation key, from which
    // the same read goes on (through the entry checks again). A failed page delivers (none,
    // true); so does a later page the entry checks drop, so every read that started ends.
    void QueryDataFromAWS(const std::string& table, std::vector<QueryConditions> conditions,
                          std::optional<std::string> projection, std::optional<std::string> index,
                          bool ScanIndexForward, int Limit, std::optional<CloudItem> startKey,
                          ReadDone OnQueryDataFatched);
    // Reads every row of `table`, filtered by `conditions` when given and not empty, from
    // `startKey` when given; pages as for the query.
    void ScanDataFromAWS(const std::string& table,
                         std::optional<std::vector<QueryConditions>> conditions,
                         std::optional<CloudItem> startKey, ReadDone OnScanDataFatched);
    // Puts the item holding every field of `expressionAttributeValues`, in list order.
    void InsertDataInAWS(const std::string& table,
                         std::vector<AttributeField> expressionAttributeValues,
                         WriteDone OnInsertDataStatus);
    // Updates the row of `table` keyed by `afList` with the update text of
    // `expressionAttributeValues` (see UpdateText) and their values.
    void UpdateDataInAWS(const std::string& table, std::vector<AttributeField> afList,
                         std::vector<AttributeField> expressionAttributeValues,
                         UpdateExpressionType UET, WriteDone OnUpdateDataStatus);
    // Puts `items` into `table` in one batch (the caller builds at most 25). Each item the
    // service took that holds "LevelNo" marks that level's progress row uploaded (and saves
    // the progress file) while the progress owner exists; the items the service reports as
    // unprocessed are sent again, at most three more times with growing waits, and stay
    // marked as not uploaded while they are not taken. A failed batch is logged ("AWS
    // Exception" and the message) and marks nothing. Either way, when `EndPoint` is below the
    // size of `LevelDataList`, `UploadLocalLevelsInServer` is asked for the next batch.
    void UploadLevelDataInAWS(const std::string& table, std::vector<CloudItem> items, int EndPoint,
                              UserDataManager::LevelList LevelDataList,
                              NextBatch UploadLocalLevelsInServer);

    // The consent record's personalised-ads choice (GDPRController::UserGDPR_Data) written to
    // the player's profile row ("ads_personalized_modified", "ads_personalized_status",
    // "ads_personalized_timeStamp"). Offline: nothing. Its answer is not acted on.
    void UpdatePersonalizeData();
    // The erasure request written to the player's profile row ("delete_request_status",
    // "delete_request_timestamp", "delete_request_current_timestamp"). `callback` hears Success
    // or Exception; offline nothing is sent and it is never called.
    void UpdateDeleteReqData_Userprofile(bool DeleteStatus, const std::string& Delete_Req_TimeStamp,
                                         const std::string& Delete_ReqCurrent_TimeStamp,
                                         StatusDone callback);
    // The erasure request written to the erasure table's row of the player (key "Unique_Id"):
    // "GameName" and "Delete_Time" (`DeleteStatus` is not sent). Answers as above.
    void UpdateDeleteReqData_DeleteTable(bool DeleteStatus, const std::string& Delete_Req_TimeStamp,
                                         StatusDone callback);
    // Deletes the player's row of the erasure table, after the same entry checks as every
    // other operation. Answers as above.
    void DeleteRecordFrom_DeleteReqTable(StatusDone callback);

    // The gateway's own handler of pages read under `processId`: logs the process id; for
    // "DevicesInfo" sets and stores the test-device flag (1 when the page holds an item, 0
    // when it holds none, unchanged when the read failed).
    void AWSManager_OnQueryDataFatched(const std::string& processId,
                                       const std::optional<std::vector<CloudItem>>& attributeList,
                                       bool completed);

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

    // The same download for the house-advert files.
    void DownSpotAdLoadDataFromS3(const std::string& BucketName, const std::string& FolderInBucket,
                                  const std::string& FileName, DownloadDone S3DownloadStatus);
    // A download of the web build's kind: does nothing here and never calls back.
    void DownLoadDataFromS3_WSA(const std::string& BucketName, const std::string& FolderInBucket,
                                const std::string& FileName,
                                std::function<void(int status, std::vector<std::uint8_t>)>);

    // An upload's outcome: (code, message, file path, file name) with code -1 offline
    // ("Network Issue"), 0 failed (the store's message), 1 stored ("Successful").
    static inline engine::Notice<int, std::string, std::string, std::string> S3UploadStatus;
    // Uploads the file at `filePath` as the private object `FolderInBucket` + "/" + `fileName`
    // of `BucketName` (the file name alone when the folder is empty) and raises S3UploadStatus
    // with the outcome, on the main loop later (at once offline). A file that cannot be read
    // fails before any request, with a log line and no notice.
    void UploadDataToS3(const std::string& filePath, const std::string& fileName,
                        const std::string& BucketName, const std::string& FolderInBucket);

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
    // How the entry checks end: go on now, or not now (the operation was dropped, or will be
    // called again once the user type or the cloud id is settled).
    enum class Entry { Pass, NotNow };
    // The entry checks (see above). `again` repeats the operation; `dropped` runs when a
    // deferred check gives up (the user type stays undecided, the identity attempt fails),
    // and also at once when the cloud layer is off or offline if `droppedAtOnce` says so.
    Entry EntryChecks(const std::function<void()>& again, const std::function<void()>& dropped,
                      bool droppedAtOnce);
    // Sends page `page` (0 the first) of a read (`action` "Query" or "Scan") and goes on from
    // its continuation key.
    void ReadPages(std::string action, nlohmann::json request, ReadDone done, int page);
    // Sends one batch and resends its unprocessed items; `resends` counts the resends so far.
    void WriteBatch(std::string table, nlohmann::json requests, int resends,
                    std::function<void()> chain);
    engine::Routine ResendBatch(std::string table, nlohmann::json requests, int resends,
                                std::function<void()> chain);
    // Sends one write and answers whether the service took it.
    void SendWrite(const std::string& action, nlohmann::json request, WriteDone done);

    // Writes `id` into the player record when it differs from the record's.
    static void RecordAdvertisingId(const std::string& id);
    // Whether requests may leave: a started gateway object and a cloud id.
    static bool CanSend();
    // The object store downloads may use: the current one while the device is online.
    static platform::ObjectStore* OnlineStore();

    engine::Routine AwaitDownload(std::shared_ptr<platform::GetOperation> operation,
                                  DownloadDone done);
    engine::Routine AwaitUpload(std::shared_ptr<platform::PutOperation> operation,
                                std::string filePath, std::string fileName);
    engine::Routine AwaitListing(std::shared_ptr<platform::ListOperation> operation,
                                 std::string folder);
    // Queues the listed updated levels and starts the update chain with the first of them.
    static void QueueUpdatedLevels(const std::vector<std::string>& keys, const std::string& folder);
};

}  // namespace spotdiff
