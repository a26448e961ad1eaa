// The night overlay as the renderer draws it over what lies beneath: the darkness hides
// everything under it but the torch's circle, and leaves alone what reaches beyond it or
// what a translucent overlay lets through.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OffscreenFixture.h"
#include "app/NightOverlayMesh.h"
#include "app/Renderer.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Material.h"
#include "engine/Picture.h"
#include "engine/Sprite.h"

namespace desktop {

using namespace engine;

namespace {

using test::AddBox;
using test::Describe;
using test::Near;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kOrange{255, 128, 0, 255};
constexpr Color32 kDark{5, 5, 15, 255};
constexpr Color32 kDusk{40, 0, 90, 255};

Color ToColor(Color32 c) {
    return {static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f,
            static_cast<float>(c.b) / 255.0f, 1.0f};
}

// A 400 x 300 picture (red, a green patch right of its centre), a wide orange bar under its
// lower part reaching past both sides, and the night overlay over the picture's rect, all
// drawn in that order.
class NightOverlayDrawTest : public test::HostWithCanvasTest {
  protected:
    void SetUp() override {
        test::HostWithCanvasTest::SetUp();
        picture_ = AddBox(*canvas_, "Picture", {0, 0}, {400, 300}, ToColor(kRed))->gameObject();
        AddBox(*picture_, "Patch", {100, 0}, {60, 60}, ToColor(kGreen));
        AddBox(*canvas_, "Wide", {0, -120}, {600, 30}, ToColor(kOrange));
        overlay_ = AddBox(*canvas_, "Night", {0, 0}, {400, 300}, ToColor(kDark));
        material_ = std::make_shared<Material>(std::string(NightOverlayMesh::kShader));
        material_->SetFloat("_Radius", 0.2f);  // 60 units: clear within 48
        overlay_->SetMaterial(material_);
        TorchAt(100.0f);
    }
    // The torch's centre at local x (on the picture's middle line).
    void TorchAt(float x) {
        material_->SetVector("_Position",
                             {(x + 200.0f) / 400.0f * NightOverlayMesh::kAspect, 0.5f, 0, 0});
    }
    Color32 At(test::OffscreenTarget& target, Vector2 local) const {
        return target.AtWorld(picture_->rect().Position().XY() + local);
    }

    GameObject* picture_ = nullptr;
    Image* overlay_ = nullptr;
    std::shared_ptr<Material> material_;
};

TEST_F(NightOverlayDrawTest, OnlyTheTorchShowsWhatLiesUnderTheDarkness) {
    test::OffscreenTarget target(*host_, 640, 1136);
    struct Probe {
        const char* what;
        float torchX;
        Vector2 at;
        Color32 expected;
    };
    const std::vector<Probe> probes = {
        {"the patch in the torch", 100, {100, 0}, kGreen},
        {"the picture in the torch", 100, {100, 40}, kRed},
        {"the picture away from it", 100, {-100, 0}, kDark},
        {"the bar under the darkness", 100, {-100, -120}, kDark},
        {"the bar beyond the darkness", 100, {260, -120}, kOrange},
        {"the bar beyond it on the left", 100, {-270, -120}, kOrange},
        {"the moved torch shows the picture", -100, {-100, 0}, kRed},
        {"and darkens the patch", -100, {100, 0}, kDark},
    };
    for (const Probe& p : probes) {
        TorchAt(p.torchX);
        target.Frame();
        const Color32 got = At(target, p.at);
        EXPECT_TRUE(Near(got, p.expected)) << p.what << ": " << Describe(got);
    }
}

TEST_F(NightOverlayDrawTest, AnOverlayThatIsNotOpaqueLetsThePictureThrough) {
    test::OffscreenTarget target(*host_, 640, 1136);
    Color half = ToColor(kDark);
    half.a = 0.5f;
    overlay_->SetColor(half);
    target.Frame();
    const Color32 patch = At(target, {-100, 0});
    EXPECT_GT(patch.r, 100) << "half the red shows: " << Describe(patch);
    EXPECT_LT(patch.r, 200) << Describe(patch);

    // An unlit torch: darkness over the whole rect, the bar still shows beyond it.
    overlay_->SetColor(ToColor(kDark));
    material_->SetFloat("_Radius", 0.0f);
    target.Frame();
    EXPECT_TRUE(Near(At(target, {100, 0}), kDark)) << Describe(At(target, {100, 0}));
    EXPECT_TRUE(Near(At(target, {260, -120}), kOrange));
}

TEST_F(NightOverlayDrawTest, TheDarknessTakesTheOverlaysColourFromFrameToFrame) {
    test::OffscreenTarget target(*host_, 640, 1136);
    target.Frame();
    ASSERT_TRUE(Near(At(target, {-100, 0}), kDark)) << Describe(At(target, {-100, 0}));
    overlay_->SetColor(ToColor(kDusk));
    target.Frame();
    // Above, below and beside the torch's square, and its corner outside the circle.
    for (const Vector2 at :
         {Vector2{-100, 0}, Vector2{100, 120}, Vector2{100, -120}, Vector2{145, 45}}) {
        const Color32 got = At(target, at);
        EXPECT_TRUE(Near(got, kDusk)) << at.x << "," << at.y << ": " << Describe(got);
    }
}

// A photo drawn texel for texel under the darkness and reaching past it on both sides: what
// the darkness covers may be left undrawn, but the torch and the parts beyond must show the
// photo's own texels at their own places.
TEST_F(NightOverlayDrawTest, APhotoShowsItsOwnTexelsInTheTorchAndBeyondTheDarkness) {
    // 500 x 300, red rising by one step every two columns.
    auto photo = std::make_shared<Picture>(500, 300, "photo");
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 500; ++x)
            photo->SetPixel(x, y, {static_cast<std::uint8_t>(x / 2), 0, 200, 255});
    auto* image = picture_->GetComponent<Image>();
    image->SetSprite(std::make_shared<Sprite>(photo));
    image->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    picture_->rect().SetSizeDelta({500.0f, 300.0f});
    const auto texel = [](float localX) {
        return Color32{static_cast<std::uint8_t>(static_cast<int>(localX + 250.0f) / 2), 0, 200,
                       255};
    };
    test::OffscreenTarget target(*host_, 640, 1136);
    struct Probe {
        const char* what;
        float torchX;
        Vector2 at;
        Color32 expected;
    };
    const std::vector<Probe> probes = {
        {"in the torch", 100, {110, 40}, texel(110)},
        {"in the torch, left of its centre", 100, {75, 35}, texel(75)},
        {"under the darkness", 100, {-100, 40}, kDark},
        {"beyond the darkness on the right", 100, {230, 100}, texel(230)},
        {"beyond it on the left", 100, {-240, -100}, texel(-240)},
        {"the moved torch", -100, {-90, 40}, texel(-90)},
        {"where it was", -100, {110, 40}, kDark},
        {"an unlit torch leaves the right beyond", 0, {235, 0}, texel(235)},
    };
    for (const Probe& p : probes) {
        TorchAt(p.torchX);
        material_->SetFloat("_Radius", p.torchX == 0 ? 0.0f : 0.2f);
        target.Frame();
        const Color32 got = At(target, p.at);
        EXPECT_TRUE(Near(got, p.expected, 2)) << p.what << ": " << Describe(got);
    }
}

}  // namespace
}  // namespace desktop
