/*
 * Opens and closes windows by name, with GameWindowStack as the state that the other steps share.
 * An opening looks among the pre-placed records first, then at the kept Episodes instance, then
 * loads from the library. A pre-placed or newly loaded window is shown, announced and pushed, and
 * last the tap rule is applied, since it depends on the new top. A close pops first and then hides
 * or destroys what it popped. Paths from the scene data are held as text by ReadProperties and
 * become objects in Bind.
 */
#include "frame/windows/StackManager.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/GraphicRaycaster.h"
#include "engine/LayoutError.h"
#include "engine/LoadContext.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/PropertyReader.h"
#include "engine/Scene.h"
#include "engine/WindowLibrary.h"
#include "frame/ExtentionMenthods.h"
#include "frame/GameSession.h"
#include "frame/Ports.h"
#include "frame/ServicesPort.h"
#include "frame/windows/InputController.h"
#include "platform/AppLifecycle.h"

namespace Quillmoor::Controllers {

using spotdiff::ExtentionMenthods;

namespace {

constexpr const char* kMainMenu = "MainMenu";
constexpr const char* kEpisodes = "Episodes";
constexpr const char* kCustomizeShop = "CustomizeShopPopup";
// The current session's stack and window library.
struct StackSlots {
    engine::Ref<StackManager> instance;
    engine::WindowLibrary* library = nullptr;
};

StackSlots* FindSlots() {
    return spotdiff::GameSession::Current().Find<StackSlots>();
}

StackSlots& Slots() {
    return spotdiff::GameSession::Current().Get<StackSlots>();
}

}  // namespace

StackManager* StackManager::Instance() {
    const StackSlots* slots = FindSlots();
    return slots != nullptr ? slots->instance.Get() : nullptr;
}

void StackManager::SetWindowLibrary(engine::WindowLibrary* library) {
    Slots().library = library;
}

engine::WindowLibrary* StackManager::GetWindowLibrary() {
    const StackSlots* slots = FindSlots();
    return slots != nullptr ? slots->library : nullptr;
}

engine::GameObject* StackManager::SpawnUIScreen(const std::string& _screenName,
                                                bool doRequireLoading, float loadTime,
                                                bool setUIParent) {
    if (PrespawedScreen* record = FindPrespawned(_screenName)) {
        // Not null here: FindPrespawned compares live names, and the record of a destroyed window
        // has no name to match.
        engine::GameObject* window = record->screenObject.Get();
        if (doRequireLoading)
            InputController::DisableInputForDelay(loadTime);
        window->SetActive(true);
        ExtentionMenthods::OnWindowSpawned(window);
        AnnounceOpened(_screenName);
        // This must run before the push, while PeekScreen still gives the window underneath. With
        // [A] on the stack, opening full screen B hides A and gives [A, B]. A window already on
        // the stack is skipped, because ReshowTop reopens the top by name and would otherwise hide
        // the very window just shown.
        if (record->isScreen && !IsOnStack(window)) {
            if (engine::GameObject* below = PeekScreen())
                below->SetActive(false);
        }
        PushScreen(window);
        ManageUIInput(true);
        return window;
    }

    if (_screenName == kEpisodes) {
        // The kept instance is shown again in place of a second load. Null is returned although
        // the window is open, so callers must not read null from an "Episodes" opening as a
        // failure.
        if (engine::GameObject* episodes = episodesInstance_.Get()) {
            episodes->SetActive(true);
            PushScreen(episodes);
            return nullptr;
        }
    }

    engine::GameObject* parent = nullptr;
    if (setUIParent) {
        parent = UICanvas.Get();
        if (parent == nullptr)
            engine::LogWarning("StackManager") << "no interface root; window \"" << _screenName
                                               << "\" opens as a root of the scene";
    }
    engine::GameObject* window = LoadWindow(_screenName, parent);
    if (window == nullptr)
        return nullptr;
    // New instances carry the "(Clone)" suffix. The plain name is what DeSpawnTop and ReshowTop
    // compare against and what a close announces.
    window->SetName(_screenName);
    engine::RectTransform& rect = window->rect();
    rect.SetLocalScale({1.0f, 1.0f, 1.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
    if (_screenName == kCustomizeShop) {
        rect.SetAnchoredPosition3D({0.0f, 0.0f, -1.0f});
    } else {
        rect.SetAnchoredPosition3D({0.0f, 0.0f, 0.0f});
        ExtentionMenthods::ResetRectTransform(window);
    }
    window->SetActive(true);
    window->SetAsLastSibling();
    ExtentionMenthods::OnWindowSpawned(window);
    // Stored before the notice goes out, so a listener that asks for Episodes again finds this
    // instance and does not load another.
    if (_screenName == kEpisodes)
        episodesInstance_ = window;
    // The notice is raised before the push, so its listeners still see the earlier window on top.
    AnnounceOpened(_screenName);
    PushScreen(window);
    ManageUIInput(true);
    return window;
}

engine::GameObject* StackManager::SpawnUIScreen(const std::string& _screenName,
                                                bool doRequireLoading, bool setUIParent) {
    return SpawnUIScreen(_screenName, doRequireLoading, 0.0f, setUIParent);
}

void StackManager::OnBackButtonPressed(bool ignoreInput) {
    backRule_.Run(*this, ignoreInput);
}

engine::GameObject* StackManager::PeekScreen() const {
    // A destroyed top gives null even when live windows lie under it; the entries below are not
    // searched.
    return GameWindowStack.empty() ? nullptr : GameWindowStack.back().Get();
}

std::string StackManager::PeekScreenName() const {
    const engine::GameObject* top = PeekScreen();
    return top == nullptr ? std::string() : top->Name();
}

engine::GameObject* StackManager::PopScreeen() {
    if (GameWindowStack.empty())
        return nullptr;
    engine::GameObject* top = GameWindowStack.back().Get();
    GameWindowStack.pop_back();
    return top;
}

void StackManager::PushScreen(engine::GameObject* PushObject) {
    if (PushObject == nullptr || PushObject->IsDestroying()) {
        engine::LogWarning("StackManager")
            << "refused to push a missing window on the window stack";
        return;
    }
    // A window already on the stack keeps its place: pushing A onto [A, B] leaves [A, B] and does
    // not bring A to the top.
    if (!IsOnStack(PushObject))
        GameWindowStack.emplace_back(PushObject);
}

void StackManager::DeSpawnUIScreen(float delayTime) {
    // True from Defer means the close was queued and must not also happen now. The closure holds
    // the stack weakly, so a stack destroyed before the queue runs is left alone.
    if (backRule_.Defer([live = engine::Ref<StackManager>(this), delayTime] {
            if (live)
                live->DeSpawnUIScreen(delayTime);
        }))
        return;
    DeSpawnTop();
}

// Pops first, so PeekScreen and the tap rule below already work on the window underneath. A window
// that a full screen had covered is not shown again here; ReshowTop does that.
void StackManager::DeSpawnTop() {
    engine::GameObject* window = PopScreeen();
    if (window == nullptr) {
        // An empty stack, or a destroyed window that has no name to announce.
        ManageUIInput(false);
        return;
    }
    const std::string name = window->Name();
    if (PrespawedScreen* record = FindPrespawned(name)) {
        record->screenObject->SetActive(false);
    } else if (name == "opponentFindScreen") {
        // The duel's search leaves unannounced, taking the window below it out of sight.
        engine::Object::Destroy(window);
        if (engine::GameObject* below = PeekScreen())
            below->SetActive(false);
        ManageUIInput(false);
        return;
    } else if (name == kEpisodes) {
        // Hidden and kept alive, so episodesInstance_ stays valid and the next opening needs no
        // load.
        window->SetActive(false);
    } else {
        // A loaded window that leaves the stack goes, as the back rule would have it, so it
        // cannot keep drawing and taking taps unknown to the stack.
        engine::Object::Destroy(window);
    }
    OnScreenStatusChangedEvent.Raise(false, name);
    ManageUIInput(false);
}

engine::GameObject* StackManager::DespawnLastScreenAndSpawningNewScreen(
    const std::string& _ScreenName, float despawnDelay) {
    // The name is copied into the closure, since the caller's string may be gone by the time the
    // queue runs.
    if (backRule_.Defer([live = engine::Ref<StackManager>(this), name = _ScreenName, despawnDelay] {
            if (live)
                live->DespawnLastScreenAndSpawningNewScreen(name, despawnDelay);
        }))
        return nullptr;
    // The delay only lengthens the input block; the close and the opening both follow at once. A
    // despawnDelay of 0.3 with the 0.5 s back block stops input for 0.8 s.
    InputController::DisableInputForDelay(despawnDelay + BackRule::kBackBlock);
    DeSpawnTop();
    return SpawnUIScreen(_ScreenName, false, 0.0f, true);
}

PrespawedScreen* StackManager::GetPrespawnedScreenData(const engine::GameObject* _screenObject) {
    // Without this test a null argument would match the first record whose window is destroyed,
    // since that record's reference also reads as null.
    if (_screenObject == nullptr)
        return nullptr;
    for (PrespawedScreen& record : prespawedScreens) {
        if (record.screenObject.Get() == _screenObject)
            return &record;
    }
    return nullptr;
}

engine::GameObject* StackManager::GetUIScreen(const std::string& _screenName) {
    return LoadWindow(_screenName, nullptr);
}

void StackManager::ManageUIInput(bool isSpawning) {
    engine::GameObject* top = PeekScreen();
    if (!isSpawning) {
        if (top != nullptr)
            SetHitTester(top, true);
        return;
    }
    // With [MainMenu, A, B] only A is switched off: B is on top and MainMenu is exempt. Closing B
    // later takes the other branch, which switches A on again.
    for (const engine::Ref<engine::GameObject>& entry : GameWindowStack) {
        engine::GameObject* window = entry.Get();
        if (window == nullptr || window == top || window->Name() == kMainMenu)
            continue;
        SetHitTester(window, false);
    }
}

void StackManager::InvokeScreenStatusUpdate(bool isSpawned, const std::string& popupName) {
    if (isSpawned)
        engine::LogDebug("StackManager") << "Screen 12 : " << popupName;
    OnScreenStatusChangedEvent.Raise(isSpawned, popupName);
}

void StackManager::QuitGame(float delay) {
    Invoke("QuitThisGame", delay, [this] { QuitThisGame(); });
}

void StackManager::QuitThisGame() {
    if (platform::AppLifecycle* lifecycle = platform::AppLifecycle::Current())
        lifecycle->SendToBackground();
    else
        engine::LogWarning("StackManager") << "no app lifecycle to send the app to the background";
}

engine::GameObject* StackManager::LoadResolutionPauseScreen() {
    engine::GameObject* alert = LoadWindow("ResolutionAlert", UICanvas.Get());
    if (alert == nullptr)
        return nullptr;
    alert->SetName("ResolutionAlert");
    alert->rect().SetLocalScale({1.0f, 1.0f, 1.0f});
    alert->rect().SetLocalPosition({0.0f, 0.0f, 0.0f});
    alert->rect().SetSizeDelta({0.0f, 0.0f});
    return alert;
}

engine::GameObject* StackManager::SpawnPrefabFromResources(const std::string& path,
                                                           bool SpawnIfDuplicate) {
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!SpawnIfDuplicate && !name.empty() && engine::GameObject::Find(name) != nullptr)
        return nullptr;
    engine::GameObject* object = LoadWindow(name, nullptr);
    if (object == nullptr)
        return nullptr;
    std::string bare = object->Name();
    const std::string_view suffix = engine::WindowLibrary::kCloneSuffix;
    // Each occurrence is cut, so "Shop(Clone)(Clone)" becomes "Shop". The duplicate search above
    // goes by the bare name, so an object that kept its suffix would not be found by it.
    for (std::size_t at = bare.find(suffix); at != std::string::npos; at = bare.find(suffix))
        bare.erase(at, suffix.size());
    object->SetName(bare);
    return object;
}

void StackManager::ShowMessage(const std::string& titleID, const std::string& messageID,
                               bool doSetAsLastSibling) {
    (void)titleID;
    (void)messageID;
    engine::GameObject* popup = SpawnUIScreen("CommonPopup", false, true);
    // A freshly loaded popup is already made the last sibling by SpawnUIScreen, so this matters
    // for a pre-placed one.
    if (popup != nullptr && doSetAsLastSibling)
        popup->SetAsLastSibling();
}

void StackManager::invokeScreenStatusMethod(bool isSpawned, const std::string& name) {
    OnScreenStatusChangedEvent.Raise(isSpawned, name);
}

void StackManager::AssignScreenToPrespawned(engine::GameObject* obj) {
    (void)obj;
}

void StackManager::OnScreenStatusUpdated(bool isSpawned, const std::string& screenName) {
    (void)isSpawned;
    (void)screenName;
}

bool StackManager::doAllowPerformBackForPopups(engine::GameObject* _screenName) {
    return _screenName == nullptr || BackRule::AllowsClose(*_screenName);
}

void StackManager::WriteProperties(nlohmann::json& out) const {
    // The live object wins, so a renamed or moved root is written at its present path. The text
    // serves until Bind has run; afterwards it is cleared, and a root that is gone writes no key.
    if (const engine::GameObject* canvas = UICanvas.Get())
        out["UICanvas"] = PrespawedScreen::ScenePathOf(*canvas);
    else if (canvasPath_)
        out["UICanvas"] = *canvasPath_;
    nlohmann::json screens = pendingScreens_ ? PrespawedScreen::WriteList(*pendingScreens_)
                                             : PrespawedScreen::WriteList(prespawedScreens);
    if (!screens.empty())
        out["prespawedScreens"] = std::move(screens);
}

void StackManager::ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "StackManager");
    std::string canvasPath;
    if (reader.String("UICanvas", canvasPath)) {
        if (canvasPath.empty())
            reader.Error("UICanvas", "an empty path names no object");
        else
            canvasPath_ = canvasPath;
    }
    // An empty list in the data is still stored, and Bind then clears the records; an absent key
    // leaves pendingScreens_ untouched.
    if (auto screens = PrespawedScreen::ReadList(reader, "prespawedScreens"))
        pendingScreens_ = std::move(screens);
    reader.ReportUnknownKeys();

