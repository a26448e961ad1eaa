#pragma once

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "frame/GameSession.h"

namespace spotdiff {

// The "current instance" of a class that is placed in a scene rather than created on demand
// (the home screen, the level screen, the service hub, ...). T derives from
// CurrentInstance<T> and claims or releases the slot from its own start-up and teardown, by
// the rule its contract states (the first one wins, the latest one wins, or a newcomer
// replaces the old one).
//
// Existing() only reads the slot: it never searches and never creates, and it reads null
// before any T claimed it and once the claiming T is destroyed (the slot is a weak
// reference, so nothing here keeps a T alive). The slot is run state in the current game
// session, so a session reset empties it.
//
// Main loop only; no locking.
template <typename T>
class CurrentInstance {
  public:
    static T* Existing() {
        const Held* held = GameSession::Current().Find<Held>();
        return held != nullptr ? held->current.Get() : nullptr;
    }

  protected:
    CurrentInstance() = default;

    // Takes the slot when it is empty; true when `self` holds it afterwards.
    static bool ClaimIfFree(T* self) {
        engine::Ref<T>& slot = Slot();
        if (!slot)
            slot = self;
        return slot.Get() == self;
    }
    // Takes the slot whoever held it.
    static void BecomeCurrent(T* self) { Slot() = self; }
    // Empties the slot when `self` holds it.
    static void ReleaseIfCurrent(const T* self) {
        engine::Ref<T>& slot = Slot();
        if (slot.Get() == self)
            slot = nullptr;
    }
    // The held instance, else the first T of the loaded scenes (which then holds the slot);
    // null when there is none. Never creates.
    static T* FindInScenes() {
        engine::Ref<T>& slot = Slot();
        if (!slot)
            slot = engine::Object::FindObjectOfType<T>();
        return slot.Get();
    }

    // The slot itself, for the single-instance bases that fill it on demand.
    static engine::Ref<T>& Slot() { return GameSession::Current().Get<Held>().current; }

  private:
    struct Held {
        engine::Ref<T> current;
    };
};

}  // namespace spotdiff
