/*
 * Draws small UI scenes off screen and checks the colours of chosen pixels. The parameterised test
 * builds one layout at several window sizes, captures it, sends it through a PNG file and samples
 * the decoded picture. The frame tests share a fixture canvas: they set up or change the scene,
 * call Frame on an OffscreenTarget and then read pixels at world positions, so a change has to be
 * followed by Frame before it can be sampled. Sample points are derived from the objects' current
 * transforms rather than fixed pixel coordinates.
 */
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OffscreenFixture.h"
#include "app/AppHost.h"
#include "app/Renderer.h"
#include "app/Screenshot.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/CanvasScaler.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/ImageCodec.h"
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

constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kOrange{255, 128, 0, 255};
constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kBlack{0, 0, 0, 255};

// Alpha is fixed at 1 and c.a is ignored, which fits the constants above because they are opaque.
// A channel of 128 becomes 128 / 255, about 0.502.
Color ToColor(Color32 c) {
    return {static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f,
            static_cast<float>(c.b) / 255.0f, 1.0f};
}

// The fixture layout: a blue backdrop with one element of each kind the renderer must get
// right, laid out to fit both reference screens (x and y within +-320 canvas units).
struct Fixture {
    // Raw pointers into the scene that Build creates; Fixture frees nothing.
    GameObject* canvas = nullptr;
    GameObject* red = nullptr;
    GameObject* picture = nullptr;
    GameObject* text = nullptr;
    GameObject* faded = nullptr;
    GameObject* nested = nullptr;
    GameObject* ignoring = nullptr;
    GameObject* sorted = nullptr;
    GameObject* rotated = nullptr;
    GameObject* scaled = nullptr;
    GameObject* inactive = nullptr;
    GameObject* disabled = nullptr;
};

