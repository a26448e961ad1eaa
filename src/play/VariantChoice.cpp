#include "play/VariantChoice.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "engine/Engine.h"
#include "engine/Random.h"
#include "frame/Constants.h"
#include "play/Gameplay.h"
#include "play/LevelLayers.h"
#include "profile/LevelImageData.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"

namespace spotdiff {

namespace {

bool Contains(std::string_view text, std::string_view fragment) {
    return text.find(fragment) != std::string_view::npos;
}

// Takes the first occurrence of `id` out of `list`, when there is one.
void RemoveFirst(std::vector<std::string>& list, const std::string& id) {
    const auto found = std::find(list.begin(), list.end(), id);
    if (found != list.end())
        list.erase(found);
}

void Append(std::string& choice, const std::string& entry) {
    if (!choice.empty())
        choice += ',';
    choice += entry;
}

template <typename T>
int Size(const std::vector<T>& list) {
    return static_cast<int>(list.size());
}

const std::string& At(const std::vector<std::string>& list, int index) {
    return list[static_cast<std::size_t>(index)];
}

// A uniform index in [0, count); count is at least 1.
int DrawIndex(int count) {
    if (engine::Engine* current = engine::Engine::Current())
        return current->Rng().Range(0, count);
    static engine::Random fallback(0x5eed);
    return fallback.Range(0, count);
}

}  // namespace

VariantChoice::VariantChoice(Gameplay& screen) : screen_(screen) {}

Gameplay::ChoiceSettings VariantChoice::CurrentChoiceSettings() {
    Gameplay::ChoiceSettings settings;
    const std::shared_ptr<LevelImageData> level = Gameplay::SelectedLevel();
    if (level) {
        settings.levelNo = level->levelNo;
        settings.levelName = level->levelName;
        settings.levelRetryCount = level->levelRetryCount;
        settings.differencesDone = level->differencesDone;
        settings.isLevelCompleted = level->isLevelCompleted;
    }
    if (const UserProfile* profile = UserProfile::Instance()) {
        settings.gameMode = profile->_GameMode();
        const auto& index = profile->levelDataList;
        if (settings.levelNo >= 1 && static_cast<std::size_t>(settings.levelNo) <= index.size()) {
            if (const auto& entry = index[static_cast<std::size_t>(settings.levelNo - 1)])
                settings.isLevelCompleted = entry->isLevelCompleted;
        }
    }
    if (const RemoteConfig* config = RemoteConfig::Existing()) {
        settings.easy_to_hard_load_level_range = config->easy_to_hard_load_level_range;
        settings.easylevel_retry_count = config->easylevel_retry_count;
        settings.hardlevel_load_retry_count = config->hardlevel_load_retry_count;
    }
    return settings;
}

void VariantChoice::BuildDifferenceTable() {
    screen_.easyCategoryList().clear();
    screen_.mediumCategoryList().clear();
    screen_.hardCategoryList().clear();
    screen_.totalDifferenceCategoryList().clear();
    for (const auto& picture : screen_.displayTextureList()) {
        if (!picture)
            continue;
        const auto patch = LevelLayers::ParsePatchName(picture->Name());
        if (!patch)
            continue;
        std::string DifferenceCategory::*slot = nullptr;
        if (patch->variant == "e") {
            screen_.easyCategoryList().push_back(patch->idText);
            slot = &DifferenceCategory::easyCategoryName;
        } else if (patch->variant == "m") {
            screen_.mediumCategoryList().push_back(patch->idText);
            slot = &DifferenceCategory::mediumCategoryName;
        } else if (patch->variant == "h") {
            screen_.hardCategoryList().push_back(patch->idText);
            slot = &DifferenceCategory::hardCategoryName;
        }
        const int id = LevelLayers::ParseInt(patch->idText).value_or(0);
        auto found =
            std::find_if(screen_.totalDifferenceCategoryList().begin(),
                         screen_.totalDifferenceCategoryList().end(),
                         [id](const DifferenceCategory& c) { return c.differenceId == id; });
        if (found == screen_.totalDifferenceCategoryList().end()) {
            DifferenceCategory category;
            category.differenceId = id;
            if (slot)
                category.*slot = picture->Name();
            const auto larger =
                std::find_if(screen_.totalDifferenceCategoryList().begin(),
                             screen_.totalDifferenceCategoryList().end(),
                             [id](const DifferenceCategory& c) { return c.differenceId > id; });
            screen_.totalDifferenceCategoryList().insert(larger, std::move(category));
        } else if (slot && ((*found).*slot).empty()) {
            (*found).*slot = picture->Name();
        }
    }
}

Gameplay::PictureList VariantChoice::ChooseDifferences(const Gameplay::ChoiceSettings& settings) {
    Gameplay::PictureList chosen;
    if (Constants::isCreatorCopy()) {
        for (const auto& picture : screen_.displayTextureList()) {
            if (picture && !LevelLayers::IsBackground(picture->Name()))
                chosen.push_back(picture);
        }
        return chosen;
    }
    BuildDifferenceTable();
    const int variants = Size(screen_.easyCategoryList()) + Size(screen_.mediumCategoryList()) +
                         Size(screen_.hardCategoryList());
    if (variants < screen_.totalDifference())
        return chosen;

    std::string choice;
    if (settings.gameMode == GameModes::BonusMode) {
        choice = FinalDifferenceListForBonusMode(settings);
    } else {
        const bool isHardLevel =
            Contains(settings.levelName, "H") || Contains(settings.levelName, "h");
        const int allowance =
            isHardLevel ? settings.hardlevel_load_retry_count : settings.easylevel_retry_count;
        const bool hardFirst = settings.levelNo > settings.easy_to_hard_load_level_range &&
                               (settings.isLevelCompleted || settings.levelRetryCount <= allowance);
        choice = hardFirst ? FinalDifferenceListWithHardCategory(settings)
                           : FinalDifferenceListWithEasyCategory(settings);
    }
    return PicturesForChoice(choice);
}

std::string VariantChoice::FinalDifferenceListWithHardCategory(
    const Gameplay::ChoiceSettings& settings) {
    if (settings.levelNo != 1) {
        UserProfile::ShuffleGenericList(screen_.hardCategoryList());
        UserProfile::ShuffleGenericList(screen_.mediumCategoryList());
        UserProfile::ShuffleGenericList(screen_.easyCategoryList());
    }
    std::string choice;
    int taken = 0;
    for (const std::string& id : screen_.hardCategoryList()) {
        if (taken >= screen_.totalDifference())
            break;
        Append(choice, id + "_h");
        ++taken;
        RemoveFirst(screen_.mediumCategoryList(), id);
        RemoveFirst(screen_.easyCategoryList(), id);
    }

    std::vector<std::string> pool;
    for (const std::string& id : screen_.mediumCategoryList())
        pool.push_back(id + "_m");
    for (const std::string& id : screen_.easyCategoryList())
        pool.push_back(id + "_e");

    // Counted against the whole hard list, not the number taken from it.
    const int needed = screen_.totalDifference() - Size(screen_.hardCategoryList());
    constexpr int kToleratedRejections = 21;
    const int poolSize = Size(pool);
    std::vector<int> used;
    int picked = 0;
    int rejections = 0;
    // An empty pool has nothing to draw from; the level keeps what it has.
    while (picked < needed && poolSize > 0) {
        int index = DrawIndex(poolSize);
        while (std::find(used.begin(), used.end(), index) != used.end() && Size(used) < poolSize)
            index = DrawIndex(poolSize);
        used.push_back(index);
        const std::string& candidate = At(pool, index);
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

std::string VariantChoice::FinalDifferenceListWithEasyCategory(
    const Gameplay::ChoiceSettings& settings) {
    if (settings.levelNo != 1) {
        UserProfile::ShuffleGenericList(screen_.hardCategoryList());
        UserProfile::ShuffleGenericList(screen_.mediumCategoryList());
        UserProfile::ShuffleGenericList(screen_.easyCategoryList());
    }
    std::string choice;
    for (int i = 0; i < screen_.totalDifference(); ++i) {
        const int easyCount = Size(screen_.easyCategoryList());
        const int mediumCount = Size(screen_.mediumCategoryList());
        if (i < easyCount) {
            const std::string id = At(screen_.easyCategoryList(), i);
            Append(choice, id + "_e");
            RemoveFirst(screen_.mediumCategoryList(), id);
            RemoveFirst(screen_.hardCategoryList(), id);
        } else if (i - easyCount < mediumCount) {
            const std::string id = At(screen_.mediumCategoryList(), i - easyCount);
            Append(choice, id + "_m");
            RemoveFirst(screen_.hardCategoryList(), id);
        } else if (i - easyCount - mediumCount < Size(screen_.hardCategoryList())) {
            Append(choice, At(screen_.hardCategoryList(), i - easyCount - mediumCount) + "_h");
        } else {
            // Fewer distinct differences than wanted: play with those there are.
            break;
        }
    }
    return choice;
}

std::string VariantChoice::FinalDifferenceListForBonusMode(
    const Gameplay::ChoiceSettings& settings) {
    UserProfile::ShuffleGenericList(screen_.hardCategoryList());
    UserProfile::ShuffleGenericList(screen_.mediumCategoryList());
    UserProfile::ShuffleGenericList(screen_.easyCategoryList());

    const bool hardLevels = settings.levelNo > settings.easy_to_hard_load_level_range;
    if (settings.differencesDone.empty() || !Contains(settings.differencesDone, "_")) {
        return hardLevels ? FinalDifferenceListWithHardCategory(settings)
                          : FinalDifferenceListWithEasyCategory(settings);
    }
    std::string choice;
    if (screen_.totalDifference() < 1)
        return choice;

    // Only patch names are replayed. A stored entry that is not one (a damaged record) is
    // dropped before the count, so it takes no place that a fresh difference could fill.
    std::vector<std::vector<std::string>> stored;
    for (const std::string& name : LevelLayers::Split(settings.differencesDone, ',')) {
        std::vector<std::string> fields = LevelLayers::Split(name, '_');
        if (fields.size() < 3 || !LevelLayers::ParseInt(fields[1]))
            continue;
        const std::string variant = LevelLayers::ReplaceAll(fields[2], ".png", "");
        if (variant == "e" || variant == "m" || variant == "h")
            stored.push_back(std::move(fields));
    }
    const int storedCount = Size(stored);
    for (int i = 0; i < screen_.totalDifference(); ++i) {
        if (i < storedCount) {
            const std::vector<std::string>& fields = stored[static_cast<std::size_t>(i)];
            const std::string& id = fields[1];
            Append(choice, id + "_" + LevelLayers::ReplaceAll(fields[2], ".png", ""));
            RemoveFirst(screen_.hardCategoryList(), id);
            RemoveFirst(screen_.mediumCategoryList(), id);
            RemoveFirst(screen_.easyCategoryList(), id);
            continue;
        }
        // The variant lists in the level's order of preference: a pick from one list takes its
        // id out of the lists after it, so one difference never comes twice.
        using Variant = std::pair<std::vector<std::string>*, const char*>;
        const std::array<Variant, 3> order =
            hardLevels ? std::array<Variant, 3>{Variant{&screen_.hardCategoryList(), "_h"},
                                                Variant{&screen_.mediumCategoryList(), "_m"},
                                                Variant{&screen_.easyCategoryList(), "_e"}}
                       : std::array<Variant, 3>{Variant{&screen_.easyCategoryList(), "_e"},
                                                Variant{&screen_.mediumCategoryList(), "_m"},
                                                Variant{&screen_.hardCategoryList(), "_h"}};
        int j = i - storedCount;
        bool picked = false;
        for (std::size_t n = 0; n < order.size() && !picked; ++n) {
            const int count = Size(*order[n].first);
            if (j >= count) {
                j -= count;
                continue;
            }
            const std::string id = At(*order[n].first, j);
            Append(choice, id + order[n].second);
            for (std::size_t later = n + 1; later < order.size(); ++later)
                RemoveFirst(*order[later].first, id);
            picked = true;
        }
        if (!picked)
            break;
    }
    return choice;
}

Gameplay::PictureList VariantChoice::PicturesForChoice(std::string_view choiceText) const {
    Gameplay::PictureList chosen;
    for (const std::string& entry : LevelLayers::Split(choiceText, ',')) {
        const std::vector<std::string> fields = LevelLayers::Split(entry, '_');
        const int id = LevelLayers::ParseInt(fields.front()).value_or(-1);
        if (id == -1)
            continue;
        const auto category =
            std::find_if(screen_.totalDifferenceCategoryList().begin(),
                         screen_.totalDifferenceCategoryList().end(),
                         [id](const DifferenceCategory& c) { return c.differenceId == id; });
        if (category == screen_.totalDifferenceCategoryList().end() || fields.size() < 2)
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
            std::find_if(screen_.displayTextureList().begin(), screen_.displayTextureList().end(),
                         [name](const auto& p) { return p && p->Name() == *name; });
        if (picture != screen_.displayTextureList().end())
            chosen.push_back(*picture);
    }
    return chosen;
}

}  // namespace spotdiff
