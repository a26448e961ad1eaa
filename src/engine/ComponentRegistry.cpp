/*
 * Keeps two maps in step: one from name to type and factory, used for creation and name checks,
 * and one from type back to its first name. Register fills both and nothing removes entries, so
 * the view NameOf returns stays valid as long as the registry lives.
 */
#include "engine/ComponentRegistry.h"

#include <algorithm>

namespace engine {

bool ComponentRegistry::Register(std::string name, std::type_index type, Factory factory) {
    if (name.empty() || !factory)
        return false;
    auto it = byName_.find(name);
    if (it != byName_.end())
        return it->second.type == type;
    // The name is copied here, before the next line moves it away.
    byType_.emplace(type, name);  // the first name of a type stays its serialised name
    byName_.emplace(std::move(name), Entry{type, std::move(factory)});
    return true;
}

bool ComponentRegistry::Contains(std::string_view name) const {
    return byName_.find(std::string(name)) != byName_.end();
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    if (it == byName_.end())
        return nullptr;
    return it->second.factory();
}

std::string_view ComponentRegistry::NameOf(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? std::string_view() : std::string_view(it->second);
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    names.reserve(byName_.size());
    for (const auto& entry : byName_)
        names.push_back(entry.first);
    // Hash map order is unspecified; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace engine
