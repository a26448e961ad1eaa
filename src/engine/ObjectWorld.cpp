/*
 * Runs the life of an object tree: objects are created inactive, linked under a parent or scene,
 * and activated by a refresh that derives each state from its parent and triggers the behaviour
 * hooks. Enabled behaviours enter a list for their Start and then one for their updates, which the
 * Update phase walks. Destruction flags the objects first, runs their hooks, then moves ownership
 * into holding lists that the Release phase frees. Hooks may re-enter this code at almost any
 * step, so flags are set before hooks are called, and lists are snapshotted or walked by index.
 */
#include "engine/ObjectWorld.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/LoadContext.h"
#include "engine/Log.h"
#include "engine/TreeCloner.h"
#include "engine/TreeSerializer.h"

namespace engine {

namespace {

// Pre-order walk that does not enter inactive subtrees; stops when `visit` returns true.
template <typename Visit>
GameObject* VisitActive(GameObject& object, Visit& visit) {
    if (!object.ActiveInHierarchy())
        return nullptr;
    if (visit(object))
        return &object;
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        if (GameObject* hit = VisitActive(*object.GetChild(i), visit))
            return hit;
    }
    return nullptr;
}

// Pre-order like VisitActive, but inactive objects and what lies below them are visited too.
template <typename Visit>
GameObject* VisitAll(GameObject& object, Visit& visit) {
    if (visit(object))
        return &object;
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        if (GameObject* hit = VisitAll(*object.GetChild(i), visit))
            return hit;
    }
    return nullptr;
}

// Returns a vector of its own with the survivor scene last, so a match in a loaded scene wins over
// one among the survivors.
std::vector<Scene*> SearchOrder(SceneManager& scenes) {
    std::vector<Scene*> order = scenes.LoadedScenes();
    order.push_back(&scenes.SurvivorScene());
    return order;
}

}  // namespace

namespace detail {

// Takes a plain function pointer plus `state` so that callers can pass their own data through a
// non-template function. A true result from `visit` ends the whole search, not just the current
// object; without a current world nothing is visited.
void VisitActiveComponents(bool (*visit)(Component&, void*), void* state) {
    ObjectWorld* world = ObjectWorld::Current();
    if (world == nullptr)
        return;
    auto perObject = [visit, state](GameObject& o) {
        for (std::size_t i = 0; i < o.ComponentCount(); ++i) {
            if (visit(*o.GetComponentAt(i), state))
                return true;
        }
        return false;
    };
    for (Scene* scene : SearchOrder(world->Scenes())) {
        for (std::size_t i = 0; i < scene->RootCount(); ++i) {
            if (VisitActive(*scene->GetRoot(i), perObject))
                return;
        }
    }
}

}  // namespace detail

ObjectWorld::ObjectWorld(Engine& engine) : engine_(engine) {
    // The scene manager comes before the hooks because both phases call into it.
    scenes_ = std::make_unique<SceneManager>(*this);
    updateHook_ = engine_.AddPhaseHook(FramePhase::Update, [this] { RunUpdatePhase(); });
    releaseHook_ = engine_.AddPhaseHook(FramePhase::Release, [this] { ReleaseDestroyed(); });
}

// The order matters: DestroyAll runs while the world is still whole, the release then frees what
// it buried, and `scenes_` goes last because ReleaseDestroyed uses it.
ObjectWorld::~ObjectWorld() {
    scenes_->DestroyAll();
    ReleaseDestroyed();
    updateHook_.Reset();
    releaseHook_.Reset();
    scenes_.reset();
}

ObjectWorld* ObjectWorld::Current() {
    return CurrentInstance<ObjectWorld>::Get();
}

void ObjectWorld::SetScreenSize(int width, int height) {
    // Negative sizes count as zero before the comparison, so (-5, 100) on a 0 by 100 screen is no
    // change and raises nothing.
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == screen_.width && height == screen_.height)
        return;
    screen_ = {width, height};
    RectTransform::MarkChanged();  // the roots lay out in the screen
    screenSizeChanged_.Raise(width, height);
}

