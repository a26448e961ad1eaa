/*
 * Gives the level screen's Select and Next buttons their test behaviour. Connect attaches the
 * listeners; Select switches a check mark and shows or hides the found-marks to match, while Next
 * moves the shared selection in PlayState one level on and reopens the level screen. The check
 * mark's active flag is the only record of whether the marks are shown.
 */
#include "play/AuthorButtons.h"

#include <array>
#include <string>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "frame/windows/StackManager.h"
#include "play/FindRoutine.h"
#include "play/LevelParts.h"
#include "play/LevelScreenObjects.h"
#include "play/LevelState.h"
#include "play/PlayState.h"
#include "play/TestScript.h"
#include "profile/LevelSelection.h"

using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

constexpr const char* kCheckmarkName = "imgCheckmark";

// Looks for an existing mark first, so wiring the same button again reuses the one made earlier.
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
    // Starts hidden, so the first press of Select shows it and the found-marks.
    made->SetActive(false);
    return made;
}

}  // namespace

void AuthorButtons::OnSelecetButtonPressed(const LevelParts& s, engine::GameObject* imgCheckmark) {
    s.finding.correctAttemptCount = 0;
    if (imgCheckmark == nullptr)
        return;
    // Both the check mark and the found-marks get this one value, so a press brings them into line
    // even if some found-marks were already shown.
    const bool shown = !imgCheckmark->ActiveSelf();
    imgCheckmark->SetActive(shown);
    DisableEnableAllDifference(s.objects, shown);
}

void AuthorButtons::DisableEnableAllDifference(const LevelScreenObjects& objects, bool isActive) {
    const std::array<engine::GameObject*, 4> holders{
        objects.parent_1.Get(), objects.parent_1L.Get(), objects.parent_2.Get(),
        objects.parent_2L.Get()};
    for (engine::GameObject* holder : holders) {
        // The marks are looked up beside the holder, among its parent's children. A missing holder
        // or parent skips that picture and leaves the others to be handled.
        engine::GameObject* container = holder != nullptr ? holder->Parent() : nullptr;
        if (container == nullptr)
            continue;
        for (engine::GameObject* child : container->Children()) {
            // Matches the text anywhere in the name, with case: "imgCorrect_2" is switched,
            // "correct_2" is not.
            if (child->Name().find("Correct") != std::string::npos)
                child->SetActive(isActive);
        }
    }
}

void AuthorButtons::OnNextButtonPressed(const LevelParts& s) {
    // A reference into PlayState, so assigning to it below changes the selection itself.
    QJVImagesTake& selected = PlayState::Current().SelectImageData;
    if (const TestScript* loader = TestScript::Existing()) {
        const auto& list = loader->listOfImageData;
        // Writing the bound as i + 1 < size keeps an empty list from wrapping around and keeps
        // list[i + 1] in range. The last level is not compared, so the selection stays on it.
        for (std::size_t i = 0; i + 1 < list.size(); ++i) {
            if (list[i] == selected) {
                selected = list[i + 1];
                // Needed because `selected` has just changed: with A, B, C and A selected, going
                // on would match B next and end on C. If a level is listed twice, its first place
                // counts.
                break;
            }
        }
    }
    // Closed as a level left by its home button: the back rule takes this screen off the
    // stack and puts the chapter screen under the level screen that opens next.
    s.level.isHomeButtonPressed = true;
    StackManager* stack = StackManager::Instance();
    if (stack == nullptr) {
        engine::LogWarning("Gameplay") << "Next: no window stack to reopen the level screen on";
        return;
    }
    // This closes the current screen, so the level screen is opened after it, and `s` is not used
    // past this point.
    stack->OnBackButtonPressed(true);
    LevelSelection::OpenLevelScreen();
}

void AuthorButtons::Connect(const LevelParts& s) {
    if (engine::GameObject* select = s.objects.selectButton.Get()) {
        if (auto* button = select->GetComponent<engine::Button>()) {
            // Held as a Ref and asked again at each press, because the listener outlives this
            // call.
            const engine::Ref<engine::GameObject> checkmark(CheckmarkOf(*select));
            // Cleared first so that connecting twice leaves one listener. Two would switch the
            // check mark on and off again in a single press.
            button->RemoveAllListeners();
            button->AddListener([&s, checkmark] { OnSelecetButtonPressed(s, checkmark.Get()); });
        }
    }
    if (engine::GameObject* next = s.objects.nxtButton.Get()) {
        if (auto* button = next->GetComponent<engine::Button>()) {
            button->RemoveAllListeners();
            button->AddListener([&s] { OnNextButtonPressed(s); });
        }
    }
}

}  // namespace spotdiff
