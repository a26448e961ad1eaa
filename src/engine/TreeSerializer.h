#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class GameObject;
class LoadContext;
class ObjectWorld;

// The JSON form of an object subtree, shared by clones and layout files:
//     {"name": "Panel", "active": true, "layer": 5, "rect": {...RectTransform::Write...},
//      "components": [{"type": "Image", "enabled": true, ...own keys}, ...],
//      "children": [ ...same form... ]}
// "enabled" applies to behaviours only. Every key but "name" is optional on reading, and
// Write leaves out values equal to the defaults.
class TreeSerializer {
  public:
    static void Write(const GameObject& object, nlohmann::json& out);

    // Builds the tree under `parent` (null: a root of the active scene). Objects, rects
    // and components are created first, then every component reads its properties (in tree
    // order), then the root takes its "active" value, which runs Awake/OnEnable for the
    // tree. When the read adds an error to ctx, everything built is destroyed before any
    // hook ran and the result is null.
    //
    // `cloneOf`, when given, is the original the JSON was written from: components see
    // their original through LoadContext::CloneSource().
    static GameObject* Build(ObjectWorld& world, const nlohmann::json& tree, GameObject* parent,
                             LoadContext& ctx, const GameObject* cloneOf = nullptr);

  private:
    struct BuildState;
    static GameObject* BuildNode(BuildState& state, const nlohmann::json& node, GameObject* parent,
                                 bool isRoot, const GameObject* original,
                                 const std::string& parentPath, bool& rootActive);
    static void BuildComponents(BuildState& state, const nlohmann::json& list, GameObject& object,
                                const GameObject* original, const std::string& path);
};

}  // namespace engine