// The host must already have its final size, because `portrait` comes from that fit and selects
// the canvas. Creation order matters throughout: later siblings paint over earlier ones unless a
// canvas overrides the sorting.
Fixture Build(AppHost& host, bool portrait) {
    Fixture f;
    f.canvas = test::MakeCanvas(host.World(), portrait);
    GameObject& root = *f.canvas;

    // Anchors on the parent's corners with a zero size delta stretch the backdrop over the whole
    // canvas. It comes first so that it lies behind the rest, and a sample that hits no other
    // element reads blue.
    GameObject* backdrop = GameObject::Create("Backdrop", &root);
    backdrop->rect().SetAnchorMin({0, 0});
    backdrop->rect().SetAnchorMax({1, 1});
    backdrop->rect().SetSizeDelta({0, 0});
    backdrop->AddComponent<Image>()->SetColor(ToColor(kBlue));

    f.red = AddBox(root, "Red", {-240, 220}, {100, 100}, ToColor(kRed))->gameObject();

    // Four colours, so a flipped or mirrored sprite shows.
    auto picture = std::make_shared<Picture>(2, 2, "quad");
    picture->SetPixel(0, 0, {255, 255, 0, 255});  // top left: yellow
    picture->SetPixel(1, 0, {255, 0, 255, 255});  // top right: magenta
    picture->SetPixel(0, 1, {0, 255, 255, 255});  // bottom left: cyan
    picture->SetPixel(1, 1, {255, 255, 255, 255});
    // With point filtering each of the four pixels fills a solid 50 unit quarter of the 100 unit
    // box, so the test's samples at 25 units from the centre land in the middle of a quarter.
    picture->SetFilterMode(FilterMode::Point);
    Image* quad = AddBox(root, "Picture", {-100, 220}, {100, 100}, {1, 1, 1, 1});
    quad->SetSprite(std::make_shared<Sprite>(picture));
    f.picture = quad->gameObject();

    f.text = GameObject::Create("Label", &root);
    f.text->rect().SetAnchoredPosition({150, 220});
    f.text->rect().SetSizeDelta({260, 70});
    auto* label = f.text->AddComponent<Text>();
    label->SetText("Spot it");
    label->SetFontSize(40);
    label->SetFontStyle(Text::FontStyle::Bold);
    label->SetAlignment(Alignment::MiddleCenter);
    label->SetColor({0, 0, 0, 1});

    // Group alphas multiply down the tree; a group ignoring its parents starts afresh.
    GameObject* group = GameObject::Create("Group", &root);
    // The group is stretched to the size of the root, so box positions inside it mean the same as
    // positions directly under the root. Inner is stretched for the same reason.
    group->rect().SetAnchorMin({0, 0});
    group->rect().SetAnchorMax({1, 1});
    group->rect().SetSizeDelta({0, 0});
    group->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    f.faded = AddBox(*group, "Faded", {-240, 40}, {100, 100}, {1, 1, 1, 1})->gameObject();
    GameObject* inner = GameObject::Create("Inner", group);
    inner->rect().SetAnchorMin({0, 0});
    inner->rect().SetAnchorMax({1, 1});
    inner->rect().SetSizeDelta({0, 0});
    inner->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    // Two groups apply here, giving 0.5 * 0.5 = 0.25; Faded has just the outer one.
    f.nested = AddBox(*inner, "Nested", {-100, 40}, {100, 100}, {1, 1, 1, 1})->gameObject();
    f.ignoring = AddBox(*inner, "Ignoring", {40, 40}, {100, 100}, {1, 1, 1, 1})->gameObject();
    auto* own = f.ignoring->AddComponent<CanvasGroup>();
    // No alpha is set on this group, so the expected plain white shows both that its own alpha
    // starts at full and that the 0.25 from above is dropped.
    own->SetIgnoreParentGroups(true);

    // Sorted first in tree order, but on a canvas with a higher order: drawn on top.
    Image* top = AddBox(root, "OnTop", {200, 40}, {80, 80}, ToColor(kWhite));
    auto* ownCanvas = top->gameObject()->AddComponent<Canvas>();
    ownCanvas->SetOverrideSorting(true);
    ownCanvas->SetSortingOrder(1);
    f.sorted = top->gameObject();
    // Same place and size as OnTop but later in the tree. If the sorting order were ignored, this
    // box would cover OnTop and the sample would read black instead of white.
    AddBox(root, "Below", {200, 40}, {80, 80}, ToColor(kBlack));

    Image* bar = AddBox(root, "Rotated", {-200, -200}, {200, 40}, ToColor(kGreen));
    bar->gameObject()->rect().SetLocalEulerAngles({0, 0, 90});
    f.rotated = bar->gameObject();

    Image* big = AddBox(root, "Scaled", {0, -200}, {40, 40}, ToColor(kOrange));
    big->gameObject()->rect().SetLocalScale({2, 2, 1});
    f.scaled = big->gameObject();

    // Two separate ways to hide an element: here the whole object is inactive, while below just
    // the Image component is disabled. Both are red, so either one showing by mistake stands out
    // against the blue.
    f.inactive = AddBox(root, "Inactive", {200, -170}, {40, 40}, ToColor(kRed))->gameObject();
    f.inactive->SetActive(false);
    Image* off = AddBox(root, "Disabled", {200, -250}, {40, 40}, ToColor(kRed));
    off->SetEnabled(false);
    f.disabled = off->gameObject();
    return f;
}

// A screenshot, through the PNG file and back.
Picture ShootAndRead(AppHost& host, int width, int height) {
    Picture shot;
    std::string error;
    // EXPECT is used because the fatal ASSERT macros need a function returning void. A failed step
    // is therefore recorded and the next one still runs.
    EXPECT_TRUE(Screenshot::Capture(host, width, height, 2, shot, error)) << error;
    // The size is part of the name, so cases of different sizes do not overwrite each other's
    // file.
    const std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) /
        ("renderer_" + std::to_string(width) + "x" + std::to_string(height) + ".png");
    EXPECT_TRUE(Screenshot::WritePng(shot, file, error)) << error;
    const auto bytes = FileSystem::ReadBytes(file);
    EXPECT_TRUE(bytes.Ok()) << bytes.message;
    DecodeResult decoded = ImageCodec::Decode(bytes.value, "shot");
    EXPECT_TRUE(decoded) << decoded.message;
    // An empty picture stands for a failed decode; the caller's size assertions then end the test
    // before a pixel is read.
    return decoded ? *decoded.value : Picture();
}

