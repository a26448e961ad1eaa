/*
 * Builds a chapter's level buttons from the level index, draws them in one of three looks and
 * turns a tap into a chosen level. Classic and open-levels buttons get one tap through BindTap,
 * while fun-mode buttons get one per mode element in DrawFunMode. Both tap paths record the choice
 * in LevelSelection before the leave animation starts, because the level screen is opened without
 * arguments. The button's name is its level number and the taps read the level back from it, so a
 * button must keep its name.
 */
#include "chapters/EpisodeLevelButtons.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chapters/EpisodeObjects.h"
#include "chapters/EpisodeReads.h"
#include "chapters/Episodes.h"
#include "chapters/LevelButtonLook.h"
#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/TweenManager.h"
#include "frame/Constants.h"
#include "frame/ExtentionMenthods.h"
#include "frame/windows/ButtonPattern.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "profile/CompleteChapters.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"

using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

using Objects = EpisodeObjects;
using Reads = EpisodeReads;

// The index entries of `chapter` in level order.
std::vector<std::shared_ptr<LevelImageData>> EntriesInOrder(int chapter) {
    std::vector<std::shared_ptr<LevelImageData>> entries;
    for (const auto& entry : Reads::LevelIndex()) {
        if (entry && entry->chapterNo == chapter)
            entries.push_back(entry);
    }
    // The sort is stable, so entries with the same level number keep their index order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a->levelNo < b->levelNo; });
    return entries;
}

}  // namespace

// Adds buttons without clearing earlier ones, so it is meant for a grid that holds only its
// template, the state FirstLevelButton tests for. A second call on a filled grid would add another
// set with the same names.
void EpisodeLevelButtons::Generate(Episodes& screen, int chapter) {
    const std::vector<std::shared_ptr<LevelImageData>> entries = EntriesInOrder(chapter);
    engine::GameObject* grid = Objects::Grid(screen, chapter);
    if (grid == nullptr || grid->ChildCount() == 0)
        return;
    const engine::GameObject& buttonTemplate = *grid->GetChild(0);
    const bool funMode = Reads::IsFunMode();
    const bool openLevels = Reads::IsOpenLevelsVariant();
    const int newestClassic = Reads::LastUnlockClassicLevel();
    for (const auto& entry : entries) {
        engine::GameObject* button =
            Objects::CloneInto(buttonTemplate, *grid, std::to_string(entry->levelNo));
        if (button == nullptr)
            continue;
        // No BindTap here: in fun mode the taps sit on the mode elements inside the button, not on
        // the button itself.
        if (funMode) {
            screen.LevelDataDisplayForFunmodesLevel(*button);
        } else {
            if (openLevels)
                screen.LevelDataDisplayForAllOpenLevel(*button);
            else
                screen.LevelDataDisplay(*button);
            // With newest classic level 7, buttons 1 to 7 take taps and 8 onwards do not. In the
            // open-levels variant the first test already holds for every entry.
            BindTap(screen, *button, openLevels || entry->levelNo <= newestClassic, &OnPressed);
        }
        // Switched on last, with look and tap in place; this also shows clones of an inactive
        // template.
        button->SetActive(true);
    }
}

// The result of the shared look decides about the skip offer: SkipButtonManage runs only when it
// returns true.
void EpisodeLevelButtons::DrawClassic(Episodes& screen, engine::GameObject& button) {
    if (LevelButtonLook::DrawClassic(button, Reads::LevelIndex(), Reads::LastUnlockClassicLevel(),
                                     CompleteChapters::LevelsPerChapter()))
        screen.SkipButtonManage(button);
}

void EpisodeLevelButtons::DrawOpenLevels(engine::GameObject& button) {
    LevelButtonLook::DrawOpenLevels(button, Reads::LevelIndex());
}

// Only a button whose look comes back as Open gets listeners. Each of the three modes has a
// playable and a played element, and both start the same mode, so up to six listeners are bound;
// an element that is missing or has no Button is passed over.
void EpisodeLevelButtons::DrawFunMode(Episodes& screen, engine::GameObject& button) {
    const LevelButtonLook::FunModeState state =
        LevelButtonLook::DrawFunMode(button, Reads::LevelIndex(), Reads::LastUnlockClassicLevel(),
                                     Reads::LastUnlockFunLevel(), Reads::IsOpenLevelsVariant());
    if (state != LevelButtonLook::FunModeState::Open)
        return;
    // The listeners hold the button by Ref, so a tap can find out that it is gone. They hold the
    // screen by plain reference, so the screen must outlive its buttons.
    const engine::Ref<engine::GameObject> live(&button);
    const std::pair<const LevelButtonLook::FunModeElements*, GameModes> modes[] = {
        {&LevelButtonLook::kNight, GameModes::NightMode},
        {&LevelButtonLook::kSpeed, GameModes::SpeedMode},
        {&LevelButtonLook::kRobot, GameModes::RobotMode},
    };
    for (const auto& [elements, mode] : modes) {
        for (const char* path : {elements->playable, elements->played}) {
            engine::GameObject* element = button.FindChild(path);
            auto* tap = element != nullptr ? element->GetComponent<engine::Button>() : nullptr;
            // The init capture copies the mode into the listener; before C++20 a lambda cannot
            // capture a structured binding directly.
            if (tap != nullptr)
                tap->AddListener([&screen, live, mode = mode] {
                    OnFunModeTap(screen, live, static_cast<int>(mode));
                });
        }
    }
}

