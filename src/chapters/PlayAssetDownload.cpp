/*
 * Brings a chapter's levels onto the device from an asset pack and into the profile's level list.
 * ChaperDownloadFromPAD either indexes levels already on disk or starts a chain of coroutines:
 * request the pack, judge the answer, then extract one asset per frame. Each asset's path is first
 * turned into a place on disk, and a new level is gathered in a working folder until its last
 * asset moves it in. The busy flag, current chapter and completion flag on DataBaseManager are
 * shared along the chain, so every exit has to leave them consistent.
 */
#include "chapters/PlayAssetDownload.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "chapters/ContentFolders.h"
#include "chapters/GoogleAssetBundleManager.h"
#include "chapters/LevelIndexBuilder.h"
#include "cloud/DataBaseManager.h"
#include "cloud/LevelArchiveUnpacker.h"
#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/ImageCodec.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "frame/ChapterScreenPort.h"
#include "frame/Ports.h"
#include "frame/windows/StackManager.h"
#include "profile/UserDataManager.h"
#include "profile/UserProfile.h"
#include "profile/XMLParser.h"

using Quillmoor::Controllers::StackManager;

namespace fs = std::filesystem;

namespace spotdiff {

namespace {

constexpr std::string_view kTag = "PlayAssetDownload";
constexpr int kLevelsPerChapter = 25;
// An asset larger than this is no level content.
constexpr std::uint64_t kMaxAssetBytes = 64ull * 1024 * 1024;

// Tried in this order by LevelNameAvailableInPersistance, so when a level has several folders the
// earlier suffix wins: "51" is found before "51_H". A folder with a suffix not listed is not found
// by that search.
constexpr std::array<std::string_view, 8> kLevelSuffixes = {"",    "_H",  "_nm",   "_sm",
                                                            "_rm", "_bm", "_nm_H", "_sm_H"};
// Looked for anywhere in the asset path, case-sensitively, which is why both spellings of the
// picture extensions are listed.
constexpr std::array<std::string_view, 7> kExtensions = {".json", ".png", ".PNG", ".jpg",
                                                         ".jpeg", ".JPG", ".JPEG"};

// The rest of the name must parse as a number to its very end: "chapter7" gives 7, while
// "chapter7b", "chapter" and a number too large for int give 0.
int ChapterOfPack(std::string_view name) {
    if (name.substr(0, 7) != "chapter")
        return 0;
    name.remove_prefix(7);
    int value = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
    return name.empty() || error != std::errc() || end != name.data() + name.size() ? 0 : value;
}

// Reads the number before the first underscore: "53_nm_H" gives 53. A name without an underscore
// is taken whole, and -1 marks one that does not start with a pure number, such as "53a_nm".
int LevelOfFolder(std::string_view folder) {
    folder = folder.substr(0, folder.find('_'));
    int value = 0;
    const auto [end, error] = std::from_chars(folder.data(), folder.data() + folder.size(), value);
    return folder.empty() || error != std::errc() || end != folder.data() + folder.size() ? -1
                                                                                          : value;
}

// Empty parts are kept, so "a//b" gives three parts and a trailing slash gives an empty last one.
// The callers count parts from the end, so dropping any here would shift what they take for folder
// and file.
std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string::npos ? slash : slash - start));
        if (slash == std::string::npos)
            return parts;
        start = slash + 1;
    }
}

// No running engine, or a setting that was not stored, counts as off.
bool PlainEarlyChapters() {
    engine::Engine* current = engine::Engine::Current();
    return current != nullptr && current->Settings().GetInt("NewUserNewLevelDifficulty", 0) == 1;
}

// Changes only the name shown in the index. The folder on disk keeps its tags, so this result must
// not be used to build a path.
std::string IndexName(const std::string& folder, int chapterNo) {
    return PlainEarlyChapters() && chapterNo <= LevelIndexBuilder::kLastPlainChapter
               ? ContentFolders::WithoutModeTags(folder)
               : folder;
}

