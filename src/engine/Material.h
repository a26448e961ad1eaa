#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Picture.h"

namespace engine {

// How an image is drawn beyond its sprite and colour: a named drawing routine (the shader,
// known to the renderer) and the named parameters it reads.
//
// Parameters are floats, four-component vectors and pictures, each kind in its own namespace;
// setting a name again replaces its value. A renderer that does not know the shader draws the
// image as if it had no material. Images share a material by pointer, so one setting serves
// every image that draws with it (clones of an image share its material).
//
// Main loop only.
class Material {
  public:
    using Vector4 = std::array<float, 4>;

    explicit Material(std::string shader) : shader_(std::move(shader)) {}

    const std::string& Shader() const { return shader_; }

    void SetFloat(std::string_view name, float value) { floats_[std::string(name)] = value; }
    // The value set under `name`; `fallback` when none is.
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    void SetVector(std::string_view name, Vector4 value) { vectors_[std::string(name)] = value; }
    // The vector set under `name`; none when none is.
    std::optional<Vector4> GetVector(std::string_view name) const;
    void SetTexture(std::string_view name, std::shared_ptr<Picture> picture) {
        textures_[std::string(name)] = std::move(picture);
    }
    // The picture set under `name`; null when none is.
    std::shared_ptr<Picture> GetTexture(std::string_view name) const;

  private:
    std::string shader_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Vector4, std::less<>> vectors_;
    std::map<std::string, std::shared_ptr<Picture>, std::less<>> textures_;
};

}  // namespace engine
