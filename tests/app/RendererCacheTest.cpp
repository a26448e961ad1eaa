// What the renderer keeps from frame to frame to draw less (pictures with their colour baked
// in, sliced panels drawn once, layers under opaque copies left out) never shows a stale or
// missing pixel.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OffscreenFixture.h"
#include "app/Renderer.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/ScrollRect.h"
#include "engine/Sprite.h"
#include "engine/Text.h"

using namespace spotdiff;

namespace desktop {

using namespace engine;

namespace {

using test::AddBox;
using test::Describe;
using test::Near;

// Fills the whole picture with one colour, alpha included, so a sample from anywhere in it has a
// known value.
std::shared_ptr<Picture> Plain(int width, int height, Color32 colour) {
    auto picture = std::make_shared<Picture>(width, height, "plain");
    for (Color32& p : picture->MutablePixels())
        p = colour;
    return picture;
}

// Turns a channel from 0 to 1 into a byte, rounded to the nearest: 0.5 gives 127.5 + 0.5 = 128.
// The value must lie in that range, or the result does not fit the byte.
std::uint8_t Channel32(float v) {
    return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
}

using RendererCacheTest = test::HostWithCanvasTest;

TEST_F(RendererCacheTest, ATintChangeBetweenFramesRedrawsWithTheNewTint) {
    // Over black, so a translucent tint shows as a darker colour.
    AddBox(*canvas_, "Black", {0, 0}, {400, 400}, {0, 0, 0, 1});
    Image* image = AddBox(*canvas_, "Tinted", {0, 0}, {200, 200}, {1, 1, 1, 1});
    // White texels, so that the colour on screen is the tint itself and the expected values can be
    // read straight from the steps.
    image->SetSprite(std::make_shared<Sprite>(Plain(16, 16, {255, 255, 255, 255})));
    test::OffscreenTarget target(*host_, 640, 1136);
    const Vector2 centre = image->gameObject()->rect().Position().XY();

    // Frame by frame: a colour held for frames (drawn from a texture with it baked in), then
    // changed (drawn with the new one from the first frame on), changing every frame (a fade).
    struct Step {
        Color tint;
        Color32 expected;
    };
    // Each row is one frame, and a repeated row is a colour being held. The translucent whites are
    // blended over the black box: 0.25 × 255 = 63.75, so 64 is expected, with alpha 255 because
    // the box below is opaque.
    const std::vector<Step> steps = {
        {{1, 0, 0, 1}, {255, 0, 0, 255}},        {{1, 0, 0, 1}, {255, 0, 0, 255}},
        {{1, 0, 0, 1}, {255, 0, 0, 255}},        {{0, 1, 0, 1}, {0, 255, 0, 255}},
        {{0, 1, 0, 1}, {0, 255, 0, 255}},        {{0, 0, 1, 1}, {0, 0, 255, 255}},
        {{1, 1, 1, 0.5f}, {128, 128, 128, 255}}, {{1, 1, 1, 0.25f}, {64, 64, 64, 255}},
        {{1, 1, 1, 0.25f}, {64, 64, 64, 255}},   {{1, 1, 0, 1}, {255, 255, 0, 255}},
        {{1, 1, 0, 1}, {255, 255, 0, 255}},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // The tint is set in each frame, also when it stays the same, and there is just one frame
        // a step. A copy with the old colour that outlived a change by a single frame would be
        // seen, as in the fourth step, where green follows three frames of red.
        image->SetColor(steps[i].tint);
        target.Frame();
        const Color32 got = target.AtWorld(centre);
        EXPECT_TRUE(Near(got, steps[i].expected)) << "frame " << i << ": " << Describe(got);
    }

    // A canvas group's fade tints the copy the same way.
    auto* group = image->gameObject()->AddComponent<CanvasGroup>();
    // Starts at full alpha, drops and holds, then comes back and holds, so both the frame of a
    // change and the frame after it are seen in each direction.
    for (float alpha : {1.0f, 0.5f, 0.5f, 1.0f, 1.0f}) {
        group->SetAlpha(alpha);
        target.Frame();
        const auto v = static_cast<std::uint8_t>(255.0f * alpha + 0.5f);
        const Color32 got = target.AtWorld(centre);
        EXPECT_TRUE(Near(got, {v, v, 0, 255})) << "group at " << alpha << ": " << Describe(got);
    }
}

TEST_F(RendererCacheTest, ATextsColourChangeBetweenFramesRedrawsItsInkAndShadow) {
    AddBox(*canvas_, "Black", {0, 0}, {400, 200}, {0, 0, 0, 1});
    GameObject* object = GameObject::Create("Label", canvas_);
    object->rect().SetSizeDelta({300, 100});
    auto* text = object->AddComponent<Text>();
    text->SetText("WWW");
    text->SetFontSize(60);
    text->SetFontStyle(Text::FontStyle::Bold);
    text->SetAlignment(Alignment::MiddleCenter);
    test::OffscreenTarget target(*host_, 640, 1136);
    const Vector2 centre = object->rect().Position().XY();
    // Counts the samples close to a colour in a window of 300 by 100 round the label's centre, the
    // size of the label itself. Glyph edges blended with the black behind them mostly fall outside
    // the tolerance of 8, so what is counted is nearly all solid ink.
    const auto count = [&](Color32 colour) {
        int n = 0;
        for (int dy = -50; dy < 50; ++dy)
            for (int dx = -150; dx < 150; ++dx)
                n += Near(target.AtWorld(centre +
                                         Vector2{static_cast<float>(dx), static_cast<float>(dy)}),
                          colour, 8)
                         ? 1
                         : 0;
        return n;
    };
    struct Step {
        Color ink;
        bool shadow;
    };
    // Ink and shadow change apart from each other: the shadow comes on while the ink stays green,
    // then the ink turns blue while the shadow stays. Each state is held for a second frame.
    const std::vector<Step> steps = {
        {{1, 0, 0, 1}, false}, {{1, 0, 0, 1}, false}, {{0, 1, 0, 1}, false}, {{0, 1, 0, 1}, false},
        {{0, 1, 0, 1}, true},  {{0, 1, 0, 1}, true},  {{0, 0, 1, 1}, true},  {{0, 0, 1, 1}, true}};
    // Black stands for "no frame before", which works because no step has black ink.
    Color32 last{0, 0, 0, 255};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        text->SetColor(steps[i].ink);
        text->SetShadow({steps[i].shadow, {1, 1, 0, 1}, {6, -6}});
        target.Frame();
        const Color32 ink{Channel32(steps[i].ink.r), Channel32(steps[i].ink.g),
                          Channel32(steps[i].ink.b), 255};
        EXPECT_GT(count(ink), 200) << "frame " << i << ": the ink in its colour";
        // Skipped while a colour is held, since the count is then meant to be large. On a change,
        // as from red to green in the third frame, not one sample may still have the old colour.
        if (last != ink && last != Color32{0, 0, 0, 255}) {
            EXPECT_EQ(count(last), 0) << "frame " << i << ": none left in the last colour";
        }
        // Checks both directions at once: more than 50 yellow samples with the shadow on, and no
        // more than 50 with it off.
        EXPECT_EQ(count({255, 255, 0, 255}) > 50, steps[i].shadow) << "frame " << i;
        last = ink;
    }
}

TEST_F(RendererCacheTest, ASlicedPanelRedrawsWhenItsSizeColourOrPlaceChanges) {
    // A 30 x 30 panel: a red border 10 texels wide round a green middle.
    auto picture = Plain(30, 30, {0, 255, 0, 255});
    // Columns and rows 10 to 19 stay green; a texel with either coordinate outside them becomes
    // red.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            if (x < 10 || x >= 20 || y < 10 || y >= 20)
                picture->SetPixel(x, y, {255, 0, 0, 255});
    Image* panel = AddBox(*canvas_, "Panel", {0, 0}, {200, 100}, {1, 1, 1, 1});
    panel->SetSprite(std::make_shared<Sprite>(picture));
    panel->SetType(Image::Type::Sliced);
    // The same 10 texels as the red border, so slicing keeps the red at its width and stretches
    // the green middle alone.
    panel->SetBorder({10, 10, 10, 10});
    // A twin of the same picture and size in another colour, drawn in the same frames.
    Image* twin = AddBox(*canvas_, "Twin", {0, -200}, {200, 100}, {0.5f, 0.5f, 0.5f, 1});
    twin->SetSprite(panel->GetSprite());
    twin->SetType(Image::Type::Sliced);
    twin->SetBorder({10, 10, 10, 10});
    RectTransform& rect = panel->gameObject()->rect();
    test::OffscreenTarget target(*host_, 640, 1136);
    // Taken before any step moves the panel. The sample points are offsets from this fixed place,
    // which lets the step that moves the panel look at the spot it left.
    const Vector2 origin = rect.Position().XY();
    // Measured instead of assumed: the colour 250 to the left of the centre, well outside the
    // widest panel, whose edge is at 150. Reading it draws a frame, so the panel has already been
    // drawn once when the steps begin.
    const Color32 background = [&] {
        target.Frame();
        return target.AtWorld(origin + Vector2{-250, 0});
    }();

    constexpr Color32 kRed{255, 0, 0, 255};
    constexpr Color32 kGreen{0, 255, 0, 255};
    // Full green under a tint of 0.5: 127.5, rounded to 128. It is the middle of the twin, and of
    // the panel once dimmed.
    constexpr Color32 kDimGreen{0, 128, 0, 255};
    struct Sample {
        Vector2 at;  // from the panel's first centre
        Color32 expected;
    };
    struct Step {
        const char* what;
        Vector2 size;
        Vector2 position;
        Color color;
        std::vector<Sample> samples;
    };
    // A tint of green at alpha 0.5 keeps half of the background and adds half of full green. A
    // background of 100, 60, 40 would give 50, 158, 20. The sum for green is at most 127 + 128 =
    // 255, so it fits the byte.
    const Color32 dimBackground{static_cast<std::uint8_t>(background.r / 2),
                                static_cast<std::uint8_t>(background.g / 2 + 128),
                                static_cast<std::uint8_t>(background.b / 2), 255};
    // The sample points follow from the width. At 200 the panel ends at -100 and its border
    // reaches to -90, so -95 is red; at 300 it ends at -150, so -145 is red and -95 already green.
    // Back at 200, -145 must be background again, which a wide copy kept too long would fail.
    // After the move up by 150 the panel spans 100 to 200, so its old centre must be bare.
    const std::vector<Step> steps = {
        {"first drawn",
         {200, 100},
         {0, 0},
         {1, 1, 1, 1},
         {{{-95, 0}, kRed}, {{0, 0}, kGreen}, {{-145, 0}, background}}},
        {"wider",
         {300, 100},
         {0, 0},
         {1, 1, 1, 1},
         {{{-145, 0}, kRed}, {{-95, 0}, kGreen}, {{0, 0}, kGreen}, {{-155, 0}, background}}},
        {"narrower again",
         {200, 100},
         {0, 0},
         {1, 1, 1, 1},
         {{{-95, 0}, kRed}, {{-145, 0}, background}, {{0, 0}, kGreen}}},
        {"moved",
         {200, 100},
         {0, 150},
         {1, 1, 1, 1},
         {{{-95, 150}, kRed}, {{0, 150}, kGreen}, {{0, 0}, background}}},
        {"dimmed",
         {200, 100},
         {0, 150},
         {0.5f, 0.5f, 0.5f, 1},
         {{{-95, 150}, {128, 0, 0, 255}}, {{0, 150}, kDimGreen}}},
        {"half transparent", {200, 100}, {0, 150}, {0, 1, 0, 0.5f}, {{{0, 150}, dimBackground}}},
    };
    for (const Step& step : steps) {
        // Size, place and colour are all set in each step, so a step is complete in itself and
        // does not build on the one before it.
        rect.SetSizeDelta(step.size);
        rect.SetAnchoredPosition(step.position);
        panel->SetColor(step.color);
        // The first frame of a change and the frames after it, while the panel stays.
        for (int frame = 0; frame < 3; ++frame) {
            target.Frame();
            // No step touches the twin, so its middle must stay the same while the panel beside it
            // is redrawn.
            const Color32 atTwin = target.AtWorld(origin + Vector2{0, -200});
            EXPECT_TRUE(Near(atTwin, kDimGreen, 4))
                << step.what << ", frame " << frame << ": the twin shows " << Describe(atTwin);
            for (const Sample& s : step.samples) {
                const Color32 got = target.AtWorld(origin + s.at);
                EXPECT_TRUE(Near(got, s.expected, 4))
                    << step.what << ", frame " << frame << ", at " << s.at.x << "," << s.at.y
                    << ": " << Describe(got) << " for " << Describe(s.expected);
            }
        }
    }
}

// Compares two things for each case: the colours on screen, which must be right whether or not the
// lower layer was drawn, and the number of triangles, which tells whether it was.
TEST_F(RendererCacheTest, ALayerIsLeftOutOnlyUnderAFullyOpaqueCopy) {
    constexpr Color32 kRed{255, 0, 0, 255};
    constexpr Color32 kBlue{0, 0, 255, 255};
    constexpr Color32 kPurple{128, 0, 128, 255};  // blue at half over red
    // The same size and place as the object over it, so an opaque copy hides it completely.
    AddBox(*canvas_, "Under", {0, 0}, {300, 300}, {1, 0, 0, 1});
    GameObject* over = GameObject::Create("Over", canvas_);
    over->rect().SetSizeDelta({300, 300});
    Image* image = over->AddComponent<Image>();
    auto* group = over->AddComponent<CanvasGroup>();
    test::OffscreenTarget target(*host_, 640, 1136);
    const Vector2 centre = over->rect().Position().XY();
    // World y grows upwards, so this point is 100 to the left of the centre and 100 above it.
    const Vector2 corner = centre + Vector2{-100, 100};  // the upper-left quarter

    // A picture with its upper-left quarter transparent (sampled as it is, texel for texel).
    auto holed = Plain(2, 2, {0, 0, 255, 255});
    // Texel 0, 0 is the upper-left one, which is why the corner sample is expected to show the red
    // below.
    holed->SetPixel(0, 0, {0, 0, 0, 0});
    // The centre of the box is where the four texels meet. Filtered smoothly, the clear texel
    // would be mixed into the sample there, and plain blue could not be expected.
    holed->SetFilterMode(FilterMode::Point);
    struct Case {
        const char* what;
        std::shared_ptr<Picture> picture;  // null: a plain fill
        Color color;
        float group;
        Color32 atCentre;
        Color32 atCorner;
        bool covers;  // the layer under it is left out
    };
    // Each reason for seeing through the copy comes alone: a clear texel, alpha in the picture, in
    // the colour, or in the group. Half of blue over red gives about 128, 0, 128 in each of the
    // translucent cases, but the renderer has to find it in a different place.
    const std::vector<Case> cases = {
        {"opaque picture", Plain(4, 4, {0, 0, 255, 255}), {1, 1, 1, 1}, 1.0f, kBlue, kBlue, true},
        {"opaque plain fill", nullptr, {0, 0, 1, 1}, 1.0f, kBlue, kBlue, true},
        {"picture with a transparent texel", holed, {1, 1, 1, 1}, 1.0f, kBlue, kRed, false},
        {"half-transparent picture",
         Plain(4, 4, {0, 0, 255, 128}),
         {1, 1, 1, 1},
         1.0f,
         kPurple,
         kPurple,
         false},
        {"translucent colour",
         Plain(4, 4, {0, 0, 255, 255}),
         {1, 1, 1, 0.5f},
         1.0f,
         kPurple,
         kPurple,
         false},
        {"faded by its group",
         Plain(4, 4, {0, 0, 255, 255}),
         {1, 1, 1, 1},
         0.5f,
         kPurple,
         kPurple,
         false},
        {"translucent plain fill", nullptr, {0, 0, 1, 0.5f}, 1.0f, kPurple, kPurple, false},
    };
    for (const Case& c : cases) {
        // Sprite, colour and group alpha are all set for each case, so a fade or a picture from
        // the case before cannot carry over.
        image->SetSprite(c.picture ? std::make_shared<Sprite>(c.picture) : nullptr);
        image->SetColor(c.color);
        group->SetAlpha(c.group);
        // Twice: the first frame of a change and a steady one.
        for (int frame = 0; frame < 2; ++frame) {
            target.Frame();
            EXPECT_TRUE(Near(target.AtWorld(centre), c.atCentre, 4))
                << c.what << ", frame " << frame << ": " << Describe(target.AtWorld(centre));
            EXPECT_TRUE(Near(target.AtWorld(corner), c.atCorner, 4))
                << c.what << ", frame " << frame << ": " << Describe(target.AtWorld(corner));
        }
        // Left out: the frame copies no more than it would without the layer.
        const int withUnder = target.GetRenderer().LastFrame().triangles;
        canvas_->FindChild("Under")->SetActive(false);
        target.Frame();
        const int withoutUnder = target.GetRenderer().LastFrame().triangles;
        // Switched on again for the next case. The lookup by name has to find the child while it
        // is inactive.
        canvas_->FindChild("Under")->SetActive(true);
        // Works in both directions: where the copy does not cover, the counts must differ, so a
        // lower layer dropped wrongly fails here too.
        EXPECT_EQ(withUnder == withoutUnder, c.covers) << c.what;
    }
}

TEST_F(RendererCacheTest, APictureWithSolidAndClearPartsShowsWhatLiesUnderOnlyWhereItShould) {
    constexpr Color32 kRed{255, 0, 0, 255};
    constexpr Color32 kBlue{0, 0, 255, 255};
    constexpr Color32 kPurple{128, 0, 128, 255};  // blue at half over red
    // 10 x 10 texels: a clear border, a half-transparent rim, a solid body with a clear hole
    // of 2 x 2 texels in the middle, each part large enough on screen to be copied apart.
    auto framed = std::make_shared<Picture>(10, 10, "framed");
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            // The distance in texels to the nearest edge: 0 on the outermost ring, 1 on the next.
            // At x = 3, y = 1 the smaller of 3 and 1 is 1, so that texel belongs to the
            // half-transparent rim.
            const int ring = std::min(std::min(x, 9 - x), std::min(y, 9 - y));
            const bool hole = x >= 4 && x <= 5 && y >= 4 && y <= 5;
            // The clear ring and the hole are decided first, then the rim, and what is left is
            // solid. The hole lies at ring 4 and would otherwise come out solid.
            const std::uint8_t alpha = ring == 0 || hole ? 0 : ring == 1 ? 128 : 255;
            framed->SetPixel(x, y, {0, 0, 255, alpha});
        }
    }
    framed->SetFilterMode(FilterMode::Point);
    // Larger than the picture over it by 50 on each side, so the last probe, 230 from the centre,
    // meets this layer and nothing else.
    AddBox(*canvas_, "Under", {0, 0}, {500, 500}, {1, 0, 0, 1});
    Image* image = AddBox(*canvas_, "Framed", {0, 0}, {400, 400}, {1, 1, 1, 1});
    image->SetSprite(std::make_shared<Sprite>(framed));
    test::OffscreenTarget target(*host_, 640, 1136);
    const Vector2 centre = image->gameObject()->rect().Position().XY();
    struct Probe {
        Vector2 at;  // from the centre
        Color32 simple;
        Color32 sliced;  // two-texel slices, the middle stretched over the rest
    };
    // Drawn simply, a texel is 40 units wide: -180 is 20 from the left edge, in the clear texel 0,
    // and 150 below the centre is 350 from the top, in row 8, the rim. Drawn sliced, the clear
    // border and the rim shrink to thin slices at the edge, so both points already lie in the
    // stretched middle and are blue.
    const Probe probes[] = {
        {{0, 0}, kRed, kRed},         // the hole
        {{-100, 10}, kBlue, kBlue},   // the solid body beside it
        {{10, 110}, kBlue, kBlue},    // above it
        {{-180, 0}, kRed, kBlue},     // the clear border (sliced: the body, stretched)
        {{0, -150}, kPurple, kBlue},  // the rim
        {{-230, 0}, kRed, kRed},      // beside the picture
    };
    for (const bool sliced : {false, true}) {
        image->SetType(sliced ? Image::Type::Sliced : Image::Type::Simple);
        // Set in both passes: the simple one has to show the picture as a whole although a border
        // is given.
        image->SetBorder({2, 2, 2, 2});
        // Twice: the first frame of a change and a steady one.
        for (int frame = 0; frame < 2; ++frame) {
            target.Frame();
            for (const Probe& p : probes) {
                const Color32 want = sliced ? p.sliced : p.simple;
                const Color32 got = target.AtWorld(centre + p.at);
                EXPECT_TRUE(Near(got, want, 4))
                    << (sliced ? "sliced" : "simple") << ", frame " << frame << ", at " << p.at.x
                    << ", " << p.at.y << ": " << Describe(got);
            }
        }
    }
}

