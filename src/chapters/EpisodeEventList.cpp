/*
 * Builds the chapter screen's list of event levels and starts the level the player taps. Fill
 * empties the list and puts in a title row and a grid; GenerateButtons then fills the grid with
 * one button per event level, named by its number. A tap goes through OnPressed to ChooseAndLeave,
 * which reads the number back from that name to find the level. No state is held here: the screen
 * is passed in, and levels and progress come from the profile.
 */
#include "chapters/EpisodeEventList.h"

#include <memory>
#include <string>
#include <utility>

#include "chapters/EpisodeLevelButtons.h"
#include "chapters/EpisodeObjects.h"
#include "chapters/Episodes.h"
#include "chapters/LevelButtonLook.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ScrollRect.h"
#include "frame/ExtentionMenthods.h"
#include "frame/windows/ButtonPattern.h"
#include "play/Gameplay.h"
#include "profile/CompleteChapters.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "profile/UserProfile.h"

namespace spotdiff {

namespace {

using Objects = EpisodeObjects;

}  // namespace

engine::Routine EpisodeEventList::Fill(Episodes& screen) {
    co_await engine::WaitForEndOfFrame();
    engine::GameObject* list = Objects::List(screen);
    if (list == nullptr)
        co_return;
    engine::Object::DestroyChildren(list);
    // The wait lets the destroyed children go before new ones are added. The list is then looked
    // up again, because the layout may have changed during the frame.
    co_await engine::WaitForEndOfFrame();
    list = Objects::List(screen);
    engine::GameObject* rowTemplate = screen.eventTitleTemplate.Get();
    engine::GameObject* gridTemplate = screen.eventLevelTemplate.Get();
    if (list == nullptr || rowTemplate == nullptr || gridTemplate == nullptr) {
        engine::LogWarning("Episodes") << "event: the layout has no event templates";
        co_return;
    }
    engine::GameObject* row = Objects::CloneInto(*rowTemplate, *list, Episodes::kEventRowName);
    // The grid must be in the list under this name before buttons are generated, as
    // GenerateButtons finds it by name.
    engine::GameObject* grid = Objects::CloneInto(*gridTemplate, *list, Episodes::kEventGridName);
    screen.EventLevelObjGenerate();
    if (row != nullptr)
        row->SetActive(true);
    if (grid != nullptr)
        grid->SetActive(true);
    if (engine::ScrollRect* scroll = screen.scrollRect.Get())
        scroll->SetVertical(false);
    if (engine::GameObject* content = screen.scrollContent.Get())
        content->SetActive(true);
}

void EpisodeEventList::GenerateButtons(Episodes& screen) {
    engine::GameObject* list = Objects::List(screen);
    engine::GameObject* grid =
        list != nullptr ? list->FindChild(Episodes::kEventGridName) : nullptr;
    const UserProfile* profile = UserProfile::Instance();
    if (grid == nullptr || grid->ChildCount() == 0 || profile == nullptr)
        return;
    // The grid's first child is the pattern for every button, which is why an empty grid ends the
    // method above.
    const engine::GameObject& buttonTemplate = *grid->GetChild(0);
    const int newest = profile->LastUnlockEventLevel;
    for (const auto& entry : profile->eventLevelDataList) {
        if (!entry)
            continue;
        // The name is more than a label: ChooseAndLeave parses it to learn which level was tapped.
        engine::GameObject* button =
            Objects::CloneInto(buttonTemplate, *grid, std::to_string(entry->levelNo));
        if (button == nullptr)
            continue;
        if (entry->levelNo == 25)
            Objects::Show(*button, "imgGiftBg", true);
        screen.EventLevelDataDisplay(*button);
        // The flag includes the newest level: with 4 as the newest, levels 1 to 4 pass true and
        // level 5 passes false.
        EpisodeLevelButtons::BindTap(screen, *button, entry->levelNo <= newest, &OnPressed);
        button->SetActive(true);
    }
}

void EpisodeEventList::DrawButton(Episodes& screen, engine::GameObject& button) {
    const UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr)
        return;
    // The skip button is handled only when the drawing call reports true for this button.
    if (LevelButtonLook::DrawClassic(
            button, profile->eventLevelDataList, profile->LastUnlockEventLevel,
            CompleteChapters::LevelsPerChapter(), LevelButtonLook::NameRule::Event))
        screen.SkipButtonManage(button);
}

void EpisodeEventList::OnPressed(Episodes& screen, engine::Ref<engine::GameObject> button) {
    // The action runs later, so it owns its reference to the button; ChooseAndLeave checks that
    // the button still exists.
    ButtonPattern::Press(screen, "buttonTapForEvent", [&screen, button = std::move(button)] {
        screen.StartCoroutine("buttonTapForEvent", screen.buttonTapForEvent(button));
    });
}

engine::Routine EpisodeEventList::ChooseAndLeave(Episodes& screen,
                                                 engine::Ref<engine::GameObject> button) {
    UserProfile* profile = UserProfile::Instance();
    if (!button || profile == nullptr)
        co_return;
    // A name that is not a number becomes 0, and the search below then decides whether such a
    // level exists.
    const int number = ExtentionMenthods::TryParseInt(button->Name(), 0);
    std::shared_ptr<LevelImageData> level;
    // Searches by level number instead of using it as a position, so gaps or null entries in the
    // list do no harm.
    for (const auto& entry : profile->eventLevelDataList) {
        if (entry && entry->levelNo == number) {
            level = entry;
            break;
        }
    }
    if (!level) {
        engine::LogWarning("Episodes") << "event: no event level " << number << " to play";
        co_return;
    }
    LevelSelection::SelectLevel(level);
    // Only levels strictly below the newest are replays: with 7 as the newest, level 6 is one and
    // level 7 is not.
    LevelSelection::SetReplay(level->levelNo < profile->LastUnlockEventLevel);
    // Event levels play the mode their name gives, whatever the robot-only switch says.
    LevelSelection::ApplyMode(
        LevelSelection::ModeOfLevelName(level->levelName, LevelSelection::kEventModeRule));
    // The level, replay mark and mode are all set before the leaving animation starts, so they are
    // ready when it ends.
    co_await screen.episodeRemoveAnimation();
}

}  // namespace spotdiff
