// The level screen's content: loading the level's document and pictures, the choice of each
// difference's variant, and the layout of the patches over the background.
#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "ads/AdsManager.h"
#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/Image.h"
#include "engine/ImageCodec.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "frame/Constants.h"
#include "home/MainMenu.h"
#include "play/Gameplay.h"
#include "play/LevelLayers.h"
#include "profile/LevelImageData.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "profile/XMLParser.h"

namespace {

void Log(const std::string& line) {
    engine::LogWarning("GameplayContent") << "level content: " << line;
}

bool Contains(std::string_view text, std::string_view fragment) {
    return text.find(fragment) != std::string_view::npos;
}

// Takes the first occurrence of `id` out of `list`, when there is one.
void RemoveFirst(std::vector<std::string>& list, const std::string& id) {
    // Only one occurrence goes, and an absent id leaves the list unchanged, so callers need not
    // check first.
    const auto found = std::find(list.begin(), list.end(), id);
    if (found != list.end())
        list.erase(found);
}

// Builds the comma-separated choice text, such as "3_h,7_e", that PicturesForChoice later splits.
// The separator is added only between entries, so no empty entry arises at the front.
void Append(std::string& choice, const std::string& entry) {
    if (!choice.empty())
        choice += ',';
    choice += entry;
}

// Sizes are made signed because the choosers subtract them from indices and from totalDifference,
// where an unsigned result would wrap instead of going below zero.
template <typename T>
int Size(const std::vector<T>& list) {
    return static_cast<int>(list.size());
}

// There is no range check here; each caller tests the index against the list's size first.
const std::string& At(const std::vector<std::string>& list, int index) {
    return list[static_cast<std::size_t>(index)];
}

// A uniform index in [0, count); count is at least 1.
int DrawIndex(int count) {
    // The running engine's generator is preferred. Without an engine a fixed-seed generator stands
    // in; being static, it moves on from call to call but repeats the same sequence in every run.
    if (engine::Engine* current = engine::Engine::Current())
        return current->Rng().Range(0, count);
    static engine::Random fallback(0x5eed);
    return fallback.Range(0, count);
}

std::shared_ptr<engine::Sprite> WholeSprite(const std::shared_ptr<engine::Picture>& picture) {
    // Whole picture, pivot at the centre, named after the picture.
    return std::make_shared<engine::Sprite>(picture);
}

// Reuses an Image already on the holder, so loading another level replaces the background's sprite
// rather than adding a second component.
engine::Image* ImageOf(engine::GameObject& holder) {
    if (auto* image = holder.GetComponent<engine::Image>())
        return image;
    return holder.AddComponent<engine::Image>();
}

}  // namespace

std::shared_ptr<LevelImageData> Gameplay::SelectedLevel() {
    return MainMenu::SelectLevelData;
}

// The selection is static state in MainMenu, shared with the fill routines. FillImageData reads it
// only after its waits, so a level set before then is the one that gets loaded.
void Gameplay::SelectLevel(std::shared_ptr<LevelImageData> level) {
    MainMenu::SelectLevelData = std::move(level);
}

// Gathers everything the choosers need into one value, so they don't read the globals themselves.
// A source that is absent leaves the defaults of ChoiceSettings in place.
Gameplay::ChoiceSettings Gameplay::CurrentChoiceSettings() {
    ChoiceSettings settings;
    const std::shared_ptr<LevelImageData> level = MainMenu::SelectLevelData;
    if (level) {
        settings.levelNo = level->levelNo;
        settings.levelName = level->levelName;
        settings.levelRetryCount = level->levelRetryCount;
        settings.differencesDone = level->differencesDone;
        settings.isLevelCompleted = level->isLevelCompleted;
    }
    if (const UserProfile* profile = UserProfile::Instance()) {
        settings.gameMode = profile->gameMode;
        const auto& index = profile->levelDataList;
        // Level numbers start at 1 and the index at 0, so level 12 is entry 11. The test also
        // rejects 0 and numbers past the end before the subtraction. A non-null profile entry
        // overrides the completion flag taken from the selected level.
        if (settings.levelNo >= 1 && static_cast<std::size_t>(settings.levelNo) <= index.size()) {
            if (const auto& entry = index[static_cast<std::size_t>(settings.levelNo - 1)])
                settings.isLevelCompleted = entry->isLevelCompleted;
        }
    }
    if (const RemoteConfig* config = RemoteConfig::instance.Get()) {
        settings.easy_to_hard_load_level_range = config->easy_to_hard_load_level_range;
        settings.easylevel_retry_count = config->easylevel_retry_count;
        settings.hardlevel_load_retry_count = config->hardlevel_load_retry_count;
    }
    return settings;
}

