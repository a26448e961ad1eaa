/*
 * Checks the meshes ImageMesh builds for filled, sliced, tiled and sprite-less images, and the
 * rect FitAspect returns. Filled, Sliced, Tiled and Build write vertices and indices into a Mesh
 * the test passes in. The helpers then reduce that mesh to two measures: its total area and
 * whether a given point lies in one of its triangles. Neither depends on how the shape is cut into
 * triangles. Where the number of cells matters, the tests count indices, six to a rectangle.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ImageMesh.h"

namespace desktop {

using namespace engine;

namespace {

// Half the absolute cross product of two edges, so the winding order makes no difference: (0,0),
// (4,0), (0,2) gives |4 * 2 - 0 * 0| / 2 = 4.
float TriangleArea(Vector2 a, Vector2 b, Vector2 c) {
    return std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
}

// Overlapping triangles count twice, so a mesh that draws a part double shows up as too large an
// area.
float Area(const Mesh& mesh) {
    float area = 0.0f;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        area += TriangleArea(mesh.vertices[static_cast<std::size_t>(mesh.indices[i])].position,
                             mesh.vertices[static_cast<std::size_t>(mesh.indices[i + 1])].position,
                             mesh.vertices[static_cast<std::size_t>(mesh.indices[i + 2])].position);
    }
    return area;
}

// A point inside splits the triangle into three whose areas add up to the whole; from outside they
// add up to more. Points on an edge count as inside. The tolerance is absolute: for areas in the
// thousands it is finer than a float step, so the sums must then match exactly.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    const float whole = TriangleArea(a, b, c);
    // A triangle without area would pass the sum test for points on its line, though it draws
    // nothing.
    if (whole <= 1e-9f)
        return false;
    return std::abs(TriangleArea(p, b, c) + TriangleArea(a, p, c) + TriangleArea(a, b, p) - whole) <
           1e-4f;
}

// Because edges count as covered, a point expected to be uncovered must lie clear of the fill's
// border.
bool Covers(const Mesh& mesh, Vector2 p) {
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        if (InTriangle(p, mesh.vertices[static_cast<std::size_t>(mesh.indices[i])].position,
                       mesh.vertices[static_cast<std::size_t>(mesh.indices[i + 1])].position,
                       mesh.vertices[static_cast<std::size_t>(mesh.indices[i + 2])].position))
            return true;
    }
    return false;
}

struct FillCase {
    const char* name;
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    Vector2 covered;    // in the unit square
    Vector2 uncovered;  // in the unit square
};

// Each fill on the unit square at amounts where the covered area is exactly the amount
// (multiples of an eighth of a turn for radial fills), with a point it must cover and one it
// must leave: a fill sweeping the wrong way or starting from the wrong edge fails here.
TEST(ImageMeshTest, FillsCoverTheAmountFromTheirOrigin) {
    using M = Image::FillMethod;
    // Origins are numbered by method: 0 is left for horizontal, bottom for vertical and for the
    // wider radials. Clockwise from the left means upward: an eighth is the triangle (0.5,0.5),
    // (0,0.5), (0,1) with area 0.125, which holds (0.1,0.6) but not (0.1,0.4).
    const std::vector<FillCase> cases = {
        {"horizontal from the left", M::Horizontal, 0, true, 0.25f, {0.1f, 0.5f}, {0.4f, 0.5f}},
        {"horizontal from the right", M::Horizontal, 1, true, 0.25f, {0.9f, 0.5f}, {0.6f, 0.5f}},
        {"vertical from the bottom", M::Vertical, 0, true, 0.5f, {0.5f, 0.2f}, {0.5f, 0.7f}},
        {"vertical from the top", M::Vertical, 1, true, 0.5f, {0.5f, 0.8f}, {0.5f, 0.3f}},
        {"radial 360 from the bottom, clockwise",
         M::Radial360,
         0,
         true,
         0.25f,
         {0.25f, 0.25f},
         {0.75f, 0.25f}},
        {"radial 360 from the bottom, counter-clockwise",
         M::Radial360,
         0,
         false,
         0.25f,
         {0.75f, 0.25f},
         {0.25f, 0.25f}},
        {"radial 360 from the top, clockwise",
         M::Radial360,
         2,
         true,
         0.25f,
         {0.75f, 0.75f},
         {0.25f, 0.75f}},
        {"radial 360 from the right, clockwise, three quarters",
         M::Radial360,
         1,
         true,
         0.75f,
         {0.25f, 0.75f},
         {0.75f, 0.75f}},
        {"radial 360 from the left, an eighth",
         M::Radial360,
         3,
         true,
         0.125f,
         {0.1f, 0.6f},
         {0.1f, 0.4f}},
        {"radial 180 from the bottom, clockwise",
         M::Radial180,
         0,
         true,
         0.5f,
         {0.25f, 0.5f},
         {0.75f, 0.5f}},
        {"radial 180 from the bottom, counter-clockwise",
         M::Radial180,
         0,
         false,
         0.5f,
         {0.75f, 0.5f},
         {0.25f, 0.5f}},
        {"radial 180 from the top, clockwise",
         M::Radial180,
         2,
         true,
         0.5f,
         {0.75f, 0.5f},
         {0.25f, 0.5f}},
        {"radial 90 from the lower left, clockwise",
         M::Radial90,
         0,
         true,
         0.5f,
         {0.2f, 0.8f},
         {0.8f, 0.2f}},
        {"radial 90 from the lower left, counter-clockwise",
         M::Radial90,
         0,
         false,
         0.5f,
         {0.8f, 0.2f},
         {0.2f, 0.8f}},
        {"radial 90 from the upper right, clockwise",
         M::Radial90,
         2,
         true,
         0.5f,
         {0.8f, 0.2f},
         {0.2f, 0.8f}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh mesh;
        ImageMesh::Filled({0, 0, 1, 1}, c.method, c.origin, c.amount, c.clockwise, mesh);
        // The area alone can't tell a mirrored fill, since a quarter from the left and a quarter
        // from the right are equal; the two points below decide the side.
        EXPECT_NEAR(Area(mesh), c.amount, 1e-4f);
        EXPECT_TRUE(Covers(mesh, c.covered));
        EXPECT_FALSE(Covers(mesh, c.uncovered));
        // A plain fill samples the sprite where it draws: uv is the unit position.
        for (const MeshVertex& v : mesh.vertices) {
            EXPECT_NEAR(v.uv.x, v.position.x, 1e-5f);
            EXPECT_NEAR(v.uv.y, v.position.y, 1e-5f);
        }
    }
}

// At 0 there must be no triangles at all, not merely flat ones. The full area is 20000, where
// float steps are about 0.002, hence the wider tolerance.
TEST(ImageMeshTest, FillEndsDrawNothingOrTheWholeRect) {
    for (const auto method : {Image::FillMethod::Horizontal, Image::FillMethod::Radial90,
                              Image::FillMethod::Radial180, Image::FillMethod::Radial360}) {
        Mesh empty;
        ImageMesh::Filled({10, 20, 200, 100}, method, 0, 0.0f, true, empty);
        EXPECT_TRUE(empty.indices.empty());
        Mesh full;
        ImageMesh::Filled({10, 20, 200, 100}, method, 0, 1.0f, true, full);
        EXPECT_NEAR(Area(full), 200.0f * 100.0f, 1e-2f);
    }
}

TEST(ImageMeshTest, RadialFillSweepsInTheRectsUnitSquare) {
    // A quarter of a radial 360 reaches the corner of a wide rect, not 90 degrees on screen.
    Mesh mesh;
    // An eighth from the top centre is the triangle (200,50), (200,100), (400,100), with area
    // 5000. At x = 390 its lower edge is at y = 97.5, so (390,99) is inside. A sweep of 45 degrees
    // on screen would stop at (250,100) and miss it.
    ImageMesh::Filled({0, 0, 400, 100}, Image::FillMethod::Radial360, 2, 0.125f, true, mesh);
    EXPECT_NEAR(Area(mesh), 400.0f * 100.0f / 8.0f, 1e-1f);
    EXPECT_TRUE(Covers(mesh, {390, 99}));
}

TEST(ImageMeshTest, SlicedBordersKeepTheirSizeAndShrinkWhenTheyCannotFit) {
    // 100 x 40 rect, 64 x 64 sprite with borders of 30: 60 of height border in 40 of rect,
    // so the borders meet and the middle row has no height.
    Mesh mesh;
    ImageMesh::Sliced({0, 0, 100, 40}, {64, 64}, {30, 30, 30, 30}, mesh);
    // Three columns by two rows are left once the flat middle row is dropped, each cell being two
    // triangles.
    ASSERT_EQ(mesh.indices.size(), 6u * 6u);
    float minCornerWidth = 1e9f;
    float maxX = 0.0f;
    for (const MeshVertex& v : mesh.vertices)
        maxX = std::max(maxX, v.position.x);
    EXPECT_FLOAT_EQ(maxX, 100.0f);
    // The lower-left cell: 30 wide (fits), 20 high (shrunk), sampling the 30-pixel border.
    const MeshVertex* corner = nullptr;
    for (const MeshVertex& v : mesh.vertices) {
        // Cells of both rows meet at (30,20). The uv limits pick the lower-left cell's vertex, as
        // the upper row samples from 34/64, above one half.
        if (v.position.x == 30.0f && v.position.y == 20.0f && v.uv.x < 0.5f && v.uv.y < 0.5f)
            corner = &v;
        if (v.position.x > 0.0f)
            minCornerWidth = std::min(minCornerWidth, v.position.x);
    }
    ASSERT_NE(corner, nullptr);
    // The uv still spans the full 30 pixels although only 20 units of height are drawn: the border
    // is squeezed, not cropped.
    EXPECT_NEAR(corner->uv.x, 30.0f / 64.0f, 1e-6f);
    EXPECT_NEAR(corner->uv.y, 30.0f / 64.0f, 1e-6f);
    EXPECT_FLOAT_EQ(minCornerWidth, 30.0f);
    EXPECT_NEAR(Area(mesh), 100.0f * 40.0f, 1e-3f);
}

TEST(ImageMeshTest, TilesRepeatAtNativeSizeAndCutTheLastOnes) {
    Mesh mesh;
    ImageMesh::Tiled({0, 0, 50, 20}, {20, 20}, mesh);
    ASSERT_EQ(mesh.indices.size(), 3u * 6u);  // 20 + 20 + 10
    float maxU = 0.0f;
    for (const MeshVertex& v : mesh.vertices) {
        // Only the cut tile reaches x = 50. It shows 10 of 20 pixels, so its u must end at 0.5.
        if (v.position.x == 50.0f)
            maxU = std::max(maxU, v.uv.x);
    }
    EXPECT_FLOAT_EQ(maxU, 0.5f);
    EXPECT_NEAR(Area(mesh), 1000.0f, 1e-3f);

    Mesh tiny;  // a one-pixel sprite in a big rect: stretched instead of a million tiles
    // At native size this would take 4000 * 4000, or 16 million, tiles.
    ImageMesh::Tiled({0, 0, 4000, 4000}, {1, 1}, tiny);
    EXPECT_EQ(tiny.indices.size(), 6u);
}

// The smaller of the two scales wins, and the pivot shares out the spare room. For 50 x 50 in 200
// x 100 the scale is min(4, 2) = 2, leaving 100 of width: pivot 0 puts x at 0, pivot 0.5 at 50.
// The tall rect has 150 of height to spare, all below the image at pivot 1.
TEST(ImageMeshTest, PreserveAspectFitsAndPlacesByThePivot) {
    const Rect fitted = ImageMesh::FitAspect({0, 0, 200, 100}, {50, 50}, {0.0f, 0.5f});
    EXPECT_EQ(fitted, (Rect{0, 0, 100, 100}));
    const Rect centred = ImageMesh::FitAspect({0, 0, 200, 100}, {50, 50}, {0.5f, 0.5f});
    EXPECT_EQ(centred, (Rect{50, 0, 100, 100}));
    const Rect tall = ImageMesh::FitAspect({0, 0, 100, 200}, {100, 50}, {0.5f, 1.0f});
    EXPECT_EQ(tall, (Rect{0, 150, 100, 50}));
}

TEST(ImageMeshTest, ImagesWithoutSpritesDrawTheirRect) {
    ImageMesh::Input in;
    in.rect = {-50, -50, 100, 100};
    in.type = Image::Type::Sliced;  // slicing needs a sprite
    in.border = {10, 10, 10, 10};
    Mesh mesh;
    ImageMesh::Build(in, mesh);
    EXPECT_EQ(mesh.indices.size(), 6u);
    EXPECT_NEAR(Area(mesh), 10000.0f, 1e-3f);
}

}  // namespace
}  // namespace desktop