// Puts `entry` into the index in level order, so readers that address level n at position
// n - 1 find it there whatever order the pack lists its folders in.
void InsertInOrder(LevelIndexBuilder::LevelList& index, std::shared_ptr<LevelImageData> entry) {
    // The list has to be ascending already for this binary search to hold. With 51 and 53 present,
    // 52 lands between them; an entry with an equal number would go after the existing one.
    const auto at = std::upper_bound(index.begin(), index.end(), entry->levelNo,
                                     [](int levelNo, const std::shared_ptr<LevelImageData>& e) {
                                         return e && levelNo < e->levelNo;
                                     });
    index.insert(at, std::move(entry));
}

// Presses back only when the download popup is the screen on top; otherwise the press would close
// whatever the player has opened since.
void CloseDownloadPopup() {
    StackManager* stack = StackManager::Instance();
    if (stack != nullptr && stack->PeekScreenName() == DataBaseManager::kDownloadPopup)
        stack->OnBackButtonPressed(true);
}

// Without a profile the answer is offline, so no request is started.
bool Online() {
    const UserProfile* profile = UserProfile::Instance();
    return profile != nullptr && profile->isInternetAvailable();
}

}  // namespace

// A folder set on the object takes precedence over the parser's default. The result can still be
// empty, which the extraction checks for.
fs::path PlayAssetDownload::DataFolder() const {
    return dataFolder.empty() ? XMLParser::DataFolder() : dataFolder;
}

std::string PlayAssetDownload::LevelNameAvailableInPersistance(int levelNo) const {
    const ContentFolders folders(DataFolder());
    if (!folders.HasRoot())
        return {};
    const fs::path& root = folders.Root();
    for (std::string_view suffix : kLevelSuffixes) {
        std::string name = std::to_string(levelNo) + std::string(suffix);
        if (engine::FileSystem::FolderExists(root / name))
            return name;
    }
    return {};
}

// A chapter counts as available only when all of its levels do, each by its index flag or by a
// folder on disk. The disk is asked second, so levels already marked cost no folder lookups.
bool PlayAssetDownload::IsChapterAvailable(std::string_view chapterName) const {
    const int chapter = ChapterOfPack(chapterName);
    if (chapter < kFirstPackChapter)
        return false;
    const UserProfile* profile = UserProfile::Instance();
    // Chapter 3 covers (3 - 1) * 25 + 1 = 51 to 3 * 25 = 75, both included.
    for (int level = (chapter - 1) * kLevelsPerChapter + 1; level <= chapter * kLevelsPerChapter;
         ++level) {
        const LevelImageData* entry =
            profile != nullptr ? LevelIndexBuilder::EntryOf(profile->levelDataList, level)
                               : nullptr;
        if ((entry == nullptr || !entry->isDataAvailable) &&
            LevelNameAvailableInPersistance(level).empty())
            return false;
    }
    return true;
}

void PlayAssetDownload::ChaperDownloadFromPAD(int chapterNo) {
    const std::string packName = "chapter" + std::to_string(chapterNo);
    // With the whole chapter present there is nothing to download, but levels known only by their
    // folder may still lack an index entry. This branch adds those and leaves the download flags
    // alone.
    if (IsChapterAvailable(packName)) {
        UserProfile* profile = UserProfile::Instance();
        UserDataManager* progress = UserDataManager::Existing();
        if (profile == nullptr || progress == nullptr)
            return;
        for (int level = (chapterNo - 1) * kLevelsPerChapter + 1;
             level <= chapterNo * kLevelsPerChapter; ++level) {
            if (LevelIndexBuilder::EntryOf(profile->levelDataList, level) != nullptr)
                continue;
            // The entry comes from the progress store, not from a fresh object, so what is
            // recorded of the player's play stays with it. Only name, availability and chapter are
            // filled in here.
            std::shared_ptr<LevelImageData> record = progress->GetLevelData(level);
            const std::string folder = LevelNameAvailableInPersistance(level);
            if (record == nullptr || folder.empty())
                continue;
            record->levelName = IndexName(folder, chapterNo);
            record->isDataAvailable = true;
            record->chapterNo = chapterNo;
            InsertInOrder(profile->levelDataList, std::move(record));
        }
        return;
    }
    engine::LogError(kTag) << "ChaperDownloadFromPAD : " << packName;
    DataBaseManager* db = DataBaseManager::Instance();
    if (db == nullptr)
        return;
    // Set before the coroutine starts, because its offline exit reads the chapter number to tell
    // the chapter screen which download ended.
    db->ChapterDownloadCompleteFlag = false;
    db->currentChapterDownloadInProgress = chapterNo;
    StartCoroutine(DownloadPlayAssetBundle(packName));
}