// Rebuilds the three id lists and the table from the loaded pictures. The choosers consume the id
// lists by removing ids, so they must be refilled before each choice; the table stays intact for
// PicturesForChoice to look names up in.
void Gameplay::BuildDifferenceTable() {
    easyCategoryList.clear();
    mediumCategoryList.clear();
    hardCategoryList.clear();
    totalDifferenceCategoryList.clear();
    for (const auto& picture : displayTextureList) {
        if (!picture)
            continue;
        const auto patch = LevelLayers::ParsePatchName(picture->Name());
        if (!patch)
            continue;
        // A pointer to member selects which name field this picture fills. It stays null for an
        // unknown variant, which still gets a table entry for its id but enters no id list.
        std::string DifferenceCategory::*slot = nullptr;
        if (patch->variant == "e") {
            easyCategoryList.push_back(patch->idText);
            slot = &DifferenceCategory::easyCategoryName;
        } else if (patch->variant == "m") {
            mediumCategoryList.push_back(patch->idText);
            slot = &DifferenceCategory::mediumCategoryName;
        } else if (patch->variant == "h") {
            hardCategoryList.push_back(patch->idText);
            slot = &DifferenceCategory::hardCategoryName;
        }
        const int id = LevelLayers::ParseInt(patch->idText).value_or(0);
        auto found =
            std::find_if(totalDifferenceCategoryList.begin(), totalDifferenceCategoryList.end(),
                         [id](const DifferenceCategory& c) { return c.differenceId == id; });
        if (found == totalDifferenceCategoryList.end()) {
            DifferenceCategory category;
            category.differenceId = id;
            if (slot)
                category.*slot = picture->Name();
            // Inserting before the first larger id keeps the table in ascending order: with 2 and
            // 5 present, 3 goes in front of 5, while 8 goes at the end.
            const auto larger =
                std::find_if(totalDifferenceCategoryList.begin(), totalDifferenceCategoryList.end(),
                             [id](const DifferenceCategory& c) { return c.differenceId > id; });
            totalDifferenceCategoryList.insert(larger, std::move(category));
        } else if (slot && ((*found).*slot).empty()) {
            (*found).*slot = picture->Name();
        }
    }
}

// Picks the patches to play. Creator copies take every picture except the background and skip the
// table; otherwise the table is built, a choice text is made by mode and level, and that text is
// turned into pictures. totalDifference is read here as the wanted number.
Gameplay::PictureList Gameplay::ChooseDifferences(const ChoiceSettings& settings) {
    PictureList chosen;
    if (Constants::isCreatorCopy) {
        for (const auto& picture : displayTextureList) {
            if (picture && !LevelLayers::IsBackground(picture->Name()))
                chosen.push_back(picture);
        }
        return chosen;
    }
    BuildDifferenceTable();
    // This counts variants, not distinct ids: four ids with two variants each count as 8. Below
    // the wanted number the result is empty, and PlaceLevelContent then sets totalDifference to 0.
    const int variants = Size(easyCategoryList) + Size(mediumCategoryList) + Size(hardCategoryList);
    if (variants < totalDifference)
        return chosen;

    std::string choice;
    if (settings.gameMode == GameModes::BonusMode) {
        choice = FinalDifferenceListForBonusMode(settings);
    } else {
        // Either case of the letter anywhere in the level name selects the hard retry allowance.
        const bool isHardLevel =
            Contains(settings.levelName, "H") || Contains(settings.levelName, "h");
        const int allowance =
            isHardLevel ? settings.hardlevel_load_retry_count : settings.easylevel_retry_count;
        // Hard variants come first only beyond the configured range, and only while the retries
        // are within the allowance or the level is already completed. With a range of 10 and an
        // allowance of 2, level 12 on retry 2 is hard first; on retry 3, if still not completed,
        // it turns to easy first.
        const bool hardFirst = settings.levelNo > settings.easy_to_hard_load_level_range &&
                               (settings.isLevelCompleted || settings.levelRetryCount <= allowance);
        choice = hardFirst ? FinalDifferenceListWithHardCategory(settings)
                           : FinalDifferenceListWithEasyCategory(settings);
    }
    return PicturesForChoice(choice);
}

