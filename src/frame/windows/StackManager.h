#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Behaviour.h"
#include "engine/Bindings.h"
#include "engine/GameObject.h"
#include "engine/Notice.h"
#include "engine/Ref.h"
#include "frame/windows/BackRule.h"
#include "frame/windows/PrespawedScreen.h"

namespace engine {
class WindowLibrary;
}

namespace Quillmoor::Controllers {

// The window stack: opens windows by name, keeps the open ones in the order they were
// opened, closes the top one by the back rule, announces every opening and closing, and
// decides which windows take taps.
//
// Two kinds of window:
// - pre-placed windows are part of the scene and listed in prespawedScreens; opening shows
//   one, closing hides it. Opening a pre-placed full screen hides the window below it, and
//   closing it shows the window below again.
// - every other name is a packaged window, loaded from the window library under exactly that
//   name and destroyed when the back rule closes it. "Episodes" is loaded once and its one
//   instance is shown again by later openings, until it is destroyed.
//
// "MainMenu" is expected to be a pre-placed full screen at the bottom of the stack: the home
// screen pushes itself when it starts, the back rule only ever hides it, and the tap rule
// never switches it off.
//
// Window objects are held weakly: a destroyed window reads as absent everywhere (no name,
// neither shown nor hidden), and the chapter screen's instance reads as absent once it is
// destroyed, so the next opening loads it again.
//
// The first stack to come up becomes Instance() and survives scene loads; a later one
// destroys its own object. While active it runs the back rule for the back key (BackRule's
// OnBackKey asks it) and keeps a listener on its own notice.
//
// Scene data. The interface root and the pre-placed windows are stated with the stack in
// its scene file, as paths from a root of the stack's own scene ("Root/Child", a leading
// "/" allowed, each step the first object of that name, active or not):
//     {"type": "StackManager", "UICanvas": "UICanvas",
//      "prespawedScreens": [{"screenObject": "UICanvas/MainMenu", "isScreen": true}]}
// ("isScreen" defaults to true). The paths are resolved in the binding pass, once every root
// of the scene is built, so the stack may come before or after the objects it names. A path
// that names no object, an object listed twice and two listed windows of one name are load
// errors, and the scene is not built. A key left out leaves that field as it is. A copy of the
// stack refers to the same objects as its original.
//
// A later stack that comes up, before it destroys its own object, hands the instance what
// the instance has lost: its interface root when the instance's is gone, and the records of
// windows the instance has no live record of (a scene loaded again brings its root and
// windows anew).
//
// The back rule itself lives in BackRule; the stack forwards its back method there. Closes
// asked for while the rule runs (OnBackButtonPressed, DeSpawnUIScreen,
// DespawnLastScreenAndSpawningNewScreen) are queued and run when the rule's run ends.
//
// Main loop only. Notices are raised synchronously, inside the operation that opens or
// closes the window.
class StackManager : public engine::Behaviour, public engine::LayoutBound {
  public:
    StackManager();

    // Kept for the scene data; nothing reads it.
    static inline bool isStackReady = false;

    // The open windows, the last opened on top (at the back); an object is never on it twice.
    std::vector<engine::Ref<engine::GameObject>> GameWindowStack;
    // The windows placed in the scene; names unique, each object listed once.
    std::vector<PrespawedScreen> prespawedScreens;
    // Cleared at the end of every run of the back rule; nothing reads it.
    bool CallBoost = false;
    // Kept for the scene data; nothing reads it.
    int UnlockEpisodeNumber = -1;
    // (opened, window name): true when a window opens, false when one closes.
    static inline engine::Notice<bool, std::string> OnScreenStatusChangedEvent;
    // The interface root: loaded windows go under it, and screens that force portrait set
    // its scaler's reference resolution.
    engine::Ref<engine::GameObject> UICanvas;
    // Kept for the scene data; nothing reads it.
    bool DoCheckTournamentCloseFlow = false;

    // The stack, or null before one came up and after it is gone. Run state of the current
    // game session: a session reset forgets it.
    static StackManager* Instance();

    // Where packaged windows are loaded from; not owned, and must outlive its use (the
    // program and the test harness set it once and clear it on shutdown). Without one every
    // packaged opening fails with a message. Kept in the current game session with the
    // instance, so a session reset forgets it too.
    static void SetWindowLibrary(engine::WindowLibrary* library);
    static engine::WindowLibrary* GetWindowLibrary();

    // Opens a window by name and returns it: a pre-placed window is shown, the chapter
    // screen's instance shown again (returning null), any other name loaded. A name that
    // is neither pre-placed nor packaged leaves the stack as it was, prints why and returns
    // null. `doRequireLoading` blocks input for `loadTime` seconds, for pre-placed windows
    // only; `setUIParent` puts a loaded window under UICanvas.
    engine::GameObject* SpawnUIScreen(const std::string& _screenName, bool doRequireLoading,
                                      float loadTime, bool setUIParent);
    // Whether a window of this name can be shown: pre-placed in the scene or packaged.
    bool CanSpawnUIScreen(const std::string& _screenName);
    engine::GameObject* SpawnUIScreen(const std::string& _screenName, bool doRequireLoading,
                                      bool setUIParent);

