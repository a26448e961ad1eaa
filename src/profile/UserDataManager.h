#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Sprite.h"
#include "frame/CurrentInstance.h"
#include "profile/LevelImageData.h"
#include "profile/XMLParser.h"

namespace spotdiff {

// One achievement with its tiers; defined with the achievement code, which owns its layout.
class Achievements;

// Owner of the player's per-level progress files and of the achievement file.
//
// "LevelData.xml" (classic levels) and "EventLevelData.xml" (special-event levels) live in the
// data folder, enciphered whole. Each holds the packaged template "DataFiles/LevelData" with one
// `Levels` row per level (at most one per level number); rows are merged into the level index
// when it is built and written back from the index entry whenever a level starts, ends or is
// skipped. The documents are kept in memory, changed in place and saved on each write.
//
// A progress file that cannot be read is moved aside under a ".damaged" name (never silently
// overwritten) and rebuilt from the template. Every writer tolerates a missing document: it
// logs the refusal and touches no file. Main loop only; the cloud answer to an upload arrives
// later on the main loop and lands in UpdateUploadedLevelStatus.
class UserDataManager : public engine::Behaviour, public CurrentInstance<UserDataManager> {
  public:
    using LevelList = std::vector<std::shared_ptr<LevelImageData>>;
    using Document = XMLParser::Document;

    // What the manager reads of its neighbours. Each hook may be left empty; the defaults
    // are noted. Tests and the start-up wiring replace them.
    struct Neighbours {
        // The record's unlock levels (default: the profile controller's record, else 1).
        std::function<int()> lastUnlockClassicLevel;
        std::function<int()> lastUnlockFunLevel;
        // The profile's unlocked special-event level (default: the profile controller's, else
        // 1).
        std::function<int()> lastUnlockEventLevel;
        // Whether the device is online (default: the profile controller's check; offline
        // while there is none).
        std::function<bool()> isInternetAvailable;
        // Sends a completed level's row to the cloud level table; the cloud layer answers
        // later through UpdateUploadedLevelStatus (default: CloudPort::SendLevel, the cloud
        // layer while it exists; without one the row stays not uploaded).
        std::function<void(int levelNo)> updateLevelCompleteDataInAws;
        // Levels per chapter and the built-in content limit that bound the index build.
        int nooflevel_chapter_episode = 25;
        int assetBundleLoadLevelLimit = 51;
    };

    // Existing(): the single manager while it lives.

    // Stored setting: 1 (or absent) while the one-time upload-flag patch is due, 2 once done.
    static constexpr std::string_view kAwsUpdatePatchKey = "IsAwsUpdatePatch";
    // The packaged template shared by both progress files.
    static constexpr std::string_view kLevelDataTemplate = "DataFiles/LevelData";
    static constexpr std::string_view kAchievementTemplate = "DataFiles/AchievementData";
    // Stored setting of the achievement file's format: 0 means an older layout.
    static constexpr std::string_view kAchievementUpdatedKey = "AchievementDataUpdated";

    std::string LevelData_XML_Name = "LevelData.xml";
    std::string EventLevelData_XML_Name = "EventLevelData.xml";
    // The progress documents, null while none is read. A parse takes the index from the file's
    // text when it is laid out as the game writes it (else from the document); the document is
    // then built from that text at its first use (a row write, a look-up), so a launch that
    // writes no row never builds it.
    Document& xdoc_levelData() const { return levelData_.Get(); }
    Document& xdoc_evenLevelData() const { return eventLevelData_.Get(); }
    std::string Achievement_XML_Name = "AchievementData.xml";
    Document xdoc_achievementData;

    // Older progress files: named by their loaders, which nothing in the game calls.
    std::string userData_XML_unlocked;
    std::string userData_XML_currentprogress;
    std::string XML_UserLvlProgress;
    Document xdoc_Xml_Unlocked;
    Document xdoc_Xml_currentprogress;
    Document xdoc_Xml_UserLvlProgress;

    int numberOfBannerImagesNeedToDownload = 5;

    // The achievements in the order of the achievement file's `Achievement` elements. Empty
    // until the achievement code builds it over `xdoc_achievementData`; the achievement screen
    // and the home-screen badge hold this list by reference, so it is only ever refilled in
    // place, never replaced.
    std::vector<std::shared_ptr<Achievements>> achDetails;
    // Share pictures read from the data folder's share-banner folder; empty while none was
    // downloaded (sharing then falls back to the built-in picture).
    std::vector<std::shared_ptr<engine::Sprite>> nativeShareBannerImages;

    // The level index lists that the rows merge into: the lists SetLevelIndex named, else the
    // profile controller's while one is up (the game's index), else lists of the manager's own.
    LevelList& levelDataList();
    LevelList& eventLevelDataList();
    void SetLevelIndex(LevelList& classic, LevelList& event);

    Neighbours& neighbours() { return neighbours_; }

