#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"

namespace engine {

class ObjectWorld;
class Scene;

// Flags that keep an object out of listings without changing what it does.
enum class HideFlags : std::uint8_t {
    None = 0,
    // Left out of Scene::GetRootGameObjects (a holder of a single-instance service); still
    // found by FindObjectOfType and GameObject::Find.
    HideInHierarchy = 1,
};

// A named node of the object tree: ordered children, components by type and a rect
// transform. A scene owns its root objects; an object owns its children and components.
// Game code never keeps a bare pointer to an object it does not own: hold a Ref<GameObject>.
//
// Tree order (parent before children, siblings in order) is the draw order: a later sibling
// draws above an earlier one.
class GameObject final : public Object {
  public:
    ~GameObject() override;

    // Creates an active object as the last child of `parent`, or as the last root of the
    // active scene of ObjectWorld::Current(). Null (with a message) when there is no world.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // An active object by name across the loaded scenes and survivors, in tree order; a name
    // with "/" is a path from a root ("Root/Child", a leading "/" allowed). Inactive objects
    // are not found. Null when none.
    static GameObject* Find(std::string_view nameOrPath);

    const std::string& Name() const override { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    HideFlags GetHideFlags() const { return hideFlags_; }
    void SetHideFlags(HideFlags flags) { hideFlags_ = flags; }

    bool ActiveSelf() const { return activeSelf_; }
    // Active itself and every ancestor; false once destruction has begun.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Shows or hides the object. Awake/OnEnable (showing) or OnDisable (hiding) run for it
    // and every descendant whose state changes, inside the call, in tree order.
    void SetActive(bool active);

    RectTransform& rect() { return rect_; }
    const RectTransform& rect() const { return rect_; }
    ObjectWorld& World() const { return *world_; }
    // The scene the object's root belongs to.
    Scene* GetScene() const;
    // Destruction has begun (hooks may still be running) or is complete.
    bool IsDestroying() const { return destroying_; }

    // Hierarchy.
    GameObject* Parent() const { return parent_; }
    GameObject* Root();
    std::size_t ChildCount() const { return children_.size(); }
    // Null when out of range.
    GameObject* GetChild(std::size_t index) const;
    // A copy of the child list, safe to iterate while children change.
    std::vector<GameObject*> Children() const;
    // Descendant by a relative path of child names ("a/b"); each step takes the first child
    // of that name, active or not. Null for an empty or unmatched path.
    GameObject* FindChild(std::string_view path) const;
    bool IsChildOf(const GameObject& ancestor) const;
    // Moves the object to the end of `newParent`'s children (null: a root of its scene).
    // keepWorld false keeps the local values (anchors, anchored position, size, scale,
    // rotation); true adjusts them so the world position, rotation and scale stay. Refused
    // (false) for a parent inside the object's own subtree, a destroyed object or parent,
    // or another world's parent.
    bool SetParent(GameObject* newParent, bool keepWorld = false);
    void SetAsFirstSibling();
    void SetAsLastSibling();
    // Clamped to the sibling range.
    void SetSiblingIndex(std::size_t index);
    std::size_t GetSiblingIndex() const;

    // Components, in the order they were added.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    // By registered type name; null (with a message) when the name is unknown.
    Component* AddComponent(std::string_view typeName);
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
        }
        return out;
    }
    template <typename T>
    bool HasComponent() const {
        return GetComponent<T>() != nullptr;
    }
    // This object first, then descendants in tree order. Without includeInactive only
    // objects active in hierarchy are searched.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then its ancestors. Without includeInactive only objects active in
    // hierarchy are searched.
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const;
    std::size_t ComponentCount() const { return components_.size(); }
    Component* GetComponentAt(std::size_t index) const;

    // Counts changes that may change what a walk of the object trees finds, in any world: an
    // object shown, hidden, destroyed or moved among its siblings or into another scene, a
    // behaviour enabled, disabled, added or removed, and the settings the hit test reads
    // (a graphic's raycast target, a canvas's sorting, a canvas group's raycast blocking, a
    // scroll view's viewport). Re-parenting counts as a transform change
    // (RectTransform::ChangeCount). Whoever keeps what such a walk found keeps it while this
    // count and the transforms' stay.
    static std::uint64_t TreeChangeCount() { return treeChanges_.load(std::memory_order_relaxed); }
    static void MarkTreeChanged() { treeChanges_.fetch_add(1, std::memory_order_relaxed); }

  private:
    friend class ObjectWorld;
    friend class Scene;
    friend class SceneManager;
    friend class TreeSerializer;
    friend class TreeCloner;

    GameObject(ObjectWorld& world, std::string name);
    void Attach(std::unique_ptr<Component> component);
    std::vector<std::unique_ptr<GameObject>>& SiblingList();
    const std::vector<std::unique_ptr<GameObject>>& SiblingList() const;
    void MoveInSiblings(std::size_t to);

    ObjectWorld* world_;
    std::string name_;
    int layer_ = 0;
    HideFlags hideFlags_ = HideFlags::None;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;  // roots only
    RectTransform rect_;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;

    static inline std::atomic<std::uint64_t> treeChanges_{0};
};

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_)
        return nullptr;
    if (auto* t = GetComponent<T>())
        return t;
    for (const auto& child : children_) {
        if (auto* t = child->GetComponentInChildren<T>(includeInactive))
            return t;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_)
        return out;
    for (T* t : GetComponents<T>())
        out.push_back(t);
    for (const auto& child : children_) {
        for (T* t : child->GetComponentsInChildren<T>(includeInactive))
            out.push_back(t);
    }
    return out;
}

template <typename T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const GameObject* o = this; o != nullptr; o = o->parent_) {
        if (!includeInactive && !o->activeInHierarchy_)
            continue;
        if (auto* t = o->GetComponent<T>())
            return t;
    }
    return nullptr;
}

namespace detail {
// Visits the components of active objects across the loaded scenes and survivors in tree
// order until `visit` returns true. Defined in ObjectWorld.cpp.
void VisitActiveComponents(bool (*visit)(Component&, void*), void* state);
}  // namespace detail

template <typename T>
T* Object::FindObjectOfType() {
    T* found = nullptr;
    detail::VisitActiveComponents(
        [](Component& c, void* state) {
            if (auto* t = dynamic_cast<T*>(&c)) {
                *static_cast<T**>(state) = t;
                return true;
            }
            return false;
        },
        &found);
    return found;
}

template <typename T>
std::vector<T*> Object::FindObjectsOfType() {
    std::vector<T*> found;
    detail::VisitActiveComponents(
        [](Component& c, void* state) {
            if (auto* t = dynamic_cast<T*>(&c))
                static_cast<std::vector<T*>*>(state)->push_back(t);
            return false;
        },
        &found);
    return found;
}

template <typename T>
T* Object::Instantiate(const T& original, GameObject* parent) {
    const GameObject* source = original.gameObject();
    std::size_t index = 0;
    while (index < source->ComponentCount() && source->GetComponentAt(index) != &original)
        ++index;
    GameObject* clone = Instantiate(*source, parent);
    if (clone == nullptr)
        return nullptr;
    return dynamic_cast<T*>(clone->GetComponentAt(index));
}

}  // namespace engine