// The listener is added to a closed button too, so enabling its tap and image later is enough to
// open it.
void EpisodeLevelButtons::BindTap(Episodes& screen, engine::GameObject& button, bool enabled,
                                  Press press) {
    if (auto* tap = button.GetComponent<engine::Button>()) {
        tap->AddListener([&screen, press, live = engine::Ref<engine::GameObject>(&button)] {
            press(screen, live);
        });
        tap->SetEnabled(enabled);
    }
    if (auto* image = button.GetComponent<engine::Image>())
        image->SetEnabled(enabled);
}

// The action runs after the button delay, so the closure takes over its own Ref instead of
// pointing at the caller's.
void EpisodeLevelButtons::OnPressed(Episodes& screen, engine::Ref<engine::GameObject> button) {
    ButtonPattern::Press(screen, "buttonTap", [&screen, button = std::move(button)] {
        screen.StartCoroutine("buttonTap", screen.buttonTap(button));
    });
}

engine::Routine EpisodeLevelButtons::ChooseAndLeave(Episodes& screen,
                                                    engine::Ref<engine::GameObject> button) {
    if (!button)
        co_return;
    // A name that is no number becomes 0, which ends in the return below as long as no entry has
    // level number 0. The entry is searched by level number, so its position in the index does not
    // matter here.
    const int number = ExtentionMenthods::TryParseInt(button->Name(), 0);
    std::shared_ptr<LevelImageData> level;
    for (const auto& entry : Reads::LevelIndex()) {
        if (entry && entry->levelNo == number) {
            level = entry;
            break;
        }
    }
    if (!level)
        co_return;
    // Whether the level counts as already done is taken from the check mark the button shows, not
    // from stored progress. A button without the mark counts as not done.
    const engine::GameObject* mark = button->FindChild("imgCheckMark");
    LevelSelection::ChooseTappedLevel(std::move(level), mark != nullptr && mark->ActiveSelf());
    co_await screen.episodeRemoveAnimation();
}

// Does without the button pattern, so it tests the input gate itself and closes it before anything
// else; a second tap within the next second is dropped.
void EpisodeLevelButtons::OnFunModeTap(Episodes& screen, engine::Ref<engine::GameObject> button,
                                       int mode) {
    if (!InputController::canInput() || !button)
        return;
    InputController::DisableInputForDelay(1.0f);
    Objects::PlayTap();
    LevelSelection::ApplyMode(static_cast<GameModes>(mode));
    const int number = ExtentionMenthods::TryParseInt(button->Name(), -1);
    const auto& index = Reads::LevelIndex();
    // A number past the index has no entry to play; the look never binds such a button, and
    // the check keeps a renamed one from reading past the index.
    if (number < 1 || number > static_cast<int>(index.size()))
        return;
    // The level is taken by position: button "12" plays index[11]. This holds only while the index
    // lists the levels from 1 upwards in order and without gaps.
    LevelSelection::SelectLevel(index[static_cast<std::size_t>(number - 1)]);
    screen.StartCoroutine("episodeRemoveAnimation", screen.episodeRemoveAnimation());
}

// Once the button delay is over, input is blocked before the fade starts, so no further tap lands
// on the leaving screen.
engine::Routine EpisodeLevelButtons::LeaveForLevelScreen(Episodes& screen) {
    co_await engine::WaitForSeconds(Constants::MethodInvokeDelay());
    InputController::DisableInputForDelay(Episodes::kLeaveBlock);
    // The fade is only started here and not awaited; the pop and the opening of the level screen
    // follow in the same step while the alpha still runs down. Getter and setter test the group
    // because it may be destroyed before the tween ends.
    if (engine::CanvasGroup* group = screen.canvasGroup.Get()) {
        const engine::Ref<engine::CanvasGroup> live(group);
        engine::Engine::Current()
            ->Tweens()
            .To([live] { return live ? live->Alpha() : 0.0f; },
                [live](const float& alpha) {
                    if (live)
                        live->SetAlpha(alpha);
                },
                0.0f, Episodes::kFadeSeconds)
            .SetTarget(screen.gameObject()->Life());
    }
    StackManager* stack = StackManager::Instance();
    if (stack == nullptr)
        co_return;
    // Off the stack, the faded screen is not hidden by the opening; it goes a moment later.
    const engine::Ref<engine::GameObject> left(stack->PopScreeen());
    LevelSelection::OpenLevelScreen();
    // Hiding comes last because it stops the routines running on the screen, this one included.
    // The Ref covers a screen destroyed during the wait.
    co_await engine::WaitForSeconds(Episodes::kHideAfterLeave);
    if (left)
        left->SetActive(false);
}

}  // namespace spotdiff
