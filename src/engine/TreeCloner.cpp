/*
 * Copies an object tree in two passes. CloneNode first builds all the objects with newly created
 * components and records each new component beside its original; Clone then copies the values pair
 * by pair, when the whole new tree already exists. The root stays inactive in between and takes
 * the original's active state only at the end. If any error is reported on the way, the new tree
 * is destroyed and the result is null.
 */
#include "engine/TreeCloner.h"

#include <exception>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/LoadContext.h"
#include "engine/ObjectWorld.h"

namespace engine {

namespace {

// Neither pointer owns its component. The cloned one belongs to the object it was attached to.
struct PendingCopy {
    Component* clone;
    const Component* original;
};

// The object path of `object` below the clone's root, "Root/Child", appended to `out`.
void AppendPath(const GameObject& object, const GameObject& root, std::string& out) {
    // Goes up to the root before adding names, so they come out from the top down. The root
    // already has its new name, as in "Panel(Clone)/Button".
    if (&object != &root && object.Parent() != nullptr) {
        AppendPath(*object.Parent(), root, out);
        out += '/';
    }
    out += object.Name();
}

// The copy list of the clone being made, kept between clones so a clone allocates none.
thread_local std::vector<PendingCopy> spareCopies;

}  // namespace

struct TreeCloner::State {
    ObjectWorld& world;
    LoadContext& ctx;
    std::vector<PendingCopy> copies;
};

GameObject* TreeCloner::CloneNode(State& state, const GameObject& original, GameObject* parent,
                                  bool isRoot) {
    LoadContext& ctx = state.ctx;
    std::unique_ptr<GameObject> owned =
        state.world.NewObject(isRoot ? original.Name() + "(Clone)" : original.Name());
    ctx.PushPath(owned->Name());
    // The root stays inactive until every component has copied its original, so no hook runs
    // on a partial tree.
    owned->activeSelf_ = isRoot ? false : original.ActiveSelf();
    owned->layer_ = original.Layer();
    owned->rect().CopyLocalValues(original.rect());
    owned->components_.reserve(original.ComponentCount());
    owned->children_.reserve(original.ChildCount());
    GameObject* object =
        state.world.Adopt(std::move(owned), parent,
                          parent == nullptr ? &state.world.Scenes().ActiveScene() : nullptr);

    for (std::size_t i = 0; i < original.ComponentCount(); ++i) {
        const Component* source = original.GetComponentAt(i);
        const std::string_view typeName = source->TypeName();
        std::unique_ptr<Component> component =
            typeName.empty() ? nullptr : state.world.Components().Create(typeName);
        // An unknown type is reported and skipped rather than ending the clone at once, so one
        // attempt lists every such component. Clone still fails afterwards because of the error
        // count.
        if (!component) {
            if (typeName.empty())
                ctx.Error("component #" + std::to_string(i) + " (" + typeid(*source).name() +
                          ") is not registered in the ComponentRegistry");
            else
                ctx.Error("unknown component type \"" + std::string(typeName) + "\"");
            continue;
        }
        // The flag is set before Attach, so a disabled behaviour is never attached as an enabled
        // one.
        if (const auto* behaviour = dynamic_cast<const Behaviour*>(source);
            behaviour != nullptr && !behaviour->Enabled())
            if (auto* made = dynamic_cast<Behaviour*>(component.get()))
                made->SetEnabled(false);
        // Taken before the move, which leaves the unique_ptr empty.
        Component* raw = component.get();
        object->Attach(std::move(component));
        state.copies.push_back(PendingCopy{raw, source});
    }
    for (std::size_t i = 0; i < original.ChildCount(); ++i) {
        if (const GameObject* child = original.GetChild(i))
            CloneNode(state, *child, object, false);
    }
    ctx.PopPath();
    return object;
}

GameObject* TreeCloner::Clone(ObjectWorld& world, const GameObject& original, GameObject* parent,
                              LoadContext& ctx) {
    // The context may already hold errors from earlier work, so only an increase over this count
    // makes the clone fail.
    const std::size_t errorsBefore = ctx.ErrorCount();
    if (parent != nullptr && parent->IsDestroying()) {
        ctx.Error("cannot build under a destroyed object");
        return nullptr;
    }
    State state{world, ctx, {}};
    // A copy may clone in turn; that clone finds no spare list and makes its own.
    state.copies.swap(spareCopies);
    state.copies.clear();
    GameObject* root = CloneNode(state, original, parent, true);

    std::string path;
    for (const PendingCopy& copy : state.copies) {
        // A copy made earlier in this loop may have destroyed the object.
        if (copy.clone->gameObject()->IsDestroying())
            continue;
        path.clear();
        AppendPath(*copy.clone->gameObject(), *root, path);
        ctx.PushPath(path);
        ctx.SetCurrent(copy.clone->gameObject(), copy.original);
        // An exception becomes a reported error, so the path and current object are still reset
        // below and the remaining components are still copied.
        try {
            // The registry may create a different class under the same type name. The qualified
            // call then bypasses that class's own CopyFrom, which may cast the original to its own
            // type, as Text does.
            if (typeid(*copy.clone) == typeid(*copy.original))
                copy.clone->CopyFrom(*copy.original, ctx);
            else
                copy.clone->Component::CopyFrom(*copy.original, ctx);
        } catch (const std::exception& e) {
            ctx.Error(std::string(copy.clone->TypeName()) + ": " + e.what());
        }
        ctx.SetCurrent(nullptr, nullptr);
        ctx.PopPath();
    }

    // Emptied first so that no pointers outlive the clone. The larger list is kept as the spare:
    // if a nested clone left one with room for 20 and this one has room for 50, this one is kept.
    state.copies.clear();
    if (state.copies.capacity() > spareCopies.capacity())
        state.copies.swap(spareCopies);
    if (ctx.ErrorCount() > errorsBefore) {
        world.Destroy(*root);
        return nullptr;
    }
    // Hooks can run from here on, as all values are in place. A clone of an inactive original
    // stays inactive.
    root->SetActive(original.ActiveSelf());
    return root;
}

}  // namespace engine
