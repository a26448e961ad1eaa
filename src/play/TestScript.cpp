/*
 * Builds the list of test levels that can be played, from a web server's index pages or from local
 * folders. A server listing runs as one named routine that walks three levels of pages: designer
 * folder, level folder, picture folder. StartDownload fetches each page and appends what it links
 * to member lists, which DownloadingFromServer clears, reads back and packs into one record per
 * level. Those lists and lastFetchOk_ are shared state, so only one listing may run at a time.
 * Both sources end by making sure a listed level is selected.
 */
#include "play/TestScript.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "frame/Constants.h"
#include "platform/WebRequest.h"
#include "play/LevelLayers.h"
#include "play/NamedPoints.h"
#include "play/PlayState.h"
#include "play/TestLevelIndex.h"
#include "profile/UserProfile.h"
#include "profile/XMLParser.h"

namespace spotdiff {

namespace {

namespace fs = std::filesystem;
using engine::FileSystem;

void Log(const std::string& line) {
    engine::LogWarning("TestScript") << "test levels: " << line;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           LevelLayers::ToLower(text.substr(0, prefix.size())) == prefix;
}

// A designer folder name used as one path segment of the address.
bool IsPlainFolderName(std::string_view name) {
    // Dots are allowed in names, so "." and ".." pass the character test below and have to be
    // refused here; in an address they would point at another folder.
    if (name.empty() || name == "." || name == "..")
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_' || c == '.';
    });
}

// Index 4 is "QA" and reads no setting. Index 2 reads "TestLevelDesigner2" and falls back to
// "Designer2" when nothing is stored or no engine exists.
std::string DesignerFolderName(int val) {
    if (val == TestScript::kDesignerFolderCount - 1)
        return "QA";
    const std::string key = TestScript::kDesignerKeyPrefix + std::to_string(val);
    const std::string fallback = "Designer" + std::to_string(val);
    engine::Engine* current = engine::Engine::Current();
    return current != nullptr ? current->Settings().GetString(key, fallback) : fallback;
}

}  // namespace

// The constructor and destructor are defined here because the header only declares WebRequest, and
// the unique_ptr member needs the complete type to destroy its client.
TestScript::TestScript() = default;

TestScript::~TestScript() = default;

std::string TestScript::ConfiguredServer() {
    // A variable that is set but empty counts as unset, so the stored text is used.
    if (const char* fromEnvironment = std::getenv(kServerVariable);
        fromEnvironment != nullptr && fromEnvironment[0] != '\0')
        return fromEnvironment;
    engine::Engine* current = engine::Engine::Current();
    return current != nullptr ? current->Settings().GetString(kServerKey, kDefaultServer)
                              : std::string(kDefaultServer);
}

// Checks the index, then the scheme, then the folder name, and returns an empty text at the first
// that fails. Callers take an empty address as "nothing to list". Index 4 ends in
// "Test-Levels/Karrowind/QA/".
std::string TestScript::DesignerFolderUrl(int val) {
    if (val < 0 || val >= kDesignerFolderCount) {
        Log("there is no designer folder " + std::to_string(val));
        return {};
    }
    std::string base = ConfiguredServer();
    if (!StartsWithNoCase(base, "http://") && !StartsWithNoCase(base, "https://")) {
        Log("the server address \"" + base + "\" is not an http or https address");
        return {};
    }
    const std::string name = DesignerFolderName(val);
    if (!IsPlainFolderName(name)) {
        Log("designer folder " + std::to_string(val) + " is named \"" + name +
            "\", which is not a plain folder name");
        return {};
    }
    // The base can't be empty here, since it has passed the scheme check, so back() is valid. The
    // slash is added only when missing, to avoid a double one.
    if (base.back() != '/')
        base += '/';
    return base + "Test-Levels/" + kProductSegment + "/" + name + "/";
}

// The current client wins in either kind of build. The own client is made on first need and then
// kept, so the returned pointer is borrowed and must not outlive this object.
platform::WebRequest* TestScript::Client() {
    if (platform::WebRequest* current = platform::WebRequest::Current())
        return current;
    if (Constants::isResourcesEnable())
        return nullptr;
    if (!ownClient_)
        ownClient_ = std::make_unique<platform::CurlWebRequest>(false);
    return ownClient_.get();
}

void TestScript::OnEnable() {
    ClaimIfFree(this);
    if (Constants::isResourcesEnable())
        return;
    // Each activation in a creator build goes back to the server as the source, whatever was
    // chosen before.
    isSpecialCopy = false;
    StartListing(0);
}

void TestScript::OnDestroy() {
    ReleaseIfCurrent(this);
}

// Stopping by the same name first keeps two listings from clearing and filling the same member
// lists in turn.
void TestScript::StartListing(int val) {
    StopCoroutine("DownloadingFromServer");
    StartCoroutine("DownloadingFromServer", DownloadingFromServer(val));
}

