/*
 * Checks the night overlay's geometry without drawing it. One part reads the torch from a material
 * and converts it to the rect's units; the other builds the triangles and counts, at a grid of
 * sample points, how many cover each point and how dark they are there. Build gathers the mesh,
 * Grid supplies the points and Cover does the counting.
 */
#include "app/NightOverlayMesh.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Material.h"

namespace {

using desktop::NightOverlayMesh;
using engine::Rect;
using engine::Vector2;

// Centred on the origin, so its edges lie at 320 and 240 units either way.
const Rect kPicture{-320.0f, -240.0f, 640.0f, 480.0f};

struct Built {
    std::vector<NightOverlayMesh::Vertex> vertices;
    std::vector<int> indices;

    // How many triangles cover `p`, and the darkness of the last one there.
    int Cover(Vector2 p, float* darkness = nullptr) const {
        int count = 0;
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            const auto& a = vertices[static_cast<std::size_t>(indices[i])];
            const auto& b = vertices[static_cast<std::size_t>(indices[i + 1])];
            const auto& c = vertices[static_cast<std::size_t>(indices[i + 2])];
            // Twice the triangle's signed area. A triangle with almost none is skipped, as it
            // covers nothing and would divide by zero below.
            const float d = (b.position.y - c.position.y) * (a.position.x - c.position.x) +
                            (c.position.x - b.position.x) * (a.position.y - c.position.y);
            if (std::abs(d) < 1e-9f)
                continue;
            // The three weights express the point in terms of the corners and add up to 1.
            // Dividing by the signed area makes the test work for either winding.
            const float wa = ((b.position.y - c.position.y) * (p.x - c.position.x) +
                              (c.position.x - b.position.x) * (p.y - c.position.y)) /
                             d;
            const float wb = ((c.position.y - a.position.y) * (p.x - c.position.x) +
                              (a.position.x - c.position.x) * (p.y - c.position.y)) /
                             d;
            const float wc = 1.0f - wa - wb;
            // A point exactly on an edge counts as inside, so on an edge shared by two triangles
            // it would count twice; Grid keeps its points off such edges.
            if (wa < 0.0f || wb < 0.0f || wc < 0.0f)
                continue;
            ++count;
            // Blends the corners' darkness by weight. Where no triangle covers the point, the
            // caller's value stays untouched.
            if (darkness != nullptr)
                *darkness = wa * a.darkness + wb * b.darkness + wc * c.darkness;
        }
        return count;
    }
};

Built Build(Rect rect, std::optional<NightOverlayMesh::Torch> torch) {
    Built out;
    NightOverlayMesh::Build(rect, torch, out.vertices, out.indices);
    return out;
}

// Sample points off the triangles' shared edges (never on a whole or half unit).
std::vector<Vector2> Grid(Rect rect) {
    std::vector<Vector2> points;
    // The odd offsets and steps give 29 rows of 34 points on the picture, starting at (-317.3,
    // -236.7).
    for (float y = rect.y + 3.3f; y < rect.y + rect.height; y += 17.0f)
        for (float x = rect.x + 2.7f; x < rect.x + rect.width; x += 19.0f)
            points.push_back({x, y});
    return points;
}

TEST(NightOverlayMesh, ReadsTheTorchFromTheMaterialInTheRectsUnits) {
    engine::Material material{std::string(NightOverlayMesh::kShader)};
    EXPECT_FALSE(NightOverlayMesh::TorchIn(material, kPicture)) << "no position yet";
    material.SetVector("_Position", {0.665f, 0.5f, 0.0f, 0.0f});
    EXPECT_FALSE(NightOverlayMesh::TorchIn(material, kPicture)) << "radius 0: not lit";
    material.SetFloat("_Radius", 0.35f);
    const auto torch = NightOverlayMesh::TorchIn(material, kPicture);
    ASSERT_TRUE(torch);
    // Position x is divided by the aspect and y is used as it is, both from the lower left corner:
    // 0.665 of 1.33 is half the width. The radius is a share of the height, 0.35 * 480 = 168.
    EXPECT_NEAR(torch->centre.x, 0.0f, 1e-3f);
    EXPECT_NEAR(torch->centre.y, 0.0f, 1e-3f);
    EXPECT_NEAR(torch->radius, 168.0f, 1e-3f);
    material.SetVector("_Position", {1.33f, 0.0f, 0.0f, 0.0f});
    const auto corner = NightOverlayMesh::TorchIn(material, kPicture);
    ASSERT_TRUE(corner);
    EXPECT_NEAR(corner->centre.x, 320.0f, 1e-3f);
    EXPECT_NEAR(corner->centre.y, -240.0f, 1e-3f);
    material.SetFloat("_Radius", std::nanf(""));
    EXPECT_FALSE(NightOverlayMesh::TorchIn(material, kPicture));
}

// Wherever the torch stands, every point of the rect outside it is dark exactly once (no
// gap, no doubled darkness), the clear middle is never covered and the rim shades from clear
// to dark.
TEST(NightOverlayMesh, CoversTheRectOnceOutsideTheTorch) {
    const std::vector<std::optional<NightOverlayMesh::Torch>> torches = {
        std::nullopt,
        NightOverlayMesh::Torch{{0.0f, 0.0f}, 168.0f},
        NightOverlayMesh::Torch{{300.0f, 200.0f}, 168.0f},  // over a corner
        NightOverlayMesh::Torch{{-330.0f, 0.0f}, 100.0f},   // centre beyond the left edge
        NightOverlayMesh::Torch{{900.0f, 0.0f}, 100.0f},    // wholly outside
        NightOverlayMesh::Torch{{0.0f, 0.0f}, 250.0f},      // taller than the rect
    };
    for (const auto& torch : torches) {
        SCOPED_TRACE(torch ? torch->centre.x : -1.0f);
        const Built mesh = Build(kPicture, torch);
        for (const Vector2 p : Grid(kPicture)) {
            // Stays at -1 if nothing covers the point, which would fail the range checks.
            float darkness = -1.0f;
            const int cover = mesh.Cover(p, &darkness);
            if (!torch) {
                ASSERT_EQ(cover, 1) << p.x << "," << p.y;
                continue;
            }
            const float d = std::hypot(p.x - torch->centre.x, p.y - torch->centre.y);
            const float clear = torch->radius * (1.0f - NightOverlayMesh::kSoftEdge);
            // The 1% margins on both circles leave room for straight triangle edges that only
            // approximate them: for radius 168, full darkness is demanded beyond 169.68.
            if (d < clear * 0.99f) {
                ASSERT_EQ(cover, 0) << "lit: " << p.x << "," << p.y;
            } else if (d > torch->radius * 1.01f) {
                ASSERT_EQ(cover, 1) << "dark: " << p.x << "," << p.y;
                EXPECT_NEAR(darkness, 1.0f, 1e-4f);
            } else if (cover == 1) {
                EXPECT_GE(darkness, 0.0f);
                EXPECT_LE(darkness, 1.0f);
            }
        }
    }
}

TEST(NightOverlayMesh, ATorchOverTheWholeRectDrawsNothing) {
    // The rect's corners are 400 units from its centre, well within a radius of 1000. With no
    // torch, two triangles of three indices each cover the rect.
    EXPECT_TRUE(Build(kPicture, NightOverlayMesh::Torch{{0.0f, 0.0f}, 1000.0f}).indices.empty());
    EXPECT_EQ(Build(kPicture, std::nullopt).indices.size(), 6u);
}

}  // namespace
