#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/Math.h"
#include "engine/Picture.h"

namespace engine {

// A rectangle of whole pixels; y counts down from the top row, like the picture's rows.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The part of a picture that an image element draws, with the point it is placed by. The
// sprite shares the picture (it never copies or changes pixels), so drawing it always shows
// the picture's current pixels.
class Sprite {
  public:
    // The whole picture, pivot at the centre, named after the picture.
    // Throws std::invalid_argument for a null picture.
    explicit Sprite(std::shared_ptr<const Picture> picture);
    // `pivot` is relative to the rect: (0, 0) its top-left corner, (1, 1) its bottom-right,
    // and may lie outside it. Throws std::invalid_argument for a null picture or a rect that
    // is empty or not wholly inside the picture.
    Sprite(std::shared_ptr<const Picture> picture, PixelRect rect, Vector2 pivot,
           std::string_view name = {});

    const std::shared_ptr<const Picture>& GetPicture() const { return picture_; }
    const PixelRect& Rect() const { return rect_; }
    Vector2 Pivot() const { return pivot_; }
    // Width and height of the rect; an image's native size.
    Vector2 Size() const {
        return {static_cast<float>(rect_.width), static_cast<float>(rect_.height)};
    }

    // Kept as given (the picture's own name is already lower case).
    const std::string& Name() const { return name_; }
    void SetName(std::string_view name) { name_.assign(name); }

  private:
    std::shared_ptr<const Picture> picture_;
    PixelRect rect_;
    Vector2 pivot_;
    std::string name_;
};

}  // namespace engine
