#include <memory>
#include <string>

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

    for (Color32& p : picture->MutablePixels())
        p = {0, 0, 255, 255};
    target.Frame();
    EXPECT_TRUE(Near(target.AtWorld(centre), {0, 0, 255, 255})) << Describe(target.AtWorld(centre));
    EXPECT_EQ(target.GetRenderer().Textures().PictureCount(), 1u);
}

TEST_F(TextureCacheTest, TexturesOfReleasedPicturesAreFreed) {
    Image* image = test::AddBox(*canvas_, "Board", {0, 0}, {200, 200}, {1, 1, 1, 1});
    image->SetSprite(std::make_shared<Sprite>(std::make_shared<Picture>(8, 8, "a")));
    test::OffscreenTarget target(*host_, 320, 568);
    target.Frame();
    EXPECT_EQ(target.GetRenderer().Textures().PictureCount(), 1u);
    image->SetSprite(nullptr);
    target.Frame();
    target.Frame();
    EXPECT_EQ(target.GetRenderer().Textures().PictureCount(), 0u);
}

TEST_F(TextureCacheTest, HalfSizeLevelsAverageByCoverage) {
    // Opaque red beside transparent black: a plain average would darken the red.
    auto picture = std::make_shared<Picture>(2, 2, "edge");
    picture->SetPixel(0, 0, {255, 0, 0, 255});
    picture->SetPixel(0, 1, {255, 0, 0, 255});
    test::OffscreenTarget target(*host_, 64, 64);
    TextureCache& cache = target.GetRenderer().Textures();
    const TextureCache::Level full = cache.ForPicture(picture, 0);
    const TextureCache::Level half = cache.ForPicture(picture, 1);
    const TextureCache::Level clamped = cache.ForPicture(picture, 9);
    ASSERT_NE(half.texture, nullptr);
    EXPECT_EQ(full.width, 2);
    EXPECT_EQ(half.width, 1);
    EXPECT_EQ(clamped.texture, half.texture);  // nothing smaller than one pixel

    // Draw the half level over black: red at half coverage, not a darkened red at half.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        TextureCache own(renderer);
        const TextureCache::Level level = own.ForPicture(picture, 1);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, level.texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        const Uint32 p = *static_cast<const Uint32*>(surface->pixels);
        EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 128, 3);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

TEST_F(TextureCacheTest, FittedPicturesTakeTheAskedSizeAndStayWhileDrawn) {
    auto opaque = std::make_shared<Picture>(64, 32, "opaque");
    for (Color32& p : opaque->MutablePixels())
        p = {10, 200, 30, 255};
    auto holed = std::make_shared<Picture>(64, 32, "holed");
    for (Color32& p : holed->MutablePixels())
        p = {10, 200, 30, 255};
    holed->SetPixel(63, 31, {0, 0, 0, 0});
    test::OffscreenTarget target(*host_, 64, 64);
    TextureCache& cache = target.GetRenderer().Textures();

    const TextureCache::Level first = cache.ForPictureAt(opaque, {0, 0, 64, 32}, 100, 50);
    ASSERT_NE(first.texture, nullptr);
    EXPECT_EQ(first.width, 100);
    EXPECT_EQ(first.height, 50);
    EXPECT_TRUE(first.opaque);
    EXPECT_EQ(cache.ForPictureAt(opaque, {0, 0, 64, 32}, 100, 50).texture, first.texture);
    const TextureCache::Level zoomed = cache.ForPictureAt(opaque, {0, 0, 64, 32}, 160, 80);
    EXPECT_NE(zoomed.texture, first.texture);
    EXPECT_EQ(zoomed.width, 160);
    // A part is clipped to the picture; nothing left, or no size, is no texture.
    EXPECT_EQ(cache.ForPictureAt(opaque, {32, 0, 64, 32}, 10, 10).width, 10);
    EXPECT_EQ(cache.ForPictureAt(opaque, {64, 0, 8, 8}, 10, 10).texture, nullptr);
    EXPECT_EQ(cache.ForPictureAt(opaque, {0, 0, 64, 32}, 0, 10).texture, nullptr);
    EXPECT_FALSE(cache.ForPictureAt(holed, {0, 0, 64, 32}, 100, 50).opaque);

    cache.EndFrame();
    // Still drawn: the same texture; no longer drawn at that size: scaled again.
    EXPECT_EQ(cache.ForPictureAt(opaque, {0, 0, 64, 32}, 100, 50).texture, first.texture);
    cache.EndFrame();
    cache.EndFrame();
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
    for (int dx = -140; dx <= 140; dx += 4) {
        const Color32 c = target.AtWorld(centre + Vector2{static_cast<float>(dx), 0});
        EXPECT_GE(c.r, 250) << dx << ": " << Describe(c);
        faded += c.g > 10 && c.g < 245 ? 1 : 0;
    }
    EXPECT_GT(faded, 3);  // the red does fade into the white
}

}  // namespace
}  // namespace desktop