// The picture is opaque and as large as the layer below, but cut to half that size by the scroll
// area. Judged by its full size, it would wrongly count as hiding the whole layer.
TEST_F(RendererCacheTest, AnOpaqueCopyCoversOnlyWithinItsScrollArea) {
    constexpr Color32 kRed{255, 0, 0, 255};
    constexpr Color32 kBlue{0, 0, 255, 255};
    AddBox(*canvas_, "Under", {0, 0}, {400, 400}, {1, 0, 0, 1});
    GameObject* area = GameObject::Create("Scroll", canvas_);
    area->rect().SetSizeDelta({200, 200});
    auto* scroll = area->AddComponent<ScrollRect>();
    GameObject* content = GameObject::Create("Content", area);
    // Reaches 200 from the centre like the red box, while the scroll area around it reaches only
    // 100.
    content->rect().SetSizeDelta({400, 400});
    content->AddComponent<Image>()->SetSprite(
        std::make_shared<Sprite>(Plain(4, 4, {0, 0, 255, 255})));
    scroll->SetContent(content);
    test::OffscreenTarget target(*host_, 640, 1136);
    const Vector2 centre = area->rect().Position().XY();
    for (int frame = 0; frame < 2; ++frame) {
        target.Frame();
        EXPECT_TRUE(Near(target.AtWorld(centre), kBlue)) << Describe(target.AtWorld(centre));
        // Outside the scroll area the picture is cut off and the layer under it shows.
        const Color32 outside = target.AtWorld(centre + Vector2{150, 150});
        EXPECT_TRUE(Near(outside, kRed)) << Describe(outside);
    }
}