struct ScreenCase {
    const char* name;
    int width;
    int height;
};

// GoogleTest finds this overload by argument lookup and uses it to print the parameter in its
// messages, instead of dumping the struct's bytes.
void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.name << " " << c.width << "x" << c.height;
}

class RendererScreenshotTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(RendererScreenshotTest, FixtureLayoutShowsEachElementWhereItBelongs) {
    const ScreenCase& c = GetParam();
    std::string error;
    auto host = test::MakeHost(&error);
    ASSERT_TRUE(host) << error;
    // Resize has to precede Build, which needs the orientation, and its viewport is kept for
    // turning world points into screenshot pixels.
    const ScreenFit::Result fit = host->Resize(c.width, c.height);
    const Fixture f = Build(*host, fit.portrait);
    const Picture shot = ShootAndRead(*host, c.width, c.height);
    ASSERT_EQ(shot.Width(), c.width);
    ASSERT_EQ(shot.Height(), c.height);

    const Viewport& v = fit.viewport;
    // Offsets are given in canvas units but world positions are in pixels of the viewport, so
    // offsets need this factor.
    const float scale = f.canvas->GetComponent<CanvasScaler>()->CurrentScale();
    // The pixel under the point `offset` canvas units from the object's pivot.
    auto at = [&](const GameObject* object, Vector2 offset = {}) {
        // World y grows upwards from the viewport's bottom while picture rows grow downwards,
        // hence the flip. In a 640x1136 viewport at (0, 0), world point (80, 788) is read from
        // column 80, row 1136 - 1 - 788 = 347.
        const Vector3 pivot = object->rect().Position();
        const float x = pivot.x + offset.x * scale;
        const float y = pivot.y + offset.y * scale;
        return shot.GetPixel(v.x + static_cast<int>(x), v.y + v.height - 1 - static_cast<int>(y));
    };
    auto expect = [&](const char* what, Color32 got, Color32 want, int tolerance = 3) {
        // A mismatch does not stop the test, so one run reports every wrong element of a case.
        EXPECT_TRUE(Near(got, want, tolerance))
            << c.name << ": " << what << " is " << Describe(got) << ", expected " << Describe(want);
    };

    expect("image", at(f.red), kRed);
    expect("sprite top left", at(f.picture, {-25, 25}), {255, 255, 0, 255});
    expect("sprite top right", at(f.picture, {25, 25}), {255, 0, 255, 255});
    expect("sprite bottom left", at(f.picture, {-25, -25}), {0, 255, 255, 255});
    expect("sprite bottom right", at(f.picture, {25, -25}), kWhite);
    // White at half alpha over blue, at a quarter, and a group ignoring its parents.
    expect("faded panel", at(f.faded), {128, 128, 255, 255});
    // Red and green come from the white box alone: 255 * 0.25 = 63.75, so 64 here, and 127.5, so
    // 128, for the single group above. Blue stays 255 because box and backdrop both have it in
    // full.
    expect("nested faded panel", at(f.nested), {64, 64, 255, 255});
    expect("group ignoring its parents", at(f.ignoring), kWhite);
    expect("override canvas above later siblings", at(f.sorted), kWhite);
    // The bar is 200 long on its local x axis, turned to stand upright.
    expect("rotated bar along its length", at(f.rotated, {0, 80}), kGreen);
    // Upright, the bar reaches 100 units up and down but just 20 to each side. Without the
    // rotation both samples would swap colours.
    expect("rotated bar beside it", at(f.rotated, {80, 0}), kBlue);
    // 40 units at scale 2 reach 40 from the centre.
    expect("scaled element", at(f.scaled, {32, 32}), kOrange);
    expect("beyond the scaled element", at(f.scaled, {48, 0}), kBlue);
    expect("inactive object", at(f.inactive), kBlue);
    expect("disabled image", at(f.disabled), kBlue);