// Counts the object as live already, before it is in the tree. Adopt takes the count back if the
// object is born destroyed; otherwise Destroy does. Its life starts inactive, matching an object
// with no parent or scene, until RefreshActive turns it on.
std::unique_ptr<GameObject> ObjectWorld::NewObject(std::string name) {
    std::unique_ptr<GameObject> object(new GameObject(*this, std::move(name)));
    object->SetLifeActive(false);
    ++liveObjects_;
    return object;
}

// Takes ownership and links the object as the last child of `parent`, or as the last root of
// `scene` when there is no parent.
GameObject* ObjectWorld::Adopt(std::unique_ptr<GameObject> object, GameObject* parent,
                               Scene* scene) {
    GameObject* raw = object.get();
    if ((parent != nullptr && parent->destroying_) ||
        (parent == nullptr && (scene == nullptr || !scene->loaded_))) {
        // Created under something already going away: born destroyed, so the caller still
        // gets a pointer that stays valid until the end of the frame.
        raw->destroying_ = true;
        raw->EndLife();
        --liveObjects_;
        Bury(std::move(object));
        return raw;
    }
    if (parent != nullptr) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(object));
    } else {
        raw->scene_ = scene;
        scene->roots_.push_back(std::move(object));
    }
    // Must follow the linking, since WantsActive reads the parent or scene just set.
    RefreshActive(*raw);
    return raw;
}

// A parent from another world passes the call to that world, so a tree never mixes objects of two
// worlds here.
GameObject* ObjectWorld::CreateObject(std::string name, GameObject* parent) {
    if (parent != nullptr && parent->world_ != this)
        return parent->world_->CreateObject(std::move(name), parent);
    return Adopt(NewObject(std::move(name)), parent,
                 parent == nullptr ? &scenes_->ActiveScene() : nullptr);
}

GameObject* ObjectWorld::CreateObject(std::string name, Scene& scene) {
    return Adopt(NewObject(std::move(name)), nullptr, &scene);
}

void ObjectWorld::Attach(GameObject& object, std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->gameObject_ = &object;
    // A component added to an object being destroyed gets no Awake: it ends at once and waits for
    // release, and the pointer stays valid until then.
    if (object.destroying_) {
        raw->destroying_ = true;
        raw->EndLife();
        deadComponents_.push_back(std::move(component));
        return;
    }
    object.components_.push_back(std::move(component));
    // Set before the sync so that Awake and OnEnable already run with the owner's life in the
    // right state.
    raw->SetLifeActive(object.activeInHierarchy_);
    SyncComponent(*raw);
}

void ObjectWorld::CollectSubtree(GameObject& root, std::vector<GameObject*>& out) const {
    // Pre-order with an explicit stack (children pushed in reverse so siblings keep their
    // order), so deep trees cannot exhaust the call stack.
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        out.push_back(o);
        for (std::size_t i = o->children_.size(); i-- > 0;)
            stack.push_back(o->children_[i].get());
    }
}

void ObjectWorld::RefreshActive(GameObject& root) {
    // Descendants' states derive from the root's: when it keeps its state, so do they.
    if (root.destroying_ || WantsActive(root) == root.activeInHierarchy_)
        return;
    GameObject::MarkTreeChanged();
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    std::vector<Component*> components;
    // Parents come before children in `subtree`, so WantsActive reads a parent state that is
    // already updated. If the root turns on but a child's own flag is off, that child stays
    // inactive, and so does a grandchild whose own flag is on.
    for (GameObject* o : subtree) {
        if (o->destroying_)
            continue;
        const bool want = WantsActive(*o);
        if (want == o->activeInHierarchy_)
            continue;
        o->activeInHierarchy_ = want;
        o->SetLifeActive(want);
        // Hooks may add or remove components, so the loops below walk a copy. Its pointers stay
        // valid because removed components are kept until release.
        components.clear();
        for (const auto& c : o->components_)
            components.push_back(c.get());
        for (Component* c : components) {
            if (!c->destroying_)
                c->SetLifeActive(o->activeInHierarchy_);
        }
        // Hooks start only after all the components in the copy have their new life state, so one
        // hook sees its sibling components already switched.
        for (Component* c : components)
            SyncComponent(*c);
    }
}

