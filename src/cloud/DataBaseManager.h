#pragma once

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
    // The archive's answer is handed to the update-archive handler, which replaces the level's
    // content and continues the pass; until a handler takes it, the pass stays unfinished, so
    // the next announced-date check lists the updated levels again.
    void RequestToDownloadUpdatedLevel(int levelNo);

  protected:
    void OnEnable() override;

  private:
    void ShowOverlay(bool ShouldCallDisableLoading, float delay, bool onTopLayer);
    bool IsOverlayUp() const;

    // Shown and not hidden since, whether or not an overlay object exists.
    bool overlayUp_ = false;
};

}  // namespace spotdiff
