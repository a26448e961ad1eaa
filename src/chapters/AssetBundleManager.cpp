/*
 * Prepares the level content at start-up and later loads single levels as a layer document plus a
 * list of decoded pictures. Start() first rearranges and prunes the content folders, then has the
 * level index rebuilt from what is left, so the order of its steps matters. The index itself
 * belongs to the profile or the progress manager and is changed in place. Of the two loaders, one
 * reads built-in levels as ordinary files, the other reads the data folder, where pictures are
 * stored byte-reversed. Problems with content are logged and loading goes on with what can be
 * used.
 */
#include "chapters/AssetBundleManager.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "chapters/ContentFolders.h"
#include "chapters/ContentUpkeep.h"
#include "chapters/LevelIndexBuilder.h"

#include "cloud/LevelArchiveUnpacker.h"
#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/ImageCodec.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "frame/Constants.h"
#include "frame/GameType.h"
#include "platform/AnalyticsService.h"
#include "play/LevelLayers.h"
#include "profile/RemoteConfig.h"
#include "profile/UserDataManager.h"
#include "profile/UserProfile.h"
#include "profile/XMLParser.h"
#include "services/FirebaseController.h"

namespace fs = std::filesystem;
using engine::FileSystem;

namespace spotdiff {

namespace {

// Used when there are no remote settings or their number is not positive.
constexpr int kDefaultLevelsPerChapter = 25;
// These texts are the keys of values stored in the settings; with a changed text the stored value
// is no longer found and the default applies.
constexpr std::string_view kNewLevelDifficultyKey = "NewUserNewLevelDifficulty";
constexpr std::string_view kAwsUpdatePatchKey = "IsAwsUpdatePatch";
constexpr std::string_view kHandledChaptersKey = "ReDownloadedChapterList";

void Log(const std::string& line) {
    engine::LogWarning("AssetBundleManager") << "content: " << line;
}

// A case-sensitive search anywhere in the text, so ".json" also matches in the middle of a name.
bool Contains(std::string_view text, std::string_view fragment) {
    return text.find(fragment) != std::string_view::npos;
}

// Keeps unset (nullopt) apart from set but empty. The name is copied into a string because getenv
// needs a terminating zero, which a string_view doesn't promise.
std::optional<std::string> ProcessVariable(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

// The profile's list takes precedence and the progress manager's is the fallback. The pointer
// leads to the owner's own list, so what the index builder writes is seen there directly; null
// means that neither exists.
std::vector<std::shared_ptr<LevelImageData>>* LevelIndex() {
    if (UserProfile* profile = UserProfile::Instance())
        return &profile->levelDataList;
    if (UserDataManager* manager = UserDataManager::Existing())
        return &manager->levelDataList();
    return nullptr;
}

// Every file under `folder`, as paths relative to it, sorted byte-wise.
std::vector<fs::path> FilesBelow(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    // The error_code overloads keep the walk from throwing: a folder that can't be opened gives an
    // empty list, and an error on the way ends the walk with the files found so far.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_regular_file(error))
            files.push_back(it->path().lexically_relative(folder));
    }
    // Directory iteration has no defined order, so sorting is what makes the result repeatable.
    // The comparison is by character, not by number: "10.png" comes before "2.png".
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return a.generic_string() < b.generic_string();
    });
    return files;
}

}  // namespace

void AssetBundleManager::Start() {
    // Sets the limit again on every start, so a value assigned before Start() does not last.
    assetBundleLoadLevelLimit = 51;
    // Must come before the index is built, which looks for levels in the new folders only through
    // ContentFolders.
    DestroyPreviousChapterData();
    engine::Engine* engine = engine::Engine::Current();
    // A missing key, or no engine, counts as due. The key is only read here.
    const int patchDue = engine ? engine->Settings().GetInt(kAwsUpdatePatchKey, 1) : 1;
    if (patchDue == 1) {
        if (UserDataManager* manager = UserDataManager::Existing())
            manager->PatchForAddAWSUpdateDataField();
    }
    // Deletion comes before indexing, so the index is built from the chapters that remain on disk.
    if (const RemoteConfig* config = RemoteConfig::Existing();
        config != nullptr && config->auto_delete_flow_enable == 1)
        DeleteChapterWithCapLimit();
    LoadDataFromBundleAndStorage(true);
    if (Constants::isSpecialEvent())
        LoadDataFromBundleAndStorageForEvent();
}

std::string AssetBundleManager::BuiltInLevelName(int levelNo) {
    return LevelIndexBuilder::BuiltInLevelName(levelNo);
}