// Takes hard variants first, then fills the rest with random draws from medium and easy together.
// For three differences with hard {4}, medium {4, 7} and easy {7, 9}, it takes 4_h, leaving the
// pool 7_m, 7_e, 9_e. If 7_e is drawn, 7_m is turned down, and the result is "4_h,7_e,9_e".
std::string Gameplay::FinalDifferenceListWithHardCategory(const ChoiceSettings& settings) {
    // Level 1 keeps the lists in picture order, though the draws from the pool below are still
    // random.
    if (settings.levelNo != 1) {
        UserProfile::ShuffleGenericList(hardCategoryList);
        UserProfile::ShuffleGenericList(mediumCategoryList);
        UserProfile::ShuffleGenericList(easyCategoryList);
    }
    std::string choice;
    int taken = 0;
    for (const std::string& id : hardCategoryList) {
        if (taken >= totalDifference)
            break;
        Append(choice, id + "_h");
        ++taken;
        // A difference taken as hard leaves the easier lists, so the pool does not offer the same
        // spot again in another variant.
        RemoveFirst(mediumCategoryList, id);
        RemoveFirst(easyCategoryList, id);
    }

    std::vector<std::string> pool;
    for (const std::string& id : mediumCategoryList)
        pool.push_back(id + "_m");
    for (const std::string& id : easyCategoryList)
        pool.push_back(id + "_e");

    // Counted against the whole hard list, not the number taken from it.
    const int needed = totalDifference - Size(hardCategoryList);
    // Bounds the draws that add nothing: the 22nd rejection ends the loop with fewer differences
    // than wanted. This matters when the pool holds two variants of the same ids and can't supply
    // enough distinct ones.
    constexpr int kToleratedRejections = 21;
    const int poolSize = Size(pool);
    std::vector<int> used;
    int picked = 0;
    int rejections = 0;
    // An empty pool has nothing to draw from; the level keeps what it has.
    while (picked < needed && poolSize > 0) {
        int index = DrawIndex(poolSize);
        // Redraws until an unused index comes up. The size test stops this once as many draws as
        // pool entries have been recorded; otherwise the search would spin forever. Repeats after
        // that fail the test below and count as rejections.
        while (std::find(used.begin(), used.end(), index) != used.end() && Size(used) < poolSize)
            index = DrawIndex(poolSize);
        used.push_back(index);
        const std::string& candidate = At(pool, index);
        // The id is the part before the underscore, so a medium candidate is also turned down when
        // its easy variant is already in, and the reverse.
        const std::string id = LevelLayers::Split(candidate, '_').front();
        // Substring tests on the whole text, so "11_e" already holds "1_e".
        if (Contains(choice, candidate) || Contains(choice, id + "_e") ||
            Contains(choice, id + "_m")) {
            if (++rejections > kToleratedRejections)
                break;
            continue;
        }
        Append(choice, candidate);
        ++picked;
    }
    return choice;
}

