/*
 * Turns an object subtree into JSON and builds one from JSON. Write walks the tree recursively.
 * Build works in two passes: BuildNode and BuildComponents create the objects and components and
 * queue a PendingRead for each component, then Build runs the queue once the whole tree exists, so
 * a component can look up objects that come later in the JSON. The root is held inactive until the
 * reads succeed. Problems are counted in the LoadContext rather than thrown, and Build compares
 * that count to decide between keeping the tree and destroying it.
 */
#include "engine/TreeSerializer.h"

#include <exception>
#include <string>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Behaviour.h"
#include "engine/LoadContext.h"
#include "engine/ObjectWorld.h"

namespace engine {

namespace {

// One component's postponed ReadProperties call. The pointers own nothing: `properties` points
// into the JSON given to Build, which must stay unchanged until the queue has run, and `original`
// is null when the build is not a clone or the component has no counterpart.
struct PendingRead {
    Component* component;
    const nlohmann::json* properties;
    const Component* original;
    std::string path;
};

}  // namespace

struct TreeSerializer::BuildState {
    ObjectWorld& world;
    LoadContext& ctx;
    std::vector<PendingRead> reads;
};

// Entries and the original's components are paired by position, which holds because Write emits
// them in component order. A bad entry is reported and skipped so that later ones are still
// checked; the error it leaves makes Build discard the tree in the end.
void TreeSerializer::BuildComponents(BuildState& state, const nlohmann::json& list,
                                     GameObject& object, const GameObject* original,
                                     const std::string& path) {
    LoadContext& ctx = state.ctx;
    if (!list.is_array()) {
        ctx.Error("\"components\" must be an array");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& entry = list[i];
        if (!entry.is_object()) {
            ctx.Error("component #" + std::to_string(i) + " must be an object");
            continue;
        }
        auto type = entry.find("type");
        if (type == entry.end() || !type->is_string() || type->get<std::string>().empty()) {
            // In a clone, a missing or empty type can come from a component whose own TypeName()
            // is empty, so the message names its C++ class instead of only its position.
            const Component* source = original != nullptr ? original->GetComponentAt(i) : nullptr;
            if (source != nullptr)
                ctx.Error("component #" + std::to_string(i) + " (" + typeid(*source).name() +
                          ") is not registered in the ComponentRegistry");
            else
                ctx.Error("component #" + std::to_string(i) + " has no \"type\"");
            continue;
        }
        const std::string typeName = type->get<std::string>();
        std::unique_ptr<Component> component = state.world.Components().Create(typeName);
        if (!component) {
            ctx.Error("unknown component type \"" + typeName + "\"");
            continue;
        }
        auto enabled = entry.find("enabled");
        if (enabled != entry.end()) {
            auto* behaviour = dynamic_cast<Behaviour*>(component.get());
            if (!enabled->is_boolean())
                ctx.Error(typeName + ".enabled: expected true or false");
            else if (behaviour == nullptr)
                ctx.Error(typeName + ".enabled: the component cannot be disabled");
            else
                behaviour->SetEnabled(enabled->get<bool>());
        }
        // Attach takes the ownership and leaves `component` empty, so the pointer for the queue is
        // taken first.
        Component* raw = component.get();
        object.Attach(std::move(component));
        const Component* source = original != nullptr ? original->GetComponentAt(i) : nullptr;
        state.reads.push_back(PendingRead{raw, &entry, source, path});
    }
}

// Creates one object, its components and, by recursion, its children. Null comes back only for a
// node that is not a JSON object; other problems are recorded and the walk goes on, so one build
// can report many. `rootActive` is written by the root call alone.
GameObject* TreeSerializer::BuildNode(BuildState& state, const nlohmann::json& node,
                                      GameObject* parent, bool isRoot, const GameObject* original,
                                      const std::string& parentPath, bool& rootActive) {
    LoadContext& ctx = state.ctx;
    if (!node.is_object()) {
        ctx.Error("an object must be a JSON object, got " + node.dump());
        return nullptr;
    }
    std::string name = "GameObject";
    auto nameIt = node.find("name");
    if (nameIt == node.end() || !nameIt->is_string())
        ctx.Error("object without a \"name\" string");
    else
        name = nameIt->get<std::string>();

    // The path is stored with each queued read because the walk has popped its own path by the
    // time the reads run. A child "Icon" of the root "Panel" gets "Panel/Icon".
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    ctx.PushPath(name);
    // A misspelt key such as "activ" fails the build instead of silently leaving the default in
    // place.
    for (const auto& item : node.items()) {
        const std::string& key = item.key();
        if (key != "name" && key != "active" && key != "layer" && key != "rect" &&
            key != "components" && key != "children")
            ctx.Error("unknown object property \"" + key + "\"");
    }

    bool active = true;
    if (auto it = node.find("active"); it != node.end()) {
        if (it->is_boolean())
            active = it->get<bool>();
        else
            ctx.Error("\"active\": expected true or false");
    }
    std::unique_ptr<GameObject> owned = state.world.NewObject(name);
    // The root stays inactive until the whole tree is read, so no hook runs on a partial
    // tree; it takes its own value at the end.
    owned->activeSelf_ = isRoot ? false : active;
    if (isRoot)
        rootActive = active;
    if (auto it = node.find("layer"); it != node.end()) {
        if (it->is_number_integer())
            owned->layer_ = it->get<int>();
        else
            ctx.Error("\"layer\": expected an integer");
    }
    // The world owns the object from here on, and `owned` is empty. The active scene is passed
    // only for an object without a parent.
    GameObject* object =
        state.world.Adopt(std::move(owned), parent,
                          parent == nullptr ? &state.world.Scenes().ActiveScene() : nullptr);

    if (auto it = node.find("rect"); it != node.end())
        object->rect().Read(*it, ctx);
    // An object's own components are queued before its children are visited, which gives the reads
    // their tree order: parent first, then each child's subtree.
    if (auto it = node.find("components"); it != node.end())
        BuildComponents(state, *it, *object, original, path);
    if (auto it = node.find("children"); it != node.end()) {
        if (!it->is_array()) {
            ctx.Error("\"children\" must be an array");
        } else {
            for (std::size_t i = 0; i < it->size(); ++i) {
                const GameObject* childOriginal =
                    original != nullptr ? original->GetChild(i) : nullptr;
                BuildNode(state, (*it)[i], object, false, childOriginal, path, rootActive);
            }
        }
    }
    ctx.PopPath();
    return object;
}

void TreeSerializer::Write(const GameObject& object, nlohmann::json& out) {
    // Defaults are left out (active, layer 0, default rect values, no components or
    // children): reading a missing key gives the same value.
    out = nlohmann::json::object();
    out["name"] = object.Name();
    if (!object.ActiveSelf())
        out["active"] = false;
    if (object.Layer() != 0)
        out["layer"] = object.Layer();
    // Written to a temporary first, so that a rect with only default values adds no key; a JSON
    // null also counts as empty.
    nlohmann::json rect;
    object.rect().Write(rect);
    if (!rect.empty())
        out["rect"] = std::move(rect);
    if (object.ComponentCount() > 0) {
        nlohmann::json& components = out["components"];
        components = nlohmann::json::array();
        for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
            const Component* component = object.GetComponentAt(i);
            nlohmann::json entry = nlohmann::json::object();
            component->WriteProperties(entry);
            // Set after WriteProperties, so a property that a component happens to call "type"
            // cannot replace the registered name that Build looks up.
            entry["type"] = std::string(component->TypeName());
            if (const auto* behaviour = dynamic_cast<const Behaviour*>(component);
                behaviour != nullptr && !behaviour->Enabled())
                entry["enabled"] = false;
            components.push_back(std::move(entry));
        }
    }
    if (object.ChildCount() > 0) {
        nlohmann::json& children = out["children"];
        children = nlohmann::json::array();
        for (std::size_t i = 0; i < object.ChildCount(); ++i) {
            nlohmann::json child;
            Write(*object.GetChild(i), child);
            children.push_back(std::move(child));
        }
    }
}