void AssetBundleManager::LoadDataFromBundleAndStorage(bool IsRequiredParseData) {
    if (IsRequiredParseData) {
        if (UserDataManager* manager = UserDataManager::Existing())
            manager->ParseXML_LevelData();
    }
    // Fetched after the progress file has been read, so Build works on the list as that reading
    // left it.
    std::vector<std::shared_ptr<LevelImageData>>* index = LevelIndex();
    if (index == nullptr) {
        Log("no level index to build (neither the profile nor the progress manager is up)");
        return;
    }
    LevelIndexBuilder::Settings settings;
    // The limit is exclusive: 51 makes levels 1 to 50 the built-in ones.
    settings.builtInLimit = assetBundleLoadLevelLimit;
    settings.levelsPerChapter = LevelsPerChapter();
    engine::Engine* engine = engine::Engine::Current();
    // Without an engine or a stored value the setting reads as 0, which keeps the mode tags.
    settings.plainEarlyChapters =
        engine != nullptr && engine->Settings().GetInt(kNewLevelDifficultyKey, 0) == 1;
    LevelIndexBuilder::Build(*index, ContentFolders(DataRoot()), settings);

    // Comes last because the count of complete chapters depends on the marks Build has just added.
    if (UserProfile* profile = UserProfile::Instance())
        profile->GetDownoadedChapterList();
}

void AssetBundleManager::LoadDataFromBundleAndStorageForEvent() {
    // Start() tests this too, but the method is public and may be called while no event is on.
    if (!Constants::isSpecialEvent())
        return;
    UserProfile* profile = UserProfile::Instance();
    engine::Engine* engine = engine::Engine::Current();
    if (profile == nullptr || engine == nullptr) {
        Log("no profile or settings for the event index");
        return;
    }
    engine::SettingsStore& settings = engine->Settings();
    UserDataManager* manager = UserDataManager::Existing();
    // On the first event ever the stored name is empty and so differs from the event's name, which
    // takes the same path as a change of event. The reset covers the list in memory, the saved
    // progress and the settings; storing the new name at its end is what keeps the next start from
    // wiping the progress again.
    if (settings.GetString("EventName", "") != Constants::_EventName()) {
        profile->eventLevelDataList.clear();
        if (manager != nullptr)
            manager->ResetEventLevelData();
        profile->LastUnlockEventLevel = 1;
        settings.SetInt("EventPopupShowDone", 0);
        settings.SetInt("EventStartSessionCount", settings.GetInt("currentSessionCount", 0));
        settings.SetInt("LastUnlockEventLevel", 1);
        settings.SetString("EventName", Constants::_EventName());
    } else {
        // The same event goes on: the stored level wins, and the profile keeps its own value when
        // none is stored.
        profile->LastUnlockEventLevel =
            settings.GetInt("LastUnlockEventLevel", profile->LastUnlockEventLevel);
    }
    // Reading follows the reset, so a new event does not pick up the old one's progress, and
    // naming follows the reading because it works on the records in the list.
    if (manager != nullptr)
        manager->ParseXML_EventLevelData();
    LevelIndexBuilder::NameEventLevels(profile->eventLevelDataList);
}

void AssetBundleManager::DestroyPreviousChapterData() {
    ContentUpkeep(DataRoot()).MoveOldLayout(LevelsPerChapter());
}

void AssetBundleManager::DeleteChapterWithCapLimit() {
    engine::Engine* engine = engine::Engine::Current();
    const UserProfile* profile = UserProfile::Instance();
    const RemoteConfig* config = RemoteConfig::Existing();
    // Deleting needs all four: the settings to remember the handled chapters, the player's record
    // for the last unlocked chapter, and the remote settings for the cap. If one is missing,
    // nothing is deleted.
    if (engine == nullptr || profile == nullptr || !profile->_UserProfileData ||
        config == nullptr) {
        Log("played chapters not deleted: no settings, player record or remote settings");
        return;
    }
    engine::SettingsStore& settings = engine->Settings();
    const std::optional<std::string> handled =
        ContentUpkeep(DataRoot())
            .DeletePlayedChapters(profile->_UserProfileData->_LastUnlockChapter,
                                  config->auto_delete_chapter_cap,
                                  settings.GetString(kHandledChaptersKey, ""));
    // No value means there is nothing new to store, so the earlier list of handled chapters stays
    // as it is.
    if (handled)
        settings.SetString(kHandledChaptersKey, *handled);
}