// A soft ring (alpha rising and falling across its band), its colour varying round it.
std::shared_ptr<Picture> Ring(int size) {
    auto picture = std::make_shared<Picture>(size, size, "ring");
    // Half the size, which scales distances so that 0 is the centre and 1 the middle of an edge.
    const float r = static_cast<float>(size) / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d =
                std::hypot(static_cast<float>(x) + 0.5f - r, static_cast<float>(y) + 0.5f - r) / r;
            // Full strength at distance 0.8, falling in a straight line to nothing at 0.6 and at
            // 1. Distance 0.7 gives about 0.5, an alpha near 128. The corners lie beyond 1, where
            // the formula turns negative, hence the lower limit of 0.
            const float band = std::max(0.0f, 1.0f - std::abs(d - 0.8f) / 0.2f);
            // The colour steps fit a byte for sizes up to 34: in the last row of such a picture
            // blue is 120 + 33 × 4 = 252. The tests use 32.
            picture->SetPixel(x, y,
                              {static_cast<std::uint8_t>(150 + x * 3), 230,
                               static_cast<std::uint8_t>(120 + y * 4),
                               static_cast<std::uint8_t>(std::lround(band * 255.0f))});
        }
    }
    return picture;
}

// Stripes and steps, so a pixel out of place shows.
std::shared_ptr<Picture> Busy(int width, int height) {
    // Red grows to the right and blue downwards, while green runs through seven steps of 36 in
    // slanting stripes. A shift by one texel therefore changes green by at least 36, far more than
    // any tolerance used here. All texels are opaque.
    auto picture = std::make_shared<Picture>(width, height, "busy");
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture->SetPixel(x, y,
                              {static_cast<std::uint8_t>(x * 255 / width),
                               static_cast<std::uint8_t>((x + 2 * y) % 7 * 36),
                               static_cast<std::uint8_t>(y * 255 / height), 255});
    return picture;
}

