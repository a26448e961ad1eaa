// The level screen's author test mode: the Select and Next buttons and the test-level
// downloads, the facade over TestScript's list and TestLevelLoader.
#include <array>
#include <string>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "play/PlayState.h"
#include "play/TestLevelLoader.h"
#include "play/TestScript.h"
#include "profile/LevelSelection.h"

using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

// A checkmark is looked up by this name before one is made, so connecting the buttons again reuses
// the same object instead of stacking a second mark on the button.
constexpr const char* kCheckmarkName = "imgCheckmark";

// Finds or makes the checkmark under the button. A new one starts inactive, so the first press of
// Select turns it on. The result is null when the object can't be created, and the press handler
// accepts that.
engine::GameObject* CheckmarkOf(engine::GameObject& button) {
    if (engine::GameObject* existing = button.FindChild(kCheckmarkName))
        return existing;
    engine::GameObject* made = engine::GameObject::Create(kCheckmarkName, &button);
    if (made == nullptr)
        return nullptr;
    made->rect().SetSizeDelta({28.0f, 28.0f});
    made->rect().SetAnchoredPosition({62.0f, 0.0f});
    auto* image = made->AddComponent<engine::Image>();
    image->SetColor({0.3f, 0.85f, 0.35f, 1.0f});
    image->SetRaycastTarget(false);
    made->SetActive(false);
    return made;
}

}  // namespace

// The checkmark's own active flag is the only record of the toggle: hidden gives shown = true, and
// the next press gives false. The attempt count is reset first, so that happens even without a
// checkmark.
void Gameplay::OnSelecetButtonPressed(engine::GameObject* imgCheckmark) {
    correctAttemptCount() = 0;
    if (imgCheckmark == nullptr)
        return;
    const bool shown = !imgCheckmark->ActiveSelf();
    imgCheckmark->SetActive(shown);
    DisableEnableAllDifference(shown);
}

// The markers are siblings of the holders, so the search goes through each holder's parent. Two
// holders under one parent only repeat the same SetActive call. The name match is case-sensitive.
void Gameplay::DisableEnableAllDifference(bool isActive) {
    const std::array<engine::GameObject*, 4> holders{parent_1().Get(), parent_1L().Get(),
                                                     parent_2().Get(), parent_2L().Get()};
    for (engine::GameObject* holder : holders) {
        engine::GameObject* container = holder != nullptr ? holder->Parent() : nullptr;
        if (container == nullptr)
            continue;
        for (engine::GameObject* child : container->Children()) {
            if (child->Name().find("Correct") != std::string::npos)
                child->SetActive(isActive);
        }
    }
}

void Gameplay::OnNextButtonPressed() {
    QJVImagesTake& selected = PlayState::Current().SelectImageData;
    if (const TestScript* loader = TestScript::Existing()) {
        const auto& list = loader->listOfImageData;
        // Writing i + 1 < size keeps an empty list from underflowing and leaves a selection on the
        // last entry as it is.
        for (std::size_t i = 0; i + 1 < list.size(); ++i) {
            if (list[i] == selected) {
                selected = list[i + 1];
                // The break is essential: selected now equals list[i + 1], so the next pass would
                // match again and run on to the last entry.
                break;
            }
        }
    }
    // Closed as a level left by its home button: the back rule takes this screen off the
    // stack and puts the chapter screen under the level screen that opens next.
    isHomeButtonPressed() = true;
    // By this point the selection has already advanced and the home flag is set; without a stack
    // the current screen simply stays open.
    StackManager* stack = StackManager::Instance();
    if (stack == nullptr) {
        engine::LogWarning("Gameplay") << "Next: no window stack to reopen the level screen on";
        return;
    }
    stack->OnBackButtonPressed(true);
    LevelSelection::OpenLevelScreen();
}

void Gameplay::ConnectAuthorButtons() {
    if (engine::GameObject* select = selectButton().Get()) {
        if (auto* button = select->GetComponent<engine::Button>()) {
            const engine::Ref<engine::GameObject> checkmark(CheckmarkOf(*select));
            // Old listeners go first, because two copies of the toggle would cancel each other on
            // a single press.
            button->RemoveAllListeners();
            // The listener holds a Ref and resolves it at press time, while Gameplay itself is
            // captured as a plain pointer and must outlive the listener.
            button->AddListener([this, checkmark] { OnSelecetButtonPressed(checkmark.Get()); });
        }
    }
    if (engine::GameObject* next = nxtButton().Get()) {
        if (auto* button = next->GetComponent<engine::Button>()) {
            button->RemoveAllListeners();
            button->AddListener([this] { OnNextButtonPressed(); });
        }
    }
}

// Not a coroutine itself: it hands back the loader's routine, which works on this screen's parts_
// and which the caller has to run.
engine::Routine Gameplay::DownloadJsonFile(std::string path) {
    return TestLevelLoader::DownloadJsonFile(parts_, std::move(path));
}

engine::Routine Gameplay::DownloadOriginalImage(std::string path) {
    return TestLevelLoader::DownloadOriginalImage(parts_, std::move(path));
}

}  // namespace spotdiff