    // A copy is not bound: it takes the objects its original resolved.
    if (const auto* original = dynamic_cast<const StackManager*>(ctx.CloneSource())) {
        // This comes after the reading, so the original's objects, and any paths it has not
        // resolved, replace what was just read for the copy.
        UICanvas = original->UICanvas;
        prespawedScreens = original->prespawedScreens;
        canvasPath_ = original->canvasPath_;
        pendingScreens_ = original->pendingScreens_;
    }
}

void StackManager::Bind(engine::Binder&) {
    const engine::Scene* scene = gameObject()->Root()->GetScene();
    std::vector<std::string> problems;
    if (canvasPath_) {
        if (engine::GameObject* canvas = PrespawedScreen::FindInScene(scene, *canvasPath_))
            UICanvas = canvas;
        else
            problems.push_back("UICanvas: no object at \"" + *canvasPath_ + "\" in the scene");
        // Cleared on success and failure alike, so a second binding pass does not look the path up
        // again and WriteProperties turns to the live object.
        canvasPath_.reset();
    }
    if (pendingScreens_) {
        prespawedScreens =
            PrespawedScreen::Resolve(*pendingScreens_, scene, "prespawedScreens", problems);
        pendingScreens_.reset();
    }
    if (!problems.empty()) {
        std::string message = problems.front();
        for (std::size_t i = 1; i < problems.size(); ++i)
            message += "; " + problems[i];
        throw std::runtime_error(message);
    }
}