// Runs when a request takes too long. It lifts the busy flag without cancelling the request, so a
// late answer still reaches OnRequestAnswered, which raises the flag again for the extraction.
void PlayAssetDownload::SetDownloadVariableFalseIfTakeLongTime() {
    if (DataBaseManager* db = DataBaseManager::Existing())
        db->isDownloadInProgress = false;
}

// The name is taken by value because the coroutine outlives the call, and the caller's string is a
// local.
engine::Routine PlayAssetDownload::DownloadPlayAssetBundle(std::string BundleName) {
    DataBaseManager* db = DataBaseManager::Instance();
    if (db == nullptr)
        co_return;
    if (!Online()) {
        db->isDownloadInProgress = false;
        // The screen must hear the chapter number before the line below resets it to 0.
        if (Port<ChapterScreenPort>().Exists())
            Port<ChapterScreenPort>().ChapterDownloadEnded(db->currentChapterDownloadInProgress);
        db->currentChapterDownloadInProgress = 0;
        CloseDownloadPopup();
        co_return;
    }
    // The timer is registered under a name so that OnRequestAnswered can cancel it; both places
    // must use the same constant.
    Invoke(std::string(kSetDownloadVariableFalse), kLongRequestSeconds,
           [this] { SetDownloadVariableFalseIfTakeLongTime(); });
    db->isDownloadInProgress = true;
    platform::PackStore* store = platform::PackStore::Current();
    // Without a pack store the request stays null, which OnRequestAnswered reads as
    // PlayStoreNotFound and ends as a failed fetch.
    std::shared_ptr<platform::PackRequest> request =
        store != nullptr ? store->RequestPack(BundleName) : nullptr;
    GoogleAssetBundleManager* waiter = GoogleAssetBundleManager::Instance();
    if (waiter == nullptr)
        co_return;
    // Built outside the await: GCC 12 mishandles temporaries with captures inside co_await.
    GoogleAssetBundleManager::Callback answered =
        [this, BundleName](const std::shared_ptr<platform::PackRequest>& answer, bool) {
            OnRequestAnswered(answer, BundleName);
        };
    engine::Routine waiting =
        waiter->LoadAssetBundleCoroutine(request, BundleName, std::move(answered));
    co_await std::move(waiting);
    co_await engine::NextFrame();
}

void PlayAssetDownload::OnRequestAnswered(const std::shared_ptr<platform::PackRequest>& request,
                                          const std::string& packName) {
    const bool done = request != nullptr && request->IsDone();
    const platform::PackError error =
        request != nullptr ? request->Error() : platform::PackError::PlayStoreNotFound;
    engine::LogInfo(kTag) << "pack " << packName << ": done " << done << ", error "
                          << static_cast<int>(error);
    // Cancelled first on every outcome. A timer left running could fire in the middle of the
    // extraction and lift the busy flag while assets are still being written.
    CancelInvoke(kSetDownloadVariableFalse);
    DataBaseManager* db = DataBaseManager::Instance();
    if (db == nullptr)
        return;
    // A request that finished without an error but carries no bundle is treated as failed too,
    // since the extraction would have nothing to read.
    if (!done || error != platform::PackError::None || request->Bundle() == nullptr) {
        db->EndFailedChapterFetch();
        return;
    }
    // Busy until the last asset is written: a second fetch of the chapter started meanwhile
    // would extract the same folders and index entries again.
    db->isDownloadInProgress = true;
    engine::LogInfo(kTag) << "DownloadPlayAssetBundle without error";
    // The bundle is passed as a shared pointer held by the coroutine, so it lives through all the
    // frames of the extraction even if the request is dropped.
    StartCoroutine(DownloadResponseOfPlayAsset(request->Bundle(), packName));
}

