#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class GameObject;

// Paths between objects of one tree, as UI components store their references to other
// elements (a scroll area's content, a toggle's group): "" is the object itself, "a/b" a
// descendant (each step the first child of that name, active or not), ".." the parent, so
// "../Group" is a sibling. Relative paths keep pointing inside a cloned subtree.
GameObject* FindRelative(GameObject& from, std::string_view path);

// The path FindRelative resolves from `from` to `to` ("" when they are the same object);
// nothing when they are in different trees. Names that repeat among siblings resolve to the
// first of them.
std::optional<std::string> RelativePath(const GameObject& from, const GameObject& to);

}  // namespace engine