// The pixels of two targets differ nowhere; else where and how many.
::testing::AssertionResult SameFrame(const test::OffscreenTarget& a,
                                     const test::OffscreenTarget& b) {
    int differ = 0;
    int firstX = 0;
    int firstY = 0;
    // Runs over the size of the first target, so both must be equally large.
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            // The counter rises only where the pixels differ, as the second half is evaluated only
            // then. The comparison with 0 is true for the first of them alone, whose place is
            // kept.
            if (a.Pixel(x, y) != b.Pixel(x, y) && differ++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    }
    if (differ == 0)
        return ::testing::AssertionSuccess();
    // Switching to hexadecimal after the coordinates leaves those decimal and prints just the two
    // pixel values in hex.
    return ::testing::AssertionFailure()
           << differ << " pixels differ, the first at " << firstX << ", " << firstY << ": "
           << std::hex << a.Pixel(firstX, firstY) << " against " << b.Pixel(firstX, firstY);
}

TEST_F(RendererCacheTest, AStackOfSoftLayersShowsTheSamePixelsAsItsLayersDrawnOneByOne) {
    // A photo, a patch on it, and a found mark over both: three soft rings on one spot.
    auto photoPixels = Busy(64, 48);
    Image* photo = AddBox(*canvas_, "Photo", {0, 100}, {400, 300}, {1, 1, 1, 1});
    photo->SetSprite(std::make_shared<Sprite>(photoPixels));
    Image* patch = AddBox(*photo->gameObject(), "Patch", {20, 10}, {60, 40}, {1, 1, 1, 1});
    patch->SetSprite(std::make_shared<Sprite>(Busy(12, 8)));
    GameObject* mark = GameObject::Create("Mark", photo->gameObject());
    mark->rect().SetAnchoredPosition({40, 20});
    mark->rect().SetSizeDelta({120, 120});
    const auto ring = std::make_shared<Sprite>(Ring(32));
    // Adds one ring to the mark. The calls below go from the bottom layer to the top one, all with
    // the same sprite, so the layers differ in size and colour only.
    const auto layer = [&](const char* name, Vector2 size, Color colour) {
        Image* image = AddBox(*mark, name, {0, 0}, size, colour);
        image->SetSprite(ring);
        return image;
    };
    layer("Shadow", {120, 120}, {0, 0, 0, 0.33f});
    Image* outer = layer("Outer", {120, 120}, {1, 1, 1, 1});
    Image* inner = layer("Inner", {104, 104}, {1, 1, 1, 0.6f});

    // Both targets show the same scene; they differ in how their renderers draw it.
    test::OffscreenTarget stacked(*host_, 640, 1136);
    test::OffscreenTarget plain(*host_, 640, 1136);
    // The reference: with stacks off the rings are blended one after another, and the other target
    // has to match that to the pixel.
    plain.GetRenderer().SetStacks(false);

    // Filled in by steps further down and used again later, through references. The steps must
    // therefore run in their order, and these two have to outlive them.
    GameObject* label = nullptr;
    GameObject* cover = nullptr;
    struct Step {
        const char* what;
        std::function<void()> change;
        int stacks;  // drawn as one copy once steady
    };
    // Changes add up: the mark stays moved and grown for the steps after it. No stack is expected
    // in two of them, where a label lies between the photo and the rings and where the photo is
    // half transparent. Undoing each must bring the single copy back.
    const std::vector<Step> steps = {
        {"steady", [] {}, 1},
        {"the inner ring recoloured",
         [&] {
             inner->SetColor({1, 0.5f, 0.2f, 0.6f});
         },
         1},
        {"the outer ring hidden", [&] { outer->gameObject()->SetActive(false); }, 1},
        {"the outer ring shown again", [&] { outer->gameObject()->SetActive(true); }, 1},
        {"the mark moved",
         [&] {
             mark->rect().SetAnchoredPosition({53, 27});
         },
         1},
        {"the mark grown",
         [&] {
             mark->rect().SetLocalScale({1.25f, 1.25f, 1.0f});
         },
         1},
        {"the photo repainted under the mark",
         [&] {
             // Paints rows 20 to 39 of the 64 texel wide photo. The sprite and the picture object
             // stay the same, so the renderer has to notice that the texels themselves changed.
             auto pixels = photoPixels->MutablePixels();
             for (int i = 0; i < 64 * 20; ++i)
                 pixels[static_cast<std::size_t>(64 * 20 + i)] = {250, 20, 20, 255};
         },
         1},
        {"the patch recoloured",
         [&] {
             patch->SetColor({0.2f, 1, 1, 1});
         },
         1},
        {"a label between the photo and the mark",
         [&] {
             // A child of the patch, so it is drawn after the patch and before the mark: over the
             // photo, under the rings.
             label = GameObject::Create("Label", patch->gameObject());
             label->rect().SetSizeDelta({200, 60});
             auto* text = label->AddComponent<Text>();
             text->SetText("WWW");
             text->SetFontSize(40);
         },
         0},
        {"the label gone", [&] { label->SetActive(false); }, 1},
        {"the photo faded",
         [&] {
             photo->SetColor({1, 1, 1, 0.5f});
         },
         0},
        {"the photo shown again",
         [&] {
             photo->SetColor({1, 1, 1, 1});
         },
         1},
        {"an opaque box over part of the mark",
         [&] {
             // Added to the canvas after the photo, so it is drawn over the mark. It hides only a
             // part of it, and the rest must still come from the single copy.
             cover = AddBox(*canvas_, "Cover", {110, 150}, {80, 80}, {0.1f, 0.3f, 0.9f, 1})
                         ->gameObject();
         },
         1},
        {"the mark fading in its group", [&] { mark->AddComponent<CanvasGroup>()->SetAlpha(0.7f); },
         1},
    };
    for (const Step& step : steps) {
        step.change();
        // The first frame of a change and steady ones.
        for (int frame = 0; frame < 3; ++frame) {
            // One target calls Frame and the other Draw, with no change in between, so both
            // pictures show the scene in the same state.
            stacked.Frame();
            plain.Draw();
            EXPECT_TRUE(SameFrame(stacked, plain)) << step.what << ", frame " << frame;
        }
        // Read after the third frame of a step. The pixels must match in each frame, but how many
        // frames it takes to settle into a single copy is left open here.
        EXPECT_EQ(stacked.GetRenderer().LastFrame().stacks, step.stacks) << step.what;
        // Makes sure that the reference really drew layer by layer; otherwise the comparison would
        // prove nothing.
        EXPECT_EQ(plain.GetRenderer().LastFrame().stacks, 0) << step.what;
    }
    EXPECT_NE(cover, nullptr);
}

