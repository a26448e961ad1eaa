#pragma once

#include <string>
#include <vector>

#include "engine/Owner.h"
#include "engine/Ref.h"

namespace engine {

class GameObject;
class Component;
class LoadContext;

// Common base of everything in the object tree (GameObjects and their components), with the
// static helpers game code calls from inside behaviours: Destroy, Instantiate,
// DontDestroyOnLoad, FindObjectOfType. They act on the object world of the object concerned,
// or on ObjectWorld::Current() where no object is given.
//
// The member templates are defined in GameObject.h, which every component header includes
// through Behaviour.h or directly.
class Object : public Owner {
  public:
    ~Object() override = default;

    virtual const std::string& Name() const = 0;

    // Destroys a GameObject (with its children and components) or a single component, at
    // once for every observer: see ObjectWorld::Destroy. Null and already destroyed objects
    // are ignored.
    static void Destroy(Object* object);
    static void Destroy(Object& object) { Destroy(&object); }
    template <typename T>
    static void Destroy(const Ref<T>& object) {
        Destroy(object.Get());
    }
    // Destroys every child of `parent` (not the parent itself).
    static void DestroyChildren(GameObject* parent);

    // Clones `original` and its subtree under `parent` (null: a root of the active scene),
    // keeping the local values; the clone is named "<name>(Clone)". Runtime-bound callbacks
    // are not copied. Returns null (and prints the problems) when the original holds a
    // component the registry cannot recreate.
    static GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
    // Same, reporting problems into `ctx` instead.
    static GameObject* Instantiate(const GameObject& original, GameObject* parent,
                                   LoadContext& ctx);
    // Clones the component's object and returns the matching component of the clone.
    template <typename T>
    static T* Instantiate(const T& original, GameObject* parent = nullptr);

    // Moves the root of the object's tree (a component: of its object's tree) out of the
    // scenes a single-scene load replaces.
    static void DontDestroyOnLoad(Object* object);

    // The first component of type T (or derived) on an active object of the loaded scenes
    // and the survivors, in tree order; inactive objects are not searched. Hidden holders
    // are searched.
    template <typename T>
    static T* FindObjectOfType();
    template <typename T>
    static std::vector<T*> FindObjectsOfType();

  protected:
    Object() = default;

  private:
    friend class ObjectWorld;
    // Owner's lifetime controls, reachable by the world that runs the tree.
    void SetLifeActive(bool active) { SetOwnerActive(active); }
    void EndLife() { MarkOwnerDestroyed(); }
};

}  // namespace engine