engine::Routine PlayAssetDownload::DownloadResponseOfPlayAsset(
    std::shared_ptr<const platform::PackBundle> downloadedPlayAsset, std::string fileName) {
    engine::LogInfo(kTag) << "DownloadResponseOfPlayAsset  of " << fileName;
    if (downloadedPlayAsset == nullptr)
        co_return;
    const fs::path data = DataFolder();
    const int chapterNo = ChapterOfPack(fileName);
    // A copy: the pack's list stays as it is while the frames pass.
    const std::vector<std::string> paths = downloadedPlayAsset->AssetPaths();
    if (data.empty()) {
        // A run that keeps the player's data in memory writes no content anywhere.
        engine::LogWarning(kTag) << "pack " << fileName << " not extracted: no data folder";
    } else {
        engine::FileSystem::CreateFolder(data / ContentFolders::kFolderName);
        // What a stopped run left half extracted is never content: it starts again.
        const fs::path work = data / kWorkFolder;
        engine::FileSystem::DeleteFolder(work);
        engine::FileSystem::CreateFolder(work);
        // Worked out once from the full list before anything is written, so the loop can tell a
        // level's final asset without looking ahead.
        const std::vector<std::size_t> lastOfLevel =
            LastAssetOfEachLevel(paths, fileName, chapterNo);
        for (std::size_t i = 0; i < paths.size(); ++i) {
            ExtractAsset(*downloadedPlayAsset, paths[i], fileName, chapterNo, lastOfLevel[i] == i);
            // One asset per frame, so decoding and writing a whole pack does not hold up the main
            // loop in one stretch.
            co_await engine::NextFrame();
        }
        // Clears whatever was not moved in, such as a level whose move failed.
        engine::FileSystem::DeleteFolder(work);
    }
    // Also reached when there was no data folder, so the busy flag does not stay raised after a
    // run that writes nothing.
    if (DataBaseManager* db = DataBaseManager::Existing()) {
        db->isDownloadInProgress = false;
        db->ChapterDownloadCompleteFlag = true;
        db->currentChapterDownloadInProgress = 0;
    }
    CloseDownloadPopup();
    const StackManager* stack = StackManager::Instance();
    // Asked after the popup is closed, because the popup on top would hide the name being looked
    // for. On other screens no refresh is sent.
    if (Port<ChapterScreenPort>().Exists() && stack != nullptr &&
        stack->PeekScreenName().find("Episodes") != std::string::npos)
        Port<ChapterScreenPort>().Refresh();
    engine::LogInfo(kTag) << "Successfully extracted";
}

