/*
 * Turns an image's settings into textured triangles in the element's local space. From copies what
 * matters out of the image, and Build settles the rect, then hands it to one generator per image
 * type or draws a single whole quad. The generators append through AddQuad and AddFan and don't
 * clear the mesh, so a caller that reuses one must clear it between builds. Radial fills are cut
 * out in the unit square first and mapped into the rect at the end, so one point serves as both uv
 * and position.
 */
#include "app/ImageMesh.h"

#include <cmath>

#include "engine/GameObject.h"

namespace desktop {

using namespace engine;

namespace {

constexpr Rect kUnit{0, 0, 1, 1};

// A point of the unit square mapped into `rect`; the uv is the unit point itself.
MeshVertex InRect(Rect rect, Vector2 unit) {
    return {{rect.x + unit.x * rect.width, rect.y + unit.y * rect.height}, unit};
}

// Positive when b lies counter-clockwise of a with y up; ClipHalfPlane relies on this sign to tell
// the two sides of a ray apart.
float Cross(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

// Keeps the part of the convex polygon where side * cross(dir, p - centre) >= 0.
std::vector<Vector2> ClipHalfPlane(const std::vector<Vector2>& polygon, Vector2 centre, Vector2 dir,
                                   float side) {
    // Walks the edges in order, so the output keeps the input's winding and stays convex. It comes
    // back empty when the whole polygon is on the wrong side.
    std::vector<Vector2> out;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 a = polygon[i];
        const Vector2 b = polygon[(i + 1) % n];
        const float da = side * Cross(dir, a - centre);
        const float db = side * Cross(dir, b - centre);
        if (da >= 0.0f)
            out.push_back(a);
        // The edge crosses the line, so da and db can't be equal and the division is defined. With
        // da = 1 and db = -3, t is 0.25, a quarter of the way from a to b.
        if ((da >= 0.0f) != (db >= 0.0f)) {
            const float t = da / (da - db);
            out.push_back(a + (b - a) * t);
        }
    }
    return out;
}

Vector2 Direction(float degrees) {
    return {std::cos(degrees * kDegToRad), std::sin(degrees * kDegToRad)};
}

}  // namespace

void Mesh::AddQuad(Rect p, Rect uv) {
    // Taken before the vertices are added, so the indices stay right when the mesh already holds
    // other shapes.
    const int base = static_cast<int>(vertices.size());
    vertices.push_back({{p.x, p.y}, {uv.x, uv.y}});
    vertices.push_back({{p.x, p.y + p.height}, {uv.x, uv.y + uv.height}});
    vertices.push_back({{p.x + p.width, p.y + p.height}, {uv.x + uv.width, uv.y + uv.height}});
    vertices.push_back({{p.x + p.width, p.y}, {uv.x + uv.width, uv.y}});
    for (int i : {0, 1, 2, 0, 2, 3})
        indices.push_back(base + i);
}

void Mesh::AddFan(const std::vector<MeshVertex>& polygon) {
    // A wedge clipped away to a point, a line or nothing ends here and adds no triangles.
    if (polygon.size() < 3)
        return;
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), polygon.begin(), polygon.end());
    // Five points give the triangles (0,1,2), (0,2,3) and (0,3,4), each offset by base.
    for (int i = 1; i + 1 < static_cast<int>(polygon.size()); ++i) {
        indices.push_back(base);
        indices.push_back(base + i);
        indices.push_back(base + i + 1);
    }
}

ImageMesh::Input ImageMesh::From(const Image& image) {
    Input in;
    in.rect = image.gameObject()->rect().Rect();
    in.pivot = image.gameObject()->rect().Pivot();
    in.type = image.GetType();
    if (const auto& sprite = image.GetSprite()) {
        in.hasSprite = true;
        in.spriteSize = sprite->Size();
    }
    in.border = image.Border();
    in.preserveAspect = image.PreserveAspect();
    in.fillMethod = image.GetFillMethod();
    in.fillOrigin = image.FillOrigin();
    in.fillAmount = image.FillAmount();
    in.fillClockwise = image.FillClockwise();
    return in;
}