void TestScript::OnDownloadButtonPressed(int val) {
    if (Constants::isResourcesEnable() || val == currentSelected)
        return;
    currentSelected = val;
    StartListing(val);
}

engine::Routine TestScript::DownloadingFromServer(int val) {
    if (val >= 0 && val < kDesignerFolderCount)
        url = DesignerFolderUrl(val);
    // Cleared before the address is checked, so an unusable address or a failed first page leaves
    // an empty list rather than the previous folder's levels.
    listOfImageData.clear();
    folderNameList.clear();
    if (url.empty()) {
        Log("no usable designer folder address; nothing is listed");
        co_return;
    }
    // A local copy, because the member `url` can be changed while this routine is suspended; the
    // names below are cut by this folder's length.
    const std::string folder = url;
    co_await StartDownload(folder, 0);
    if (!lastFetchOk_)
        co_return;

    // The loop runs over a copy, as the member list could change during a wait and invalidate the
    // iteration.
    const std::vector<std::string> levelFolders = folderNameList;
    for (const std::string& levelFolder : levelFolders) {
        QJVImagesTake record;
        // Drops the designer folder's address from the front, so a level address ending in
        // "QA/12/" leaves "12/", and erasing slashes gives "12". The minimum keeps substr from
        // throwing when the level address is the shorter one.
        record.folderName = levelFolder.substr(std::min(folder.size(), levelFolder.size()));
        std::erase(record.folderName, '/');
        record.folderPath = levelFolder;
        // StartDownload appends folders and sets jsonPath only when the page links a document.
        // Without this reset a level would inherit the folders or the document of the one before
        // it.
        subFolderNameList.clear();
        jsonPath.clear();
        co_await StartDownload(levelFolder, 1);
        if (!lastFetchOk_) {
            Log("level folder " + levelFolder + " is left out");
            continue;
        }
        record.jsonFilePath = jsonPath;
        if (jsonPath.empty())
            Log("level folder " + levelFolder + " links no layer document");
        imagesPath.clear();
        const std::vector<std::string> pictureFolders = subFolderNameList;
        // The outcome of a picture folder isn't checked: one that fails adds no pictures, and the
        // level is still listed with those of its other folders.
        for (const std::string& pictureFolder : pictureFolders)
            co_await StartDownload(pictureFolder, 2);
        record.texturesPathList.insert(record.texturesPathList.end(), imagesPath.begin(),
                                       imagesPath.end());
        listOfImageData.push_back(std::move(record));
    }
    SelectFirstUnlessListed();
    engine::LogInfo("TestScript") << "test levels: " << listOfImageData.size() << " listed from "
                                  << folder;
}

// The result goes to the member lists and lastFetchOk_, not to the caller, who must read the flag
// before the next fetch resets it. The address is taken by value so that it lives as long as the
// routine.
engine::Routine TestScript::StartDownload(std::string address, int structure) {
    lastFetchOk_ = false;
    // Checked before the number is cast to a Kind further down, so only 0, 1 and 2 get that far.
    if (structure < 0 || structure > 2) {
        Log("listing kind " + std::to_string(structure) + " of " + address + " is unknown");
        co_return;
    }
    platform::WebRequest* client = Client();
    if (client == nullptr) {
        Log("no web client to list " + address);
        co_return;
    }
    const auto operation = client->Get(address, listingTimeoutSeconds, kPageMaxBytes);
    co_await operation;
    const platform::WebResponse& answer = operation->Response();
    if (!answer.Ok()) {
        Log("no listing (" + std::string(platform::WebErrorName(answer.error)) +
            "): " + answer.message);
        co_return;
    }
    const TestLevelIndex::Listing listing =
        TestLevelIndex::Read(answer.Text(), address, static_cast<TestLevelIndex::Kind>(structure));
    // A refused link is logged and left out, but the page still counts as fetched.
    for (const TestLevelIndex::Refusal& refused : listing.refused)
        Log("the link \"" + refused.link + "\" of " + address + " is refused: " + refused.reason);
    lastFetchOk_ = true;
    // Every page that arrives costs a further second before its links are stored. A level with two
    // picture folders takes three pages, so at least 3 s.
    co_await engine::WaitForSeconds(1.0);
    switch (structure) {
        case 0:
            folderNameList.insert(folderNameList.end(), listing.folders.begin(),
                                  listing.folders.end());
            break;
        case 1:
            subFolderNameList.insert(subFolderNameList.end(), listing.folders.begin(),
                                     listing.folders.end());
            if (listing.layerDocument)
                jsonPath = *listing.layerDocument;
            break;
        default:
            imagesPath.insert(imagesPath.end(), listing.pictures.begin(), listing.pictures.end());
            break;
    }
}