    // The text draws dark glyphs inside its rect and nothing below it.
    int inside = 0;
    // The second band is shifted down by 80, covering 110 to 50 units below the label's centre.
    // The rect ends 35 below it, and the row of boxes underneath starts lower still, so the band
    // should hold plain backdrop.
    int below = 0;
    for (float dy = -30; dy <= 30; dy += 1) {
        for (float dx = -125; dx <= 125; dx += 1) {
            const Color32 p = at(f.text, {dx, dy});
            // The blue backdrop sums to 255 and so does not count as dark at a limit of 200. These
            // are counts of samples, not pixels: at a scale below 1 neighbouring samples can share
            // a pixel.
            inside += (p.r + p.g + p.b < 200) ? 1 : 0;
            const Color32 q = at(f.text, {dx, dy - 80});
            below += (q.r + q.g + q.b < 200) ? 1 : 0;
        }
    }
    EXPECT_GT(inside, 300) << c.name;
    EXPECT_EQ(below, 0) << c.name;

    // Outside the reference shape the window shows bars, not the backdrop.
    if (v.x > 0) {
        // Samples the middle of each bar. With an 800 pixel window and a 640 pixel viewport at x =
        // 80, these are columns 40 and 759, and column 81 is already backdrop.
        expect("left bar", shot.GetPixel(v.x / 2, c.height / 2), {5, 5, 8, 255}, 4);
        expect("right bar", shot.GetPixel(c.width - 1 - v.x / 2, c.height / 2), {5, 5, 8, 255}, 4);
        expect("backdrop at the bar's edge", shot.GetPixel(v.x + 1, c.height / 2), kBlue);
    }
    if (v.y > 0) {
        expect("top bar", shot.GetPixel(c.width / 2, v.y / 2), {5, 5, 8, 255}, 4);
        expect("bottom bar", shot.GetPixel(c.width / 2, c.height - 1 - v.y / 2), {5, 5, 8, 255}, 4);
    }
}

