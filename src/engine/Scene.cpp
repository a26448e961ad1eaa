/*
 * Owns a scene's root objects and lends them out as plain pointers, listed without hidden ones or
 * by index.
 */
#include "engine/Scene.h"

#include "engine/GameObject.h"

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)) {}

// Defined here because destroying roots_ needs the complete GameObject type.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (const auto& root : roots_) {
        if (root->GetHideFlags() != HideFlags::HideInHierarchy)
            out.push_back(root.get());
    }
    return out;
}

GameObject* Scene::GetRoot(std::size_t index) const {
    return index < roots_.size() ? roots_[index].get() : nullptr;
}

}  // namespace engine
