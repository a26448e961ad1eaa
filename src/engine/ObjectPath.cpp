/*
 * Converts between object pointers and slash-separated paths in both directions: one walks a path
 * step by step from a starting object, the other climbs to the nearest common ancestor and writes
 * the steps that lead back down.
 */
#include "engine/ObjectPath.h"

#include <vector>

#include "engine/GameObject.h"

namespace engine {

GameObject* FindRelative(GameObject& from, std::string_view path) {
    GameObject* at = &from;
    // Stepping above a root or to an unknown child leaves `at` null, which ends the walk and
    // becomes the result.
    while (!path.empty() && at != nullptr) {
        const std::size_t slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Empty steps stay in place, so "a//b" resolves like "a/b".
        if (step.empty() || step == ".")
            continue;
        if (step == "..") {
            at = at->Parent();
            continue;
        }
        GameObject* next = nullptr;
        for (std::size_t i = 0; i < at->ChildCount(); ++i) {
            GameObject* child = at->GetChild(i);
            if (child->Name() == step) {
                next = child;
                break;
            }
        }
        at = next;
    }
    return at;
}

std::optional<std::string> RelativePath(const GameObject& from, const GameObject& to) {
    std::vector<const GameObject*> fromChain;
    for (const GameObject* o = &from; o != nullptr; o = o->Parent())
        fromChain.push_back(o);
    std::vector<const GameObject*> down;
    const GameObject* common = nullptr;
    // Climbs from `to` until it meets an ancestor of `from`, or `from` itself, collecting the
    // objects passed. For siblings B and C under A, `down` holds C and `common` is A, giving
    // "../C".
    for (const GameObject* o = &to; o != nullptr && common == nullptr; o = o->Parent()) {
        for (const GameObject* f : fromChain) {
            if (f == o) {
                common = o;
                break;
            }
        }
        if (common == nullptr)
            down.push_back(o);
    }
    if (common == nullptr)
        return std::nullopt;
    std::string path;
    for (const GameObject* o = &from; o != common; o = o->Parent())
        path += path.empty() ? ".." : "/..";
    for (auto it = down.rbegin(); it != down.rend(); ++it) {
        if (!path.empty())
            path += '/';
        path += (*it)->Name();
    }
    return path;
}

}  // namespace engine