// Turns a pack path into folder, level and file, or nothing. An empty `why` beside no result means
// the asset is simply not level content and is passed over silently; a filled one is logged by
// ExtractAsset. For pack "chapter3", "x/chapter3/51_H/a.json" is a layer document of level 51 and
// "x/chapter3/51_H/sub/b.png" a picture in "sub".
std::optional<PlayAssetDownload::AssetPlace> PlayAssetDownload::PlaceOfAsset(
    const std::string& path, const std::string& packName, int chapterNo, std::string& why) {
    why.clear();
    if (std::none_of(kExtensions.begin(), kExtensions.end(), [&](std::string_view extension) {
            return path.find(extension) != std::string::npos;
        }))
        return std::nullopt;
    std::vector<std::string> parts = Split(path);
    const auto packAt = std::find(parts.begin(), parts.end(), packName);
    // The pack name must occur as a whole path part with at least one part before it.
    if (packAt == parts.end() || packAt == parts.begin())
        return std::nullopt;
    const std::size_t folderAt = static_cast<std::size_t>(packAt - parts.begin()) + 1;
    // Counts the parts after the level folder. In "x/chapter3/51_H/a.json" folderAt is 2, so 4 - 3
    // = 1. The min keeps the unsigned subtraction from wrapping when the path ends at the pack
    // name, which gives 0 and is refused below.
    const std::size_t rest = parts.size() - std::min(parts.size(), folderAt + 1);
    if (rest != 1 && rest != 2) {
        why = "it is neither a layer document nor a picture of a level folder";
        return std::nullopt;
    }
    // From here on the parts become folder and file names on disk, so they are checked before any
    // path is built from them. Parts up to the pack name are not used for that.
    if (!std::all_of(parts.begin() + static_cast<std::ptrdiff_t>(folderAt), parts.end(),
                     [](const std::string& part) { return ContentFolders::IsPlainName(part); })) {
        why = "a name in it is not plain";
        return std::nullopt;
    }
    AssetPlace place;
    place.folder = parts[folderAt];
    place.levelNo = LevelOfFolder(place.folder);
    if (place.levelNo < 0)
        return std::nullopt;
    // Level 75 gives 74 / 25 + 1 = 3 and level 76 gives 4, so a "76" folder inside the pack of
    // chapter 3 is refused.
    if ((place.levelNo - 1) / kLevelsPerChapter + 1 != chapterNo) {
        why = "its folder belongs to a level of another chapter";
        return std::nullopt;
    }
    place.isLayerDocument = rest == 1;
    if (place.isLayerDocument && parts.back().find(".json") == std::string::npos) {
        why = "a file directly in the level folder that is no layer document";
        return std::nullopt;
    }
    if (!place.isLayerDocument)
        place.subFolder = parts[folderAt + 1];
    place.fileName = parts.back();
    return place;
}

// Gives every path the index of the final asset in its level folder: if folder "51" has paths 0, 2
// and 5, all three get 5, and only path 5 equals its own index. Folders are told apart by full
// name, so "51" and "51_H" are completed separately.
std::vector<std::size_t> PlayAssetDownload::LastAssetOfEachLevel(
    const std::vector<std::string>& paths, const std::string& packName, int chapterNo) {
    // A path that places nothing gets an index past the list, so it never completes a level.
    std::vector<std::size_t> last(paths.size(), paths.size());
    std::vector<std::string> folders(paths.size());
    std::unordered_map<std::string, std::size_t> latest;
    std::string why;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // The reasons collected in `why` are dropped here; ExtractAsset places each path again and
        // logs them once.
        if (const auto place = PlaceOfAsset(paths[i], packName, chapterNo, why)) {
            folders[i] = place->folder;
            latest[place->folder] = i;
        }
    }
    // A second pass is needed because the latest index of a folder is known only after the whole
    // list has been read.
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!folders[i].empty())
            last[i] = latest[folders[i]];
    }
    return last;
}

// Handles one asset from start to finish. Problems are logged and end just this asset, so the loop
// goes on with the next.
void PlayAssetDownload::ExtractAsset(const platform::PackBundle& bundle, const std::string& path,
                                     const std::string& packName, int chapterNo,
                                     bool lastOfItsLevel) {
    std::string why;
    const std::optional<AssetPlace> place = PlaceOfAsset(path, packName, chapterNo, why);
    const auto skip = [&](std::string_view reason) {
        engine::LogWarning(kTag) << "pack " << packName << ": asset \"" << path
                                 << "\" skipped: " << reason;
    };
    if (!place) {
        if (!why.empty())
            skip(why);
        return;
    }
    UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr)
        return;
    const fs::path data = DataFolder();
    const fs::path levelFolder = data / ContentFolders::kFolderName / place->folder;
    // A level already on the device is written in place and keeps its entry; a new level is
    // written into the working folder and becomes content only with its last asset.
    const bool onDevice = engine::FileSystem::FolderExists(levelFolder);
    // Covers a level whose folder is on disk but which the list does not hold. It is entered
    // before the write, as its folder is content already.
    if (onDevice && LevelIndexBuilder::EntryOf(profile->levelDataList, place->levelNo) == nullptr)
        InsertInOrder(profile->levelDataList, NewEntry(*place, chapterNo));
    const fs::path target = onDevice ? levelFolder : data / kWorkFolder / place->folder;
    WriteAsset(bundle, path, *place, target, skip);
    // A level already on the device was written straight into its own folder, so it has nothing to
    // move.
    if (!onDevice && lastOfItsLevel)
        MoveInLevel(*place, target, levelFolder, chapterNo);
}

