#include "frame/effects/sizeDelta.h"

#include "engine/GameObject.h"

void sizeDelta::Update() {
    if (engine::GameObject* target = glow.Get())
        target->rect().SetSizeDelta(rect().SizeDelta());
}
