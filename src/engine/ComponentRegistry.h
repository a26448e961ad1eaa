#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"

namespace engine {

// Component class name -> factory, for layout files and clones. One per object world.
//
// Registration is explicit: each library offers a function that registers its classes
// (RegisterUiComponents(registry), ...) and the program and tests call them, so nothing
// depends on static initialisers surviving static-library linking.
class ComponentRegistry {
  public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    // Registers T under `name`; false (nothing changed) when the name is already taken by
    // another type. Registering the same type under the same name again is accepted.
    template <typename T>
    bool Register(std::string name) {
        return Register(std::move(name), std::type_index(typeid(T)),
                        [] { return std::unique_ptr<Component>(std::make_unique<T>()); });
    }
    bool Register(std::string name, std::type_index type, Factory factory);

    bool Contains(std::string_view name) const;
    // A new, unattached component; null for an unknown name.
    std::unique_ptr<Component> Create(std::string_view name) const;
    // The name a type was registered under; empty when not registered.
    std::string_view NameOf(std::type_index type) const;
    std::vector<std::string> Names() const;

  private:
    struct Entry {
        std::type_index type;
        Factory factory;
    };
    std::unordered_map<std::string, Entry> byName_;
    std::unordered_map<std::type_index, std::string> byType_;
};

}  // namespace engine