// Walks easy, then medium, then hard as one continuous sequence, removing each taken id from the
// harder lists. For four differences with easy {1, 2}, medium {2, 3} and hard {3, 4}, taking 2_e
// leaves medium {3}, and taking 3_m leaves hard {4}; the result is "1_e,2_e,3_m,4_h".
std::string Gameplay::FinalDifferenceListWithEasyCategory(const ChoiceSettings& settings) {
    if (settings.levelNo != 1) {
        UserProfile::ShuffleGenericList(hardCategoryList);
        UserProfile::ShuffleGenericList(mediumCategoryList);
        UserProfile::ShuffleGenericList(easyCategoryList);
    }
    std::string choice;
    for (int i = 0; i < totalDifference; ++i) {
        // The counts are read again on every pass because the removals shorten the later lists.
        // The list being walked is not shortened by its own picks, so i - easyCount still points
        // to the next medium entry.
        const int easyCount = Size(easyCategoryList);
        const int mediumCount = Size(mediumCategoryList);
        if (i < easyCount) {
            const std::string id = At(easyCategoryList, i);
            Append(choice, id + "_e");
            RemoveFirst(mediumCategoryList, id);
            RemoveFirst(hardCategoryList, id);
        } else if (i - easyCount < mediumCount) {
            const std::string id = At(mediumCategoryList, i - easyCount);
            Append(choice, id + "_m");
            RemoveFirst(hardCategoryList, id);
        } else if (i - easyCount - mediumCount < Size(hardCategoryList)) {
            Append(choice, At(hardCategoryList, i - easyCount - mediumCount) + "_h");
        } else {
            // Fewer distinct differences than wanted: play with those there are.
            break;
        }
    }
    return choice;
}

// Replays the differences recorded in differencesDone and fills the remaining places with new
// ones, hard first above the configured range and easy first otherwise. Unlike the two regular
// choosers, it shuffles for level 1 as well.
std::string Gameplay::FinalDifferenceListForBonusMode(const ChoiceSettings& settings) {
    UserProfile::ShuffleGenericList(hardCategoryList);
    UserProfile::ShuffleGenericList(mediumCategoryList);
    UserProfile::ShuffleGenericList(easyCategoryList);

    const bool hardLevels = settings.levelNo > settings.easy_to_hard_load_level_range;
    // With nothing recorded, or text that has no underscore and so no patch name, the choice is
    // made entirely afresh by a regular chooser.
    if (settings.differencesDone.empty() || !Contains(settings.differencesDone, "_")) {
        return hardLevels ? FinalDifferenceListWithHardCategory(settings)
                          : FinalDifferenceListWithEasyCategory(settings);
    }
    std::string choice;
    if (totalDifference < 1)
        return choice;

    // Only patch names are replayed. A stored entry that is not one (a damaged record) is
    // dropped before the count, so it takes no place that a fresh difference could fill.
    std::vector<std::vector<std::string>> stored;
    // A stored name such as "x_3_e.png" splits into "x", "3" and "e.png"; the second field must be
    // a number and the third, without its extension, must be e, m or h.
    for (const std::string& name : LevelLayers::Split(settings.differencesDone, ',')) {
        std::vector<std::string> fields = LevelLayers::Split(name, '_');
        if (fields.size() < 3 || !LevelLayers::ParseInt(fields[1]))
            continue;
        const std::string variant = LevelLayers::ReplaceAll(fields[2], ".png", "");
        if (variant == "e" || variant == "m" || variant == "h")
            stored.push_back(std::move(fields));
    }
    const int storedCount = Size(stored);
    for (int i = 0; i < totalDifference; ++i) {
        // Stored entries fill the first places, so their ids have left all three lists before any
        // new one is picked. When more are stored than wanted, the loop bound drops the surplus
        // from the end.
        if (i < storedCount) {
            const std::vector<std::string>& fields = stored[static_cast<std::size_t>(i)];
            const std::string& id = fields[1];
            Append(choice, id + "_" + LevelLayers::ReplaceAll(fields[2], ".png", ""));
            RemoveFirst(hardCategoryList, id);
            RemoveFirst(mediumCategoryList, id);
            RemoveFirst(easyCategoryList, id);
            continue;
        }
        // Counts the new picks from zero: with two stored entries, place 2 gives j = 0, the head
        // of the first list.
        const int j = i - storedCount;
        const int easyCount = Size(easyCategoryList);
        const int mediumCount = Size(mediumCategoryList);
        const int hardCount = Size(hardCategoryList);
        // Both orders work like the easy-first chooser, with each pick removed from the lists
        // still to come. They differ in which end of the difficulty scale is used up first, and
        // stop early when all three lists run out.
        if (hardLevels) {
            if (j < hardCount) {
                const std::string id = At(hardCategoryList, j);
                Append(choice, id + "_h");
                RemoveFirst(mediumCategoryList, id);
                RemoveFirst(easyCategoryList, id);
            } else if (j - hardCount < mediumCount) {
                const std::string id = At(mediumCategoryList, j - hardCount);
                Append(choice, id + "_m");
                RemoveFirst(easyCategoryList, id);
            } else if (j - hardCount - mediumCount < easyCount) {
                Append(choice, At(easyCategoryList, j - hardCount - mediumCount) + "_e");
            } else {
                break;
            }
        } else {
            if (j < easyCount) {
                const std::string id = At(easyCategoryList, j);
                Append(choice, id + "_e");
                RemoveFirst(mediumCategoryList, id);
                RemoveFirst(hardCategoryList, id);
            } else if (j - easyCount < mediumCount) {
                const std::string id = At(mediumCategoryList, j - easyCount);
                Append(choice, id + "_m");
                RemoveFirst(hardCategoryList, id);
            } else if (j - easyCount - mediumCount < hardCount) {
                Append(choice, At(hardCategoryList, j - easyCount - mediumCount) + "_h");
            } else {
                break;
            }
        }
    }
    return choice;
}