void StackManager::AdoptSceneData(const StackManager& newcomer) {
    if (!UICanvas)
        UICanvas = newcomer.UICanvas;
    for (const PrespawedScreen& record : newcomer.prespawedScreens) {
        const std::optional<std::string> name = record.screenName();
        // Checked by object and by name, which keeps both unique among the live records. A record
        // whose window was destroyed matches neither, so once the old MainMenu is gone a new one
        // is taken in.
        if (!name || GetPrespawnedScreenData(record.screenObject.Get()) != nullptr ||
            FindPrespawned(*name) != nullptr)
            continue;
        prespawedScreens.push_back(record);
    }
}

StackManager::StackManager() {
    ListenWhileEnabled(OnScreenStatusChangedEvent, [this](bool isSpawned, const std::string& name) {
        OnScreenStatusUpdated(isSpawned, name);
    });
}

void StackManager::Awake() {
    engine::Ref<StackManager>& instance = Slots().instance;
    // True as well when an earlier instance was destroyed, so the next stack to wake takes its
    // place.
    if (!instance) {
        instance = this;
        engine::Object::DontDestroyOnLoad(this);
        return;
    }
    if (instance.Get() != this) {
        // The hand-over comes before the destruction and copies resolved objects and records, not
        // paths still waiting for Bind. The whole object is destroyed then, along with whatever
        // else sits on it.
        instance->AdoptSceneData(*this);
        engine::Object::Destroy(gameObject());
    }
}