LevelDifferenceData AssetBundleManager::OnLoadDataFromAssetBundle(std::string bundleName) {
    LevelDifferenceData result;
    // Folder names use a small "h": "8_H" is looked up as "8_h", and during the event as
    // "event8_h".
    std::replace(bundleName.begin(), bundleName.end(), 'H', 'h');
    const UserProfile* profile = UserProfile::Instance();
    const bool isEvent = profile != nullptr && profile->_GameType() == GameType::SpecialEvent;
    const std::string folderName = isEvent ? "event" + bundleName : bundleName;
    const fs::path folder = BuiltInRoot() / folderName;
    if (!FileSystem::FolderExists(folder)) {
        Log("built-in level \"" + bundleName + "\" not found in " + folder.string());
        return result;
    }

    // The slashes on both sides make the name count only as a whole path segment: "/5/" is not
    // found in "/15/".
    const std::string own = "/" + bundleName + "/";
    const std::string event = "/event" + bundleName + "/";
    const std::string easy = "/easy" + bundleName + "/";
    for (const fs::path& relative : FilesBelow(folder)) {
        // The asset path as a bundle would give it: two leading segments, the level folder,
        // then the folder's own layout.
        const std::string assetPath =
            "assets/levels/" + folderName + "/" + relative.generic_string();
        if (!Contains(assetPath, own) && !Contains(assetPath, event) && !Contains(assetPath, easy))
            continue;
        // The entire path is searched, so a sub-folder with "error" in its name rules out all its
        // files. Each skipped file sends its own report, and it stays on disk, unlike in the other
        // loader.
        if (Contains(assetPath, "error")) {
            Log("faulty file skipped in built-in level " + bundleName + ": " + assetPath);
            ReportFaultyLevel(bundleName);
            continue;
        }
        const fs::path file = folder / relative;
        if (Contains(assetPath, ".json")) {
            auto text = FileSystem::ReadText(file);
            if (text)
                result.jsonFileData = std::move(text.value);
            else
                Log(text.message);
            continue;
        }
        auto bytes = FileSystem::ReadBytes(file);
        // An unreadable or undecodable picture is left out and the loop goes on, so the list can
        // be shorter than the number of files; its order still follows the sorted paths.
        if (!bytes) {
            Log(bytes.message);
            continue;
        }
        engine::DecodeResult decoded =
            engine::ImageCodec::Decode(bytes.value, relative.stem().string());
        if (!decoded) {
            Log("picture " + file.string() + " does not decode: " + decoded.message);
            continue;
        }
        result.differenceTextureList.push_back(std::move(decoded.value));
    }
    return result;
}

LevelDifferenceData AssetBundleManager::OnLoadDataFromPersistancePath(std::string levelName) {
    LevelDifferenceData result;
    // The name is resolved by ContentFolders and not joined to a path here, because that is where
    // names that aren't plain folder names are refused.
    const auto found = ContentFolders(DataRoot()).FindLevelFolder(levelName);
    if (!found) {
        Log(found.message);
        return result;
    }
    const fs::path& folder = found.value;
    const auto files = FileSystem::ListFiles(folder, engine::ListOrder::ByName);
    if (!files) {
        Log("level folder of \"" + levelName + "\" cannot be read: " + files.message);
        return result;
    }
    for (const fs::path& file : files.value) {
        const std::string fileName = file.filename().string();
        if (!Contains(fileName, ".json")) {
            Log("QJV Json file not found in level : " + fileName);
            continue;
        }
        auto text = FileSystem::ReadText(file);
        if (text)
            result.jsonFileData = std::move(text.value);
        else
            Log(text.message);
    }
    // Only logged: the pictures are still loaded, so a caller can receive pictures with an empty
    // document and has to test for that.
    if (result.jsonFileData.empty())
        Log("level \"" + levelName + "\" has no layer document (or an empty one) in " +
            folder.string());

    const auto folders = FileSystem::ListFolders(folder, engine::ListOrder::ByName);
    for (const fs::path& pictureFolder : folders.value) {
        const auto pictures = FileSystem::ListFiles(pictureFolder, engine::ListOrder::ByName);
        for (const fs::path& file : pictures.value) {
            const std::string fileName = file.filename().string();
            // The name is tested before the file is read. Deleting it means the same file is not
            // met and reported again on the next load; if deleting fails, that is logged and the
            // file is still left out. The list was gathered before the loop, so removing a file
            // does not disturb it.
            if (ContentFolders::IsBrokenPictureName(fileName)) {
                Log("Error file found in level " + file.string());
                ReportFaultyLevel(levelName);
                if (const engine::FileResult deleted = FileSystem::DeleteFile(file); !deleted)
                    Log(deleted.message);
                continue;
            }
            auto bytes = FileSystem::ReadBytes(file);
            if (!bytes) {
                Log(bytes.message);
                continue;
            }
            // Pictures in the data folder are stored reversed and would not decode as they are, so
            // the bytes are turned back first. Built-in pictures skip this step.
            engine::DecodeResult decoded =
                engine::ImageCodec::Decode(ReverseBytes(bytes.value), fileName);
            if (!decoded) {
                Log("picture " + file.string() + " does not decode: " + decoded.message);
                continue;
            }
            // Applied only here; the built-in loader adds its pictures as decoded.
            decoded.value->Compress(false);
            decoded.value->SetFilterMode(engine::FilterMode::Point);
            result.differenceTextureList.push_back(std::move(decoded.value));
        }
    }
    return result;
}

