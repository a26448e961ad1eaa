#include "app/NightOverlayMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Material.h"

namespace desktop {

using engine::Rect;
using engine::Vector2;

namespace {

void AddQuad(std::vector<NightOverlayMesh::Vertex>& vertices, std::vector<int>& indices,
             NightOverlayMesh::Vertex a, NightOverlayMesh::Vertex b, NightOverlayMesh::Vertex c,
             NightOverlayMesh::Vertex d) {
    const int first = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c, d});
    indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

void AddBox(std::vector<NightOverlayMesh::Vertex>& vertices, std::vector<int>& indices, Vector2 lo,
            Vector2 hi) {
    if (hi.x <= lo.x || hi.y <= lo.y)
        return;
    AddQuad(vertices, indices, {lo, 1.0f}, {{hi.x, lo.y}, 1.0f}, {hi, 1.0f}, {{lo.x, hi.y}, 1.0f});
}

bool Within(Vector2 p, Vector2 centre, float radius) {
    const float dx = p.x - centre.x;
    const float dy = p.y - centre.y;
    return dx * dx + dy * dy <= radius * radius;
}

}  // namespace

float NightOverlayMesh::DarknessAt(float distance, float radius) {
    const float clear = radius * (1.0f - kSoftEdge);
    if (!(distance > clear))
        return 0.0f;
    if (distance >= radius)
        return 1.0f;
    return (distance - clear) / (radius - clear);
}

std::optional<NightOverlayMesh::Torch> NightOverlayMesh::TorchIn(const engine::Material& material,
                                                                 Rect rect) {
    const float radius = material.GetFloat("_Radius");
    const auto position = material.GetVector("_Position");
    if (!position || !(radius > 0.0f) || !std::isfinite(radius) || !std::isfinite((*position)[0]) ||
        !std::isfinite((*position)[1]))
        return std::nullopt;
    Torch torch;
    torch.centre = {rect.x + (*position)[0] / kAspect * rect.width,
                    rect.y + (*position)[1] * rect.height};
    torch.radius = radius * rect.height;
    if (!(torch.radius > 0.0f))
        return std::nullopt;
    return torch;
}

void NightOverlayMesh::Build(Rect rect, const std::optional<Torch>& torch,
                             std::vector<Vertex>& vertices, std::vector<int>& indices) {
    vertices.clear();
    indices.clear();
    const Vector2 lo = rect.Min();
    const Vector2 hi = rect.Max();
    if (!torch) {
        AddBox(vertices, indices, lo, hi);
        return;
    }
    const Vector2 c = torch->centre;
    const float r = torch->radius;
    const float clear = r * (1.0f - kSoftEdge);
    if (Within(lo, c, clear) && Within(hi, c, clear) && Within({lo.x, hi.y}, c, clear) &&
        Within({hi.x, lo.y}, c, clear))
        return;

    // The bands outside the torch's square, clamped to the rect.
    const float sx0 = std::clamp(c.x - r, lo.x, hi.x);
    const float sx1 = std::clamp(c.x + r, lo.x, hi.x);
    const float sy0 = std::clamp(c.y - r, lo.y, hi.y);
    const float sy1 = std::clamp(c.y + r, lo.y, hi.y);
    AddBox(vertices, indices, lo, {hi.x, sy0});
    AddBox(vertices, indices, {lo.x, sy1}, hi);
    AddBox(vertices, indices, {lo.x, sy0}, {sx0, sy1});
    AddBox(vertices, indices, {sx1, sy0}, {hi.x, sy1});
    // The square misses the rect altogether: the bands already cover it.
    if (c.x - r >= hi.x || c.x + r <= lo.x || c.y - r >= hi.y || c.y + r <= lo.y)
        return;

    // The square around the torch: its rim fading in, then darkness out to the square.
    const auto at = [c](float angle, float distance) {
        return Vector2{c.x + std::cos(angle) * distance, c.y + std::sin(angle) * distance};
    };
    const auto squareDistance = [r](float angle) {
        return r / std::max(std::abs(std::cos(angle)), std::abs(std::sin(angle)));
    };
    for (int k = 0; k < kRimPoints; ++k) {
        const float a0 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / kRimPoints;
        const float a1 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(k + 1) / kRimPoints;
        AddQuad(vertices, indices, {at(a0, clear), 0.0f}, {at(a1, clear), 0.0f}, {at(a1, r), 1.0f},
                {at(a0, r), 1.0f});
        AddQuad(vertices, indices, {at(a0, r), 1.0f}, {at(a1, r), 1.0f},
                {at(a1, squareDistance(a1)), 1.0f}, {at(a0, squareDistance(a0)), 1.0f});
    }
}

}  // namespace desktop