// Turns choice text back into loaded pictures: each entry goes by id to the table, by variant to a
// picture name, and by name to displayTextureList. The order follows the text. An entry that fails
// at a step is dropped, so the result can be shorter than the choice.
Gameplay::PictureList Gameplay::PicturesForChoice(std::string_view choiceText) const {
    PictureList chosen;
    for (const std::string& entry : LevelLayers::Split(choiceText, ',')) {
        const std::vector<std::string> fields = LevelLayers::Split(entry, '_');
        const int id = LevelLayers::ParseInt(fields.front()).value_or(-1);
        if (id == -1)
            continue;
        const auto category =
            std::find_if(totalDifferenceCategoryList.begin(), totalDifferenceCategoryList.end(),
                         [id](const DifferenceCategory& c) { return c.differenceId == id; });
        if (category == totalDifferenceCategoryList.end() || fields.size() < 2)
            continue;
        const std::string* name = nullptr;
        if (fields[1] == "e")
            name = &category->easyCategoryName;
        else if (fields[1] == "m")
            name = &category->mediumCategoryName;
        else if (fields[1] == "h")
            name = &category->hardCategoryName;
        if (name == nullptr || name->empty())
            continue;
        const auto picture =
            std::find_if(displayTextureList.begin(), displayTextureList.end(),
                         [name](const auto& p) { return p && p->Name() == *name; });
        if (picture != displayTextureList.end())
            chosen.push_back(*picture);
    }
    return chosen;
}

