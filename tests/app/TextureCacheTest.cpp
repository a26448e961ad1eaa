/*
 * Checks when TextureCache makes, reuses and drops SDL textures, and that the pixels in them are
 * right. Some tests draw whole frames through the renderer and read the resulting colour; others
 * call the renderer's cache directly and compare texture pointers, where an equal pointer means
 * the texture was reused. Reuse depends on the frame rhythm, so the direct tests call EndFrame()
 * themselves to mark where one frame stops and the next begins. Exact pixel comparisons run on a
 * small software target with a cache of its own.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OffscreenFixture.h"
#include "app/TextureCache.h"
#include "engine/Image.h"
#include "engine/Sprite.h"

using namespace spotdiff;

namespace desktop {

using namespace engine;

namespace {

using test::Describe;
using test::Near;

using TextureCacheTest = test::HostWithCanvasTest;

TEST_F(TextureCacheTest, APictureRepaintedInPlaceShowsItsNewPixels) {
    auto picture = std::make_shared<Picture>(64, 64, "board");
    for (Color32& p : picture->MutablePixels())
        p = {255, 0, 0, 255};
    Image* image = test::AddBox(*canvas_, "Board", {0, 0}, {200, 200}, {1, 1, 1, 1});
    image->SetSprite(std::make_shared<Sprite>(picture));
    test::OffscreenTarget target(*host_, 640, 1136);
    target.Frame();
    const Vector2 centre = image->gameObject()->rect().Position().XY();
    EXPECT_TRUE(Near(target.AtWorld(centre), {255, 0, 0, 255})) << Describe(target.AtWorld(centre));

    // The Picture object and the sprite stay the same; only the write through MutablePixels()
    // tells the cache that its texture is out of date.
    for (Color32& p : picture->MutablePixels())
        p = {0, 0, 255, 255};
    target.Frame();
    EXPECT_TRUE(Near(target.AtWorld(centre), {0, 0, 255, 255})) << Describe(target.AtWorld(centre));
    // The new pixels belong to the same cache entry. A count of 2 would mean that each repaint
    // leaves another entry behind.
    EXPECT_EQ(target.GetRenderer().Textures().PictureCount(), 1u);
}

// A picture nobody wrote to keeps its texture from frame to frame: its pixels are changed here
// behind its back (no writer, so no new change count) and the frame still shows the upload.
TEST_F(TextureCacheTest, AnUneditedPictureIsNotUploadedAgain) {
    auto picture = std::make_shared<Picture>(64, 64, "board");
    for (Color32& p : picture->MutablePixels())
        p = {255, 0, 0, 255};
    Image* image = test::AddBox(*canvas_, "Board", {0, 0}, {200, 200}, {1, 1, 1, 1});
    image->SetSprite(std::make_shared<Sprite>(picture));
    test::OffscreenTarget target(*host_, 640, 1136);
    target.Frame();
    const Vector2 centre = image->gameObject()->rect().Position().XY();

    auto* behind = const_cast<Color32*>(picture->Pixels().data());
    std::fill(behind, behind + picture->Pixels().size(), Color32{0, 255, 0, 255});
    target.Frame();
    target.Frame();
    EXPECT_TRUE(Near(target.AtWorld(centre), {255, 0, 0, 255})) << Describe(target.AtWorld(centre));

    // One written pixel in the corner is enough to have the whole picture uploaded. The centre,
    // which has been green in memory since the fill above, turns green on screen only now.
    picture->SetPixel(0, 0, {0, 255, 0, 255});
    target.Frame();
    EXPECT_TRUE(Near(target.AtWorld(centre), {0, 255, 0, 255})) << Describe(target.AtWorld(centre));
}

TEST_F(TextureCacheTest, TexturesOfReleasedPicturesAreFreed) {
    Image* image = test::AddBox(*canvas_, "Board", {0, 0}, {200, 200}, {1, 1, 1, 1});
    // The test keeps no pointer to this picture, so it can be released once the image lets go of
    // its sprite. A local shared_ptr here would keep it alive and spoil the count at the end.
    image->SetSprite(std::make_shared<Sprite>(std::make_shared<Picture>(8, 8, "a")));
    test::OffscreenTarget target(*host_, 320, 568);
    target.Frame();
    EXPECT_EQ(target.GetRenderer().Textures().PictureCount(), 1u);
    image->SetSprite(nullptr);
    // The count is read after two frames, which leaves room for the texture to be dropped one
    // frame later than the picture.
    target.Frame();
    target.Frame();
    EXPECT_EQ(target.GetRenderer().Textures().PictureCount(), 0u);
}

TEST_F(TextureCacheTest, HalfSizeLevelsAverageByCoverage) {
    // Opaque red beside transparent black: a plain average would darken the red.
    auto picture = std::make_shared<Picture>(2, 2, "edge");
    // Only the left column is written; the right one keeps the transparent black that a new
    // picture starts with.
    picture->SetPixel(0, 0, {255, 0, 0, 255});
    picture->SetPixel(0, 1, {255, 0, 0, 255});
    test::OffscreenTarget target(*host_, 64, 64);
    TextureCache& cache = target.GetRenderer().Textures();
    // A 2 x 2 picture has just two levels, 2 x 2 and 1 x 1, so asking for level 9 ends at level 1.
    const TextureCache::Level full = cache.ForPicture(picture, 0);
    const TextureCache::Level half = cache.ForPicture(picture, 1);
    const TextureCache::Level clamped = cache.ForPicture(picture, 9);
    ASSERT_NE(half.texture, nullptr);
    EXPECT_EQ(full.width, 2);
    EXPECT_EQ(half.width, 1);
    EXPECT_EQ(clamped.texture, half.texture);  // nothing smaller than one pixel

    // Draw the half level over black: red at half coverage, not a darkened red at half.
    const test::SoftwareTarget one(1, 1);
    SDL_Renderer* renderer = one.Get();
    // An SDL texture can only be drawn by the renderer that created it, so this target needs its
    // own cache. Being declared after the target, the cache is also destroyed before it.
    TextureCache own(renderer);
    const TextureCache::Level level = own.ForPicture(picture, 1);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, level.texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    // Red sits in bits 16 to 23. Weighted by coverage, the half level is red 255 at alpha 128,
    // which gives about 128 over black. A plain average would store red 128 at alpha 128 and give
    // about 64.
    EXPECT_NEAR(static_cast<int>((one.Pixel(0, 0) >> 16) & 0xFF), 128, 3);
}

TEST_F(TextureCacheTest, FittedPicturesTakeTheAskedSizeAndStayWhileDrawn) {
    auto opaque = std::make_shared<Picture>(64, 32, "opaque");
    for (Color32& p : opaque->MutablePixels())
        p = {10, 200, 30, 255};
    auto holed = std::make_shared<Picture>(64, 32, "holed");
    for (Color32& p : holed->MutablePixels())
        p = {10, 200, 30, 255};
    // A single transparent pixel in the last corner is enough for the fitted texture to stop
    // counting as opaque.
    holed->SetPixel(63, 31, {0, 0, 0, 0});
    test::OffscreenTarget target(*host_, 64, 64);
    TextureCache& cache = target.GetRenderer().Textures();

    const TextureCache::Level first = cache.ForPictureAt(opaque, {0, 0, 64, 32}, 100, 50);
    ASSERT_NE(first.texture, nullptr);
    EXPECT_EQ(first.width, 100);
    EXPECT_EQ(first.height, 50);
    EXPECT_TRUE(first.opaque);
    EXPECT_EQ(cache.ForPictureAt(opaque, {0, 0, 64, 32}, 100, 50).texture, first.texture);
    // Both sizes are asked for in the same frame, so the first texture still exists and the two
    // pointers can be compared.
    const TextureCache::Level zoomed = cache.ForPictureAt(opaque, {0, 0, 64, 32}, 160, 80);
    EXPECT_NE(zoomed.texture, first.texture);
    EXPECT_EQ(zoomed.width, 160);
    // A part is clipped to the picture; nothing left, or no size, is no texture.
    EXPECT_EQ(cache.ForPictureAt(opaque, {32, 0, 64, 32}, 10, 10).width, 10);
    // The part starts at x = 64 while the last column is 63, so clipping leaves a width of 0.
    EXPECT_EQ(cache.ForPictureAt(opaque, {64, 0, 8, 8}, 10, 10).texture, nullptr);
    EXPECT_EQ(cache.ForPictureAt(opaque, {0, 0, 64, 32}, 0, 10).texture, nullptr);
    EXPECT_FALSE(cache.ForPictureAt(holed, {0, 0, 64, 32}, 100, 50).opaque);

    cache.EndFrame();
    // Still drawn: the same texture; no longer drawn at that size: scaled again.
    EXPECT_EQ(cache.ForPictureAt(opaque, {0, 0, 64, 32}, 100, 50).texture, first.texture);
    cache.EndFrame();
    cache.EndFrame();
    // The count is of pictures, not of fitted sizes: one of the two was asked for at several
    // sizes. Both are still held by this test, so they stay counted after a frame in which neither
    // was used.
    EXPECT_EQ(cache.PictureCount(), 2u);
}

TEST_F(TextureCacheTest, FittingKeepsTransparentEdgesFromDarkening) {
    // Opaque red beside transparent black, stretched over white: every pixel of the blend is
    // full red, since the red only fades out; straight-alpha filtering would mix in the black.
    test::AddBox(*canvas_, "White", {0, 0}, {400, 400}, {1, 1, 1, 1});
    auto picture = std::make_shared<Picture>(2, 1, "edge");
    picture->SetPixel(0, 0, {255, 0, 0, 255});
    Image* image = test::AddBox(*canvas_, "Edge", {0, 0}, {300, 100}, {1, 1, 1, 1});
    image->SetSprite(std::make_shared<Sprite>(picture));
    test::OffscreenTarget target(*host_, 640, 1136);
    target.Frame();
    const Vector2 centre = image->gameObject()->rect().Position().XY();
    int faded = 0;
    // Takes 71 samples along the middle row and stops 10 units short of each end of the 300 wide
    // box, which keeps the box's own edges out of the result.
    for (int dx = -140; dx <= 140; dx += 4) {
        const Color32 c = target.AtWorld(centre + Vector2{static_cast<float>(dx), 0});
        // Red is 255 in both the picture's red and the white behind it, so no mix of the two can
        // lower it. Straight-alpha filtering would give red 128 at half alpha halfway across, and
        // about 191 over the white.
        EXPECT_GE(c.r, 250) << dx << ": " << Describe(c);
        // Green is 0 on solid red and 255 on bare white, so a value in between marks a pixel
        // inside the fade. Without this count, a hard edge between the two colours would pass the
        // red check as well.
        faded += c.g > 10 && c.g < 245 ? 1 : 0;
    }
    EXPECT_GT(faded, 3);  // the red does fade into the white
}

// The picture fitted to 8 x 8 with `tint` baked in (or, with `modulate`, untinted and copied
// with the tint as SDL's colour and alpha modulation) and copied onto black; the pixels.
std::vector<Uint32> CopiedOverBlack(const std::shared_ptr<Picture>& picture, Color32 tint,
                                    bool modulate) {
    const test::SoftwareTarget target(8, 8);
    SDL_Renderer* renderer = target.Get();
    std::vector<Uint32> pixels;
    {
        // The cache lives only inside this block, so its textures are finished with before the
        // target goes away. The pixels are therefore copied out before the block ends.
        TextureCache cache(renderer);
        const TextureCache::Level level = cache.ForPictureAt(
            picture, {0, 0, 8, 8}, 8, 8, modulate ? Color32{255, 255, 255, 255} : tint);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        if (modulate) {
            // SDL applies these factors when the texture is copied, so they have to be set before
            // SDL_RenderCopy. A channel of 200 with a factor of 128 comes out as about 100.
            SDL_SetTextureColorMod(level.texture, tint.r, tint.g, tint.b);
            SDL_SetTextureAlphaMod(level.texture, tint.a);
        }
        // As the renderer copies: replacing only what is opaque after the modulation.
        const bool opaque = level.opaque && (!modulate || tint.a == 255);
        // A replacing copy ignores alpha, so it matches a blended one only when every pixel is
        // opaque. With tint alpha 153 the copy has to blend, even though the untinted texture
        // itself is opaque.
        SDL_SetTextureBlendMode(level.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderCopy(renderer, level.texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        // Pixels are stored row by row, so index i stands for x = i % 8 and y = i / 8, which helps
        // when reading a failure message.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                pixels.push_back(target.Pixel(x, y));
    }
    return pixels;
}

TEST_F(TextureCacheTest, ABakedTintGivesWhatModulatingTheCopyGives) {
    auto picture = std::make_shared<Picture>(8, 8, "ramp");
    // The factors keep each channel within a byte: 7 * 36 is 252, and 255 - 7 * 30 is 45. The 64
    // pixels all differ, so a swapped axis or channel would show.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            picture->SetPixel(x, y,
                              {static_cast<std::uint8_t>(x * 36), static_cast<std::uint8_t>(y * 36),
                               static_cast<std::uint8_t>(255 - x * 30), 255});
    // Four tints have full alpha and go through the replacing copy; the two with alpha 153 and 85
    // go through blending. White and black are the ends of the range, where a factor changes
    // nothing or removes everything.
    const Color32 tints[] = {{255, 255, 255, 255}, {255, 233, 199, 255}, {7, 128, 254, 255},
                             {0, 0, 0, 255},       {255, 255, 255, 153}, {0, 0, 0, 85}};
    for (const Color32& tint : tints) {
        const std::vector<Uint32> baked = CopiedOverBlack(picture, tint, false);
        const std::vector<Uint32> modulated = CopiedOverBlack(picture, tint, true);
        ASSERT_EQ(baked.size(), modulated.size());
        for (std::size_t i = 0; i < baked.size(); ++i) {
            // Compares blue, green and red; the alpha byte at bit 24 is left out.
            for (int shift : {0, 8, 16}) {
                const int b = static_cast<int>((baked[i] >> shift) & 0xFF);
                const int m = static_cast<int>((modulated[i] >> shift) & 0xFF);
                // Exact where the copy replaces; SDL's unmodulated blend rounds its own way.
                EXPECT_NEAR(b, m, tint.a == 255 ? 0 : 2) << Describe(tint) << " pixel " << i;
            }
        }
    }

    test::OffscreenTarget target(*host_, 64, 64);
    TextureCache& cache = target.GetRenderer().Textures();
    const auto plain = cache.ForPictureAt(picture, {0, 0, 8, 8}, 8, 8);
    const auto warm = cache.ForPictureAt(picture, {0, 0, 8, 8}, 8, 8, {255, 233, 199, 255});
    const auto faint = cache.ForPictureAt(picture, {0, 0, 8, 8}, 8, 8, {255, 255, 255, 254});
    EXPECT_NE(warm.texture, plain.texture);  // each tint its own texture
    EXPECT_EQ(cache.ForPictureAt(picture, {0, 0, 8, 8}, 8, 8, {255, 233, 199, 255}).texture,
              warm.texture);
    EXPECT_TRUE(warm.opaque);
    EXPECT_FALSE(faint.opaque);  // one step below full alpha is no longer opaque
}

TEST_F(TextureCacheTest, DrawnMeshesStayWhileTheSameTrianglesAreAskedFor) {
    auto picture = std::make_shared<Picture>(4, 4, "mesh");
    for (Color32& p : picture->MutablePixels())
        p = {200, 100, 50, 255};
    test::OffscreenTarget target(*host_, 64, 64);
    TextureCache& cache = target.GetRenderer().Textures();
    // Builds a rectangle from the origin with the whole picture stretched over it. The corners run
    // around the outline, so the indices below split it into two triangles along the diagonal from
    // corner 0 to corner 2.
    const auto quad = [](float w, float h, SDL_Color c) {
        return std::vector<SDL_Vertex>{
            {{0, 0}, c, {0, 0}}, {{w, 0}, c, {1, 0}}, {{w, h}, c, {1, 1}}, {{0, h}, c, {0, 1}}};
    };
    const std::vector<int> indices = {0, 1, 2, 0, 2, 3};
    const SDL_Color white{255, 255, 255, 255};
    const auto first = cache.ForMesh(picture, 0, quad(20, 10, white), indices, 20, 10);
    ASSERT_NE(first.texture, nullptr);
    // The picture is opaque and the quad fills the texture, yet a drawn mesh is reported as not
    // opaque, so whoever copies it has to blend.
    EXPECT_FALSE(first.opaque);
    EXPECT_EQ(cache.ForMesh(picture, 0, quad(20, 10, white), indices, 20, 10).texture,
              first.texture);
    // Other places, colours, sizes or levels are drawn anew.
    EXPECT_NE(cache.ForMesh(picture, 0, quad(18, 10, white), indices, 20, 10).texture,
              first.texture);
    // These comparisons need the first texture to be alive still. Had it been freed, a new texture
    // could land at the same address and look like a reuse.
    EXPECT_NE(cache.ForMesh(picture, 0, quad(20, 10, {255, 0, 0, 255}), indices, 20, 10).texture,
              first.texture);
    EXPECT_NE(cache.ForMesh(picture, 0, quad(20, 10, white), indices, 30, 10).texture,
              first.texture);
    EXPECT_NE(cache.ForMesh(picture, 1, quad(20, 10, white), indices, 20, 10).texture,
              first.texture);
    // A zero width and a missing picture both give a null texture, so callers have to check for it
    // before drawing.
    EXPECT_EQ(cache.ForMesh(picture, 0, quad(20, 10, white), indices, 0, 10).texture, nullptr);
    EXPECT_EQ(cache.ForMesh(nullptr, 0, quad(20, 10, white), indices, 20, 10).texture, nullptr);
    cache.EndFrame();
    // The mesh was asked for during the frame that just ended, so the same triangles find their
    // texture again in the next one.
    EXPECT_EQ(cache.ForMesh(picture, 0, quad(20, 10, white), indices, 20, 10).texture,
              first.texture);
}

TEST_F(TextureCacheTest, StacksAreDrawnOnceWhileTheirRecipeStaysAndFreedWhenNotAskedFor) {
    test::OffscreenTarget target(*host_, 64, 64);
    TextureCache& cache = target.GetRenderer().Textures();
    int draws = 0;
    SDL_Texture* drawnInto = nullptr;
    // Stands in for real drawing: it counts its calls and notes the render target at that moment.
    // Its return value tells the cache whether the drawing succeeded.
    const auto draw = [&] {
        ++draws;
        drawnInto = SDL_GetRenderTarget(target.Sdl());
        return true;
    };
    // The stack is identified by this variable's address, so every call below has to pass the same
    // variable.
    const int key = 0;
    const std::vector<std::uint64_t> recipe = {1, 2, 3};
    SDL_Texture* first = cache.ForStack(&key, recipe, 20, 10, draw);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(drawnInto, first) << "drawn with the texture as the render target";
    EXPECT_EQ(SDL_GetRenderTarget(target.Sdl()), nullptr) << "the target is put back";
    int w = 0, h = 0;
    SDL_QueryTexture(first, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 10);

    struct Case {
        const char* what;
        std::vector<std::uint64_t> recipe;
        int width;
        bool drawn;  // drawn again
    };
    const std::vector<Case> cases = {
        {"the same recipe", recipe, 20, false},
        {"another recipe", {1, 2, 4}, 20, true},
        {"the same again", {1, 2, 4}, 20, false},
        {"another size", {1, 2, 4}, 24, true},
    };
    // The order of the cases matters, since each is compared with what the one before it left
    // behind. The third is not drawn again only because the second stored {1, 2, 4}, and the
    // fourth then differs from it in width alone.
    for (const Case& c : cases) {
        const int before = draws;
        EXPECT_NE(cache.ForStack(&key, c.recipe, c.width, 10, draw), nullptr) << c.what;
        EXPECT_EQ(draws - before, c.drawn ? 1 : 0) << c.what;
    }
    EXPECT_EQ(cache.ForStack(&key, recipe, 0, 10, draw), nullptr) << "no size";
    EXPECT_EQ(cache.ForStack(&key, {9}, 20, 10, [] { return false; }), nullptr)
        << "a draw that fails";
    // The stack drawn successfully in the cases above had the same key, so a count of 0 shows that
    // it is gone too and does not linger as an outdated result.
    EXPECT_EQ(cache.StackCount(), 0u) << "a failed draw keeps nothing";

    // Kept while asked for in each frame.
    ASSERT_NE(cache.ForStack(&key, recipe, 20, 10, draw), nullptr);
    // The first EndFrame() closes the frame in which the stack was asked for, so it stays. The
    // second closes a frame without any request, and the stack is freed.
    cache.EndFrame();
    EXPECT_EQ(cache.StackCount(), 1u);
    cache.EndFrame();
    EXPECT_EQ(cache.StackCount(), 0u);
}

}  // namespace
}  // namespace desktop