// The 800x1136 case reaches the side bar checks and the 900x900 case the top and bottom ones; the
// other sizes fill their window.
INSTANTIATE_TEST_SUITE_P(
    Screens, RendererScreenshotTest,
    ::testing::Values(ScreenCase{"portrait", 640, 1136}, ScreenCase{"landscape", 1136, 640},
                      ScreenCase{"portrait at half size", 320, 568},
                      ScreenCase{"tall phone", 720, 1560},
                      ScreenCase{"wide portrait window, pillarboxed", 800, 1136},
                      ScreenCase{"square window, letterboxed", 900, 900}),
    [](const auto& param) {
        std::string name = param.param.name;
        // Test names may not hold spaces or punctuation, so "portrait at half size" becomes
        // "portrait_at_half_size". The cast is needed because isalnum is undefined for negative
        // char values.
        for (char& ch : name)
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

using RendererFrameTest = test::HostWithCanvasTest;

TEST_F(RendererFrameTest, ScrollAreasClipTheirContentToTheViewport) {
    GameObject* area = GameObject::Create("Scroll", canvas_);
    area->rect().SetSizeDelta({200, 200});
    auto* scroll = area->AddComponent<ScrollRect>();
    GameObject* content = GameObject::Create("Content", area);
    // The content reaches 300 units from the centre and the scroll area 100, so samples at 95 lie
    // inside the area and those at 150 hit content that must be clipped.
    content->rect().SetSizeDelta({600, 600});
    content->AddComponent<Image>()->SetColor(ToColor(kRed));
    scroll->SetContent(content);
    // A sibling outside the scroll area is not clipped.
    AddBox(*canvas_, "Outside", {0, 250}, {40, 40}, ToColor(kGreen));

    test::OffscreenTarget target(*host_, 640, 1136);
    target.Frame();
    const Vector2 centre = area->rect().Position().XY();
    EXPECT_TRUE(Near(target.AtWorld(centre), kRed)) << Describe(target.AtWorld(centre));
    EXPECT_TRUE(Near(target.AtWorld(centre + Vector2{95, 95}), kRed));
    // Content beyond the viewport's edges is cut off (the background shows).
    const Color32 beyond = target.AtWorld(centre + Vector2{150, 0});
    EXPECT_FALSE(Near(beyond, kRed)) << Describe(beyond);
    EXPECT_FALSE(Near(target.AtWorld(centre + Vector2{0, -150}), kRed));
    EXPECT_TRUE(Near(target.AtWorld(centre + Vector2{0, 250}), kGreen));

    scroll->SetEnabled(false);  // a disabled scroll area clips nothing
    target.Frame();
    EXPECT_TRUE(Near(target.AtWorld(centre + Vector2{150, 0}), kRed));
}

TEST_F(RendererFrameTest, ShadowAndOutlineDrawBehindTheTextInTheirColours) {
    GameObject* object = GameObject::Create("Label", canvas_);
    object->rect().SetSizeDelta({300, 100});
    auto* text = object->AddComponent<Text>();
    text->SetText("WWW");
    text->SetFontSize(60);
    text->SetFontStyle(Text::FontStyle::Bold);
    text->SetAlignment(Alignment::MiddleCenter);
    text->SetColor({1, 1, 1, 1});

    test::OffscreenTarget target(*host_, 640, 1136);
    const Vector2 centre = object->rect().Position().XY();
    // Counts near-solid pixels over the label's 300x100 rect; the tolerance of 10 leaves out most
    // blended glyph edges.
    auto count = [&](Color32 colour) {
        int n = 0;
        for (int dy = -50; dy < 50; ++dy) {
            for (int dx = -150; dx < 150; ++dx) {
                n += Near(target.AtWorld(centre +
                                         Vector2{static_cast<float>(dx), static_cast<float>(dy)}),
                          colour, 10)
                         ? 1
                         : 0;
            }
        }
        return n;
    };
    target.Frame();
    const int white = count(kWhite);
    EXPECT_GT(white, 500);
    EXPECT_EQ(count(kRed), 0);

    text->SetShadow({true, {1, 0, 0, 1}, {6, -6}});
    target.Frame();
    EXPECT_GT(count(kRed), 200);
    // A shadow painted over the glyphs would eat into the white count, which may differ by a
    // twentieth: 2000 white pixels allow a change of 100.
    EXPECT_NEAR(count(kWhite), white, white / 20);  // the text itself stays on top

    // The shadow is reset first, so the red count must drop back to zero and the green can come
    // from the outline alone.
    text->SetShadow({});
    text->SetOutline({true, {0, 1, 0, 1}, {3, 3}});
    target.Frame();
    EXPECT_EQ(count(kRed), 0);
    EXPECT_GT(count(kGreen), 200);
}

TEST_F(RendererFrameTest, BestFitShrinksATextIntoItsRect) {
    GameObject* object = GameObject::Create("Label", canvas_);
    object->rect().SetSizeDelta({200, 40});
    auto* text = object->AddComponent<Text>();
    text->SetText("A rather long title that cannot fit");
    text->SetFontSize(40);
    text->SetBestFit(true);
    text->SetBestFitMinSize(6);
    text->SetBestFitMaxSize(40);
    text->SetAlignment(Alignment::MiddleCenter);
    text->SetColor({0, 0, 0, 1});
    // Created after the label, the backdrop would cover it, so it is moved to the front of the
    // sibling order. It also keeps the area around the text bright, where a dark background would
    // be counted as glyphs.
    AddBox(*canvas_, "Backdrop", {0, 0}, {640, 400}, ToColor(kWhite))
        ->gameObject()
        ->SetAsFirstSibling();

    test::OffscreenTarget target(*host_, 640, 1136);
    target.Frame();
    const Vector2 centre = object->rect().Position().XY();
    int inside = 0;
    int outside = 0;
    for (int dy = -60; dy < 60; ++dy) {
        for (int dx = -160; dx < 160; ++dx) {
            const Color32 p = target.AtWorld(
                centre + Vector2{static_cast<float>(dx) + 0.5f, static_cast<float>(dy) + 0.5f});
            const bool dark = p.r + p.g + p.b < 300;
            // The label's own 200x40 rect; the loops reach 60 units further at the sides and 40
            // further above and below to catch text that spills out.
            const bool in = dx >= -100 && dx < 100 && dy >= -20 && dy < 20;
            (in ? inside : outside) += dark ? 1 : 0;
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
    // Trying sizes for the best fit must still end in a single raster for the one label.
    EXPECT_EQ(target.GetRenderer().LastFrame().textRasters, 1);
    target.Frame();  // drawn again from the cache
    EXPECT_EQ(target.GetRenderer().LastFrame().textRasters, 0);
}

// World matrices are kept between frames; every way an element's place can change must
// still show in the next frame.
TEST_F(RendererFrameTest, AnElementDrawsWhereItIsNowAfterEachKindOfMove) {
    GameObject* holder = GameObject::Create("Holder", canvas_);
    holder->rect().SetSizeDelta({600, 600});
    GameObject* other = GameObject::Create("Other", canvas_);
    other->rect().SetAnchoredPosition({0, -300});
    other->rect().SetSizeDelta({600, 600});
    Image* box = AddBox(*holder, "Box", {-200, 200}, {40, 40}, ToColor(kRed));
    GameObject* object = box->gameObject();
    test::OffscreenTarget target(*host_, 640, 1136);

    struct Move {
        const char* what;
        std::function<void()> apply;
    };
    // The moves build on each other and their order matters: each starts from where the previous
    // one left the box.
    const std::vector<Move> moves = {
        {"anchored position",
         [&] {
             object->rect().SetAnchoredPosition({150, 100});
         }},
        {"offsets",
         [&] {
             // Shifting both offsets by the same amount moves the box 90 units without changing
             // its size.
             object->rect().SetOffsetMax(object->rect().OffsetMax() + Vector2{90, 0});
             object->rect().SetOffsetMin(object->rect().OffsetMin() + Vector2{90, 0});
         }},
        {"parent's position",
         [&] {
             holder->rect().SetAnchoredPosition({-40, 30});
         }},
        {"parent's scale",
         [&] {
             holder->rect().SetLocalScale({0.5f, 0.5f, 1});
         }},
        {"new parent", [&] { object->SetParent(other); }},
        {"rotation about the parent",
         [&] {
             other->rect().SetLocalEulerAngles({0, 0, 90});
         }},
    };
    // Draws once before any move, so that matrices from an earlier frame exist and could be
    // wrongly reused.
    target.Frame();
    for (const Move& move : moves) {
        SCOPED_TRACE(move.what);
        const Vector2 before = object->rect().Position().XY();
        ASSERT_TRUE(Near(target.AtWorld(before), kRed)) << Describe(target.AtWorld(before));
        move.apply();
        target.Frame();
        const Vector2 after = object->rect().Position().XY();
        // The box is 40 units wide, so its corners lie about 28.3 from its centre. A move of more
        // than 30 puts the old centre outside the box at its new place, which the last check
        // relies on.
        ASSERT_GT((after - before).Magnitude(), 30.0f);
        EXPECT_TRUE(Near(target.AtWorld(after), kRed)) << Describe(target.AtWorld(after));
        EXPECT_FALSE(Near(target.AtWorld(before), kRed)) << Describe(target.AtWorld(before));
    }
}

// A resized screen moves a root canvas's content without touching any transform.
TEST_F(RendererFrameTest, AResizedScreenMovesTheContent) {
    Image* box = AddBox(*canvas_, "Box", {-200, 400}, {40, 40}, ToColor(kRed));
    test::OffscreenTarget target(*host_, 640, 1136);
    target.Frame();
    const Vector2 before = box->gameObject()->rect().Position().XY();
    ASSERT_TRUE(Near(target.AtWorld(before), kRed));
    // The renderer holds its own viewport, so the one from the host's new fit is passed on before
    // the next frame. Halving both sides keeps the shape and changes the scale.
    target.GetRenderer().SetViewport(host_->Resize(320, 568).viewport);
    target.Frame();
    const Vector2 after = box->gameObject()->rect().Position().XY();
    // Guards the last check: if the position had not changed, finding red there would prove
    // nothing.
    ASSERT_GT((after - before).Magnitude(), 30.0f);
    EXPECT_TRUE(Near(target.AtWorld(after), kRed)) << Describe(target.AtWorld(after));
}

}  // namespace
}  // namespace desktop
