#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Graphic.h"
#include "engine/Material.h"
#include "engine/PictureStore.h"
#include "engine/PropertyReader.h"
#include "engine/Sprite.h"

namespace engine {

// A picture drawn in the object's rect, tinted by the colour.
//
// The sprite is shared (never copied) and kept with the resource path it came from, so clones
// and saved trees name the same picture. Layout files give "sprite" as a picture path, loaded
// through the PictureStore service of the load context; a path it cannot load is a load
// error, an empty path means no sprite (the rect is filled with the colour). A clone shares
// its original's sprite without loading it again.
//
// JSON: the graphic keys, "sprite" (path), "imageType" ("simple", "sliced", "tiled",
// "filled"; not "type", which names the component),
// "fillMethod" ("horizontal", "vertical", "radial90", "radial180", "radial360"),
// "fillOrigin" (0..3: which edge or corner the fill starts from), "fillAmount" (0..1),
// "fillClockwise", "preserveAspect", "border" ([left, bottom, right, top] pixels of the
// sprite kept unscaled when sliced), "material" (the shader name of a new material of this
// image; a clone shares its original's material, and an empty name means none).
class Image : public Graphic {
  public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
    // The resource path of the sprite; empty for none or for a sprite made in code.
    const std::string& SpritePath() const { return spritePath_; }
    void SetSprite(std::shared_ptr<Sprite> sprite, std::string path = {});
    // Loads the whole picture at `path` as the sprite; on failure the sprite is unchanged and
    // the result says why.
    Status<PictureError> LoadSprite(PictureStore& store, std::string_view path);

    Type GetType() const { return type_; }
    void SetType(Type type) { type_ = type; }
    FillMethod GetFillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method) { fillMethod_ = method; }
    int FillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin) { fillOrigin_ = origin; }
    float FillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void SetFillAmount(float amount) { fillAmount_ = Clamp01(amount); }
    bool FillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }
    bool PreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool preserve) { preserveAspect_ = preserve; }
    // Left, bottom, right, top.
    std::array<float, 4> Border() const { return border_; }
    void SetBorder(std::array<float, 4> border) { border_ = border; }

    // The material the image draws with; null for the plain drawing. Shared, never copied.
    const std::shared_ptr<Material>& GetMaterial() const { return material_; }
    void SetMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }

    // Sets the rect's size to the sprite's pixel size (keeping anchors); no sprite, no change.
    void SetNativeSize();

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, LoadContext& ctx) override;
    void CopyFrom(const Component& original, LoadContext& ctx) override;

    static const std::array<EnumName<Type>, 4> kTypeNames;
    static const std::array<EnumName<FillMethod>, 5> kFillMethodNames;

  private:
    std::shared_ptr<Sprite> sprite_;
    std::string spritePath_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    int fillOrigin_ = 0;
    float fillAmount_ = 1.0f;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
    std::array<float, 4> border_{};
    std::shared_ptr<Material> material_;
};

}  // namespace engine
