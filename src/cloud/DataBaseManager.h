#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "frame/Singleton.h"
#include "profile/AttributeField.h"

namespace spotdiff {

// The cloud sync controller: keeps the local player record and the player's cloud profile row
// in step, sends completed levels to the cloud level table, starts over when the player
// switches cloud accounts, and holds the blocking sync overlay and the content-download state
// that the chapter screens and the duel read.
//
// Every request goes through AWSManager and the installed CloudGateway; offline nothing is
// sent, nothing comes back and no local state changes because of the cloud.
//
// One per run, placed in the main scene (a later duplicate destroys its own object). Main loop
// only; cloud answers arrive as callbacks on the main loop and are dropped once the controller
// is gone.
class DataBaseManager : public Singleton<DataBaseManager> {
  public:
    DataBaseManager();

    // Names of the delayed call and the routine this controller starts by name.
    static constexpr std::string_view kEnableTouch = "EnableTouch";
    static constexpr std::string_view kDisableCommonSycWithDelay = "DisableCommonSycWithDelay";
    // The wait window shown after a social-login reward window closes.
    static constexpr std::string_view kFacebookSyncWindow = "P_facebookSync";
    // The sorting layer and order the overlay takes when shown above every other canvas.
    static constexpr std::string_view kOverlayLayer = "UI layer";
    static constexpr int kOverlayOrder = 5;

    std::string TABLE_Constants = "QJV_Constants";
    std::string TABLE_UserProfile = "QJV_UserProfile";
    std::string TABLE_LevelData = "QJV_Leveldata";
    std::string TABLE_SupportData = "SupportData";
    std::string TABLE_FeedbackData = "zu_feedbackdata";

    // The cloud record's classic and fun unlock levels where the cloud is ahead of the device,
    // kept by the last merge; 0 until then (and again whenever the controller becomes active).
    // Level-end code saves and sends a new unlock only when the record's level is at least
    // the matching value.
    int TempClassicLastUnlockLevel = 0;
    int TempFunmodeLastUnlockLevel = 0;

    // Chapters whose content is complete on the device, and whether all are; filled by the
    // profile controller's chapter scan, read by the duel's level choice and the chapter
    // screens.
    std::vector<int> DownloadedChapter;
    bool AllChapterDownloaded = true;

    // The content-download state the chapter screen, its download popup, the deletion popup and
    // the store-pack fetcher share. isDownloadInProgress is the busy mark of the chapter
    // fetches (next-chapter chain, chapter chain, store pack): callers start one only while it
    // is false, and only that fetch's own end clears it. The update pass runs beside them and
    // never touches it.
    bool isDownloadInProgress = false;
    // The chapter being fetched; 0 = none.
    int currentChapterDownloadInProgress = 0;
    // A chapter's content became complete; the chapter screen clears it when shown or hidden.
    bool ChapterDownloadCompleteFlag = false;
    // DownloadedChapter in the text form the duel sends.
    std::string DownloadedChapterNoString;

    // The window that shows a running chapter fetch, and the notice a failed fetch opens.
    static constexpr std::string_view kDownloadPopup = "DownloadingChapterPopup";
    static constexpr std::string_view kNoConnectionPopup = "ConnectionPopupDownlodImages";
    // Working folders of the data folder: one archive at a time is unpacked there.
    static constexpr std::string_view kZipFolder = "ZipData";
    static constexpr std::string_view kUpdatedZipFolder = "UpdatedZipData";
    // The folders of level archives, for live users and for every other user.
    static constexpr std::string_view kLiveLevelsFolder = "QJVLevelData";
    static constexpr std::string_view kTestLevelsFolder = "qjv_level_data";
    // Purposes of a content fetch.
    static constexpr std::string_view kLevelDownload = "LevelDownload";
    static constexpr std::string_view kChapterDownload = "ChapterDownload";
    static constexpr std::string_view kUpdateLevel = "UpdateLevel";

    // The data folder holding "LevelData" and the working folders; empty means the one the
    // file layer was given (XMLParser::DataFolder()). With neither, archives are not unpacked.
    std::filesystem::path dataFolder;

    // Set once a social sync has ended or failed: the wait window is no longer wanted.
    bool removedFBSyncLoading = false;

