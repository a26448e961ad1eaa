/*
 * Picks the one help card that goes over the chapter screen shortly after it shows, and takes the
 * fun-mode pointer down again at a touch. The routine tries its cases in order and ends at the
 * first that fits, so one showing opens at most one card. Stored settings keys keep a card from
 * coming back, and the screen's Help reference carries the open card from the routine to
 * WatchTaps. Raise and GiveTapReceiver lift a button above the overlay, and Lower undoes both.
 */
#include "chapters/EpisodeHelpCards.h"

#include <string>

#include "chapters/EpisodeObjects.h"
#include "chapters/EpisodeReads.h"
#include "chapters/Episodes.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasScaler.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/GraphicRaycaster.h"
#include "engine/Input.h"
#include "engine/SettingsStore.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/windows/StackManager.h"
#include "play/HelpManager.h"
#include "play/HelpPopup.h"
#include "play/Hint_Help.h"
#include "profile/SessionManager.h"
#include "profile/UserProfile.h"

using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

constexpr const char* kCompletedLevelsKey = "TotalCompletedLevels";
constexpr const char* kPointerHelp = "HintHelp";
constexpr const char* kCustomiseHelp = "CustomizationHelp";
constexpr double kFunModeRaiseWait = 0.7;

engine::SettingsStore& Settings() {
    return engine::Engine::Current()->Settings();
}

// The help window for `help` opened on top (named `popupName` when given), or null when it
// cannot open.
engine::GameObject* SpawnHelp(const std::string& help, const std::string& popupName = "") {
    HelpManager* manager = HelpManager::Instance();
    return manager != nullptr ? manager->SpawnHelp(help, popupName) : nullptr;
}

// Picks what a pointer card shows; a window without the pointer controller is left as it is.
void ShowPointerHelp(engine::GameObject& pointer, const std::string& help) {
    if (auto* card = pointer.GetComponent<Hint_Help>())
        card->SetHelpPositionAndText(help);
}

// The window `name` opened on top, or null when this build cannot open it.
engine::GameObject* OpenCard(const char* name) {
    StackManager* stack = StackManager::Instance();
    if (stack == nullptr || !stack->CanSpawnUIScreen(name))
        return nullptr;
    return stack->SpawnUIScreen(name, false, 0.0f, true);
}

// Gives `object` a canvas layer of its own above the overlay.
void Raise(engine::GameObject& object) {
    // A canvas already on the object is reused, so raising it twice still leaves one layer.
    engine::Canvas* layer = object.GetComponent<engine::Canvas>();
    if (layer == nullptr)
        layer = object.AddComponent<engine::Canvas>();
    layer->SetOverrideSorting(true);
    layer->SetSortingOrder(2);
}

// Lets an object raised onto a canvas of its own take taps there. Call it after Raise; an object
// that has a receiver keeps the one it has.
void GiveTapReceiver(engine::GameObject& object) {
    if (object.GetComponent<engine::GraphicRaycaster>() == nullptr)
        object.AddComponent<engine::GraphicRaycaster>();
}

// Undoes Raise and GiveTapReceiver. The receiver goes before the canvas it works on, and either
// may be missing, so lowering a button that was not raised does nothing.
void Lower(engine::GameObject& object) {
    if (auto* receiver = object.GetComponent<engine::GraphicRaycaster>())
        engine::Object::Destroy(receiver);
    if (auto* layer = object.GetComponent<engine::Canvas>())
        engine::Object::Destroy(layer);
}

// Level button 1 of the chapter-1 grid, its buttons made first when the grid holds only its
// template.
engine::GameObject* FirstLevelButton(Episodes& screen) {
    engine::GameObject* grid = EpisodeObjects::Grid(screen, 1);
    if (grid == nullptr)
        return nullptr;
    if (grid->ChildCount() == 1)
        screen.LevelObjGenerate(1);
    // Level buttons are named by their level number, so level 1 is found as "1"; the result is
    // null when generating made no such button.
    return grid->FindChild("1");
}

}  // namespace