    // Loads (or rebuilds) "LevelData.xml" and merges its rows into the classic index, creating
    // entries and rows for every level up to the end of the furthest unlocked chapter (at
    // least the built-in levels). Afterwards the index holds level n at position n - 1.
    void ParseXML_LevelData();
    // Writes the index entry of level `id` into its row; a completed level goes to the cloud
    // when online, anything else is marked not uploaded. Saves when `isSaveInXml`.
    void UpdateLevelProgress(int id, bool isLevelCompleted, bool isSaveInXml);
    void UpdateUploadedLevelStatus(int LevelNo, bool IsUpdatesInAWS, bool isSaveInXml);
    // New entries for every row up to `HighestLevelNo` whose flag says not uploaded, in file
    // order.
    LevelList ListOfRemainUploadedLevels(int HighestLevelNo) const;
    // A new entry filled from the row of level `id`; null when there is no such row.
    std::shared_ptr<LevelImageData> GetLevelData(int id) const;
    bool IsLevelEntryAvailable(int id) const;
    int NoOfLevelEntryAvailable() const;
    // When "LevelData.xml" exists: replaces it by the template and reloads the document. The
    // index is the caller's to clear.
    void ResetLevelData();
    // Once: marks every row not uploaded, then stores the patch as done. An unreadable file is
    // left untouched and the patch stays due.
    void PatchForAddAWSUpdateDataField();

    void ParseXML_EventLevelData();
    void UpdateEventLevelProgress(int id, bool isLevelCompleted, bool isSaveInXml);
    void ResetEventLevelData();

    // Reads the packaged template, saves it enciphered as `xmlName` and returns the document
    // read back from that file (null when either step fails). `xdoc` is not read.
    Document CreateXMl(const Document& xdoc, std::string_view xmlName,
                       std::string_view resourcePath);

    void ParsexmlLevelunlocked();
    void ParsexmlCurrent_level_Progress();
    void Parsexml_UserLvlProgress();

    // Loads "AchievementData.xml" into `xdoc_achievementData`, rebuilding it from the template
    // when missing, unreadable or of an older layout. The achievement list itself is built by
    // the achievement code over this document.
    void ParseXML_AchievementData();
    // Progress of achievement `id`: `value` is added, or replaces the progress with `reset`.
    // Kept in memory (`achievementProgress`) until the achievement screen takes it over.
    void UpdateAchievementsProgress(int id, int value, bool reset);
    std::map<int, int> achievementProgress;

    // Where the unreadable progress file was moved by the latest rebuild; empty when none.
    const std::string& LastMovedAside() const { return lastMovedAside_; }

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    // A progress document, or the clear text it is built from at its first use.
    struct LazyDocument {
        Document document;
        std::string text;
        bool pending = false;   // `text` holds the document, not yet built
        bool keepText = false;  // a parse is reading `text`: building leaves it in place
        Document& Get();
        void Set(Document made);
    };
    // One progress file: its name, document and index list.
    struct ProgressFile {
        const std::string& name;
        LazyDocument& document;
        LevelList& list;
    };
    ProgressFile Classic() { return {LevelData_XML_Name, levelData_, levelDataList()}; }
    ProgressFile Event() {
        return {EventLevelData_XML_Name, eventLevelData_, eventLevelDataList()};
    }

    void ParseProgress(ProgressFile file, int bound, int completedBelow, bool isEvent);
    // The steps of ParseProgress: the file's document read, or rebuilt from the template (false
    // when neither gives one); the rows merged into the index, with entries and rows made for
    // the levels up to `bound` that have none (true when a row was made); the index sorted.
    struct ProgressRows;
    bool LoadProgressDocument(ProgressFile file, ProgressRows& rows);
    bool MergeRowsIntoIndex(ProgressFile file, const ProgressRows& rows, int bound,
                            int completedBelow, bool isEvent);
    void SortIndex(ProgressFile file);
    // Steps 1.1 to 1.4 of a row write; false when nothing was written.
    bool WriteRow(ProgressFile file, int id);
    void Save(ProgressFile file);
    void ResetProgress(ProgressFile file);
    // Renames an unreadable file aside so the rebuild does not destroy it; `reason` says why
    // it did not read.
    void MoveAside(std::string_view fileName, const std::string& reason);
    engine::Routine LoadAchievementsLater();
    void ParseOlderFile(std::string& nameField, std::string_view fileName, Document& document,
                        std::string_view resourcePath);

    int LastUnlockClassicLevel() const;
    int LastUnlockFunLevel() const;
    int LastUnlockEventLevel() const;
    bool IsOnline() const;
    // Hands a completed level's row to the cloud; false when nothing could take it.
    bool SendLevelToCloud(int levelNo);

    mutable LazyDocument levelData_;
    mutable LazyDocument eventLevelData_;
    Neighbours neighbours_;
    LevelList ownLevelDataList_;
    LevelList ownEventLevelDataList_;
    // Set by SetLevelIndex; null while the index follows the profile controller.
    LevelList* levelDataList_ = nullptr;
    LevelList* eventLevelDataList_ = nullptr;
    std::string lastMovedAside_;
};

}  // namespace spotdiff
