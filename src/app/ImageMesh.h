#pragma once

#include <array>
#include <vector>

#include "engine/Image.h"
#include "engine/Math.h"

namespace desktop {

// One corner of a drawn triangle: a point in the element's local space and where it samples
// its sprite, as a fraction of the sprite's rect with (0, 0) at the lower left.
struct MeshVertex {
    engine::Vector2 position;
    engine::Vector2 uv;
};

// Triangles in local space; indices into the vertices, three per triangle.
struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<int> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    // Two triangles over an axis-aligned rectangle with its uv rectangle.
    void AddQuad(engine::Rect position, engine::Rect uv);
    // A convex polygon (in order) as a fan from its first vertex.
    void AddFan(const std::vector<MeshVertex>& polygon);
};

// The triangles an image draws, in its local rect, for each image type.
//
// - Simple: the rect (fitted to the sprite's aspect when preserveAspect is on, placed by the
//   pivot).
// - Sliced: nine cells; the border (sprite pixels, one canvas unit each) keeps its size and the
//   middle stretches. Borders wider or taller together than the rect shrink proportionally
//   so that opposite borders meet. No border (or no sprite) draws as simple.
// - Tiled: the sprite repeats at its native size from the rect's lower-left corner, the last
//   row and column cut; more than kMaxTiles tiles (or no sprite) draw as simple.
// - Filled: the part of the rect the fill amount covers. Horizontal starts from the left
//   (origin 0) or right (1); vertical from the bottom (0) or top (1). Radial fills sweep about
//   a centre in the rect's unit square, so a quarter of a radial 360 always reaches a corner:
//   radial 360 about the middle from the bottom, right, top or left (origin 0..3); radial 180
//   about the middle of the bottom, left, top or right edge; radial 90 about the lower-left,
//   upper-left, upper-right or lower-right corner. Clockwise as seen on the screen, or
//   counter-clockwise. An amount of 0 draws nothing. Works without a sprite too (a plain
//   colour that fills).
class ImageMesh {
  public:
    static constexpr int kMaxTiles = 4096;

    struct Input {
        engine::Rect rect;
        engine::Vector2 pivot{0.5f, 0.5f};
        engine::Image::Type type = engine::Image::Type::Simple;
        bool hasSprite = false;
        engine::Vector2 spriteSize;
        std::array<float, 4> border{};  // left, bottom, right, top
        bool preserveAspect = false;
        engine::Image::FillMethod fillMethod = engine::Image::FillMethod::Radial360;
        int fillOrigin = 0;
        float fillAmount = 1.0f;
        bool fillClockwise = true;
    };

    static Input From(const engine::Image& image);
    static void Build(const Input& input, Mesh& out);

    // The largest rect of the sprite's aspect inside `rect`, placed by `pivot` in the room
    // left over.
    static engine::Rect FitAspect(engine::Rect rect, engine::Vector2 spriteSize,
                                  engine::Vector2 pivot);
    static void Sliced(engine::Rect rect, engine::Vector2 spriteSize, std::array<float, 4> border,
                       Mesh& out);
    static void Tiled(engine::Rect rect, engine::Vector2 spriteSize, Mesh& out);
    static void Filled(engine::Rect rect, engine::Image::FillMethod method, int origin,
                       float amount, bool clockwise, Mesh& out);
};

}  // namespace desktop
