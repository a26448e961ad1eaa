#pragma once

namespace engine {

class GameObject;
class LoadContext;
class ObjectWorld;

// Copies an object subtree directly, object by object, for Instantiate: the same tree the
// JSON form (TreeSerializer) would give when written and built again, without the text.
//
// Objects take the original's name (the root's with "(Clone)" added), active flag, layer and
// rect values; components are made by their registered type name, behaviours keep their
// enabled flag, and each component then copies its original (Component::CopyFrom), in tree
// order, once the whole clone exists, with ctx.CloneSource() naming the original. Finally the
// root takes its original's active flag, which runs Awake/OnEnable for the tree. A component
// type that is not registered, or any error a copy reports to ctx, destroys everything built
// before any hook ran, and the result is null.
class TreeCloner {
  public:
    static GameObject* Clone(ObjectWorld& world, const GameObject& original, GameObject* parent,
                             LoadContext& ctx);

  private:
    struct State;
    static GameObject* CloneNode(State& state, const GameObject& original, GameObject* parent,
                                 bool isRoot);
};

}  // namespace engine
