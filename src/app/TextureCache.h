#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Picture.h"
#include "engine/Sprite.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Vertex;

namespace desktop {

// The renderer's textures: pictures uploaded once and kept while the picture lives, and
// rastered texts kept while they are drawn.
//
// Pictures: one texture per picture, plus half-size levels made on demand (each the
// alpha-weighted 2x2 average of the one above) for pictures drawn at a half or less of their
// size, since the software renderer samples the nearest texel and would otherwise drop
// detail.
//
// Fitted pictures: a part of a picture scaled once to the pixel size it is drawn at, so a
// frame copies it texel for texel instead of stretching it. Shrinking averages 2x2 blocks
// down to less than twice the size, then both ways filter linearly, on alpha-weighted
// (premultiplied) colour so transparent texels do not darken the edges; a point-filtered
// picture takes the nearest texel instead, so its pixels stay hard-edged. A fitted texture not
// drawn in a frame is freed at that frame's EndFrame, so a picture whose drawn size changes
// (a zoom) is scaled again at each new size and stays sharp. A fitted picture may carry a
// tint, multiplied into its texels as SDL's colour and alpha modulation would (channel times
// tint over 255, rounded down), so a frame copies it unmodulated; each tint is its own texture.
//
// A fitted picture or a drawn mesh also tells where its texels are fully transparent or at full
// alpha (Level), so a copy can leave the first out and copy the second without blending.
//
// Drawn meshes: triangles of a picture's texture drawn once into a texture of their own
// (transparent where no triangle covers), kept while the same triangles (places, texture
// coordinates and colours) are asked for in each frame, so a frame copies them instead of
// drawing them again; freed like fitted pictures.
//
// Stacks: a texture the renderer draws a stack of copies into once (ForStack), kept while the
// caller's description of what it drew stays the same.
//
// A picture's textures are made again when its size, pixel buffer or change count
// (engine::Picture::ChangeCount) changes; a write through a pixel span kept from before the
// upload shows after Invalidate. Textures of pictures nobody holds any more are freed at EndFrame.
//
// Texts: kept by a caller-made key; an entry not drawn for kTextFrames frames is freed at
// EndFrame. A text may also be asked for in a tint, multiplied into a copy of its raster as
// for fitted pictures; a tint not asked for in a frame is freed at that frame's EndFrame.
//
// Owns every texture it hands out; they stay valid until EndFrame (or Invalidate/Clear). Must
// be destroyed before its SDL renderer.
class TextureCache {
  public:
    static constexpr int kTextFrames = 90;

    // A rectangle of texels, from the texture's top-left corner.
    struct Area {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        bool Empty() const { return w <= 0 || h <= 0; }
        bool operator==(const Area&) const = default;
    };
    struct Level {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        bool opaque = false;  // known to have no texel below full alpha
        // Known for fitted pictures and drawn meshes (the whole texture elsewhere): every texel
        // that is not fully transparent lies in `inked`; `solid` holds only texels at full
        // alpha and `clear` only fully transparent ones, each the largest such rectangle, or
        // empty when it is smaller than kMinArea texels (not worth a copy of its own).
        Area inked;
        Area solid;
        Area clear;
        // Unique to the texture among every texture the cache has made: the same serial means
        // the same texels.
        std::uint64_t serial = 0;
    };
    static constexpr int kMinArea = 4096;
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int width = 0;  // pixels
        int height = 0;
        int pixelSize = 0;  // the font size it was rastered at (after best fit)
        std::int64_t lastUsed = 0;
        // The raster's ARGB8888 pixels, for tinted copies, and the copies made.
        std::vector<std::uint32_t> pixels;
        struct Tinted {
            engine::Color32 tint;
            SDL_Texture* texture = nullptr;
            std::int64_t lastUsed = 0;
        };
        std::vector<Tinted> tinted;
    };