GameObject* TreeSerializer::Build(ObjectWorld& world, const nlohmann::json& tree,
                                  GameObject* parent, LoadContext& ctx, const GameObject* cloneOf) {
    // The context may already hold errors from earlier work, and only new ones fail this build:
    // with 2 before, a count still at 2 succeeds and 3 fails.
    const std::size_t errorsBefore = ctx.ErrorCount();
    if (parent != nullptr && parent->IsDestroying()) {
        ctx.Error("cannot build under a destroyed object");
        return nullptr;
    }
    BuildState state{world, ctx, {}};
    bool rootActive = true;
    GameObject* root = BuildNode(state, tree, parent, true, cloneOf, "", rootActive);
    // Only a root that is not a JSON object gives null, and that is found before anything is
    // created, so there is nothing to destroy.
    if (root == nullptr)
        return nullptr;

    for (const PendingRead& read : state.reads) {
        if (read.component->gameObject()->IsDestroying())
            continue;
        ctx.PushPath(read.path);
        ctx.SetCurrent(read.component->gameObject(), read.original);
        // An exception becomes an ordinary error, so the remaining components are still read and
        // the check below removes the tree. If it escaped, the half-read tree would stay in the
        // world and the context would keep its path and current object.
        try {
            read.component->ReadProperties(*read.properties, ctx);
        } catch (const std::exception& e) {
            ctx.Error(std::string(read.component->TypeName()) + ": " + e.what());
        }
        ctx.SetCurrent(nullptr, nullptr);
        ctx.PopPath();
    }

    // This must come before SetActive: the root is still inactive, so the tree goes away without
    // its hooks having run.
    if (ctx.ErrorCount() > errorsBefore) {
        world.Destroy(*root);
        return nullptr;
    }
    root->SetActive(rootActive);
    return root;
}

}  // namespace engine
