/*
 * Decides which variant of which difference a level plays and returns the matching pictures.
 * ChooseDifferences sorts the loaded pictures into per-variant id lists and a table by difference
 * id, lets one of three pickers write a choice text such as "4_h,7_e", and has PicturesForChoice
 * turn that text back into pictures through the table. The pickers shuffle the id lists in the
 * shared content state and take ids out of them, so the lists are used up by one choice and must
 * be rebuilt before the next. The table stays whole, because the last step still looks names up in
 * it.
 */
#include "play/VariantChoice.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "engine/Engine.h"
#include "engine/Random.h"
#include "frame/Constants.h"
#include "play/LevelContentState.h"
#include "play/LevelLayers.h"
#include "play/LevelMode.h"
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
    // Without a running engine the draws come from one fixed-seed generator that lives as long as
    // the process, so each run of the program repeats the same sequence.
    static engine::Random fallback(0x5eed);
    return fallback.Range(0, count);
}

}  // namespace

VariantChoice::VariantChoice(LevelContentState& content) : content_(content) {}

// Gathers the inputs of a choice from the selected level, the profile and the remote settings.
// Each source may be missing, and its fields then keep the defaults of ChoiceSettings.
VariantChoice::ChoiceSettings VariantChoice::CurrentChoiceSettings() {
    ChoiceSettings settings;
    const std::shared_ptr<LevelImageData> level = LevelMode::SelectedLevel();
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
        // Level numbers start at 1 and the list at 0, so level 1 reads entry 0. The range test
        // comes first because `levelNo` may still be its default. An entry found here overrides
        // the completion flag copied from the selected level.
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

// Rebuilds the three id lists and the table from the loaded pictures. Null pictures and names that
// are not patch names are skipped. The lists keep the order of the pictures, while the table is
// kept in ascending id order.
void VariantChoice::BuildDifferenceTable() {
    content_.easyCategoryList.clear();
    content_.mediumCategoryList.clear();
    content_.hardCategoryList.clear();
    content_.totalDifferenceCategoryList.clear();
    for (const auto& picture : content_.displayTextureList) {
        if (!picture)
            continue;
        const auto patch = LevelLayers::ParsePatchName(picture->Name());
        if (!patch)
            continue;
        // Points at the table field that belongs to this picture's variant. It stays null for a
        // variant other than e, m or h; such a picture still gets its id a table row, but adds no
        // name and no list entry.
        std::string DifferenceCategory::*slot = nullptr;
        if (patch->variant == "e") {
            content_.easyCategoryList.push_back(patch->idText);
            slot = &DifferenceCategory::easyCategoryName;
        } else if (patch->variant == "m") {
            content_.mediumCategoryList.push_back(patch->idText);
            slot = &DifferenceCategory::mediumCategoryName;
        } else if (patch->variant == "h") {
            content_.hardCategoryList.push_back(patch->idText);
            slot = &DifferenceCategory::hardCategoryName;
        }
        const int id = LevelLayers::ParseInt(patch->idText).value_or(0);
        auto found =
            std::find_if(content_.totalDifferenceCategoryList.begin(),
                         content_.totalDifferenceCategoryList.end(),
                         [id](const DifferenceCategory& c) { return c.differenceId == id; });
        if (found == content_.totalDifferenceCategoryList.end()) {
            DifferenceCategory category;
            category.differenceId = id;
            if (slot)
                category.*slot = picture->Name();
            // Inserting before the first larger id keeps the table sorted: ids arriving as 4, 1, 3
            // end up as 1, 3, 4. With no larger id the row goes to the end.
            const auto larger =
                std::find_if(content_.totalDifferenceCategoryList.begin(),
                             content_.totalDifferenceCategoryList.end(),
                             [id](const DifferenceCategory& c) { return c.differenceId > id; });
            content_.totalDifferenceCategoryList.insert(larger, std::move(category));
        } else if (slot && ((*found).*slot).empty()) {
            (*found).*slot = picture->Name();
        }
    }
}

// Returns the pictures to play, which can be fewer than `totalDifference` or none. Rebuilding the
// table comes before picking, since the pickers consume the lists it fills.
VariantChoice::PictureList VariantChoice::ChooseDifferences(const ChoiceSettings& settings) {
    PictureList chosen;
    // A creator copy gets every picture that is not a background, with neither the table nor the
    // wanted count consulted.
    if (Constants::isCreatorCopy()) {
        for (const auto& picture : content_.displayTextureList) {
            if (picture && !LevelLayers::IsBackground(picture->Name()))
                chosen.push_back(picture);
        }
        return chosen;
    }
    BuildDifferenceTable();
    // This counts variants, not distinct differences: two differences with three variants each
    // count as 6 and pass a wanted 5, after which the pickers still find only two.
    const int variants = Size(content_.easyCategoryList) + Size(content_.mediumCategoryList) +
                         Size(content_.hardCategoryList);
    if (variants < content_.totalDifference)
        return chosen;

    std::string choice;
    if (settings.gameMode == GameModes::BonusMode) {
        choice = FinalDifferenceListForBonusMode(settings);
    } else {
        // An "h" of either case anywhere in the name makes the level hard, which only selects the
        // retry allowance here.
        const bool isHardLevel =
            Contains(settings.levelName, "H") || Contains(settings.levelName, "h");
        const int allowance =
            isHardLevel ? settings.hardlevel_load_retry_count : settings.easylevel_retry_count;
        // With a range of 10 and an allowance of 2, an uncompleted level 12 is played hard first
        // up to retry count 2 and easy first from 3 on. A completed level ignores the retry count,
        // and level 10 itself is still easy first.
        const bool hardFirst = settings.levelNo > settings.easy_to_hard_load_level_range &&
                               (settings.isLevelCompleted || settings.levelRetryCount <= allowance);
        choice = hardFirst ? FinalDifferenceListWithHardCategory(settings)
                           : FinalDifferenceListWithEasyCategory(settings);
    }
    return PicturesForChoice(choice);
}

// Takes hard variants first, then fills the remaining places with random draws from a mixed pool
// of medium and easy ones.
std::string VariantChoice::FinalDifferenceListWithHardCategory(const ChoiceSettings& settings) {
    // Level 1 keeps the lists in picture order, so its hard picks are the same each time; draws
    // from the pool below stay random.
    if (settings.levelNo != 1) {
        UserProfile::ShuffleGenericList(content_.hardCategoryList);
        UserProfile::ShuffleGenericList(content_.mediumCategoryList);
        UserProfile::ShuffleGenericList(content_.easyCategoryList);
    }
    std::string choice;
    int taken = 0;
    for (const std::string& id : content_.hardCategoryList) {
        if (taken >= content_.totalDifference)
            break;
        Append(choice, id + "_h");
        ++taken;
        // A difference already taken as hard must not enter the pool under another variant.
        RemoveFirst(content_.mediumCategoryList, id);
        RemoveFirst(content_.easyCategoryList, id);
    }

    std::vector<std::string> pool;
    for (const std::string& id : content_.mediumCategoryList)
        pool.push_back(id + "_m");
    for (const std::string& id : content_.easyCategoryList)
        pool.push_back(id + "_e");

    // Counted against the whole hard list, not the number taken from it.
    const int needed = content_.totalDifference - Size(content_.hardCategoryList);
    constexpr int kToleratedRejections = 21;
    const int poolSize = Size(pool);
    std::vector<int> used;
    int picked = 0;
    int rejections = 0;
    // An empty pool has nothing to draw from; the level keeps what it has.
    while (picked < needed && poolSize > 0) {
        int index = DrawIndex(poolSize);
        // Redraws until the index is new. Once every index has been used the size test lets
        // repeats through, as otherwise this loop would never end; those repeats are then rejected
        // below.
        while (std::find(used.begin(), used.end(), index) != used.end() && Size(used) < poolSize)
            index = DrawIndex(poolSize);
        used.push_back(index);
        const std::string& candidate = At(pool, index);
        const std::string id = LevelLayers::Split(candidate, '_').front();
        // Substring tests on the whole text, so "11_e" already holds "1_e".
        if (Contains(choice, candidate) || Contains(choice, id + "_e") ||
            Contains(choice, id + "_m")) {
            // Rejections add up over the whole loop and are not reset by a pick. The 22nd ends it,
            // which is how the loop stops when the pool holds too few distinct differences: after
            // "4_m" is taken, "4_e" is always turned down.
            if (++rejections > kToleratedRejections)
                break;
            continue;
        }
        Append(choice, candidate);
        ++picked;
    }
    return choice;
}

// Walks the easy, medium and hard lists as if they were joined into one, taking one id per place.
// With easy {1, 2}, medium {2, 3}, hard {3, 4} in that order and 4 wanted, the result is
// "1_e,2_e,3_m,4_h".
std::string VariantChoice::FinalDifferenceListWithEasyCategory(const ChoiceSettings& settings) {
    if (settings.levelNo != 1) {
        UserProfile::ShuffleGenericList(content_.hardCategoryList);
        UserProfile::ShuffleGenericList(content_.mediumCategoryList);
        UserProfile::ShuffleGenericList(content_.easyCategoryList);
    }
    std::string choice;
    for (int i = 0; i < content_.totalDifference; ++i) {
        // The sizes are read again on each pass because picks shrink the later lists. Ids leave
        // only lists that have not been reached yet, so the index into the current list stays
        // valid.
        const int easyCount = Size(content_.easyCategoryList);
        const int mediumCount = Size(content_.mediumCategoryList);
        if (i < easyCount) {
            const std::string id = At(content_.easyCategoryList, i);
            Append(choice, id + "_e");
            RemoveFirst(content_.mediumCategoryList, id);
            RemoveFirst(content_.hardCategoryList, id);
        } else if (i - easyCount < mediumCount) {
            const std::string id = At(content_.mediumCategoryList, i - easyCount);
            Append(choice, id + "_m");
            RemoveFirst(content_.hardCategoryList, id);
        } else if (i - easyCount - mediumCount < Size(content_.hardCategoryList)) {
            Append(choice, At(content_.hardCategoryList, i - easyCount - mediumCount) + "_h");
        } else {
            // Fewer distinct differences than wanted: play with those there are.
            break;
        }
    }
    return choice;
}

// Replays the differences recorded for the level first, in their stored order, and fills the
// places left with fresh picks.
std::string VariantChoice::FinalDifferenceListForBonusMode(const ChoiceSettings& settings) {
    // This shuffle applies to level 1 too, so the fixed order that the two other pickers keep for
    // that level does not hold in the bonus mode.
    UserProfile::ShuffleGenericList(content_.hardCategoryList);
    UserProfile::ShuffleGenericList(content_.mediumCategoryList);
    UserProfile::ShuffleGenericList(content_.easyCategoryList);

    // Only the level number counts here; completion and retries, which matter in the other modes,
    // play no part.
    const bool hardLevels = settings.levelNo > settings.easy_to_hard_load_level_range;
    // Without an underscore the record cannot hold a patch name, so the level is chosen as a fresh
    // one.
    if (settings.differencesDone.empty() || !Contains(settings.differencesDone, "_")) {
        return hardLevels ? FinalDifferenceListWithHardCategory(settings)
                          : FinalDifferenceListWithEasyCategory(settings);
    }
    std::string choice;
    if (content_.totalDifference < 1)
        return choice;

    // Only patch names are replayed. A stored entry that is not one (a damaged record) is
    // dropped before the count, so it takes no place that a fresh difference could fill.
    std::vector<std::vector<std::string>> stored;
    for (const std::string& name : LevelLayers::Split(settings.differencesDone, ',')) {
        std::vector<std::string> fields = LevelLayers::Split(name, '_');
        // The size test must come first, as fields 1 and 2 are read next. A name like "p_4_h.png"
        // splits into "p", "4" and "h.png", and gives id 4 with variant h.
        if (fields.size() < 3 || !LevelLayers::ParseInt(fields[1]))
            continue;
        const std::string variant = LevelLayers::ReplaceAll(fields[2], ".png", "");
        if (variant == "e" || variant == "m" || variant == "h")
            stored.push_back(std::move(fields));
    }
    const int storedCount = Size(stored);
    for (int i = 0; i < content_.totalDifference; ++i) {
        // Stored entries beyond `totalDifference` are not reached. Each one replayed leaves all
        // three lists, so a fresh pick cannot bring the same difference in another variant.
        if (i < storedCount) {
            const std::vector<std::string>& fields = stored[static_cast<std::size_t>(i)];
            const std::string& id = fields[1];
            Append(choice, id + "_" + LevelLayers::ReplaceAll(fields[2], ".png", ""));
            RemoveFirst(content_.hardCategoryList, id);
            RemoveFirst(content_.mediumCategoryList, id);
            RemoveFirst(content_.easyCategoryList, id);
            continue;
        }
        // The variant lists in the level's order of preference: a pick from one list takes its
        // id out of the lists after it, so one difference never comes twice.
        using Variant = std::pair<std::vector<std::string>*, const char*>;
        const std::array<Variant, 3> order =
            hardLevels ? std::array<Variant, 3>{Variant{&content_.hardCategoryList, "_h"},
                                                Variant{&content_.mediumCategoryList, "_m"},
                                                Variant{&content_.easyCategoryList, "_e"}}
                       : std::array<Variant, 3>{Variant{&content_.easyCategoryList, "_e"},
                                                Variant{&content_.mediumCategoryList, "_m"},
                                                Variant{&content_.hardCategoryList, "_h"}};
        // The place among the fresh picks, reduced by the size of each list passed over. With 2
        // stored entries, i = 4 gives j = 2; if the first list holds 1 id, j becomes 1 and the
        // second list's entry 1 is taken.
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
        // All three lists are used up, and a later place would find nothing either, so the choice
        // stays shorter than wanted.
        if (!picked)
            break;
    }
    return choice;
}

// Resolves each "id_variant" entry to a loaded picture by way of the table, keeping the order of
// the text. An entry that fails at any step is dropped without a replacement, so the result may be
// shorter than the choice.
VariantChoice::PictureList VariantChoice::PicturesForChoice(std::string_view choiceText) const {
    PictureList chosen;
    for (const std::string& entry : LevelLayers::Split(choiceText, ',')) {
        const std::vector<std::string> fields = LevelLayers::Split(entry, '_');
        // Reading the first field unchecked relies on Split returning at least one field, even for
        // an empty entry. The value -1 marks an id that is not a number.
        const int id = LevelLayers::ParseInt(fields.front()).value_or(-1);
        if (id == -1)
            continue;
        const auto category =
            std::find_if(content_.totalDifferenceCategoryList.begin(),
                         content_.totalDifferenceCategoryList.end(),
                         [id](const DifferenceCategory& c) { return c.differenceId == id; });
        if (category == content_.totalDifferenceCategoryList.end() || fields.size() < 2)
            continue;
        const std::string* name = nullptr;
        if (fields[1] == "e")
            name = &category->easyCategoryName;
        else if (fields[1] == "m")
            name = &category->mediumCategoryName;
        else if (fields[1] == "h")
            name = &category->hardCategoryName;
        // An empty name means the difference has no picture for that variant.
        if (name == nullptr || name->empty())
            continue;
        const auto picture =
            std::find_if(content_.displayTextureList.begin(), content_.displayTextureList.end(),
                         [name](const auto& p) { return p && p->Name() == *name; });
        if (picture != content_.displayTextureList.end())
            chosen.push_back(*picture);
    }
    return chosen;
}

}  // namespace spotdiff