    explicit TextureCache(SDL_Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The picture's texture at mip `level` (0 = full size; clamped to the smallest level);
    // a null texture when the picture is empty or the upload fails.
    Level ForPicture(const std::shared_ptr<const engine::Picture>& picture, int level);
    // The part `source` of the picture (pixels, rows from the top; clipped to the picture)
    // scaled to width x height, as the class comment says; a null texture when the picture or
    // the part is empty, the size is not positive or the upload fails.
    Level ForPictureAt(const std::shared_ptr<const engine::Picture>& picture,
                       engine::PixelRect source, int width, int height,
                       engine::Color32 tint = {255, 255, 255, 255});
    // The triangles `vertices`/`indices` (pixels from the top-left corner of a width x height
    // box) drawn with the picture's texture at mip `level`, as the class comment says; a null
    // texture when the picture is empty, the size is not positive or SDL cannot draw into a
    // texture. Never marked opaque.
    Level ForMesh(const std::shared_ptr<const engine::Picture>& picture, int level,
                  const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
                  int width, int height);
    // A texture of width x height in the format copies take without conversion, filled by
    // `draw` (called with the render target set to it, cleared to transparent, unclipped; false
    // when it cannot draw), kept under `key` while asked for in each frame with the same
    // `recipe` (what `draw` draws, as the caller describes it: Level::serial names a texture's
    // texels) and made again when the recipe or the size differs; freed like fitted pictures.
    // Null when SDL cannot draw into a texture or `draw` fails.
    SDL_Texture* ForStack(const void* key, const std::vector<std::uint64_t>& recipe, int width,
                          int height, const std::function<bool()>& draw);
    // Drops the textures of `picture`, so the next draw uploads its current pixels.
    void Invalidate(const engine::Picture& picture);

    // The text texture stored under `key`, or null; marks it used this frame.
    const TextTexture* FindText(const std::string& key);
    // Uploads `surface` (not freed) under `key`; null when the upload fails.
    const TextTexture* StoreText(const std::string& key, SDL_Surface* surface, int pixelSize);
    // The text stored under `key` with `tint` multiplied in (as the class comment says), or
    // null when there is no such text or the copy cannot be made.
    SDL_Texture* TintedText(const std::string& key, engine::Color32 tint);

    // Frees what the class comment says and starts the next frame.
    void EndFrame();
    void Clear();

    std::size_t PictureCount() const { return pictures_.size(); }
    std::size_t StackCount() const { return stacks_.size(); }
    std::size_t TextCount() const { return texts_.size(); }

  private:
    struct FittedTexture {
        engine::PixelRect source;
        engine::Color32 tint;
        Level level;
        std::int64_t lastUsed = 0;
    };
    struct MeshTexture {
        int mipLevel = 0;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        Level level;
        std::int64_t lastUsed = 0;
    };
    struct StackTexture {
        std::vector<std::uint64_t> recipe;
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        std::int64_t lastUsed = 0;
    };
    struct PictureEntry {
        std::weak_ptr<const engine::Picture> picture;
        // The picture as its textures were made from it, once recorded.
        bool recorded = false;
        int width = 0;
        int height = 0;
        const void* pixels = nullptr;
        std::uint64_t changeCount = 0;
        std::vector<Level> levels;
        // Pixels of the smallest level made so far, for making the next one.
        std::vector<engine::Color32> lastLevelPixels;
        std::vector<FittedTexture> fitted;
        std::vector<MeshTexture> meshes;
    };

    // The picture's entry, its textures dropped when the picture changed since they were made.
    PictureEntry& Entry(const std::shared_ptr<const engine::Picture>& picture);
    bool Upload(PictureEntry& entry, const engine::Picture& picture);
    void AddLevel(PictureEntry& entry, engine::FilterMode filter);
    static void Release(PictureEntry& entry);
    static void ReleaseText(TextTexture& text);
    void ReleaseStacks();
    // The pixel format copies into the target take without conversion.
    std::uint32_t CopyFormat() const;

    SDL_Renderer* renderer_;
    std::unordered_map<const engine::Picture*, PictureEntry> pictures_;
    std::unordered_map<std::string, TextTexture> texts_;
    std::unordered_map<const void*, StackTexture> stacks_;
    std::int64_t frame_ = 0;
    std::uint64_t serials_ = 0;
};

}  // namespace desktop