std::filesystem::path AssetBundleManager::BuiltInLevelRoot() {
    // The folder given to the file layer is preferred. When it is empty, the resources are worked
    // out from the program's own location, which Linux shows as the link /proc/self/exe; if that
    // can't be read, an empty path is passed on.
    fs::path resources = XMLParser::ResourceFolder();
    if (resources.empty()) {
        std::error_code error;
        const fs::path exe = fs::read_symlink("/proc/self/exe", error);
        resources =
            engine::Paths::Resolve(ProcessVariable, error ? fs::path() : exe, {}).Resources();
    }
    return ResolveBuiltInLevelRoot(ProcessVariable, resources);
}

// Takes the environment and the resource folder as parameters, so the result depends on them and
// the disk and not on the state of the process.
std::filesystem::path AssetBundleManager::ResolveBuiltInLevelRoot(
    const engine::Paths::Environment& env, const std::filesystem::path& resources) {
    // Calling an empty std::function throws, so a caller without an environment simply gets no
    // override.
    if (env) {
        // An override is returned without testing that the folder exists; an empty one counts as
        // unset.
        if (const auto overridden = env("SPOTDIFF_LEVEL_DIR"); overridden && !overridden->empty())
            return *overridden;
    }
    const fs::path beside = resources / "levels";
    // With empty resources `beside` would be the relative path "levels", found in whatever the
    // working directory is, so it is not tried in that case.
    if (!resources.empty() && FileSystem::FolderExists(beside))
        return beside;
#ifdef SPOT_LEVEL_DIR
    return SPOT_LEVEL_DIR;
#else
    return beside;
#endif
}

std::vector<std::uint8_t> AssetBundleManager::ReverseBytes(std::span<const std::uint8_t> bytes) {
    // The content layer's word-wise reversal, so both loaders turn pictures the same way.
    std::vector<std::uint8_t> reversed(bytes.begin(), bytes.end());
    // The qualifier is needed: inside this member the bare name would find the member itself and
    // not the function of the namespace. That one works in place, hence the copy of the caller's
    // bytes.
    spotdiff::ReverseBytes(reversed);
    return reversed;
}

void AssetBundleManager::ReportFaultyLevel(std::string_view levelName) {
    const FirebaseController* hub = FirebaseController::Existing();
    // All of these must hold: the hub exists, analytics is switched on and initialisation has
    // finished. Otherwise the event is dropped, not queued for later.
    if (hub == nullptr || !hub->analytics || !hub->firebaseInitialized.load())
        return;
    platform::AnalyticsService* service = platform::AnalyticsService::Current();
    if (service == nullptr)
        return;
    // For level "8_h" the value sent is "level-8_h".
    const std::array<platform::AnalyticsParameter, 1> parameters{{
        {"level", "level-" + std::string(levelName)},
    }};
    service->LogEvent("level_error", parameters);
}

std::filesystem::path AssetBundleManager::BuiltInRoot() const {
    // Evaluated on each load, so a folder assigned later takes effect with the next level.
    return builtInLevelFolder.empty() ? BuiltInLevelRoot() : builtInLevelFolder;
}

int AssetBundleManager::LevelsPerChapter() const {
    if (const RemoteConfig* config = RemoteConfig::Existing()) {
        // A count of zero or less can't divide levels into chapters, so it is treated like a
        // missing one and gives 25.
        if (config->nooflevel_chapter_episode > 0)
            return config->nooflevel_chapter_episode;
    }
    return kDefaultLevelsPerChapter;
}

std::filesystem::path AssetBundleManager::DataRoot() const {
    // Folder tidying, indexing and the data-folder loader all ask here, so one assignment to
    // `dataFolder` moves them together.
    return dataFolder.empty() ? XMLParser::DataFolder() : dataFolder;
}

}  // namespace spotdiff