// An object with neither parent nor scene is inactive whatever its own flag says.
bool ObjectWorld::WantsActive(const GameObject& o) {
    return o.activeSelf_ &&
           (o.parent_ != nullptr ? o.parent_->activeInHierarchy_ : o.scene_ != nullptr);
}

void ObjectWorld::SyncComponent(Component& component) {
    if (auto* behaviour = dynamic_cast<Behaviour*>(&component))
        SyncBehaviour(*behaviour);
}

// Compares what the flags ask for with `enabledState_`, which records the last state the hooks
// were told, and runs only the hooks needed to close the gap. Calling it again without a change
// runs no hook.
void ObjectWorld::SyncBehaviour(Behaviour& b) {
    const GameObject* o = b.gameObject_;
    if (o == nullptr)
        return;
    GameObject::MarkTreeChanged();
    auto shown = [&b, o] { return !b.destroying_ && !o->destroying_ && o->activeInHierarchy_; };
    if (!b.awoken_ && shown()) {
        // Set before the call, so a nested sync from inside Awake cannot run Awake twice.
        b.awoken_ = true;
        b.Awake();
    }
    // Evaluates shown() again because Awake may have deactivated or destroyed the object. A
    // behaviour with `enabled_` false on an active object therefore gets Awake but not OnEnable;
    // enabling it later brings OnEnable alone.
    const bool want = shown() && b.awoken_ && b.enabled_;
    if (want && !b.enabledState_) {
        b.enabledState_ = true;
        // Only started behaviours are in the update list, so the update walk tests nothing
        // but the slot; a new one joins it right after its Start.
        if (b.started_)
            AddToList(updates_, b, &Behaviour::updateSlot_);
        else
            AddToList(starts_, b, &Behaviour::startSlot_);
        b.listeners_.JoinAll();
        b.OnEnable();
    } else if (!want && b.enabledState_) {
        b.enabledState_ = false;
        // The behaviour can be in either list, depending on whether it has started; removal from a
        // list it is not in does nothing.
        RemoveFromList(updates_, b, &Behaviour::updateSlot_);
        RemoveFromList(starts_, b, &Behaviour::startSlot_);
        b.listeners_.LeaveAll();
        b.OnDisable();
    }
}

// The slot is the behaviour's index in the list, negative when it is not in it. This makes adding
// twice harmless and removal possible without a search.
void ObjectWorld::AddToList(SlotList& list, Behaviour& b, std::int32_t Behaviour::*slot) {
    if (b.*slot >= 0)
        return;
    b.*slot = static_cast<std::int32_t>(list.items.size());
    list.items.push_back(&b);
}

// Leaves a null in place instead of shifting the entries, so a walk in progress neither skips nor
// repeats anyone. Removing B from A, B, C leaves C at slot 2 and one hole.
void ObjectWorld::RemoveFromList(SlotList& list, Behaviour& b, std::int32_t Behaviour::*slot) {
    if (b.*slot < 0)
        return;
    list.items[static_cast<std::size_t>(b.*slot)] = nullptr;
    b.*slot = -1;
    ++list.holes;
}

// Closes the holes in order and rewrites the slots: A, null, C becomes A at 0 and C at 1. It moves
// entries, so it must not run during a walk over the same list.
void ObjectWorld::Compact(SlotList& list, std::int32_t Behaviour::*slot) {
    if (list.holes == 0)
        return;
    std::size_t out = 0;
    for (Behaviour* b : list.items) {
        if (b == nullptr)
            continue;
        b->*slot = static_cast<std::int32_t>(out);
        list.items[out++] = b;
    }
    list.items.resize(out);
    list.holes = 0;
}

