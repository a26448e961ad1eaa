/*
 * Keeps the sprite, fill, border and material settings of an image and carries them between
 * objects and JSON. WriteProperties and ReadProperties are the two halves of the JSON form, while
 * CopyFrom moves the same state directly from one image to another. A sprite and its path travel
 * as a pair: LoadSprite hands both to SetSprite, and the clone branches copy both from the
 * original.
 */
#include "engine/Image.h"

#include <typeinfo>

#include <nlohmann/json.hpp>

#include "engine/LoadContext.h"
#include "engine/PictureStore.h"
#include "engine/RectTransform.h"

namespace engine {

// Saving and loading both use this table, so changing a text here also changes which saved texts
// are recognised.
const std::array<EnumName<Image::Type>, 4> Image::kTypeNames{{
    {"simple", Type::Simple},
    {"sliced", Type::Sliced},
    {"tiled", Type::Tiled},
    {"filled", Type::Filled},
}};

const std::array<EnumName<Image::FillMethod>, 5> Image::kFillMethodNames{{
    {"horizontal", FillMethod::Horizontal},
    {"vertical", FillMethod::Vertical},
    {"radial90", FillMethod::Radial90},
    {"radial180", FillMethod::Radial180},
    {"radial360", FillMethod::Radial360},
}};

void Image::SetSprite(std::shared_ptr<Sprite> sprite, std::string path) {
    sprite_ = std::move(sprite);
    // An image without a sprite keeps no path. The test reads the member because the parameter was
    // moved from in the line above.
    spritePath_ = sprite_ ? std::move(path) : std::string();
}

Status<PictureError> Image::LoadSprite(PictureStore& store, std::string_view path) {
    PictureLookup lookup = store.Load(path);
    if (!lookup)
        return Status<PictureError>::Failure(lookup.error, std::move(lookup.message));
    // Reached only after a successful lookup, so a failure leaves the old sprite and path in
    // place. Each load makes a Sprite object of its own.
    SetSprite(std::make_shared<Sprite>(lookup.value), std::string(path));
    return Status<PictureError>::Success();
}

void Image::SetNativeSize() {
    if (!sprite_)
        return;
    const Vector2 size = sprite_->Size();
    rect().SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size.x);
    rect().SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size.y);
}

void Image::CopyFrom(const Component& original, LoadContext& ctx) {
    // A derived type without its own copy has keys this copy does not know.
    if (typeid(*this) != typeid(Image)) {
        Component::CopyFrom(original, ctx);
        return;
    }
    // The caller must pass an Image as `original`: the typeid test above looks only at this
    // object, and static_cast checks nothing.
    const auto& o = static_cast<const Image&>(original);
    CopyGraphic(o);
    // A clone shares the picture, even one set in code without a path.
    sprite_ = o.sprite_;
    spritePath_ = o.spritePath_;
    // A new field needs a line here as well as in WriteProperties and ReadProperties, or clones
    // made by this copy lose it.
    type_ = o.type_;
    fillMethod_ = o.fillMethod_;
    fillOrigin_ = o.fillOrigin_;
    fillAmount_ = o.fillAmount_;
    fillClockwise_ = o.fillClockwise_;
    preserveAspect_ = o.preserveAspect_;
    border_ = o.border_;
    // Copies the pointer, so both images draw with one Material object and a change to it shows in
    // both.
    material_ = o.material_;
}

void Image::WriteProperties(nlohmann::json& out) const {
    WriteGraphic(out);
    // A sprite made in code is written as an empty path, which reads back as no sprite unless the
    // reading image is a clone of this one.
    out["sprite"] = spritePath_;
    out["imageType"] = NameOfEnum<Type>(kTypeNames, type_);
    out["fillMethod"] = NameOfEnum<FillMethod>(kFillMethodNames, fillMethod_);
    out["fillOrigin"] = fillOrigin_;
    out["fillAmount"] = fillAmount_;
    out["fillClockwise"] = fillClockwise_;
    out["preserveAspect"] = preserveAspect_;
    out["border"] = nlohmann::json::array({border_[0], border_[1], border_[2], border_[3]});
    if (material_)
        out["material"] = material_->Shader();
}

void Image::ReadProperties(const nlohmann::json& in, LoadContext& ctx) {
    PropertyReader reader(in, ctx, "Image");
    ReadGraphic(reader);
    std::string path;
    if (reader.String("sprite", path)) {
        // Null when there is no clone source or it is not an Image; the path then decides alone.
        // This test must precede the empty-path test, which would otherwise clear a clone's sprite
        // that was made in code.
        const auto* original = dynamic_cast<const Image*>(ctx.CloneSource());
        if (original != nullptr && original->spritePath_ == path) {
            // A clone shares the picture, even one set in code without a path.
            sprite_ = original->sprite_;
            spritePath_ = original->spritePath_;
        } else if (path.empty()) {
            SetSprite(nullptr);
        } else if (auto* store = ctx.Service<PictureStore>()) {
            if (const auto loaded = LoadSprite(*store, path); !loaded)
                reader.Error("sprite", "cannot load picture \"" + path + "\": " + loaded.message);
        } else {
            reader.Error("sprite", "no picture store to load \"" + path + "\" from");
        }
    }
    reader.Enum<Type>("imageType", type_, kTypeNames);
    reader.Enum<FillMethod>("fillMethod", fillMethod_, kFillMethodNames);
    reader.Int("fillOrigin", fillOrigin_, 0, 3);
    reader.Float("fillAmount", fillAmount_, 0.0f, 1.0f);
    reader.Bool("fillClockwise", fillClockwise_);
    reader.Bool("preserveAspect", preserveAspect_);
    if (const nlohmann::json* border = reader.Raw("border")) {
        // The order matters: size and type are tested before get, which throws on a value that is
        // not a number. The loop stops at the first bad entry.
        bool ok = border->is_array() && border->size() == 4;
        for (std::size_t i = 0; ok && i < 4; ++i)
            ok = (*border)[i].is_number() && (*border)[i].get<double>() >= 0.0;
        if (ok) {
            // Written only after all four entries have passed, so a bad border leaves the previous
            // one whole.
            for (std::size_t i = 0; i < 4; ++i)
                border_[i] = (*border)[i].get<float>();
        } else {
            reader.Error("border", "expected [left, bottom, right, top] of numbers >= 0, got " +
                                       border->dump());
        }
    }
    std::string shader;
    if (reader.String("material", shader)) {
        const auto* original = dynamic_cast<const Image*>(ctx.CloneSource());
        // When the original has no material, an empty name falls through to the else branch and
        // gives null.
        if (original != nullptr && original->material_ && original->material_->Shader() == shader)
            material_ = original->material_;
        else
            material_ = shader.empty() ? nullptr : std::make_shared<Material>(shader);
    }
    reader.ReportUnknownKeys();
}

}  // namespace engine
