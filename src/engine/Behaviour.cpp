/*
 * Stores the enabled flag and, once attached to an object, has the world resync.
 */
#include "engine/Behaviour.h"

#include "engine/ObjectWorld.h"

namespace engine {

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    if (gameObject() != nullptr)
        World().SyncBehaviour(*this);
}

}  // namespace engine