    // The object-storage buckets of the game's content: live users read the live one, every
    // other user the test one. Settings of the running program.
    std::string LiveContentBucket = "spotdiff-content-live";
    std::string TestContentBucket = "spotdiff-content-test";
    // The folders of updated level archives, for live users and for every other user.
    static constexpr std::string_view kLiveUpdatedLevelsFolder = "QJVUpdatedLevels";
    static constexpr std::string_view kTestUpdatedLevelsFolder = "qjv_updated_levels";

    // The levels of the current update pass, as decimal texts in the order the storage listed
    // them, each once; AWSManager::DownLoadListDataFromS3 empties and refills it.
    std::vector<std::string> levelToBeDownloaded;

    // The blocking overlay (scene); may be missing, in which case only the input gate is
    // closed and opened.
    engine::Ref<engine::GameObject> CommonSync;

    // Copies the cloud profile row `item` into the player record: balances, owned items,
    // names, duel results, chapter, consent fields and the purchase counter; the unlock
    // levels only into the Temp values above, and only where the cloud is ahead. Completed
    // achievements go through the record's server path; a pending operator grant
    // ("CoinsToAdd" above 0) is credited as free coins from the operator. The coin notice is
    // raised and the record saved without a stamp. Attributes with a value that does not read
    // as their type are skipped, never half-applied. Does nothing without a record.
    void SyncWSUserProfileData(const CloudItem& item);

    // The merge rule over a cloud row read for this device: when the operator granted coins or
    // the cloud is ahead in one mode and not behind in the other, the cloud row is copied
    // (SyncWSUserProfileData); otherwise the device's record wins, taking the cloud's higher
    // coin balance and unlock levels only when each side is ahead in one mode. Returns whether
    // the cloud row was copied.
    bool SyncWSData(const CloudItem& item);

    // Reads the player's cloud profile row and merges it (SyncWSData). Nothing offline or
    // without a cloud id.
    void GetUserDataFromAWS();

    // The session listener, heard while active: a session that is not a fresh launch reads and
    // merges the cloud record again.
    void OnSessionChanged(bool isFreshLaunchSession);

    // Sends the mode marks of level `levelNo` from the level index to its cloud level row;
    // the answer marks the progress row uploaded or not. A level the index does not hold sends
    // nothing. When nothing can be sent (offline, cloud not started, no cloud id) the row is
    // marked not uploaded at once, so the catch-up upload carries it later.
    void UpdateLevelCompleteDataInAws(int levelNo);

    // Starts over for another cloud account: the activity counters, the level index and the
    // progress file, the player record (a new profile), the downloaded-chapter state and the
    // Temp unlock levels are reset; then `item`'s cloud id is stored and its record read, or,
    // without an item, the cloud id is cleared and a new one fetched.
    void ResetSyncWSData(const std::optional<CloudItem>& item);

    // Opens the wait window unless the social sync has already ended.
    void FacebookLoginPopUp();

    // Shows the blocking overlay: stops a pending auto-hide, starts a new one after `delay`
    // seconds when `ShouldCallDisableLoading`, marks the gate loading, closes it (holding the
    // orientation) and brings the overlay in front of its siblings.
    void EnableCommonSync(bool ShouldCallDisableLoading, float delay);
    // The same, and the overlay's canvas goes to the top sorting layer.
    void EnableCommonSyncWithLayer(bool ShouldCallDisableLoading, float delay);
    // Hides the overlay: stops a pending auto-hide, opens the gate (releasing the
    // orientation), clears the loading mark, and 1 s later runs EnableTouch by name.
    // `DisableForcefully` is not read.
    void DisableCommonSync(bool DisableForcefully);
    // The auto-hide: waits `delay` seconds of game time, then hides the overlay.
    engine::Routine DisableCommonSycWithDelay(float delay);
    // The late touch release after the overlay went down: clears a loading mark left behind
    // unless the overlay is up again. It never opens the gate itself, so an input block begun
    // in that second keeps its hold.
    void EnableTouch();