// Lays out a chosen set: the background on all four holders, then one patch per holder for each
// difference with a usable position. It needs displayTextureList and jsonFileData to be filled
// beforehand, and leaves totalDifference as the number placed.
void Gameplay::PlaceLevelContent(const PictureList& chosen, std::string_view levelName) {
    std::string error;
    layerDocument = QJVData::Parse(jsonFileData, &error);
    // Without a document the background is still shown, but no patch has a position, so every one
    // is left out and totalDifference ends at 0.
    if (!layerDocument) {
        Log("level " + std::string(levelName) + ": " + error + "; no difference is placed");
        if (links.reportFaultyLevel)
            links.reportFaultyLevel(levelName);
    }

    // Unchanged and changed holders alternate here, and the alpha table below is matched to them
    // by index, so the two arrays must be reordered together.
    const std::array<engine::GameObject*, 4> holders{parent_1.Get(), parent_2.Get(),
                                                     parent_1L.Get(), parent_2L.Get()};
    // The unchanged pictures take taps on transparent patches; the changed ones show them.
    constexpr std::array<float, 4> kAlpha{0.0f, 1.0f, 0.0f, 1.0f};

    const auto background =
        std::find_if(displayTextureList.begin(), displayTextureList.end(),
                     [](const auto& p) { return p && LevelLayers::IsBackground(p->Name()); });
    if (background != displayTextureList.end()) {
        const auto sprite = WholeSprite(*background);
        for (engine::GameObject* holder : holders) {
            if (holder)
                ImageOf(*holder)->SetSprite(sprite);
        }
    }

    totalDifference = static_cast<int>(chosen.size());
    const bool isSpeedMode =
        UserProfile::Instance() && UserProfile::Instance()->gameMode == GameModes::SpeedMode;
    int placed = 0;
    int unplaced = 0;
    for (std::size_t i = 0; i < chosen.size() && static_cast<int>(i) < totalDifference; ++i) {
        const auto& picture = chosen[i];
        const QJVData::Layer* layer =
            layerDocument ? LevelLayers::FindLayer(*layerDocument, picture->Name()) : nullptr;
        // The position is empty both when no layer matches the picture and when the layer gives no
        // centre; either way the patch is counted as unplaced.
        const auto centre = layer ? LevelLayers::PatchCentre(*layer) : std::nullopt;
        if (!centre) {
            ++unplaced;
            continue;
        }
        normalDifferenceNameList.push_back(picture->Name());
        // One sprite is shared by the patches on all the holders; only their alpha differs.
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
            // The native size is taken from the sprite, so the sprite has to be set first.
            image->SetNativeSize();
            rect.SetAnchoredPosition(*centre);
            image->SetColor({1.0f, 1.0f, 1.0f, kAlpha[h]});
            // Speed mode creates its patches hidden.
            if (isSpeedMode)
                patch->SetActive(false);
        }
        ++placed;
    }
    // Requiring a document here avoids a second report, since a failed parse was already reported
    // above and would leave every patch unplaced as well.
    if (unplaced > 0 && layerDocument) {
        Log("level " + std::string(levelName) + ": " + std::to_string(unplaced) +
            " chosen patch(es) without a usable layer are left out");
        if (links.reportFaultyLevel)
            links.reportFaultyLevel(levelName);
    }
    // The count falls to what is really on screen, so a left-out patch is not counted: five chosen
    // with one lacking a layer gives 4.
    totalDifference = placed;
}

// Appends to displayTextureList without clearing it, so both callers empty the list first. If no
// loader is linked or it returns nothing, the document text and the list stay as they were.
void Gameplay::LoadFromContentLoader(const LevelImageData& level) {
    std::optional<LevelDifferenceData> content =
        links.loadContent ? links.loadContent(level) : std::nullopt;
    if (!content) {
        Log("no content loader");
        return;
    }
    jsonFileData = std::move(content->jsonFileData);
    for (auto& picture : content->differenceTextureList)
        displayTextureList.push_back(std::move(picture));
}

// Reads the level from a folder of loose files named by MainMenu::SelectImageName. Night mode
// takes precedence over speed mode when both flags are set.
void Gameplay::LoadFromPackagedResources() {
    const UserProfile* profile = UserProfile::Instance();
    std::string folder = "ImageData/RegularMode/";
    if (profile && profile->isNightMode)
        folder = "ImageData/NightMode/";
    else if (profile && profile->isSpeedMode)
        folder = "ImageData/SpeedMode/";
    const auto root = XMLParser::ResourceFolder() / (folder + MainMenu::SelectImageName);
    // Sorted by name, so the background and the variants come in the same order everywhere.
    const auto files = engine::FileSystem::ListFiles(root, engine::ListOrder::ByName);
    if (!files) {
        Log(files.result.message);
        return;
    }
    bool haveDocument = false;
    for (const auto& file : files.value) {
        const std::string extension = LevelLayers::ToLower(file.extension().string());
        if (extension == ".json" || extension == ".txt") {
            // The first document that can be read wins. One that fails to read leaves the flag
            // unset, so the next .json or .txt file still gets a chance.
            if (haveDocument)
                continue;
            if (auto text = engine::FileSystem::ReadText(file)) {
                jsonFileData = std::move(text.value);
                haveDocument = true;
            }
            continue;
        }
        auto bytes = engine::FileSystem::ReadBytes(file);
        // Pictures are recognised by their bytes, not their extension, so other files in the
        // folder are passed over silently.
        if (!bytes || engine::ImageCodec::DetectFormat(bytes.value) == engine::ImageFormat::Unknown)
            continue;
        // The picture is named by the file name without its extension; the background test, the
        // patch parser and the layer lookup all work from that name.
        if (auto decoded = engine::ImageCodec::Decode(bytes.value, file.stem().string()))
            displayTextureList.push_back(std::move(decoded.picture));
    }
}