// The pointer leads into prespawedScreens, so it is good only until that list changes;
// AdoptSceneData may grow it and Bind may replace it.
PrespawedScreen* StackManager::FindPrespawned(const std::string& name) {
    for (PrespawedScreen& record : prespawedScreens) {
        if (record.screenName() == name)
            return &record;
    }
    return nullptr;
}

bool StackManager::CanSpawnUIScreen(const std::string& _screenName) {
    const engine::WindowLibrary* library = GetWindowLibrary();
    return FindPrespawned(_screenName) != nullptr ||
           (library != nullptr && library->Exists(_screenName));
}

// A null window would match an entry whose window is destroyed, so callers pass a live one.
bool StackManager::IsOnStack(const engine::GameObject* window) const {
    return std::any_of(
        GameWindowStack.begin(), GameWindowStack.end(),
        [window](const engine::Ref<engine::GameObject>& entry) { return entry.Get() == window; });
}

engine::GameObject* StackManager::LoadWindow(const std::string& name, engine::GameObject* parent) {
    engine::WindowLibrary* library = GetWindowLibrary();
    if (library == nullptr) {
        engine::LogError("StackManager")
            << "no window library to load window \"" << name << "\" from";
        return nullptr;
    }
    if (!library->Exists(name)) {
        engine::LogWarning("StackManager")
            << "window \"" << name << "\" is neither placed in the scene nor packaged";
        return nullptr;
    }
    const engine::LayoutResult result = library->Instantiate(name, parent);
    if (!result.Ok()) {
        engine::LogError("StackManager") << "window \"" << name << "\" failed to load";
        return nullptr;
    }
    return result.Root();
}

