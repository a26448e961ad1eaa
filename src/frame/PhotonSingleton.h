#pragma once

#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "frame/Singleton.h"

namespace spotdiff {

// The component the duel controllers derive from. They will also receive the multiplayer
// client's connection, lobby and room callbacks; once that client exists, its callback
// component (itself a behaviour) takes this place and nothing else here changes.
using PhotonSingletonBase = engine::Behaviour;

// Single-instance base of the duel controllers, which outlive scene loads. Access works as
// for Singleton<T>, except that a holder created by Instance() is listed in its scene (not
// hidden). T derives from PhotonSingleton<T>.
//
// Main loop only; no locking.
template <typename T>
class PhotonSingleton : public PhotonSingletonBase, public CurrentInstance<T> {
  public:
    static T* Instance() {
        static_assert(std::is_base_of_v<PhotonSingleton<T>, T>,
                      "T derives from PhotonSingleton<T>");
        return singleton_detail::FindOrCreate(CurrentInstance<T>::Slot(), false);
    }

    // The class name of T, which the holder takes as its name at start-up.
    std::string GetComponentName() const { return singleton_detail::ClassNameOf(typeid(T)); }

  protected:
    PhotonSingleton() = default;

    // The start-up step: the holder's tree moves to the survivors and the holder is renamed
    // after T, then a later duplicate destroys its holder at once and the first T stays the
    // instance. Both duel controllers override Awake with their own start-up.
    void Awake() override {
        engine::Object::DontDestroyOnLoad(this);
        gameObject()->SetName(GetComponentName());
        if (!CurrentInstance<T>::ClaimIfFree(static_cast<T*>(this)))
            engine::Object::Destroy(gameObject());
    }
};

}  // namespace spotdiff