void ObjectWorld::RunUpdatePhase() {
    // A hook that calls back into this phase returns here; a nested run would compact the lists
    // under the outer walk.
    if (walking_)
        return;
    walking_ = true;

    Compact(starts_, &Behaviour::startSlot_);
    // The count is fixed, so behaviours enabled by a Start wait for the next frame. Indexing
    // rather than iterators is needed because those additions can reallocate the vector.
    const std::size_t startCount = starts_.items.size();
    for (std::size_t i = 0; i < startCount; ++i) {
        Behaviour* b = starts_.items[i];
        if (b == nullptr)
            continue;
        RemoveFromList(starts_, *b, &Behaviour::startSlot_);
        if (b->started_ || !b->enabledState_)
            continue;
        // Set before Start, so a behaviour that disables and re-enables itself there goes into the
        // update list rather than back among the pending starts.
        b->started_ = true;
        b->Start();
        if (b->enabledState_)
            AddToList(updates_, *b, &Behaviour::updateSlot_);
    }

    // Comes after the starts, so behaviours that have just started are within `updateCount` and
    // update in this same frame.
    Compact(updates_, &Behaviour::updateSlot_);
    const std::size_t updateCount = updates_.items.size();
    for (std::size_t i = 0; i < updateCount; ++i) {
        if (Behaviour* b = updates_.items[i])
            b->Update();
    }

    scenes_->AdvanceLoads();
    walking_ = false;
}

void ObjectWorld::ReleaseDestroyed() {
    // Moved out first: a destructor that touches the world must not see half-freed lists.
    auto objects = std::move(graveyard_);
    graveyard_.clear();
    auto components = std::move(deadComponents_);
    deadComponents_.clear();
    // Components removed on their own are freed before the objects. Anything buried by a
    // destructor lands in the emptied member lists and waits for the next release.
    components.clear();
    objects.clear();
    scenes_->ReleaseUnloaded();
}

// Hands ownership of the object to the caller; its children stay in its own child list and move
// with it. Returns null for an object that no parent or scene holds, which Bury ignores.
std::unique_ptr<GameObject> ObjectWorld::Detach(GameObject& object) {
    std::unique_ptr<GameObject> owned;
    std::vector<std::unique_ptr<GameObject>>* list = nullptr;
    if (object.parent_ != nullptr)
        list = &object.parent_->children_;
    else if (object.scene_ != nullptr)
        list = &object.scene_->roots_;
    if (list == nullptr)
        return owned;
    auto it = std::find_if(list->begin(), list->end(),
                           [&object](const auto& p) { return p.get() == &object; });
    if (it != list->end()) {
        owned = std::move(*it);
        list->erase(it);
    }
    object.parent_ = nullptr;
    object.scene_ = nullptr;
    return owned;
}

void ObjectWorld::Bury(std::unique_ptr<GameObject> object) {
    if (object)
        graveyard_.push_back(std::move(object));
}

void ObjectWorld::Destroy(GameObject& object) {
    if (object.destroying_)
        return;
    if (object.world_ != this) {
        object.world_->Destroy(object);
        return;
    }
    GameObject::MarkTreeChanged();
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    // Descendants already being destroyed (this call comes from one of their hooks) are
    // finished by the call that started on them.
    std::erase_if(subtree, [](const GameObject* o) { return o->destroying_; });
    // The whole subtree is flagged before any hook runs, so a hook that destroys one of these
    // objects again returns at once, and SyncBehaviour sees them as no longer shown.
    for (GameObject* o : subtree) {
        o->destroying_ = true;
        --liveObjects_;
    }

    std::vector<Component*> components;
    auto snapshot = [&components](GameObject& o) {
        components.clear();
        for (const auto& c : o.components_)
            components.push_back(c.get());
    };

    // 1. Deactivation: routines stop, OnDisable in tree order.
    for (GameObject* o : subtree) {
        if (!o->activeInHierarchy_)
            continue;
        o->activeInHierarchy_ = false;
        o->SetLifeActive(false);
        snapshot(*o);
        for (Component* c : components)
            c->SetLifeActive(false);
        for (Component* c : components)
            SyncComponent(*c);
    }
    // 2. OnDestroy in tree order, for behaviours that were awoken.
    for (GameObject* o : subtree) {
        snapshot(*o);
        for (Component* c : components) {
            auto* b = dynamic_cast<Behaviour*>(c);
            // `destroyedCalled_` covers a component whose own destruction is under way when its
            // hook destroys the whole object: it is still in the list here but must not get
            // OnDestroy twice.
            if (b == nullptr || !b->awoken_ || b->destroyedCalled_)
                continue;
            b->destroyedCalled_ = true;
            b->OnDestroy();
        }
    }
    // 3. Every reference reads null; scheduled work of the objects ends.
    for (GameObject* o : subtree) {
        for (const auto& c : o->components_) {
            c->destroying_ = true;
            c->EndLife();
        }
        o->EndLife();
    }
    // 4. Out of the tree now, freed at the end of the frame.
    Bury(Detach(object));
}

