/*
 * Fills the level screen with a level's background and places the chosen patches as children of
 * the four picture holders. Both loading routines first put the document text and the pictures
 * into the shared `parts_.content`, then settle on a list of pictures and pass it to
 * PlaceLevelContent. The single-player routine asks `choice_` for that list once loading is done;
 * the duel routine takes it from the round's record, or takes every patch in a creator copy.
 * PlaceLevelContent must come last, because it parses the text and overwrites `totalDifference`
 * with the number of patches placed.
 */
#include "play/LevelContent.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "ads/AdsManager.h"
#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/ImageCodec.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "frame/Constants.h"
#include "frame/Ports.h"
#include "play/LevelContentPort.h"
#include "play/LevelContentState.h"
#include "play/LevelLayers.h"
#include "play/LevelParts.h"
#include "play/LevelScreenObjects.h"
#include "play/PlayState.h"
#include "play/TestLevelLoader.h"
#include "profile/GameModes.h"
#include "profile/LevelChoice.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "profile/XMLParser.h"

namespace spotdiff {

namespace {

void Log(const std::string& line) {
    engine::LogWarning("GameplayContent") << "level content: " << line;
}

bool Contains(std::string_view text, std::string_view fragment) {
    return text.find(fragment) != std::string_view::npos;
}

template <typename T>
int Size(const std::vector<T>& list) {
    return static_cast<int>(list.size());
}

// A uniform index in [0, count); count is at least 1.
int DrawIndex(int count) {
    // The engine's generator is preferred. Without a current engine the fixed seed below makes the
    // draws repeat from run to run.
    if (engine::Engine* current = engine::Engine::Current())
        return current->Rng().Range(0, count);
    // Static, so that later draws continue the sequence instead of returning its first number
    // again.
    static engine::Random fallback(0x5eed);
    return fallback.Range(0, count);
}

std::shared_ptr<engine::Sprite> WholeSprite(const std::shared_ptr<engine::Picture>& picture) {
    // Whole picture, pivot at the centre, named after the picture.
    return std::make_shared<engine::Sprite>(picture);
}

// An Image already on the holder is reused, so placing content again, as in a later duel round,
// swaps its sprite instead of adding a second component.
engine::Image* ImageOf(engine::GameObject& holder) {
    if (auto* image = holder.GetComponent<engine::Image>())
        return image;
    return holder.AddComponent<engine::Image>();
}

}  // namespace

LevelContent::LevelContent(const LevelParts& parts, VariantChoice& choice)
    : parts_(parts), choice_(choice) {}

// Works from `jsonFileData` and `displayTextureList`, so both must be filled before the call.
// Entries of `chosen` must not be null, since their names are read without a check.
void LevelContent::PlaceLevelContent(const VariantChoice::PictureList& chosen,
                                     std::string_view levelName) {
    std::string error;
    parts_.content.layerDocument = QJVData::Parse(parts_.content.jsonFileData, &error);
    // A document that can't be parsed doesn't end the call: the background is still shown, every
    // chosen picture then counts as unplaced, and `totalDifference` ends at 0.
    if (!parts_.content.layerDocument) {
        Log("level " + std::string(levelName) + ": " + error + "; no difference is placed");
        Port<LevelContentPort>().ReportFaultyLevel(levelName);
    }

    // The order must match `kAlpha` below: entries 0 and 2 get invisible patches, entries 1 and 3
    // visible ones.
    const std::array<engine::GameObject*, 4> holders{
        parts_.objects.parent_1.Get(), parts_.objects.parent_2.Get(),
        parts_.objects.parent_1L.Get(), parts_.objects.parent_2L.Get()};
    // The unchanged pictures take taps on transparent patches; the changed ones show them.
    constexpr std::array<float, 4> kAlpha{0.0f, 1.0f, 0.0f, 1.0f};

    // The first background in load order wins; empty list entries are passed over.
    const auto background = std::find_if(
        parts_.content.displayTextureList.begin(), parts_.content.displayTextureList.end(),
        [](const auto& p) { return p && LevelLayers::IsBackground(p->Name()); });
    if (background != parts_.content.displayTextureList.end()) {
        const auto sprite = WholeSprite(*background);
        for (engine::GameObject* holder : holders) {
            if (holder)
                ImageOf(*holder)->SetSprite(sprite);
        }
    }

    // A provisional value that bounds the loop; the count of placed patches replaces it at the
    // end.
    parts_.content.totalDifference = static_cast<int>(chosen.size());
    const bool isSpeedMode =
        UserProfile::Instance() && UserProfile::Instance()->_GameMode() == GameModes::SpeedMode;
    int placed = 0;
    int unplaced = 0;
    for (std::size_t i = 0;
         i < chosen.size() && static_cast<int>(i) < parts_.content.totalDifference; ++i) {
        const auto& picture = chosen[i];
        // Points into `layerDocument`, so the document must not be replaced while the loop runs.
        const QJVData::Layer* layer =
            parts_.content.layerDocument
                ? LevelLayers::FindLayer(*parts_.content.layerDocument, picture->Name())
                : nullptr;
        const auto centre = layer ? LevelLayers::PatchCentre(*layer) : std::nullopt;
        if (!centre) {
            // Skipped before its name is recorded, so a picture without a usable layer neither
            // appears in the name list nor counts as a difference to find.
            ++unplaced;
            continue;
        }
        // Recorded once per picture, ahead of the holder loop, so the copies on several holders
        // still give one entry.
        parts_.content.normalDifferenceNameList.push_back(picture->Name());
        const auto sprite = WholeSprite(picture);
        for (std::size_t h = 0; h < holders.size(); ++h) {
            if (holders[h] == nullptr)
                continue;
            engine::GameObject* patch = engine::GameObject::Create(picture->Name(), holders[h]);
            if (patch == nullptr)
                continue;
            engine::RectTransform& rect = patch->rect();
            rect.SetLocalScale({1.0f, 1.0f, 1.0f});
            rect.SetLocalPosition({0.0f, 0.0f, 0.0f});
            auto* image = patch->AddComponent<engine::Image>();
            image->SetSprite(sprite);
            // Follows SetSprite because the native size is taken from the sprite.
            image->SetNativeSize();
            // The centre is an offset from the middle of the canvas. It is set after the local
            // position has been zeroed, so that the reset can't undo it.
            rect.SetAnchoredPosition(*centre);
            image->SetColor({1.0f, 1.0f, 1.0f, kAlpha[h]});
            // In speed mode the patches are created but start inactive.
            if (isSpeedMode)
                patch->SetActive(false);
        }
        ++placed;
    }
    // Without a document the level was already reported above, so this second report is limited to
    // documents that were read. With 7 chosen and 2 lacking a layer, the level is reported and
    // `totalDifference` becomes 5.
    if (unplaced > 0 && parts_.content.layerDocument) {
        Log("level " + std::string(levelName) + ": " + std::to_string(unplaced) +
            " chosen patch(es) without a usable layer are left out");
        Port<LevelContentPort>().ReportFaultyLevel(levelName);
    }
    parts_.content.totalDifference = placed;
}

// Pictures are appended, so both callers clear the list first. When the loader has no content,
// nothing in the state is changed.
void LevelContent::LoadFromContentLoader(const LevelImageData& level) {
    std::optional<LevelDifferenceData> content = Port<LevelContentPort>().LoadContent(level);
    if (!content) {
        Log("no content loader");
        return;
    }
    parts_.content.jsonFileData = std::move(content->jsonFileData);
    for (auto& picture : content->differenceTextureList)
        parts_.content.displayTextureList.push_back(std::move(picture));
}

// Night mode is tested before speed mode, and without a profile the regular folder is used.
void LevelContent::LoadFromPackagedResources() {
    const UserProfile* profile = UserProfile::Instance();
    std::string folder = "ImageData/RegularMode/";
    if (profile && profile->isNightMode())
        folder = "ImageData/NightMode/";
    else if (profile && profile->isSpeedMode())
        folder = "ImageData/SpeedMode/";
    const auto root = XMLParser::ResourceFolder() / (folder + PlayState::Current().SelectImageName);
    // Sorted by name, so the background and the variants come in the same order everywhere.
    const auto files = engine::FileSystem::ListFiles(root, engine::ListOrder::ByName);
    if (!files) {
        Log(files.result.message);
        return;
    }
    bool haveDocument = false;
    for (const auto& file : files.value) {
        const std::string extension = LevelLayers::ToLower(file.extension().string());
        // The first document that can be read wins. One that fails to read leaves `haveDocument`
        // false, so the next candidate gets its turn. The `continue` keeps text files away from
        // the picture decoding below.
        if (extension == ".json" || extension == ".txt") {
            if (haveDocument)
                continue;
            if (auto text = engine::FileSystem::ReadText(file)) {
                parts_.content.jsonFileData = std::move(text.value);
                haveDocument = true;
            }
            continue;
        }
        // The format is detected from the bytes, not the extension, so stray files that are no
        // pictures are skipped without an error.
        auto bytes = engine::FileSystem::ReadBytes(file);
        if (!bytes || engine::ImageCodec::DetectFormat(bytes.value) == engine::ImageFormat::Unknown)
            continue;
        // The picture is named after the file without its extension: "x_12_easy.png" becomes
        // "x_12_easy", the name the layer search and the patch choice later work with.
        if (auto decoded = engine::ImageCodec::Decode(bytes.value, file.stem().string()))
            parts_.content.displayTextureList.push_back(std::move(decoded.value));
    }
}

// Two build switches select the source: both on means the content loader, resources alone the
// packaged folders, and resources off the test level of a level-author build.
engine::Routine LevelContent::FillImageData() {
    co_await engine::NextFrame();
    // Checked once per frame, so loading starts only after the interstitial flag has dropped.
    while (AdsManager::InterestitialAdsShowingFlag())
        co_await engine::NextFrame();

    const std::shared_ptr<LevelImageData> level = LevelChoice::Current().SelectLevelData();
    if (Constants::isResourcesEnable() && Constants::isAssetBundleEnable()) {
        parts_.content.displayTextureList.clear();
        if (level)
            LoadFromContentLoader(*level);
        else
            Log("no level selected");
    } else if (Constants::isResourcesEnable()) {
        LoadFromPackagedResources();
    } else {
        parts_.content.displayTextureList.clear();
        co_await TestLevelLoader::Load(parts_.content);
    }

    // Comes after every loading branch, since the choice is made among the loaded pictures.
    const VariantChoice::PictureList chosen =
        choice_.ChooseDifferences(VariantChoice::CurrentChoiceSettings());
    // The name serves only for logs and fault reports; it is empty when a normal build has no
    // level selected.
    const std::string levelName = !Constants::isResourcesEnable()
                                      ? PlayState::Current().SelectImageData.folderName
                                  : level ? level->levelName
                                          : std::string();
    PlaceLevelContent(chosen, levelName);
}

// `roundNo` counts from 0 and indexes the received records. A round without a record, or whose
// record names an unusable level, plays a randomly drawn one.
engine::Routine LevelContent::FillImageData_Multiplayer(int roundNo) {
    co_await engine::NextFrame();
    parts_.content.displayTextureList.clear();

    UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr || profile->levelDataList.empty()) {
        Log("duel round " + std::to_string(roundNo) + ": no level index to play from");
        co_return;
    }
    const auto& index = profile->levelDataList;
    const SendQJVImageData* record = nullptr;
    if (roundNo >= 0 && static_cast<std::size_t>(roundNo) < profile->receiveImageData_List.size())
        record = &profile->receiveImageData_List[static_cast<std::size_t>(roundNo)];
    std::shared_ptr<LevelImageData> level;
    if (record) {
        // Level numbers count from 1 and the index from 0, so "12" selects `index[11]`. Text that
        // isn't a number becomes 0, which fails the range check and leads to the random draw.
        const int levelNo = LevelLayers::ParseInt(record->bgImageName).value_or(0);
        if (levelNo >= 1 && static_cast<std::size_t>(levelNo) <= index.size())
            level = index[static_cast<std::size_t>(levelNo - 1)];
        else
            Log("duel round " + std::to_string(roundNo) + ": level \"" + record->bgImageName +
                "\" is not on this device; a random level is played");
    }
    if (!level)
        level = index[static_cast<std::size_t>(DrawIndex(static_cast<int>(index.size())))];
    LevelSelection::SelectLevel(level);
    // The drawn entry can itself be empty, hence this second check before the level is
    // dereferenced.
    if (!level) {
        Log("duel round " + std::to_string(roundNo) + ": the level index holds an empty entry");
        co_return;
    }
    LoadFromContentLoader(*level);

    VariantChoice::PictureList chosen;
    if (Constants::isCreatorCopy()) {
        // A creator copy places every patch picture and ignores the picks in the record.
        for (const auto& picture : parts_.content.displayTextureList) {
            if (picture && !LevelLayers::IsBackground(picture->Name()))
                chosen.push_back(picture);
        }
    } else if (record) {
        for (const std::string& entry : LevelLayers::Split(record->diffImageName, ',')) {
            // An empty entry would match every name holding "_", the background among them.
            if (entry.empty())
                continue;
            // The list "3,7" gives the keys "_3" and "_7". Each takes the first picture in load
            // order whose name contains it; a key without a match adds nothing.
            const std::string key = "_" + entry;
            const auto picture = std::find_if(
                parts_.content.displayTextureList.begin(), parts_.content.displayTextureList.end(),
                [&key](const auto& p) { return p && Contains(p->Name(), key); });
            if (picture != parts_.content.displayTextureList.end())
                chosen.push_back(*picture);
        }
    }
    PlaceLevelContent(chosen, level->levelName);
}

}  // namespace spotdiff
