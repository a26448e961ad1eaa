/*
 * Polls in Update, so resizing the owner needs no separate notification.
 */
#include "frame/effects/sizeDelta.h"

#include "engine/GameObject.h"

namespace spotdiff {

void sizeDelta::Update() {
    if (engine::GameObject* target = glow.Get())
        target->rect().SetSizeDelta(rect().SizeDelta());
}

}  // namespace spotdiff