void ObjectWorld::Destroy(Component& component) {
    GameObject* o = component.gameObject_;
    if (component.destroying_ || o == nullptr || o->destroying_)
        return;
    // Set before the sync, which then finds the behaviour no longer shown, takes it off the lists
    // and runs OnDisable if it was enabled.
    component.destroying_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        SyncBehaviour(*b);
        if (b->awoken_ && !b->destroyedCalled_) {
            b->destroyedCalled_ = true;
            b->OnDestroy();
        }
    }
    component.EndLife();
    auto& list = o->components_;
    // Looked up only after the hooks, since they may have changed the list and any earlier
    // position would be stale.
    auto it = std::find_if(list.begin(), list.end(),
                           [&component](const auto& p) { return p.get() == &component; });
    if (it != list.end()) {
        deadComponents_.push_back(std::move(*it));
        list.erase(it);
    }
}

void ObjectWorld::DestroyChildren(GameObject& parent) {
    for (GameObject* child : parent.Children())
        Destroy(*child);
}

GameObject* ObjectWorld::Instantiate(const GameObject& original, GameObject* parent,
                                     LoadContext& ctx) {
    return TreeCloner::Clone(*this, original, parent, ctx);
}

GameObject* ObjectWorld::Instantiate(const GameObject& original, GameObject* parent) {
    LoadContext ctx;
    GameObject* clone = Instantiate(original, parent, ctx);
    if (clone == nullptr) {
        LogError("ObjectWorld") << "Instantiate(\"" << original.Name() << "\") failed:\n"
                                << ctx.Describe();
    }
    return clone;
}

// A name without a slash matches at any depth, while a path starts at a root. "/Canvas" thus finds
// only a root of that name, and "Canvas/Panel/Title" looks for "Panel/Title" below the root
// "Canvas".
GameObject* ObjectWorld::FindObject(std::string_view nameOrPath) const {
    if (nameOrPath.empty())
        return nullptr;
    const std::vector<Scene*> order = SearchOrder(*scenes_);
    if (nameOrPath.find('/') == std::string_view::npos) {
        auto byName = [nameOrPath](GameObject& o) { return o.Name() == nameOrPath; };
        for (Scene* scene : order) {
            for (std::size_t i = 0; i < scene->RootCount(); ++i) {
                if (GameObject* hit = VisitActive(*scene->GetRoot(i), byName))
                    return hit;
            }
        }
        return nullptr;
    }
    if (nameOrPath.front() == '/')
        nameOrPath.remove_prefix(1);
    const std::size_t slash = nameOrPath.find('/');
    const std::string_view rootName = nameOrPath.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : nameOrPath.substr(slash + 1);
    for (Scene* scene : order) {
        for (std::size_t i = 0; i < scene->RootCount(); ++i) {
            GameObject* root = scene->GetRoot(i);
            if (root->Name() != rootName)
                continue;
            GameObject* hit = rest.empty() ? root : root->FindChild(rest);
            // An inactive or missing hit does not end the search: a later root of the same name
            // may still hold an active match.
            if (hit != nullptr && hit->ActiveInHierarchy())
                return hit;
        }
    }
    return nullptr;
}

// Stops at the first object for which `visit` returns true; null means that none did.
GameObject* ObjectWorld::VisitObjects(const std::function<bool(GameObject&)>& visit) const {
    auto call = [&visit](GameObject& o) { return visit(o); };
    for (Scene* scene : SearchOrder(*scenes_)) {
        for (std::size_t i = 0; i < scene->RootCount(); ++i) {
            if (GameObject* hit = VisitAll(*scene->GetRoot(i), call))
                return hit;
        }
    }
    return nullptr;
}

}  // namespace engine