void ImageMesh::Build(const Input& in, Mesh& out) {
    Rect rect = in.rect;
    // Only these two types are fitted; sliced and tiled images fill the full rect even with
    // preserveAspect on.
    const bool fits = in.preserveAspect && in.hasSprite &&
                      (in.type == Image::Type::Simple || in.type == Image::Type::Filled);
    if (fits)
        rect = FitAspect(rect, in.spriteSize, in.pivot);
    if (rect.width <= 0.0f || rect.height <= 0.0f)
        return;
    switch (in.type) {
        case Image::Type::Sliced:
            if (in.hasSprite) {
                Sliced(rect, in.spriteSize, in.border, out);
                return;
            }
            break;
        case Image::Type::Tiled:
            if (in.hasSprite) {
                Tiled(rect, in.spriteSize, out);
                return;
            }
            break;
        case Image::Type::Filled:
            Filled(rect, in.fillMethod, in.fillOrigin, in.fillAmount, in.fillClockwise, out);
            return;
        case Image::Type::Simple:
            break;
    }
    out.AddQuad(rect, kUnit);
}

Rect ImageMesh::FitAspect(Rect rect, Vector2 size, Vector2 pivot) {
    if (size.x <= 0.0f || size.y <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f)
        return rect;
    const float spriteAspect = size.x / size.y;
    const float rectAspect = rect.width / rect.height;
    // The sprite is relatively wider, so the width is kept and the height shrinks. A 200x100
    // sprite in a 100x100 rect gets height 50, and a pivot.y of 0.5 moves it up by 25.
    if (spriteAspect > rectAspect) {
        const float h = rect.width / spriteAspect;
        rect.y += (rect.height - h) * pivot.y;
        rect.height = h;
    } else {
        const float w = rect.height * spriteAspect;
        rect.x += (rect.width - w) * pivot.x;
        rect.width = w;
    }
    return rect;
}

void ImageMesh::Sliced(Rect rect, Vector2 size, std::array<float, 4> border, Mesh& out) {
    float left = std::max(0.0f, border[0]);
    float bottom = std::max(0.0f, border[1]);
    float right = std::max(0.0f, border[2]);
    float top = std::max(0.0f, border[3]);
    if (left + right + bottom + top <= 0.0f || size.x <= 0.0f || size.y <= 0.0f) {
        out.AddQuad(rect, kUnit);
        return;
    }
    // The uv cuts come from the borders before they are shrunk below, so a squeezed corner still
    // shows its whole border area. A sprite 30 wide with borders of 10 is cut at 1/3 and 2/3.
    const float u[4] = {0.0f, std::min(1.0f, left / size.x), std::max(0.0f, 1.0f - right / size.x),
                        1.0f};
    const float v[4] = {0.0f, std::min(1.0f, bottom / size.y), std::max(0.0f, 1.0f - top / size.y),
                        1.0f};
    // Borders of 30 and 10 in a rect 20 wide scale by 0.5 to 15 and 5. The middle column then has
    // no width, and the loop skips it.
    if (left + right > rect.width) {
        const float f = rect.width / (left + right);
        left *= f;
        right *= f;
    }
    if (bottom + top > rect.height) {
        const float f = rect.height / (bottom + top);
        bottom *= f;
        top *= f;
    }
    const float x[4] = {rect.x, rect.x + left, rect.x + rect.width - right, rect.x + rect.width};
    const float y[4] = {rect.y, rect.y + bottom, rect.y + rect.height - top, rect.y + rect.height};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const float w = x[col + 1] - x[col];
            const float h = y[row + 1] - y[row];
            if (w <= 0.0f || h <= 0.0f)
                continue;
            out.AddQuad({x[col], y[row], w, h},
                        {u[col], v[row], u[col + 1] - u[col], v[row + 1] - v[row]});
        }
    }
}

void ImageMesh::Tiled(Rect rect, Vector2 size, Mesh& out) {
    if (size.x <= 0.0f || size.y <= 0.0f) {
        out.AddQuad(rect, kUnit);
        return;
    }
    // Counted in double so that a huge rect over a tiny sprite can't overflow an int; the casts to
    // int happen only once the product is within kMaxTiles.
    const double nx = std::ceil(rect.width / size.x);
    const double ny = std::ceil(rect.height / size.y);
    if (nx * ny > kMaxTiles) {
        out.AddQuad(rect, kUnit);
        return;
    }
    for (int j = 0; j < static_cast<int>(ny); ++j) {
        const float y0 = rect.y + static_cast<float>(j) * size.y;
        const float h = std::min(size.y, rect.y + rect.height - y0);
        for (int i = 0; i < static_cast<int>(nx); ++i) {
            const float x0 = rect.x + static_cast<float>(i) * size.x;
            // A rect 250 wide with a sprite 100 wide makes three columns. The last is 50 wide and
            // samples u up to 0.5, so it is cut rather than squeezed.
            const float w = std::min(size.x, rect.x + rect.width - x0);
            if (w <= 0.0f || h <= 0.0f)
                continue;
            out.AddQuad({x0, y0, w, h}, {0.0f, 0.0f, w / size.x, h / size.y});
        }
    }
}