void TestScript::DownloadFromPersistancePath() {
    const fs::path& data = XMLParser::DataFolder();
    if (data.empty()) {
        Log("no data folder holds local copies");
        return;
    }
    const fs::path images = data / kImagesFolderName;
    // A folder that has just been created holds no levels, so this run ends after making it and
    // the selection is untouched.
    if (!FileSystem::FolderExists(images)) {
        if (const engine::FileResult made = FileSystem::CreateFolder(images); !made)
            Log(made.message);
        return;
    }
    const auto levels = FileSystem::ListFolders(images);
    if (!levels) {
        Log(levels.message);
        return;
    }
    for (const fs::path& level : levels.value) {
        QJVImagesTake record;
        record.folderName = level.filename().string();
        record.folderPath = level.string();
        // The emptiness test guards back(), which needs at least one file. With "a.json" and
        // "b.json" the second is taken, as the files come sorted by name.
        if (const auto files = FileSystem::ListFiles(level, engine::ListOrder::ByName);
            files && !files.value.empty())
            record.jsonFilePath = files.value.back().string();
        else
            Log("local level " + record.folderName + " holds no layer document");
        if (const auto pictureFolders = FileSystem::ListFolders(level, engine::ListOrder::ByName)) {
            for (const fs::path& pictureFolder : pictureFolders.value) {
                if (const auto pictures =
                        FileSystem::ListFiles(pictureFolder, engine::ListOrder::ByName)) {
                    for (const fs::path& picture : pictures.value)
                        record.texturesPathList.push_back(picture.string());
                }
            }
        }
        if (!LevelLayers::ParseInt(record.folderName))
            Log("local level folder \"" + record.folderName +
                "\" is not a level number; it is listed after the numbered ones");
        listOfImageData.push_back(std::move(record));
    }
    // Sorts by value and not by text: "10", "intro", "2" becomes "2", "10", "intro". Stability
    // keeps folders that compare equal in the order they were listed.
    std::stable_sort(listOfImageData.begin(), listOfImageData.end(),
                     [](const QJVImagesTake& a, const QJVImagesTake& b) {
                         const std::optional<int> left = LevelLayers::ParseInt(a.folderName);
                         const std::optional<int> right = LevelLayers::ParseInt(b.folderName);
                         // With a number on one side only, the number goes first; with none on
                         // either side neither goes first. Treating two non-numbers as equal keeps
                         // the ordering valid for the sort.
                         if (!left || !right)
                             return left.has_value() && !right.has_value();
                         return *left < *right;
                     });
    SelectFirstUnlessListed();
}

// Writes through a reference into the play state. A selection that is still listed is kept, and an
// empty list leaves the old selection alone.
void TestScript::SelectFirstUnlessListed() {
    QJVImagesTake& selected = PlayState::Current().SelectImageData;
    const bool listed =
        std::any_of(listOfImageData.begin(), listOfImageData.end(),
                    [&selected](const QJVImagesTake& level) { return level == selected; });
    if (!listed && !listOfImageData.empty())
        selected = listOfImageData.front();
}

void TestScript::OnSpecialCopyButtonPressed() {
    if (UserProfile* profile = UserProfile::Instance())
        profile->TotalModeTime = 120.0f;
}

void TestScript::OnNormalCopyButtonPressed() {
    if (UserProfile* profile = UserProfile::Instance())
        profile->TotalModeTime = 150.0f;
}

engine::Routine TestScript::DownloadOriginalImage(std::string imgName, std::string path) {
    // RefusalOf answers with an empty text when the name is acceptable. The name is then joined to
    // `path` with no separator, so `path` must bring its own trailing slash.
    if (std::string reason = TestLevelIndex::RefusalOf(imgName); !reason.empty()) {
        Log("the picture name \"" + imgName + "\" is refused: " + reason);
        co_return;
    }
    platform::WebRequest* client = Client();
    if (client == nullptr)
        co_return;
    const auto operation = client->Get(path + imgName, listingTimeoutSeconds, kPageMaxBytes);
    co_await operation;
    if (!operation->Response().Ok())
        Log(operation->Response().message);
}

void TestScript::DataParseFromJson() {
    NamedPoints::Points points = NamedPoints::Parse(textAsset);
    if (points.missingX > 0 || points.missingY > 0)
        Log("the point text lacks " + std::to_string(points.missingX) + " x and " +
            std::to_string(points.missingY) + " y value(s); they read as 0");
    // The four lists grow in step, so one call's points share the same offsets in each. Nothing is
    // cleared first: a second call appends after the earlier points. The loop counts by names and
    // relies on xs and ys being at least as long.
    for (std::size_t i = 0; i < points.names.size(); ++i) {
        nameOfDiffrence.push_back(points.names[i]);
        posXList.push_back(points.xs[i]);
        posYList.push_back(points.ys[i]);
        finalDataList.emplace_back(points.names[i], points.xs[i], points.ys[i]);
    }
}

}  // namespace spotdiff
