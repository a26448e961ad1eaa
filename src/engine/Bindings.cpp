/*
 * Connects a freshly loaded object tree to its controllers in two passes. The first lets every
 * controller look up its elements and fill its own handler table through a Binder; the second
 * hands those handlers to the buttons and checks the names the animators will call. The second
 * pass relies on complete tables, so it starts only after the first has covered the whole tree.
 * Problems become errors in the load context under the path of the object being handled, and the
 * work carries on.
 */
#include "engine/Bindings.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <vector>

#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/LoadContext.h"
#include "engine/ObjectWorld.h"

namespace engine {

namespace {

// Lists a parent before its children, and siblings in child order, which is the order controllers
// are bound in. The list holds plain pointers that both passes of BindTree walk, so the objects
// must stay alive until BindTree returns.
void CollectTree(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        CollectTree(*object.GetChild(i), out);
}

std::string Demangled(const char* mangled) {
    int status = 0;
    // The demangler returns a buffer from malloc, so the owner releases it with std::free rather
    // than delete. If demangling fails, the raw name is used.
    std::unique_ptr<char, void (*)(void*)> text(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && text ? std::string(text.get()) : std::string(mangled);
}

// The registered name of a component's type, else its C++ name.
std::string TypeLabel(const ObjectWorld& world, std::type_index type) {
    std::string_view registered = world.Components().NameOf(type);
    return registered.empty() ? Demangled(type.name()) : std::string(registered);
}

// The nearest controller on `object` or an ancestor up to `root` offering `name`, and the
// component it is.
std::pair<LayoutBound*, Component*> FindProvider(GameObject& object, const GameObject& root,
                                                 std::string_view name) {
    // Components are tried in their order on an object before moving to its parent, so the lowest
    // object wins, then the earliest component. Stopping after root keeps a tree loaded under
    // another object from taking handlers from above it.
    for (GameObject* o = &object; o != nullptr; o = o->Parent()) {
        for (std::size_t i = 0; i < o->ComponentCount(); ++i) {
            Component* component = o->GetComponentAt(i);
            auto* bound = dynamic_cast<LayoutBound*>(component);
            // OffersHandler reads only the table filled by Binder::Handler. A name answered solely
            // by an overridden FindHandler is therefore not found for buttons, while the animator
            // check below, which calls FindHandler, does accept it.
            if (bound != nullptr && bound->OffersHandler(name))
                return {bound, component};
        }
        if (o == &root)
            break;
    }
    return {nullptr, nullptr};
}

// A handler that does nothing once its controller is gone, so a button that outlives the
// controller (the controller destroyed alone) never calls into freed state.
std::function<void()> Guarded(Component& owner, std::function<void()> fn) {
    return [life = Ref<Component>(&owner), fn = std::move(fn)] {
        if (life)
            fn();
    };
}

void BindButtons(GameObject& object, const GameObject& root, LoadContext& ctx) {
    for (Button* button : object.GetComponents<Button>()) {
        // The names come as a separate list without repeats, so binding inside the loop cannot
        // disturb it and a missing name is reported once per button.
        for (const std::string& name : button->UnresolvedHandlerNames()) {
            auto [bound, component] = FindProvider(object, root, name);
            if (bound == nullptr) {
                ctx.Error("Button handler \"" + name +
                          "\" is offered by no controller on this object or above it");
                continue;
            }
            button->BindHandler(name, Guarded(*component, bound->FindHandler(name)));
        }
    }
}

// An animator calls its events on the handler providers of its own object, at the time the
// event fires; a name none of them answers now would be missed then.
void CheckAnimatorEvents(GameObject& object, LoadContext& ctx) {
    for (Animator* animator : object.GetComponents<Animator>()) {
        for (const std::string& name : animator->EventHandlerNames()) {
            bool found = false;
            // Only this object's components are asked, with no walk to the ancestors as for
            // buttons. The function found is dropped: this is a check and binds nothing.
            for (std::size_t i = 0; i < object.ComponentCount() && !found; ++i) {
                auto* provider = dynamic_cast<HandlerProvider*>(object.GetComponentAt(i));
                found = provider != nullptr && static_cast<bool>(provider->FindHandler(name));
            }
            if (!found)
                ctx.Error("Animator event handler \"" + name +
                          "\" is offered by no controller or handler provider on this object");
        }
    }
}

}  // namespace

std::function<void()> LayoutBound::FindHandler(std::string_view name) {
    auto it = handlers_.find(name);
    return it == handlers_.end() ? std::function<void()>() : it->second;
}

bool LayoutBound::OffersHandler(std::string_view name) const {
    return handlers_.find(name) != handlers_.end();
}

GameObject* Binder::Lookup(std::string_view path) {
    if (path.empty())
        return &self_;
    GameObject* object = self_.FindChild(path);
    if (object == nullptr)
        ctx_.Error(controllerName_ + " binds missing element \"" + std::string(path) + "\"");
    return object;
}

void Binder::MissingComponent(std::string_view path, std::type_index type) {
    ctx_.Error(controllerName_ + " binds element \"" + std::string(path) + "\" as " +
               TypeLabel(self_.World(), type) + ", but it has none");
}

bool Binder::Object(std::string_view path, Ref<GameObject>& out) {
    out.Reset();
    GameObject* object = Lookup(path);
    if (object == nullptr)
        return false;
    out = Ref<GameObject>(object);
    return true;
}

void Binder::Handler(std::string name, std::function<void()> fn) {
    if (name.empty()) {
        ctx_.Error(controllerName_ + " offers a handler without a name");
        return;
    }
    if (!fn) {
        ctx_.Error(controllerName_ + " offers handler \"" + name + "\" without a function");
        return;
    }
    // emplace never replaces an entry, so when a name is offered twice the first function stays
    // and the second offer only adds the error.
    if (!target_.handlers_.emplace(name, std::move(fn)).second)
        ctx_.Error(controllerName_ + " offers handler \"" + name + "\" twice");
}

std::string Bindings::PathInTree(const GameObject& object, const GameObject& root) {
    std::vector<const GameObject*> chain;
    for (const GameObject* o = &object; o != nullptr; o = o->Parent()) {
        chain.push_back(o);
        if (o == &root)
            break;
    }
    std::string path;
    // The chain was gathered from the object upwards, so it is read backwards: Ok, Panel, Root
    // gives "Root/Panel/Ok".
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        path += (path.empty() ? "" : "/") + (*it)->Name();
    return path;
}

void Bindings::BindTree(GameObject& root, LoadContext& ctx) {
    std::vector<GameObject*> objects;
    CollectTree(root, objects);

    for (GameObject* object : objects) {
        for (std::size_t i = 0; i < object->ComponentCount(); ++i) {
            Component* component = object->GetComponentAt(i);
            auto* bound = dynamic_cast<LayoutBound*>(component);
            if (bound == nullptr)
                continue;
            std::string name(component->TypeName());
            // typeid on the dereferenced component gives its most derived type, so the message
            // names the actual controller class.
            if (name.empty())
                name = TypeLabel(root.World(), std::type_index(typeid(*component)));
            ctx.PushPath(PathInTree(*object, root));
            // Emptying the table first means that binding the same controller again does not
            // report its own earlier handlers as offered twice.
            bound->handlers_.clear();
            Binder binder(*object, *bound, name, ctx);
            // An exception from one controller becomes a load error here, so PopPath still runs,
            // the path stack stays balanced, and the remaining controllers are bound and can
            // report their own problems in the same load.
            try {
                bound->Bind(binder);
            } catch (const std::exception& e) {
                ctx.Error(name + " failed to bind: " + e.what());
            } catch (...) {
                ctx.Error(name + " failed to bind");
            }
            ctx.PopPath();
        }
    }

    // Errors in this pass are filed under the object holding the button or animator, not under the
    // controller that might have offered the name.
    for (GameObject* object : objects) {
        ctx.PushPath(PathInTree(*object, root));
        BindButtons(*object, root, ctx);
        CheckAnimatorEvents(*object, ctx);
        ctx.PopPath();
    }
}

}  // namespace engine
