#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {
class Material;
}

namespace desktop {

// The night overlay's geometry: darkness over an image's rect with a round hole of light, the
// torch, so that what lies under the image shows only within the torch.
//
// The torch comes from the image's material (shader kShader): "_Position" (u, v, -, -) and
// "_Radius" r, in the picture's texture space where v runs 0..1 over the rect's height and u
// over its width times 1.33, so the torch stays round on a 4:3 picture. In the rect's local
// units the centre is (left + u / 1.33 × width, bottom + v × height) and the radius
// r × height. The rim fades over its outer fifth (kSoftEdge) from clear to dark.
//
// The triangles cover the rect minus the hole once (no overdraw): a band of quads between the
// hole's rim and its bounding square, and up to four bands from that square to the rect's
// edges. Parts of the square beyond the rect are left for the caller's clip (the renderer
// clips to the image's screen box). A radius of 0 or less, or no "_Position", is darkness
// over the whole rect; a hole that covers the whole rect is nothing.
class NightOverlayMesh {
  public:
    static constexpr std::string_view kShader = "nightTorch";
    static constexpr float kAspect = 1.33f;
    static constexpr float kSoftEdge = 0.2f;
    // Points on the rim; a multiple of 8 so the square's corners lie on sample rays.
    static constexpr int kRimPoints = 64;

    struct Vertex {
        engine::Vector2 position;
        // 0 clear, 1 fully dark (times the image's alpha).
        float darkness = 1.0f;
    };
    struct Torch {
        engine::Vector2 centre;
        float radius = 0.0f;
    };

    // The darkness (0 clear .. 1 dark) at `distance` from the centre of a torch of `radius`:
    // clear within (1 - kSoftEdge) × radius, rising linearly to dark at the radius.
    static float DarknessAt(float distance, float radius);

    // The torch in `rect`'s units; none when the material lights nothing.
    static std::optional<Torch> TorchIn(const engine::Material& material, engine::Rect rect);
    // The triangles (indices into `vertices`, three each) of the overlay over `rect`.
    static void Build(engine::Rect rect, const std::optional<Torch>& torch,
                      std::vector<Vertex>& vertices, std::vector<int>& indices);
};

}  // namespace desktop
