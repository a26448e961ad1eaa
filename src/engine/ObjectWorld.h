#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/CurrentInstance.h"
#include "engine/GameObject.h"
#include "engine/Notice.h"
#include "engine/SceneManager.h"

namespace engine {

class Behaviour;
class Engine;
class LoadContext;

// Size of the screen in pixels; world space is this rect, origin bottom-left.
struct ScreenSize {
    int width = 640;
    int height = 1136;
};

// The object tree of one engine: scenes, the frame work of behaviours, destruction and
// release, the component registry and the screen.
//
// Construct it after its Engine and destroy it before (a test or the program holds both).
// It hooks into the engine's frame:
// - Update phase: pending Starts (in the order the behaviours were first enabled), then
//   Update of every started active-and-enabled behaviour (in the order they started or were
//   last re-enabled), then background scene loads advance. Each list is walked as it was
//   when its walk began: behaviours enabled during the phase wait for the next frame; ones
//   disabled or destroyed before their turn are skipped. A Start runs in the same frame as
//   that behaviour's first Update.
// - Release phase: memory of destroyed objects and components is freed.
//
// The most recently constructed world still alive is current on its thread, for the static
// helpers (GameObject::Create, Object::Destroy, FindObjectOfType, ...).
class ObjectWorld {
  public:
    explicit ObjectWorld(Engine& engine);
    // Destroys every object (hooks run) and frees them.
    ~ObjectWorld();
    ObjectWorld(const ObjectWorld&) = delete;
    ObjectWorld& operator=(const ObjectWorld&) = delete;

    static ObjectWorld* Current();

    Engine& GetEngine() { return engine_; }
    SceneManager& Scenes() { return *scenes_; }
    ComponentRegistry& Components() { return registry_; }
    const ComponentRegistry& Components() const { return registry_; }

    const ScreenSize& Screen() const { return screen_; }
    void SetScreenSize(int width, int height);
    // Raised after the screen size changed, with the new size.
    Notice<int, int>& ScreenSizeChanged() { return screenSizeChanged_; }

    // Creates an active object as the last child of `parent` (null: the last root of the
    // active scene), or of `scene`.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    GameObject* CreateObject(std::string name, Scene& scene);

    // Destroys the object, its subtree and components, at once for every observer:
    // 1. OnDisable runs for every behaviour that was active-and-enabled, in tree order
    //    (parent before children), then OnDestroy for every behaviour that had its Awake,
    //    in the same order;
    // 2. every Ref to the objects and components reads null, and their routines, delayed
    //    calls and value animations end;
    // 3. the object leaves its parent's child list (or its scene) and every look-up;
    // 4. the memory stays valid until the Release phase of this frame.
    // Safe from inside any hook, notice handler, delayed call, routine or animation callback.
    // Destroying twice, or an object whose parent is being destroyed, does nothing more.
    void Destroy(GameObject& object);
    // Destroys one component: OnDisable (if enabled) and OnDestroy (if awoken) for a
    // behaviour, then it leaves its object's component list; memory freed at Release.
    void Destroy(Component& component);
    void DestroyChildren(GameObject& parent);

    // See Object::Instantiate.
    GameObject* Instantiate(const GameObject& original, GameObject* parent, LoadContext& ctx);
    GameObject* Instantiate(const GameObject& original, GameObject* parent);

    // Active objects only, tree order, over the loaded scenes then the survivors.
    GameObject* FindObject(std::string_view nameOrPath) const;
    template <typename T>
    T* FindObjectOfType() const;
    // Visits every object (inactive ones too) of the loaded scenes then the survivors in
    // tree order until `visit` returns true; returns the object it stopped at.
    GameObject* VisitObjects(const std::function<bool(GameObject&)>& visit) const;

    // The frame work; the engine's phase hooks call these, tests may call them directly.
    void RunUpdatePhase();
    void ReleaseDestroyed();

    // Diagnostics: live objects in the tree, and destroyed ones awaiting release.
    std::size_t LiveObjectCount() const { return liveObjects_; }
    std::size_t PendingReleaseCount() const { return graveyard_.size() + deadComponents_.size(); }

  private:
    friend class GameObject;
    friend class Behaviour;
    friend class SceneManager;
    friend class TreeSerializer;
    friend class TreeCloner;

    std::unique_ptr<GameObject> NewObject(std::string name);
    GameObject* Adopt(std::unique_ptr<GameObject> object, GameObject* parent, Scene* scene);
    void Attach(GameObject& object, std::unique_ptr<Component> component);
    // Brings the cached active-in-hierarchy state of the subtree in line with the flags and
    // runs the hooks the changes call for.
    void RefreshActive(GameObject& root);
    // Active in hierarchy by its own flag and its parent's (or its scene's) state.
    static bool WantsActive(const GameObject& object);
    void SyncBehaviour(Behaviour& behaviour);
    void SyncComponent(Component& component);
    void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) const;
    std::unique_ptr<GameObject> Detach(GameObject& object);
    void Bury(std::unique_ptr<GameObject> object);

    // Slot lists of behaviours: removal clears a slot, compaction happens between walks.
    struct SlotList {
        std::vector<Behaviour*> items;
        std::size_t holes = 0;
    };
    void AddToList(SlotList& list, Behaviour& b, std::int32_t Behaviour::*slot);
    void RemoveFromList(SlotList& list, Behaviour& b, std::int32_t Behaviour::*slot);
    void Compact(SlotList& list, std::int32_t Behaviour::*slot);

    Engine& engine_;
    ComponentRegistry registry_;
    std::unique_ptr<SceneManager> scenes_;
    ScreenSize screen_;
    Notice<int, int> screenSizeChanged_;
    SlotList updates_;
    SlotList starts_;
    bool walking_ = false;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> deadComponents_;
    std::size_t liveObjects_ = 0;
    Subscription updateHook_;
    Subscription releaseHook_;
    CurrentInstance<ObjectWorld> current_{this};
};

template <typename T>
T* ObjectWorld::FindObjectOfType() const {
    T* found = nullptr;
    VisitObjects([&found](GameObject& o) {
        if (!o.ActiveInHierarchy())
            return false;
        found = o.GetComponent<T>();
        return found != nullptr;
    });
    return found;
}

}  // namespace engine