void ImageMesh::Filled(Rect rect, Image::FillMethod method, int origin, float amount,
                       bool clockwise, Mesh& out) {
    amount = Clamp01(amount);
    if (amount <= 0.0f)
        return;
    // Wraps any origin into 0..3, since % keeps the sign in C++: -1 becomes 3. The edge and corner
    // tables below are indexed with it unchecked.
    origin = ((origin % 4) + 4) % 4;
    if (method == Image::FillMethod::Horizontal || method == Image::FillMethod::Vertical) {
        // Position and uv are cut by the same fraction, so the sprite is uncovered, not stretched.
        // An amount of 0.25 from the right gives x = 0.75 and width 0.25.
        Rect unit = kUnit;
        const bool fromFar = origin % 2 == 1;  // right or top
        if (method == Image::FillMethod::Horizontal) {
            unit.width = amount;
            unit.x = fromFar ? 1.0f - amount : 0.0f;
        } else {
            unit.height = amount;
            unit.y = fromFar ? 1.0f - amount : 0.0f;
        }
        out.AddQuad({rect.x + unit.x * rect.width, rect.y + unit.y * rect.height,
                     unit.width * rect.width, unit.height * rect.height},
                    unit);
        return;
    }
    if (amount >= 1.0f) {
        out.AddQuad(rect, kUnit);
        return;
    }

    // Centre, range and the angle the clockwise sweep starts from (degrees, y up).
    Vector2 centre{0.5f, 0.5f};
    float range = 360.0f;
    float clockwiseStart = 0.0f;
    if (method == Image::FillMethod::Radial360) {
        // Origins 0 to 3 start at -90, 0, 90 and 180 degrees: down, right, up and left.
        clockwiseStart = -90.0f + 90.0f * static_cast<float>(origin);
    } else if (method == Image::FillMethod::Radial180) {
        static constexpr Vector2 kEdges[4] = {
            {0.5f, 0.0f}, {0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.5f}};
        centre = kEdges[origin];
        range = 180.0f;
        // The start runs along the edge, so the 180 degrees clockwise from it cover the inside of
        // the square. From the bottom edge that is 180 (left) through 90 (up) to 0 (right).
        clockwiseStart = 180.0f - 90.0f * static_cast<float>(origin);
    } else {
        static constexpr Vector2 kCorners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        centre = kCorners[origin];
        range = 90.0f;
        clockwiseStart = 90.0f - 90.0f * static_cast<float>(origin);
    }
    const float sweep = amount * range;
    // The filled angles as an increasing interval [low, high].
    const float low = clockwise ? clockwiseStart - sweep : clockwiseStart - range;
    // Clockwise fills grow down from the start angle, the others up from the far end of the range.
    // Radial 90 at origin 0 with amount 0.5 covers 45 to 90 clockwise, or 0 to 45
    // counter-clockwise.
    const float high = clockwise ? clockwiseStart : clockwiseStart - range + sweep;
    // Pieces of at most 90 degrees are convex wedges: two half-planes each.
    const int pieces = std::max(1, static_cast<int>(std::ceil(sweep / 90.0f - 1e-4f)));
    for (int k = 0; k < pieces; ++k) {
        const float a = low + (high - low) * static_cast<float>(k) / static_cast<float>(pieces);
        // The same formula gives the next piece its start angle, so neighbours share an edge
        // without a gap.
        const float b = low + (high - low) * static_cast<float>(k + 1) / static_cast<float>(pieces);
        std::vector<Vector2> polygon = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        // Keeps what lies counter-clockwise of a; the next clip keeps what lies clockwise of b,
        // leaving the wedge between them.
        polygon = ClipHalfPlane(polygon, centre, Direction(a), 1.0f);
        polygon = ClipHalfPlane(polygon, centre, Direction(b), -1.0f);
        std::vector<MeshVertex> vertices;
        vertices.reserve(polygon.size());
        for (Vector2 p : polygon)
            vertices.push_back(InRect(rect, p));
        out.AddFan(vertices);
    }
}

}  // namespace desktop
