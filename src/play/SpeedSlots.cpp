/*
 * Decides which differences a speed level plays and switches their patches on and off on the
 * picture holders. GenerateRandomDifference draws the order into the shared speed state and may
 * shorten the slot list to match it; ShowNextDifference then reads that order together with the
 * previous and current slot indices. Those indices are only read here, so a caller sets them
 * before asking for the next difference.
 */
#include "play/SpeedSlots.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "play/FindRoutine.h"
#include "play/LevelContentState.h"
#include "play/LevelMode.h"
#include "play/LevelParts.h"
#include "play/LevelScreenObjects.h"

namespace spotdiff {

namespace {

const std::string* NameOfSlot(const LevelParts& s, int slot) {
    if (slot < 0 || slot >= static_cast<int>(s.speed.speedModeDifferencesList.size()))
        return nullptr;
    return &s.speed.speedModeDifferencesList[static_cast<std::size_t>(slot)];
}

void ShowSlot(const LevelParts& s, const std::string& name, bool shown) {
    for (engine::GameObject* holder : s.objects.HoldersInTapOrder()) {
        if (holder == nullptr)
            continue;
        if (engine::GameObject* patch = holder->FindChild(name))
            patch->SetActive(shown);
    }
}

}  // namespace

std::vector<std::string> SpeedSlots::DrawPlayOrder(const std::vector<std::string>& placed,
                                                   int slots, bool duel, engine::Random& rng) {
    std::vector<std::string> order;
    for (const std::string& name : placed) {
        if (!name.empty() && std::find(order.begin(), order.end(), name) == order.end())
            order.push_back(name);
    }
    // Shuffling comes before the cut, so outside a duel chance also decides which names are played
    // at all. A duel with a, b, a, c and 2 slots keeps a, b.
    if (!duel)
        rng.Shuffle(order);
    if (slots >= 0 && static_cast<int>(order.size()) > slots)
        order.resize(static_cast<std::size_t>(slots));
    return order;
}

void SpeedSlots::GenerateRandomDifference(const LevelParts& s) {
    // Static, so without an engine later draws continue one sequence instead of repeating the
    // first order.
    static engine::Random fallback(0x5eed);
    engine::Engine* current = engine::Engine::Current();
    engine::Random& rng = current != nullptr ? current->Rng() : fallback;
    const int slots = static_cast<int>(s.speed.speedModeDataManageList.size());
    s.speed.speedModeDifferencesList =
        DrawPlayOrder(s.content.normalDifferenceNameList, slots, LevelMode::IsDuel(), rng);
    const int drawn = static_cast<int>(s.speed.speedModeDifferencesList.size());
    if (drawn < slots) {
        engine::LogWarning("Gameplay") << "speed level: " << drawn << " differences for " << slots
                                       << " slots; the level plays " << drawn;
        s.speed.speedModeDataManageList.resize(static_cast<std::size_t>(drawn));
        s.content.totalDifference = drawn;
    }
    ShowNextDifference(s);
}

void SpeedSlots::ShowNextDifference(const LevelParts& s) {
    // Hiding goes first because both indices can name the same slot, as with their initial 0 and
    // 0; the patch then ends up visible.
    if (const std::string* previous = NameOfSlot(s, s.speed.speedModePreviousAttempt);
        previous != nullptr && !FindRoutine::IsFoundOn(s.objects.parent_1.Get(), *previous))
        ShowSlot(s, *previous, false);
    if (const std::string* current = NameOfSlot(s, s.speed.speedModeCurrentAttempt))
        ShowSlot(s, *current, true);
}

}  // namespace spotdiff
