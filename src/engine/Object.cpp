/*
 * Forwards static object operations to the world that the given object reports through World().
 * Destroy, DestroyChildren and DontDestroyOnLoad ignore null and objects no longer alive, whereas
 * Instantiate takes a reference and makes no such check.
 */
#include "engine/Object.h"

#include <cstdio>

#include "engine/GameObject.h"
#include "engine/LoadContext.h"
#include "engine/ObjectWorld.h"

namespace engine {

void Object::Destroy(Object* object) {
    if (object == nullptr || !object->IsAlive())
        return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        go->World().Destroy(*go);
    } else if (auto* component = dynamic_cast<Component*>(object)) {
        // A component without a game object is left as it is, with no request to a world.
        if (component->gameObject() != nullptr)
            component->World().Destroy(*component);
    }
}

void Object::DestroyChildren(GameObject* parent) {
    if (parent != nullptr && parent->IsAlive())
        parent->World().DestroyChildren(*parent);
}

GameObject* Object::Instantiate(const GameObject& original, GameObject* parent) {
    return original.World().Instantiate(original, parent);
}

GameObject* Object::Instantiate(const GameObject& original, GameObject* parent, LoadContext& ctx) {
    return original.World().Instantiate(original, parent, ctx);
}

void Object::DontDestroyOnLoad(Object* object) {
    if (object == nullptr || !object->IsAlive())
        return;
    GameObject* go = dynamic_cast<GameObject*>(object);
    // A component stands for the game object it sits on; with none, nothing is kept.
    if (go == nullptr) {
        if (auto* component = dynamic_cast<Component*>(object))
            go = component->gameObject();
    }
    if (go != nullptr)
        go->World().Scenes().DontDestroyOnLoad(*go);
}

}  // namespace engine