TEST_F(RendererCacheTest, OpaqueCopiesOfEveryWidthShowEachTexelInPlace) {
    // Drawn texel for texel, copies whose width is and is not a whole number of 16-pixel
    // blocks, at even and odd places, each pixel its texel.
    test::OffscreenTarget target(*host_, 640, 1136);
    struct Case {
        int width;
        float x;
    };
    // Odd widths at 0 start between two whole units and those at 0.5 on one: 15 at 0 starts at
    // -7.5, 17 at 0.5 starts at -8. 15, 16 and 17 stand on both sides of one block, 31 and 33 of
    // two, and 257 leaves one pixel after sixteen blocks.
    const Case cases[] = {{15, 0}, {16, 0}, {17, 0.5f}, {31, 0}, {33, 0.5f}, {100, 0}, {257, 0.5f}};
    for (const Case& c : cases) {
        auto picture = Busy(c.width, 20);
        // Each pixel has to be one texel and not a mix of two, or the exact comparison below could
        // not hold.
        picture->SetFilterMode(FilterMode::Point);
        Image* image =
            AddBox(*canvas_, "Copy", {c.x, 0}, {static_cast<float>(c.width), 20}, {1, 1, 1, 1});
        image->SetSprite(std::make_shared<Sprite>(picture));
        target.Frame();
        const auto corners = image->gameObject()->rect().WorldCorners();
        const Vector2 topLeft{corners[1].x, corners[1].y};
        int wrong = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const Color32 want = picture->Pixels()[static_cast<std::size_t>(y * c.width + x)];
                // The half aims at the middle of a texel, away from the edge where rounding could
                // pick its neighbour. Rows count downwards and world y upwards, hence the minus.
                const Color32 got = target.AtWorld(
                    topLeft + Vector2{static_cast<float>(x) + 0.5f, -static_cast<float>(y) - 0.5f});
                // Tolerance 0: an opaque copy at its own size must give back the texel unchanged.
                wrong += Near(got, want, 0) ? 0 : 1;
            }
        }
        EXPECT_EQ(wrong, 0) << c.width << " wide at " << c.x;
        // Hidden instead of removed, so that it does not show beside the next, narrower or wider,
        // copy.
        image->gameObject()->SetActive(false);
    }
}