// The order of the cases matters. A classic player in session 2 with 15 completed levels and
// neither key stored gets the customise card at this showing and the customise pointer at the
// next, because the first case returns. With only 5 completed levels the pointer comes first and
// the card waits for level 15.
engine::Routine EpisodeHelpCards::CustomizationHelp(Episodes& screen) {
    co_await engine::WaitForSeconds(1.0);
    if (engine::GameObject* canvas = engine::GameObject::Find("UICanvas")) {
        if (auto* scaler = canvas->GetComponent<engine::CanvasScaler>())
            scaler->SetReferenceResolution({640.0f, 1136.0f});
    }
    // The chapter screen stands in portrait, cards or not; the level screen gives rotation back
    // when it opens.
    if (OrientationDetector* detector = OrientationDetector::Existing())
        detector->LockOrientationToPortrait(false, platform::ScreenOrientation::Portrait);
    // A window opened during the first second wins over the cards. No key has been stored yet, so
    // the card can still come at a later showing.
    StackManager* stack = StackManager::Instance();
    if (stack == nullptr || stack->PeekScreen() != screen.gameObject())
        co_return;
    engine::SettingsStore& settings = Settings();
    const bool funMode = EpisodeReads::CurrentGameType() == GameType::FunMode;
    const int completed = settings.GetInt(kCompletedLevelsKey, 0);
    const int sessions = settings.GetInt(SessionManager::kSessionCountKey, 0);
    if (!funMode && completed >= 15 && settings.GetInt(kCustomiseDoneKey, 0) == 0) {
        // Stored before the card opens, so it counts as shown even when the spawn returns null.
        settings.SetInt(kCustomiseDoneKey, 1);
        engine::GameObject* card = SpawnHelp(kCustomiseHelp);
        screen.Help = engine::Ref<engine::GameObject>(card);
        if (card != nullptr) {
            if (auto* popup = card->GetComponent<HelpPopup>())
                popup->PopupName = kCustomiseHelp;
        }
        co_return;
    }
    if (sessions >= 2 && settings.GetInt(kPointerDoneKey, 0) == 0 && completed >= 5 && !funMode) {
        engine::GameObject* pointer = SpawnHelp(kPointerHelp);
        screen.Help = engine::Ref<engine::GameObject>(pointer);
        // Leaves before the key is stored, so a pointer that could not open is tried again at the
        // next showing.
        if (pointer == nullptr)
            co_return;
        settings.SetInt(kPointerDoneKey, 1);
        ShowPointerHelp(*pointer, kCustomiseHelp);
        if (engine::Button* customize = screen.btn_Customize.Get()) {
            Raise(*customize->gameObject());
            GiveTapReceiver(*customize->gameObject());
        }
        co_return;
    }
    if (funMode && EpisodeReads::LastUnlockChapter() > 1) {
        settings.SetInt(kFunModeDoneKey, 1);
        co_return;
    }
    // In fun mode the newest chapter is at most 1 by now. A value below 1 leaves here without
    // storing the key, which keeps the pointer available for later.
    if (!funMode || settings.GetInt(kFunModeDoneKey, 0) != 0 ||
        EpisodeReads::LastUnlockChapter() != 1)
        co_return;
    // Held by Ref because the button may be destroyed during the two waits below; it is tested
    // again after each one.
    engine::Ref<engine::GameObject> button(FirstLevelButton(screen));
    if (!button)
        co_return;
    // Together with the first second, the button rises 1.7 s after the routine starts.
    co_await engine::WaitForSeconds(kFunModeRaiseWait);
    if (!button)
        co_return;
    Raise(*button);
    co_await engine::WaitForEndOfFrame();
    if (!button)
        co_return;
    GiveTapReceiver(*button);
    engine::GameObject* pointer = SpawnHelp(kPointerHelp, kFunModePointerName);
    // WatchTaps lowers the button only while a pointer is open, so without a pointer the raise has
    // to be undone here.
    if (pointer != nullptr)
        ShowPointerHelp(*pointer, kFunModePointerName);
    else
        Lower(*button);
    screen.Help = engine::Ref<engine::GameObject>(pointer);
    settings.SetInt(kFunModeDoneKey, 1);
}

// Does not read kSpecialDoneKey, so the caller decides whether the card is due. The key is stored
// only when the chapter screen is on top, and before the card opens.
void EpisodeHelpCards::OpenFunmodeHelpPopup(Episodes& screen) {
    StackManager* stack = StackManager::Instance();
    if (stack == nullptr || stack->PeekScreen() != screen.gameObject())
        return;
    Settings().SetInt(kSpecialDoneKey, 1);
    OpenCard("FunModeHelp_Special");
}

// Runs every frame, so it leaves early unless a pointer went down in this frame. Help can hold the
// customise card or pointer too; the name test lets only the fun-mode pointer through.
void EpisodeHelpCards::WatchTaps(Episodes& screen) {
    const engine::Input* input = engine::Input::Current();
    engine::GameObject* pointer = screen.Help.Get();
    if (input == nullptr || !input->AnyPointerDownThisFrame() || pointer == nullptr ||
        pointer->Name().find(kFunModePointerName) == std::string::npos)
        return;
    StackManager* stack = StackManager::Instance();
    // The pointer closes itself only from the top: a window opened over it stays, and the
    // pointer waits for a touch once it is on top again.
    if (stack == nullptr || stack->PeekScreen() != pointer)
        return;
    if (engine::GameObject* button = FirstLevelButton(screen))
        Lower(*button);
    Settings().SetInt(kFunModeDoneKey, 1);
    // The name is copied first because the status update still needs it after the pop. The object
    // is destroyed last, once the stack and Help have both let go of it.
    const std::string name = pointer->Name();
    stack->PopScreeen();
    stack->InvokeScreenStatusUpdate(false, name);
    screen.Help.Reset();
    engine::Object::Destroy(pointer);
}

}  // namespace spotdiff