void StackManager::AnnounceOpened(const std::string& name) {
    // The key is set before the notice, so trouble inside a listener is already filed under the
    // new window.
    spotdiff::Port<spotdiff::ServicesPort>().CrashKey("CurrentScreen", name);
    OnScreenStatusChangedEvent.Raise(true, name);
}

void StackManager::ReshowTop() {
    engine::GameObject* top = PeekScreen();
    if (top == nullptr)
        return;
    const std::string name = top->Name();
    // Opening by name is right only where it leads back to this same object: a pre-placed record,
    // or Episodes when the top is the kept instance. A pre-placed window is then found on the
    // stack, so nothing is hidden and no second entry is added.
    const bool reopensByName = GetPrespawnedScreenData(top) != nullptr ||
                               (name == kEpisodes && episodesInstance_.Get() == top);
    if (reopensByName) {
        SpawnUIScreen(name, false, 0.0f, true);
        return;
    }
    // A loaded window: opening it by name would load a second instance beside the one on the
    // stack, so the one on the stack is shown again instead, as an opening by name would.
    top->SetActive(true);
    ExtentionMenthods::OnWindowSpawned(top);
    AnnounceOpened(name);
    ManageUIInput(true);
}

void StackManager::SetHitTester(engine::GameObject* window, bool on) {
    auto* tester = window->GetComponent<engine::GraphicRaycaster>();
    if (tester == nullptr) {
        // A window without a receiver of its own takes taps anyway; one is added the first
        // time it must stop.
        if (on)
            return;
        tester = window->AddComponent<engine::GraphicRaycaster>();
    }
    // An added tester stays on the window, so a later call with true finds it and switches it on
    // again.
    tester->SetEnabled(on);
}

}  // namespace Quillmoor::Controllers