TEST_F(RendererCacheTest, ALayerUnderManyOpaqueCoversShowsBetweenThemAndNotUnder) {
    constexpr Color32 kRed{255, 0, 0, 255};
    constexpr Color32 kBlue{0, 0, 255, 255};
    AddBox(*canvas_, "Under", {0, 0}, {600, 600}, {1, 0, 0, 1});
    // More covers than a layer is cut into pieces for: each shows, and so does the gap
    // beside each.
    std::vector<Vector2> centres;
    // A grid of 36 places from -250 to 250 in steps of 100, around the middle of the red layer.
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 6; ++column)
            centres.push_back({-250.0f + 100.0f * static_cast<float>(column),
                               -250.0f + 100.0f * static_cast<float>(row)});
    for (const Vector2& at : centres)
        AddBox(*canvas_, "Cover", at, {60, 60}, {0, 0, 1, 1});
    test::OffscreenTarget target(*host_, 640, 1136);
    // The layer sits at the canvas centre, so the places of the covers are offsets from this
    // point.
    const Vector2 centre = canvas_->FindChild("Under")->rect().Position().XY();
    for (int frame = 0; frame < 2; ++frame) {
        target.Frame();
        for (const Vector2& at : centres) {
            EXPECT_TRUE(Near(target.AtWorld(centre + at), kBlue)) << at.x << ", " << at.y;
            // A cover reaches 30 from its centre and the next one begins at 70, so 45 in both
            // directions is in the gap. For the last cover that is 295, still inside the red
            // layer, which ends at 300.
            EXPECT_TRUE(Near(target.AtWorld(centre + at + Vector2{45, 45}), kRed))
                << at.x << ", " << at.y;
        }
    }
}

