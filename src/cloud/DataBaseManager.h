#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cloud/AccountSwitch.h"
#include "cloud/ChapterDownloadState.h"
#include "cloud/CloudLevelRows.h"
#include "cloud/CloudRecordSync.h"
#include "cloud/CloudUnlockAhead.h"
#include "cloud/LevelArchiveChains.h"
#include "cloud/LevelArchiveFetch.h"
#include "cloud/LevelUpdatePass.h"
#include "cloud/SyncOverlay.h"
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
// A facade over one part per reason: the record sync (CloudRecordSync), the level rows
// (CloudLevelRows), the account switch (AccountSwitch), the overlay (SyncOverlay), and the
// level content fetches (LevelArchiveChains, LevelUpdatePass, over LevelArchiveFetch). The
// unlock levels where the cloud is ahead (CloudUnlockAhead) and the download state
// (ChapterDownloadState) are its own fields, shared with the parts.
//
// Every request goes through AWSManager and the installed CloudGateway; offline nothing is
// sent, nothing comes back and no local state changes because of the cloud.
//
// One per run, placed in the main scene (a later duplicate destroys its own object). Main loop
// only; cloud answers arrive as callbacks on the main loop and are dropped once the controller
// is gone.
class DataBaseManager : public Singleton<DataBaseManager>,
                        public CloudUnlockAhead,
                        public ChapterDownloadState {
  public:
    DataBaseManager();

    // Names of the delayed call and the routine this controller starts by name.
    static constexpr std::string_view kEnableTouch = SyncOverlay::kEnableTouch;
    static constexpr std::string_view kDisableCommonSycWithDelay =
        SyncOverlay::kDisableCommonSycWithDelay;
    // The wait window shown after a social-login reward window closes.
    static constexpr std::string_view kFacebookSyncWindow = CloudRecordSync::kSocialSyncWindow;
    // The sorting layer and order the overlay takes when shown above every other canvas.
    static constexpr std::string_view kOverlayLayer = SyncOverlay::kOverlayLayer;
    static constexpr int kOverlayOrder = SyncOverlay::kOverlayOrder;

    std::string TABLE_Constants = "QJV_Constants";
    std::string TABLE_UserProfile = "QJV_UserProfile";
    std::string TABLE_LevelData = "QJV_Leveldata";
    std::string TABLE_SupportData = "SupportData";
    std::string TABLE_FeedbackData = "zu_feedbackdata";

    // The window that shows a running chapter fetch, and the notice a failed fetch opens.
    static constexpr std::string_view kDownloadPopup = LevelArchiveChains::kDownloadPopup;
    static constexpr std::string_view kNoConnectionPopup = LevelArchiveChains::kNoConnectionPopup;
    // Working folders of the data folder: one archive at a time is unpacked there.
    static constexpr std::string_view kZipFolder = LevelArchiveChains::kZipFolder;
    static constexpr std::string_view kUpdatedZipFolder = LevelUpdatePass::kUpdatedZipFolder;
    // The folders of level archives, for live users and for every other user.
    static constexpr std::string_view kLiveLevelsFolder = LevelArchiveFetch::kLiveLevelsFolder;
    static constexpr std::string_view kTestLevelsFolder = LevelArchiveFetch::kTestLevelsFolder;
    // Purposes of a content fetch.
    static constexpr std::string_view kLevelDownload = LevelArchiveChains::kLevelDownload;
    static constexpr std::string_view kChapterDownload = LevelArchiveChains::kChapterDownload;
    static constexpr std::string_view kUpdateLevel = LevelUpdatePass::kUpdateLevel;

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
    static constexpr std::string_view kLiveUpdatedLevelsFolder =
        LevelArchiveFetch::kLiveUpdatedLevelsFolder;
    static constexpr std::string_view kTestUpdatedLevelsFolder =
        LevelArchiveFetch::kTestUpdatedLevelsFolder;

    // The blocking overlay (scene); may be missing, in which case only the input gate is
    // closed and opened.
    engine::Ref<engine::GameObject> CommonSync;

    // The record sync (CloudRecordSync): Copy, Merge, Read and the session listener, heard
    // while active.
    void SyncWSUserProfileData(const CloudItem& item);
    bool SyncWSData(const CloudItem& item);
    void GetUserDataFromAWS();
    void OnSessionChanged(bool isFreshLaunchSession);
    // Opens the wait window unless the social sync has already ended.
    void FacebookLoginPopUp();

    // The level rows (CloudLevelRows::SendCompletedLevel).
    void UpdateLevelCompleteDataInAws(int levelNo);

    // The account switch (AccountSwitch::StartOver).
    void ResetSyncWSData(const std::optional<CloudItem>& item);

    // The overlay (SyncOverlay): shown, shown on the top sorting layer, hidden (whatever
    // `DisableForcefully` says), its auto-hide and its late touch release.
    void EnableCommonSync(bool ShouldCallDisableLoading, float delay);
    void EnableCommonSyncWithLayer(bool ShouldCallDisableLoading, float delay);
    void DisableCommonSync(bool DisableForcefully);
    engine::Routine DisableCommonSycWithDelay(float delay);
    void EnableTouch();

    // The update pass (LevelUpdatePass): one step from the queued level `levelNo`, and the
    // start when the announced update date differs from the applied one.
    void RequestToDownloadUpdatedLevel(int levelNo);
    void UpdateAndReplaceLevel();

    // The archive chains (LevelArchiveChains): the next-chapter chain, the chapter chain and
    // the end of a failed chapter fetch.
    void DownloadNextLevel(int levelNo);
    void DownloadChapterLevels(int chapterNo, int levelNo);
    void EndFailedChapterFetch();
    // The archive handler: `status` 1 with bytes unpacks the archive `fileName` for `purpose`
    // ("LevelDownload", "ChapterDownload" or "UpdateLevel") and continues its chain or pass;
    // any other purpose is ignored. A failed fetch, an archive that is refused (see
    // LevelArchiveUnpacker) or cannot be placed ends the chain: nothing of it reaches
    // "LevelData", the index stays as it was; a chapter chain also clears the busy mark, tells
    // the chapter screen, closes the download popup and opens the no-connection notice. A
    // later chain starts again from the first level without content.
    void DatabaseManager_S3DownloadStatus(int status, const std::vector<std::uint8_t>* data,
                                          const std::string& fileName, const std::string& purpose);

    // Extracts the level archive `zipPath` into the folder `filePath`, every entry checked
    // (LevelArchiveUnpacker); false and a log line when refused. Empty paths do nothing.
    bool ZipFileExtractFunction(const std::string& zipPath, const std::string& filePath);

  protected:
    void OnEnable() override;

  private:
    CloudRecordSync records_{*this, *this, TABLE_UserProfile, removedFBSyncLoading};
    CloudLevelRows levelRows_{TABLE_LevelData};
    AccountSwitch accountSwitch_{*this, *this, records_};
    SyncOverlay overlay_{*this, CommonSync};
    LevelArchiveFetch archives_{*this, LiveContentBucket, TestContentBucket, dataFolder,
                                [this](int status, const std::vector<std::uint8_t>* data,
                                       const std::string& fileName, const std::string& purpose) {
                                    DatabaseManager_S3DownloadStatus(status, data, fileName,
                                                                     purpose);
                                }};
    LevelArchiveChains chains_{*this, archives_};
    LevelUpdatePass updatePass_{levelToBeDownloaded, archives_};
};

}  // namespace spotdiff