    // One step of the update pass, from the queued level `levelNo`: a negative number does
    // nothing. From that level's place in levelToBeDownloaded (the start when it is not
    // queued), levels whose content is not on the device (the index's entry n - 1 missing or
    // without isDataAvailable) are skipped; the first level with content has its archive, the
    // level's decimal text followed by ".zip", fetched from the updated-levels folder of the
    // user type's content bucket, and the pass goes on from that archive's answer. When no
    // queued level is left, the announced update date is stored as the applied one.
    //
    // The archive's answer goes to the archive handler, which replaces the level's content and
    // continues the pass; a pass that stops early (a failed fetch, a refused archive) stays
    // unfinished, so the next announced-date check lists the updated levels again.
    void RequestToDownloadUpdatedLevel(int levelNo);

    // The next-chapter chain from level `levelNo`: levels the index holds with content, and
    // levels whose content folder is already in "LevelData", are taken without a fetch; the
    // first level without content is fetched (its archive "<n>.zip" from the level archives of
    // the user type's bucket) and the chain goes on from the archive's answer, up to the end of
    // the chapter after the newest unlocked one (the download slot beyond it). When the next
    // chapter is complete the chapter screen is told and ChapterDownloadCompleteFlag is set.
    // Offline, the chain ends at once with the chapter screen told and the download popup
    // closed. Nothing happens once every chapter is unlocked.
    void DownloadNextLevel(int levelNo);
    // The chapter chain: fetches, one after the other from `levelNo`, the levels of chapter
    // `chapterNo` whose content is not on the device, then sets ChapterDownloadCompleteFlag.
    void DownloadChapterLevels(int chapterNo, int levelNo);
    // Starts an update pass when the announced update date differs from the applied one: lists
    // the updated level archives (AWSManager::DownLoadListDataFromS3), whose answer queues the
    // levels the device holds and starts RequestToDownloadUpdatedLevel.
    void UpdateAndReplaceLevel();
    // The archive handler: `status` 1 with bytes unpacks the archive `fileName` for `purpose`
    // ("LevelDownload", "ChapterDownload" or "UpdateLevel") and continues its chain. A failed
    // fetch, an archive that is refused (see LevelArchiveUnpacker) or cannot be placed ends the
    // chain: nothing of it reaches "LevelData", the index stays as it was; a chapter chain also
    // clears the busy mark, tells the chapter screen, closes the download popup and opens the
    // no-connection notice. A later chain starts again from the first level without content.
    void DatabaseManager_S3DownloadStatus(int status, const std::vector<std::uint8_t>* data,
                                          const std::string& fileName, const std::string& purpose);
    // The end of a chapter fetch that failed or was refused (archive or store pack): the busy
    // mark cleared, the chapter screen told, currentChapterDownloadInProgress 0, and a download
    // popup on top closed with the no-connection notice opened in its place.
    void EndFailedChapterFetch();

    // Extracts the level archive `zipPath` into the folder `filePath`, every entry checked
    // (LevelArchiveUnpacker); false and a log line when refused. Empty paths do nothing.
    bool ZipFileExtractFunction(const std::string& zipPath, const std::string& filePath);

  protected:
    void OnEnable() override;

  private:
    void ShowOverlay(bool ShouldCallDisableLoading, float delay, bool onTopLayer);
    bool IsOverlayUp() const;

    // One archive fetch for `purpose`, answered to the archive handler.
    void FetchArchive(int levelNo, bool updated, std::string_view purpose);
    std::filesystem::path DataFolder() const;
    // Levels of the next-chapter chain: the chapter of level n, at most one past the newest.
    int ChapterOfChainLevel(int levelNo) const;
    void CloseDownloadPopup();
    bool ChapterScreenOnTop() const;
    // Handlers of the three purposes, given the folder names an archive unpacked.
    void PlaceNextChapterLevel(int levelNo, const std::vector<std::string>& folders);
    void PlaceChapterLevel(int levelNo, const std::vector<std::string>& folders);
    void ReplaceUpdatedLevel(int levelNo, const std::vector<std::string>& folders);
    // Whether the update pass ran to its end through levelNo and was stored as applied.
    void ContinueUpdatePass(int levelNo);

    // Shown and not hidden since, whether or not an overlay object exists.
    bool overlayUp_ = false;
};

}  // namespace spotdiff
