#include "chapters/PlayAssetDownload.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include "chapters/ContentFolders.h"
#include "chapters/GoogleAssetBundleManager.h"
#include "chapters/LevelIndexBuilder.h"
#include "cloud/DataBaseManager.h"
#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/ImageCodec.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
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

constexpr std::array<std::string_view, 8> kLevelSuffixes = {"",    "_H",  "_nm",   "_sm",
                                                            "_rm", "_bm", "_nm_H", "_sm_H"};
constexpr std::array<std::string_view, 7> kExtensions = {".json", ".png", ".PNG", ".jpg",
                                                         ".jpeg", ".JPG", ".JPEG"};

int ChapterOfPack(std::string_view name) {
    if (name.substr(0, 7) != "chapter")
        return 0;
    name.remove_prefix(7);
    int value = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
    return name.empty() || error != std::errc() || end != name.data() + name.size() ? 0 : value;
}

int LevelOfFolder(std::string_view folder) {
    folder = folder.substr(0, folder.find('_'));
    int value = 0;
    const auto [end, error] = std::from_chars(folder.data(), folder.data() + folder.size(), value);
    return folder.empty() || error != std::errc() || end != folder.data() + folder.size() ? -1
                                                                                          : value;
}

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

bool PlainEarlyChapters() {
    engine::Engine* current = engine::Engine::Current();
    return current != nullptr && current->Settings().GetInt("NewUserNewLevelDifficulty", 0) == 1;
}

std::string IndexName(const std::string& folder, int chapterNo) {
    return PlainEarlyChapters() && chapterNo <= LevelIndexBuilder::kLastPlainChapter
               ? ContentFolders::WithoutModeTags(folder)
               : folder;
}

// Puts `entry` into the index in level order, so readers that address level n at position
// n - 1 find it there whatever order the pack lists its folders in.
void InsertInOrder(LevelIndexBuilder::LevelList& index, std::shared_ptr<LevelImageData> entry) {
    const auto at = std::upper_bound(index.begin(), index.end(), entry->levelNo,
                                     [](int levelNo, const std::shared_ptr<LevelImageData>& e) {
                                         return e && levelNo < e->levelNo;
                                     });
    index.insert(at, std::move(entry));
}

void CloseDownloadPopup() {
    StackManager* stack = StackManager::Instance();
    if (stack != nullptr && stack->PeekScreenName() == DataBaseManager::kDownloadPopup)
        stack->OnBackButtonPressed(true);
}

bool Online() {
    const UserProfile* profile = UserProfile::Instance();
    return profile != nullptr && profile->isInternetAvailable();
}

}  // namespace

fs::path PlayAssetDownload::DataFolder() const {
    return dataFolder.empty() ? XMLParser::DataFolder() : dataFolder;
}

std::string PlayAssetDownload::LevelNameAvailableInPersistance(int levelNo) const {
    const fs::path root = DataFolder() / ContentFolders::kFolderName;
    for (std::string_view suffix : kLevelSuffixes) {
        std::string name = std::to_string(levelNo) + std::string(suffix);
        if (engine::FileSystem::FolderExists(root / name))
            return name;
    }
    return {};
}

