/*
 * Provides the fallback behaviour of components: lookups forwarded to the owning object, a type
 * name found in the registry, and cloning by a round trip through JSON.
 */
#include "engine/Component.h"

#include <typeindex>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/ObjectWorld.h"

namespace engine {

Component::~Component() = default;

RectTransform& Component::rect() const {
    return gameObject_->rect();
}

const std::string& Component::Name() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string empty;
    return gameObject_ ? gameObject_->Name() : empty;
}

ObjectWorld& Component::World() const {
    return gameObject_->World();
}

std::string_view Component::TypeName() const {
    // Checked first because World() dereferences the object.
    if (gameObject_ == nullptr)
        return {};
    return World().Components().NameOf(std::type_index(typeid(*this)));
}

void Component::WriteProperties(nlohmann::json& out) const {
    (void)out;
}

void Component::ReadProperties(const nlohmann::json& in, LoadContext& ctx) {
    (void)in;
    (void)ctx;
}

void Component::CopyFrom(const Component& original, LoadContext& ctx) {
    nlohmann::json properties = nlohmann::json::object();
    // Both calls are virtual, so a derived type's own keys are carried over without it overriding
    // CopyFrom.
    original.WriteProperties(properties);
    ReadProperties(properties, ctx);
}

bool Component::ProvidesRootRect(Rect& screenArea, float& scale) const {
    (void)screenArea;
    (void)scale;
    return false;
}

}  // namespace engine
