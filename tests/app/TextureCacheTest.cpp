#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "OffscreenFixture.h"
#include "app/TextureCache.h"
#include "engine/Image.h"
#include "engine/Sprite.h"

namespace engine {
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

}  // namespace
}  // namespace engine