// Loads and lays out the selected level: fill the list and the document, choose, then place. That
// order matters, because choosing reads the pictures and placing reads the document.
engine::Routine Gameplay::FillImageData() {
    co_await engine::NextFrame();
    // Holds the level back, one frame at a time, while an interstitial advert is on screen.
    while (AdsManager::InterestitialAdsShowingFlag)
        co_await engine::NextFrame();

    // Taken after the waits, and held as a shared pointer so the level stays alive even if the
    // selection changes later.
    const std::shared_ptr<LevelImageData> level = MainMenu::SelectLevelData;
    if (Constants::isResourcesEnable && Constants::isAssetBundleEnable) {
        displayTextureList.clear();
        if (level)
            LoadFromContentLoader(*level);
        else
            Log("no level selected");
    } else if (Constants::isResourcesEnable) {
        LoadFromPackagedResources();
    } else {
        // The level-author test sources fill the level themselves.
        Log("no test-level source in this build");
    }

    const PictureList chosen = ChooseDifferences(CurrentChoiceSettings());
    PlaceLevelContent(chosen, level ? level->levelName : std::string());
}

// Loads the level for one duel round. The received record for the round names the level and its
// differences, so nothing is drawn from the category lists here. roundNo counts from 0.
engine::Routine Gameplay::FillImageData_Multiplayer(int roundNo) {
    co_await engine::NextFrame();
    displayTextureList.clear();

    UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr || profile->levelDataList.empty()) {
        Log("duel round " + std::to_string(roundNo) + ": no level index to play from");
        co_return;
    }
    // This reference is taken after the only wait in the routine, so the routine is not suspended
    // again while using it.
    const auto& index = profile->levelDataList;
    const SendQJVImageData* record = nullptr;
    if (roundNo >= 0 && static_cast<std::size_t>(roundNo) < profile->receiveImageData_List.size())
        record = &profile->receiveImageData_List[static_cast<std::size_t>(roundNo)];
    std::shared_ptr<LevelImageData> level;
    if (record) {
        // The background name is read as a level number starting at 1, so "12" means entry 11.
        // Text that isn't a number becomes 0, fails the range test and leads to a random level.
        const int levelNo = LevelLayers::ParseInt(record->bgImageName).value_or(0);
        if (levelNo >= 1 && static_cast<std::size_t>(levelNo) <= index.size())
            level = index[static_cast<std::size_t>(levelNo - 1)];
        else
            Log("duel round " + std::to_string(roundNo) + ": level \"" + record->bgImageName +
                "\" is not on this device; a random level is played");
    }
    if (!level)
        level = index[static_cast<std::size_t>(DrawIndex(static_cast<int>(index.size())))];
    // The selection is updated so that code reading MainMenu::SelectLevelData sees the duel's
    // level. This comes before the null test, so an empty index entry clears it.
    MainMenu::SelectLevelData = level;
    if (!level) {
        Log("duel round " + std::to_string(roundNo) + ": the level index holds an empty entry");
        co_return;
    }
    LoadFromContentLoader(*level);

    PictureList chosen;
    if (Constants::isCreatorCopy) {
        for (const auto& picture : displayTextureList) {
            if (picture && !LevelLayers::IsBackground(picture->Name()))
                chosen.push_back(picture);
        }
    } else if (record) {
        for (const std::string& entry : LevelLayers::Split(record->diffImageName, ',')) {
            // An empty entry would match every name holding "_", the background among them.
            if (entry.empty())
                continue;
            // The leading underscore anchors the id: "_3_e" is found in "x_3_e" but not in
            // "x_13_e".
            const std::string key = "_" + entry;
            const auto picture =
                std::find_if(displayTextureList.begin(), displayTextureList.end(),
                             [&key](const auto& p) { return p && Contains(p->Name(), key); });
            if (picture != displayTextureList.end())
                chosen.push_back(*picture);
        }
    }
    // Without a record, and outside a creator copy, the chosen list is empty and only the
    // background is laid out.
    PlaceLevelContent(chosen, level->levelName);
}
