#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class GameObject;
class LoadContext;
class ObjectWorld;
class RectTransform;

// A piece of state or behaviour attached to one GameObject, which owns it. Created by
// GameObject::AddComponent (or by registered name) and destroyed with its object or alone
// through Object::Destroy. Components without per-frame work or lifecycle hooks derive from
// Component directly; the others derive from Behaviour.
//
// Owner-active (routines) of a component follows its object's active-in-hierarchy.
class Component : public Object {
  public:
    ~Component() override;

    // The object this component is attached to; set before any hook runs and never null
    // afterwards (not even after destruction, until the memory is released).
    GameObject* gameObject() const { return gameObject_; }
    RectTransform& rect() const;
    // The object's name.
    const std::string& Name() const override;
    ObjectWorld& World() const;

    // Serialisation contract, used by clones and layout files. The default type name is the
    // one the type was registered under in the world's ComponentRegistry ("" when not
    // registered, which makes the component impossible to clone).
    virtual std::string_view TypeName() const;
    // Writes the component's own keys into the JSON object `out` (the object model adds
    // "type" and, for behaviours, "enabled").
    virtual void WriteProperties(nlohmann::json& out) const;
    // Reads the keys WriteProperties writes. Runs after the whole tree has been created (so
    // paths to other objects of the tree resolve) and before any Awake of the tree. Report
    // problems through ctx (unknown keys: ctx.ReportUnknownKeys), never throw.
    virtual void ReadProperties(const nlohmann::json& in, LoadContext& ctx);
    // For a clone: takes the state of `original`, a component of the same type, that
    // WriteProperties and ReadProperties would carry over, with the same result. Runs when
    // ReadProperties would (the whole clone exists; ctx.CloneSource() is `original`). The
    // default goes through WriteProperties and ReadProperties; types override it with a
    // direct copy.
    virtual void CopyFrom(const Component& original, LoadContext& ctx);

    // Hook for a root canvas: a component on a root object may take over the rect the root
    // lays out in. Return true and fill `screenArea` (the screen pixels the root covers,
    // origin bottom-left) and `scale` (screen pixels per local unit); the root then gets
    // size screenArea.size / scale, its pivot placed at the matching point of screenArea,
    // and a uniform scale, whatever its own anchors, offsets, scale and rotation say.
    virtual bool ProvidesRootRect(Rect& screenArea, float& scale) const;

  protected:
    Component() = default;

  private:
    friend class GameObject;
    friend class ObjectWorld;

    GameObject* gameObject_ = nullptr;
    bool destroying_ = false;
};

}  // namespace engine