bool PlayAssetDownload::IsChapterAvailable(std::string_view chapterName) const {
    const int chapter = ChapterOfPack(chapterName);
    if (chapter < kFirstPackChapter)
        return false;
    const UserProfile* profile = UserProfile::Instance();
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
    if (IsChapterAvailable(packName)) {
        UserProfile* profile = UserProfile::Instance();
        UserDataManager* progress = UserDataManager::Existing();
        if (profile == nullptr || progress == nullptr)
            return;
        for (int level = (chapterNo - 1) * kLevelsPerChapter + 1;
             level <= chapterNo * kLevelsPerChapter; ++level) {
            if (LevelIndexBuilder::EntryOf(profile->levelDataList, level) != nullptr)
                continue;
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
    db->ChapterDownloadCompleteFlag = false;
    db->currentChapterDownloadInProgress = chapterNo;
    StartCoroutine(DownloadPlayAssetBundle(packName));
}

void PlayAssetDownload::SetDownloadVariableFalseIfTakeLongTime() {
    if (DataBaseManager* db = DataBaseManager::Existing())
        db->isDownloadInProgress = false;
}

engine::Routine PlayAssetDownload::DownloadPlayAssetBundle(std::string BundleName) {
    DataBaseManager* db = DataBaseManager::Instance();
    if (db == nullptr)
        co_return;
    if (!Online()) {
        db->isDownloadInProgress = false;
        const auto& links = DataBaseManager::links;
        if (links.chapterScreenExists && links.chapterScreenExists() && links.chapterDownloadEnded)
            links.chapterDownloadEnded(db->currentChapterDownloadInProgress);
        db->currentChapterDownloadInProgress = 0;
        CloseDownloadPopup();
        co_return;
    }
    Invoke(std::string(kSetDownloadVariableFalse), kLongRequestSeconds,
           [this] { SetDownloadVariableFalseIfTakeLongTime(); });
    db->isDownloadInProgress = true;
    platform::PackStore* store = platform::PackStore::Current();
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
    CancelInvoke(kSetDownloadVariableFalse);
    DataBaseManager* db = DataBaseManager::Instance();
    if (db == nullptr)
        return;
    if (!done || error != platform::PackError::None || request->Bundle() == nullptr) {
        db->EndFailedChapterFetch();
        return;
    }
    // Busy until the last asset is written: a second fetch of the chapter started meanwhile
    // would extract the same folders and index entries again.
    db->isDownloadInProgress = true;
    engine::LogInfo(kTag) << "DownloadPlayAssetBundle without error";
    StartCoroutine(DownloadResponseOfPlayAsset(request->Bundle(), packName));
}

engine::Routine PlayAssetDownload::DownloadResponseOfPlayAsset(
    std::shared_ptr<const platform::PackBundle> downloadedPlayAsset, std::string fileName) {
    engine::LogInfo(kTag) << "DownloadResponseOfPlayAsset  of " << fileName;
    if (downloadedPlayAsset == nullptr)
        co_return;
    engine::FileSystem::CreateFolder(DataFolder() / ContentFolders::kFolderName);
    const int chapterNo = ChapterOfPack(fileName);
    // A copy: the pack's list stays as it is while the frames pass.
    const std::vector<std::string> paths = downloadedPlayAsset->AssetPaths();
    for (const std::string& path : paths) {
        ExtractAsset(*downloadedPlayAsset, path, fileName, chapterNo);
        co_await engine::NextFrame();
    }
    if (DataBaseManager* db = DataBaseManager::Existing()) {
        db->isDownloadInProgress = false;
        db->ChapterDownloadCompleteFlag = true;
        db->currentChapterDownloadInProgress = 0;
    }
    CloseDownloadPopup();
    const auto& links = DataBaseManager::links;
    const StackManager* stack = StackManager::Instance();
    if (links.chapterScreenExists && links.chapterScreenExists() && stack != nullptr &&
        stack->PeekScreenName().find("Episodes") != std::string::npos && links.refreshChapterScreen)
        links.refreshChapterScreen();
    engine::LogInfo(kTag) << "Successfully extracted";
}

void PlayAssetDownload::ExtractAsset(const platform::PackBundle& bundle, const std::string& path,
                                     const std::string& packName, int chapterNo) {
    if (std::none_of(kExtensions.begin(), kExtensions.end(), [&](std::string_view extension) {
            return path.find(extension) != std::string::npos;
        }))
        return;
    const std::vector<std::string> parts = Split(path);
    const auto packAt = std::find(parts.begin(), parts.end(), packName);
    if (packAt == parts.end() || packAt == parts.begin())
        return;
    const std::size_t folderAt = static_cast<std::size_t>(packAt - parts.begin()) + 1;
    const std::size_t rest = parts.size() - std::min(parts.size(), folderAt + 1);
    const auto skip = [&](std::string_view why) {
        engine::LogWarning(kTag) << "pack " << packName << ": asset \"" << path
                                 << "\" skipped: " << why;
    };
    if (rest != 1 && rest != 2)
        return skip("it is neither a layer document nor a picture of a level folder");
    if (!std::all_of(parts.begin() + static_cast<std::ptrdiff_t>(folderAt), parts.end(),
                     [](const std::string& part) { return ContentFolders::IsPlainName(part); }))
        return skip("a name in it is not plain");
    const std::string& folder = parts[folderAt];
    const int levelNo = LevelOfFolder(folder);
    if (levelNo < 0)
        return;
    if ((levelNo - 1) / kLevelsPerChapter + 1 != chapterNo)
        return skip("its folder belongs to a level of another chapter");
    if (rest == 1 && parts.back().find(".json") == std::string::npos)
        return skip("a file directly in the level folder that is no layer document");

    UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr)
        return;
    const fs::path levelFolder = DataFolder() / ContentFolders::kFolderName / folder;
    LevelImageData* entry = LevelIndexBuilder::EntryOf(profile->levelDataList, levelNo);
    const auto fresh = [&] {
        auto made = std::make_shared<LevelImageData>();
        made->levelNo = levelNo;
        made->levelName = IndexName(folder, chapterNo);
        made->chapterNo = chapterNo;
        made->isDataAvailable = true;
        return made;
    };
    if (engine::FileSystem::FolderExists(levelFolder)) {
        if (entry == nullptr)
            InsertInOrder(profile->levelDataList, fresh());
    } else {
        if (!engine::FileSystem::CreateFolder(levelFolder))
            return skip("its level folder cannot be made");
        if (entry == nullptr) {
            InsertInOrder(profile->levelDataList, fresh());
            if (UserDataManager* progress = UserDataManager::Existing())
                progress->UpdateLevelProgress(levelNo, false, true);
        } else {
            entry->isDataAvailable = true;
            entry->levelName = IndexName(folder, chapterNo);
            entry->levelNo = levelNo;
            entry->chapterNo = chapterNo;
        }
    }

    auto content = bundle.Read(path, kMaxAssetBytes);
    if (!content)
        return skip(content.message);
    if (rest == 1) {
        if (auto written =
                engine::FileSystem::WriteBytes(levelFolder / parts.back(), content.value);
            !written)
            skip(written.message);
        return;
    }
    const engine::DecodeResult picture = engine::ImageCodec::Decode(content.value, path);
    if (!picture)
        return skip(picture.message);
    engine::EncodeResult png = engine::ImageCodec::EncodePng(*picture.value);
    if (!png)
        return skip(png.message);
    std::reverse(png.value.begin(), png.value.end());
    const fs::path subFolder = levelFolder / parts[folderAt + 1];
    engine::FileSystem::CreateFolder(subFolder);
    if (auto written = engine::FileSystem::WriteBytes(subFolder / parts.back(), png.value);
        !written)
        skip(written.message);
}

}  // namespace spotdiff
