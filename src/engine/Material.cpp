/*
 * Looks up material parameters by name, one map per kind, with a defined result for an absent
 * name.
 */
#include "engine/Material.h"

namespace engine {

float Material::GetFloat(std::string_view name, float fallback) const {
    // The map's transparent std::less<> accepts the string_view without building a std::string.
    const auto it = floats_.find(name);
    return it == floats_.end() ? fallback : it->second;
}

std::optional<Material::Vector4> Material::GetVector(std::string_view name) const {
    const auto it = vectors_.find(name);
    if (it == vectors_.end())
        return std::nullopt;
    return it->second;
}

std::shared_ptr<Picture> Material::GetTexture(std::string_view name) const {
    const auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

}  // namespace engine
