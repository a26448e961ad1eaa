#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/GameObject.h"
#include "engine/HandlerProvider.h"
#include "engine/Ref.h"

namespace engine {

class Binder;
class Component;
class LoadContext;

// Implemented by a behaviour that binds itself to the tree it was loaded with: a window's
// controller looks up its elements and offers the handlers its buttons and animation events
// name. A behaviour derives from Behaviour and LayoutBound both.
//
// Bind runs once, when the tree the behaviour belongs to is loaded from a layout file: after
// every component has read its properties and before any hook of the tree (Awake, OnEnable)
// has run, so the hooks see bound elements. A failed lookup is a load error and the whole
// tree is discarded, so a controller that gets as far as Awake has every element it asked
// for. Objects made in code or cloned at run time are not bound.
//
// A LayoutBound is also a HandlerProvider that answers with the handlers offered in Bind, so
// an animator on the controller's own object finds them too. A class that wants to answer
// more names overrides FindHandler and falls back on LayoutBound::FindHandler.
class LayoutBound : public HandlerProvider {
  public:
    virtual void Bind(Binder& binder) = 0;

    std::function<void()> FindHandler(std::string_view name) override;
    bool OffersHandler(std::string_view name) const;

  private:
    friend class Binder;
    friend class Bindings;
    std::map<std::string, std::function<void()>, std::less<>> handlers_;
};

// Handed to LayoutBound::Bind. Paths are relative to the controller's own object ("" is the
// object itself, "a/b" a descendant, each step taking the first child of that name, active
// or not); a path that leads nowhere, or to an object without the asked-for component, is
// recorded as a load error at the controller's object and leaves `out` null.
class Binder {
  public:
    Binder(const Binder&) = delete;
    Binder& operator=(const Binder&) = delete;

    // The controller's object.
    GameObject& Self() const { return self_; }

    // The first component of type T (or derived) on the object at `path`.
    template <typename T>
    bool Element(std::string_view path, Ref<T>& out) {
        out.Reset();
        GameObject* object = Lookup(path);
        if (object == nullptr)
            return false;
        T* component = object->GetComponent<T>();
        if (component == nullptr) {
            MissingComponent(path, std::type_index(typeid(T)));
            return false;
        }
        out = Ref<T>(component);
        return true;
    }
    // The object at `path`.
    bool Object(std::string_view path, Ref<GameObject>& out);

    // Offers `fn` under `name` to the buttons and animation events of the tree. A button
    // takes the handler from the nearest controller on its own object or an ancestor (up to
    // the loaded tree's root) that offers the name. An empty name or function, or a name
    // this controller already offered, is an error.
    void Handler(std::string name, std::function<void()> fn);

  private:
    friend class Bindings;
    Binder(GameObject& self, LayoutBound& target, std::string controllerName, LoadContext& ctx)
        : self_(self), target_(target), controllerName_(std::move(controllerName)), ctx_(ctx) {}

    GameObject* Lookup(std::string_view path);
    void MissingComponent(std::string_view path, std::type_index type);

    GameObject& self_;
    LayoutBound& target_;
    std::string controllerName_;
    LoadContext& ctx_;
};

// The binding pass of the layout loader.
class Bindings {
  public:
    // Runs Bind of every LayoutBound component of the tree, in tree order, inactive objects
    // included; then gives every button of the tree its named handlers and checks that every
    // animation event of the tree names a handler its animator can reach. Problems are
    // recorded in `ctx` at the object paths of the tree (the root's own name first); nothing
    // is undone here, the caller discards the tree when ctx holds errors. Runs no lifecycle
    // hook.
    static void BindTree(GameObject& root, LoadContext& ctx);

    // "Root/Child/Leaf" of `object` inside the tree of `root`.
    static std::string PathInTree(const GameObject& object, const GameObject& root);
};

}  // namespace engine