TEST_F(RendererCacheTest, AStackThatChangesEveryFrameIsDrawnLayerByLayer) {
    Image* photo = AddBox(*canvas_, "Photo", {0, 0}, {400, 300}, {1, 1, 1, 1});
    photo->SetSprite(std::make_shared<Sprite>(Busy(64, 48)));
    GameObject* mark = GameObject::Create("Mark", photo->gameObject());
    mark->rect().SetSizeDelta({120, 120});
    const auto ring = std::make_shared<Sprite>(Ring(32));
    for (const char* name : {"Outer", "Inner"})
        AddBox(*mark, name, {0, 0}, {120, 120}, {1, 1, 1, 0.8f})->SetSprite(ring);
    test::OffscreenTarget stacked(*host_, 640, 1136);
    test::OffscreenTarget plain(*host_, 640, 1136);
    plain.GetRenderer().SetStacks(false);
    // A growing mark (its show animation): a new look each frame.
    for (int frame = 0; frame < 6; ++frame) {
        // Runs from 1.0 to 1.5. The first value is the size the mark has already, and from then on
        // no two frames look alike.
        const float scale = 1.0f + 0.1f * static_cast<float>(frame);
        mark->rect().SetLocalScale({scale, scale, 1.0f});
        stacked.Frame();
        plain.Draw();
        EXPECT_TRUE(SameFrame(stacked, plain)) << "frame " << frame;
        // A stack seen for the first time is drawn as one copy at once. In the five frames after
        // it the look differs from the frame before, and no copy is expected; the pixels must
        // match the reference either way.
        EXPECT_EQ(stacked.GetRenderer().LastFrame().stacks, frame == 0 ? 1 : 0)
            << "frame " << frame;
    }
    // Nothing has changed since the last pass of the loop, so a single unchanged frame has to be
    // enough to return to one copy.
    stacked.Frame();
    plain.Draw();
    EXPECT_TRUE(SameFrame(stacked, plain)) << "settled";
    EXPECT_EQ(stacked.GetRenderer().LastFrame().stacks, 1) << "settled";
}

}  // namespace

}  // namespace desktop