    // The back rule (BackRule). `ignoreInput` true (a window closing itself from code) acts
    // whatever the input gate says; false (the back key) acts only while the gate is open.
    // Asked for while the rule runs, it is queued.
    void OnBackButtonPressed(bool ignoreInput);

    // The top window; null for an empty stack or a destroyed top.
    engine::GameObject* PeekScreen() const;
    // The top window's name; empty for an empty stack or a destroyed top.
    std::string PeekScreenName() const;
    // Removes the top entry and returns its window (null for an empty stack or a destroyed
    // top); nothing else happens to the window.
    engine::GameObject* PopScreeen();
    // Pushes the window unless it is already on the stack; null is refused with a message.
    void PushScreen(engine::GameObject* PushObject);
    // Closes the top window without the back rule and announces it closed; the duel's
    // "opponentFindScreen" instead is destroyed unannounced and hides the window below it.
    // `delayTime` is not used. Asked for while the back rule runs, it is queued.
    void DeSpawnUIScreen(float delayTime);
    // Blocks input for `despawnDelay` + 0.5 s, closes the top window without the back rule
    // and opens `_ScreenName`. Asked for while the back rule runs, the whole step is queued
    // and null is returned.
    engine::GameObject* DespawnLastScreenAndSpawningNewScreen(const std::string& _ScreenName,
                                                              float despawnDelay);
    // The pre-placed record of this object; null when it has none.
    PrespawedScreen* GetPrespawnedScreenData(const engine::GameObject* _screenObject);
    // A new instance of the packaged window `_screenName`, as a root of the active scene
    // (named "<name>(Clone)", as every new instance is); null with a message when it cannot
    // be loaded.
    engine::GameObject* GetUIScreen(const std::string& _screenName);
    // The tap rule: on an opening every window but the top one and "MainMenu" stops taking
    // taps; on a closing the window now on top takes taps again.
    void ManageUIInput(bool isSpawning);
    // Raises OnScreenStatusChangedEvent for code that opens or closes windows itself; an
    // opening also writes a debug line.
    void InvokeScreenStatusUpdate(bool isSpawned, const std::string& popupName);

    // Sends the app to the background after `delay` seconds (QuitThisGame, by name).
    void QuitGame(float delay);
    // Asks the platform to send the app to the background; nothing is saved or ended here.
    void QuitThisGame();

    // The resolution alert, loaded under UICanvas with a reset placement; not stacked and not
    // announced.
    engine::GameObject* LoadResolutionPauseScreen();

    // Loads the packaged window named by the last segment of `path` (after the last "/"),
    // unstacked, with the "(Clone)" suffix removed. Without `SpawnIfDuplicate`, returns null
    // when an active object of that name exists.
    engine::GameObject* SpawnPrefabFromResources(const std::string& path, bool SpawnIfDuplicate);
    // Opens "CommonPopup" and, when asked, moves it in front of its siblings. The texts are
    // not set.
    void ShowMessage(const std::string& titleID, const std::string& messageID,
                     bool doSetAsLastSibling);
    // Raises the notice without the debug line.
    void invokeScreenStatusMethod(bool isSpawned, const std::string& name);
    static bool doAllowPerformBackForScreens() { return true; }
    // Kept for the scene data; does nothing.
    void AssignScreenToPrespawned(engine::GameObject* obj);
    // The stack's own listener of its notice; does nothing, but keeps a listener present.
    void OnScreenStatusUpdated(bool isSpawned, const std::string& screenName);

    // Whether the back rule may close this window: the window's own back method answers for
    // the names that have one (and may act instead); every other window answers true
    // (BackRule::AllowsClose).
    bool doAllowPerformBackForPopups(engine::GameObject* _screenName);

    // The scene form described in the class comment. Writing gives the live objects' paths
    // (records whose window is gone are left out), or the paths as read while they are not
    // yet resolved.
    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;
    // Resolves the paths read; what names nothing is thrown, and the binding pass records it
    // as a load error at the stack's object.
    void Bind(engine::Binder& binder) override;

    // DeSpawnUIScreen's close, never queued (the back rule's own steps use it).
    void DeSpawnTop();
    // Shows the window that a closed full screen uncovered: by name when it is pre-placed
    // or the chapter screen, otherwise the object already on the stack is shown again.
    void ReshowTop();

  protected:
    void Awake() override;

  private:
    // The record whose window carries this name; null when none does.
    PrespawedScreen* FindPrespawned(const std::string& name);
    bool IsOnStack(const engine::GameObject* window) const;
    // Builds packaged window `name` under `parent`; null with a message on failure.
    engine::GameObject* LoadWindow(const std::string& name, engine::GameObject* parent);
    // The crash-log key (ServicesPort::CrashKey "CurrentScreen") and the opened notice of a
    // window shown by name.
    void AnnounceOpened(const std::string& name);
    void SetHitTester(engine::GameObject* window, bool on);
    // Takes from a later stack the scene data this one has lost (see the class comment).
    void AdoptSceneData(const StackManager& newcomer);

    // The chapter screen's one loaded instance.
    engine::Ref<engine::GameObject> episodesInstance_;
    BackRule backRule_;
    // The paths read and not yet resolved; none when the key was absent or is resolved.
    std::optional<std::string> canvasPath_;
    std::optional<std::vector<PrespawedScreen::Unresolved>> pendingScreens_;
};

}  // namespace Quillmoor::Controllers