// Layer documents are stored byte for byte as read; pictures are decoded and encoded anew.
// Failures go through `skip`, and nothing is returned to the caller.
void PlayAssetDownload::WriteAsset(const platform::PackBundle& bundle, const std::string& path,
                                   const AssetPlace& place, const fs::path& levelFolder,
                                   const std::function<void(std::string_view)>& skip) {
    if (!engine::FileSystem::CreateFolder(levelFolder))
        return skip("its level folder cannot be made");
    // The size limit is handed to the read, so an oversized asset is to be turned down there and
    // not after decoding.
    auto content = bundle.Read(path, kMaxAssetBytes);
    if (!content)
        return skip(content.message);
    if (place.isLayerDocument) {
        if (auto written =
                engine::FileSystem::WriteBytes(levelFolder / place.fileName, content.value);
            !written)
            skip(written.message);
        return;
    }
    const engine::DecodeResult picture = engine::ImageCodec::Decode(content.value, path);
    if (!picture)
        return skip(picture.message);
    // Pictures of every accepted format end up as PNG data but keep the pack's file name, so a
    // ".jpg" name says nothing about the stored format.
    engine::EncodeResult png = engine::ImageCodec::EncodePng(*picture.value);
    if (!png)
        return skip(png.message);
    // Applied to the encoded file, not to the pixels, so it has to come after EncodePng. Layer
    // documents do not pass through it, and code that reads the two kinds must treat them
    // differently.
    ReverseBytes(png.value);
    const fs::path subFolder = levelFolder / place.subFolder;
    engine::FileSystem::CreateFolder(subFolder);
    if (auto written = engine::FileSystem::WriteBytes(subFolder / place.fileName, png.value);
        !written)
        skip(written.message);
}

void PlayAssetDownload::MoveInLevel(const AssetPlace& place, const fs::path& working,
                                    const fs::path& levelFolder, int chapterNo) {
    // The working folder is missing when it could not be created for any asset of the level; then
    // there is nothing to move or index.
    if (!engine::FileSystem::FolderExists(working))
        return;
    // The index is touched only after the move succeeds, so a failed move leaves the level's entry
    // and its availability as they were.
    if (auto moved = engine::FileSystem::MoveFolder(working, levelFolder); !moved) {
        engine::LogWarning(kTag) << "level folder " << place.folder
                                 << " not moved in: " << moved.message;
        return;
    }
    UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr)
        return;
    // The level may have an entry although its content was not on the device. That entry is
    // updated in place, which keeps its play fields; only an absent one is created.
    LevelImageData* entry = LevelIndexBuilder::EntryOf(profile->levelDataList, place.levelNo);
    if (entry == nullptr) {
        InsertInOrder(profile->levelDataList, NewEntry(place, chapterNo));
        if (UserDataManager* progress = UserDataManager::Existing())
            progress->UpdateLevelProgress(place.levelNo, false, true);
        return;
    }
    entry->isDataAvailable = true;
    entry->levelName = IndexName(place.folder, chapterNo);
    entry->levelNo = place.levelNo;
    entry->chapterNo = chapterNo;
}

// Sets the content fields only; the play fields keep the defaults of LevelImageData. The caller
// puts the result into the list.
std::shared_ptr<LevelImageData> PlayAssetDownload::NewEntry(const AssetPlace& place,
                                                            int chapterNo) {
    auto made = std::make_shared<LevelImageData>();
    made->levelNo = place.levelNo;
    made->levelName = IndexName(place.folder, chapterNo);
    made->chapterNo = chapterNo;
    made->isDataAvailable = true;
    return made;
}

}  // namespace spotdiff
