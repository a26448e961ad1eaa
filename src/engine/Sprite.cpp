/*
 * Builds a sprite from a shared picture, refusing a null picture or a rect that does not fit
 * before the object exists.
 */
#include "engine/Sprite.h"

#include <stdexcept>
#include <utility>

namespace engine {

namespace {

std::shared_ptr<const Picture> Required(std::shared_ptr<const Picture> picture) {
    if (picture == nullptr)
        throw std::invalid_argument("sprite: no picture");
    return picture;
}

}  // namespace

// picture_ is declared first in the class, so it is checked and set before rect_ and name_ read
// it.
Sprite::Sprite(std::shared_ptr<const Picture> picture)
    : picture_(Required(std::move(picture))),
      rect_{0, 0, picture_->Width(), picture_->Height()},
      pivot_{0.5f, 0.5f},
      name_(picture_->Name()) {}

Sprite::Sprite(std::shared_ptr<const Picture> picture, PixelRect rect, Vector2 pivot,
               std::string_view name)
    : picture_(Required(std::move(picture))), rect_(rect), pivot_(pivot), name_(name) {
    // Subtracting from the picture's size avoids overflow in x + width. In a picture 100 wide, x
    // 90 with width 20 fails, since 20 > 10.
    const bool inside = rect.x >= 0 && rect.y >= 0 && rect.width > 0 && rect.height > 0 &&
                        rect.width <= picture_->Width() - rect.x &&
                        rect.height <= picture_->Height() - rect.y;
    if (!inside) {
        throw std::invalid_argument(
            "sprite: rect " + std::to_string(rect.x) + "," + std::to_string(rect.y) + " " +
            std::to_string(rect.width) + "x" + std::to_string(rect.height) +
            " is empty or outside the picture \"" + picture_->Name() + "\" of " +
            std::to_string(picture_->Width()) + "x" + std::to_string(picture_->Height()));
    }
}

}  // namespace engine
