#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "frame/CurrentInstance.h"

namespace spotdiff {

namespace singleton_detail {

// The class name as written in code: demangled, without namespace qualifiers outside
// template arguments ("AudioManager", also for a class inside a namespace).
inline std::string ClassNameOf(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = (status == 0 && demangled) ? std::string(demangled.get()) : type.name();
    std::size_t start = 0;
    int depth = 0;
    for (std::size_t i = 0; i + 1 < name.size(); ++i) {
        if (name[i] == '<') {
            ++depth;
        } else if (name[i] == '>') {
            --depth;
        } else if (depth == 0 && name[i] == ':' && name[i + 1] == ':') {
            start = i + 2;
            ++i;
        }
    }
    return name.substr(start);
}

// Shared accessor of the single-instance bases: the stored instance while it lives, else
// the first T on an active object of the loaded scenes and survivors (tree order), else a
// T on a new root holder of the active scene. Objects that are inactive in hierarchy are
// not searched, so a T waiting on a hidden object does not count; when that object is
// shown later, its start-up meets the instance already stored. A scene's roots come up one
// by one in file order, so a scene lists its controllers before the objects that reach them
// while coming up: a controller further down would be replaced by a hidden holder and then
// destroy itself as the duplicate.
//
// The holder is created active, so the new T's start-up runs inside this call. Null only
// when there is no object world, or when the new T's own start-up destroyed it.
template <typename T>
T* FindOrCreate(engine::Ref<T>& slot, bool hideHolder) {
    if (T* current = slot.Get())
        return current;
    if (T* found = engine::Object::FindObjectOfType<T>()) {
        slot = found;
        return found;
    }
    engine::GameObject* holder = engine::GameObject::Create(ClassNameOf(typeid(T)));
    if (holder == nullptr)
        return nullptr;
    if (hideHolder)
        holder->SetHideFlags(engine::HideFlags::HideInHierarchy);
    T* created = holder->AddComponent<T>();
    if (!slot)
        slot = created;
    return slot.Get();
}

}  // namespace singleton_detail

// Base of the controllers that exist once per run and are reached through Instance(), which
// finds or creates, or Existing(), which finds only and never creates. T derives from
// Singleton<T>.
//
// Lifetime: the base never keeps a controller alive. The stored instance is a weak
// reference in the current game session (a session reset empties it), so a controller destroyed
// with its scene reads as absent and the next Instance() finds or creates a fresh one. A holder
// that Instance() creates sits in the active scene, hidden from its root listing, and goes with the
// next single-scene load unless the controller's own start-up moves it to the survivors.
//
// Main loop only; no locking.
template <typename T>
class Singleton : public engine::Behaviour, public CurrentInstance<T> {
  public:
    static T* Instance() {
        static_assert(std::is_base_of_v<Singleton<T>, T>, "T derives from Singleton<T>");
        return singleton_detail::FindOrCreate(CurrentInstance<T>::Slot(), true);
    }
    // Existing() (from CurrentInstance): the controller once it has come up; null before that
    // and once it is destroyed. Never creates, so code that must not bring a controller up
    // (or runs while it goes down) asks it.

    // The class name of T; the holders created by the accessor carry it as their name.
    std::string GetComponentName() const { return singleton_detail::ClassNameOf(typeid(T)); }

  protected:
    Singleton() = default;

    // The start-up step, run when the controller first comes up: the first T to come up
    // becomes the instance, and a later duplicate destroys its whole holder object (with
    // every other component on it) at once. A controller that overrides Awake replaces this
    // rule; it may call Singleton<T>::Awake() to keep it.
    void Awake() override {
        if (!CurrentInstance<T>::ClaimIfFree(static_cast<T*>(this)))
            engine::Object::Destroy(gameObject());
    }
};

}  // namespace spotdiff
