/*
 * Keeps SDL textures made from pictures, meshes, stacks and texts, so that later frames can draw
 * them without building them again. The lookups stamp what they return with `frame_` and, except
 * for plain text lookups, build what is missing; EndFrame then destroys what went unused and
 * advances `frame_`, so it belongs after the frame's drawing. Picture entries are keyed by address
 * and checked on each use against the live picture and its change count, so a changed picture
 * loses everything made from it. The cache owns the textures it hands out: EndFrame, Clear,
 * Invalidate or a rebuild can destroy them.
 */
#include "app/TextureCache.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "engine/Log.h"

namespace desktop {

using namespace engine;

// The renderer is borrowed and has to outlive the cache, because the destructor still destroys
// textures that belong to it.
TextureCache::TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}

TextureCache::~TextureCache() {
    Clear();
}

// Destroys every texture made from the picture but keeps `entry.picture`, so Entry can go on using
// the same record. Clearing `recorded` makes Entry note the picture's size and change count
// afresh.
void TextureCache::Release(PictureEntry& entry) {
    for (Level& level : entry.levels) {
        if (level.texture != nullptr)
            SDL_DestroyTexture(level.texture);
    }
    entry.levels.clear();
    entry.lastLevelPixels.clear();
    // clear() alone would keep the memory, which for a large picture is as big as the picture
    // itself.
    entry.lastLevelPixels.shrink_to_fit();
    for (FittedTexture& fitted : entry.fitted) {
        if (fitted.level.texture != nullptr)
            SDL_DestroyTexture(fitted.level.texture);
    }
    entry.fitted.clear();
    for (MeshTexture& mesh : entry.meshes) {
        if (mesh.level.texture != nullptr)
            SDL_DestroyTexture(mesh.level.texture);
    }
    entry.meshes.clear();
    entry.recorded = false;
}

// Everything handed out earlier, Levels and text pointers included, is dead after this call.
void TextureCache::Clear() {
    for (auto& [key, entry] : pictures_)
        Release(entry);
    pictures_.clear();
    for (auto& [key, text] : texts_)
        ReleaseText(text);
    texts_.clear();
    ReleaseStacks();
}

namespace {

SDL_Texture* MakeTexture(SDL_Renderer* renderer, int width, int height, const void* rgba,
                         FilterMode filter) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, width, height);
    if (texture == nullptr) {
        LogError("TextureCache") << "cannot make a " << width << "x" << height
                                 << " texture: " << SDL_GetError();
        return nullptr;
    }
    // The pitch is width * 4 because the rows are packed without padding, four bytes to a pixel.
    SDL_UpdateTexture(texture, nullptr, rgba, width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(
        texture, filter == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    return texture;
}

// Halves a premultiplied image along the axes marked, averaging pairs (the last row or
// column of an odd size stands alone).
void Halve(std::vector<Color32>& pixels, int& width, int& height, bool alongX, bool alongY) {
    const int nw = alongX ? (width + 1) / 2 : width;
    const int nh = alongY ? (height + 1) / 2 : height;
    const int sx = alongX ? 2 : 1;
    const int sy = alongY ? 2 : 1;
    std::vector<Color32> next(static_cast<std::size_t>(nw) * static_cast<std::size_t>(nh));
    for (int y = 0; y < nh; ++y) {
        for (int x = 0; x < nw; ++x) {
            unsigned sum[4] = {0, 0, 0, 0};
            unsigned n = 0;
            for (int dy = 0; dy < sy; ++dy) {
                for (int dx = 0; dx < sx; ++dx) {
                    // The last column of an odd width is read twice, not past the edge. For width
                    // 5, x = 2 would read columns 4 and 5 and reads 4 twice, which averages to
                    // itself; rows work the same way.
                    const int px = std::min(width - 1, x * sx + dx);
                    const int py = std::min(height - 1, y * sy + dy);
                    const Color32 c =
                        pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(px)];
                    sum[0] += c.r;
                    sum[1] += c.g;
                    sum[2] += c.b;
                    sum[3] += c.a;
                    ++n;
                }
            }
            // Adding n / 2 rounds to the nearest value: a sum of 7 over 4 pixels gives 2, not 1.
            next[static_cast<std::size_t>(y) * static_cast<std::size_t>(nw) +
                 static_cast<std::size_t>(x)] = {static_cast<std::uint8_t>((sum[0] + n / 2) / n),
                                                 static_cast<std::uint8_t>((sum[1] + n / 2) / n),
                                                 static_cast<std::uint8_t>((sum[2] + n / 2) / n),
                                                 static_cast<std::uint8_t>((sum[3] + n / 2) / n)};
        }
    }
    pixels = std::move(next);
    width = nw;
    height = nh;
}

// `source` of the picture scaled to width x height (straight alpha), see the class comment.
// Empty when SDL cannot stretch.
std::vector<Color32> FitPixels(const Picture& picture, const PixelRect& source, int width,
                               int height, bool& opaque) {
    const auto all = picture.Pixels();
    int sw = source.width;
    int sh = source.height;
    std::vector<Color32> pixels(static_cast<std::size_t>(sw) * static_cast<std::size_t>(sh));
    // Also an answer to the caller: it turns false at the first pixel whose alpha is below 255.
    // Further down it decides whether the colours have to be divided by alpha again.
    opaque = true;
    for (int y = 0; y < sh; ++y) {
        for (int x = 0; x < sw; ++x) {
            Color32 c = all[static_cast<std::size_t>(source.y + y) *
                                static_cast<std::size_t>(picture.Width()) +
                            static_cast<std::size_t>(source.x + x)];
            if (c.a != 255) {
                opaque = false;
                // Colours are multiplied by alpha before any averaging, so that the hidden colour
                // of transparent pixels does not leak into their neighbours. 200 at alpha 128
                // becomes 100.
                c.r = static_cast<std::uint8_t>((c.r * c.a + 127) / 255);
                c.g = static_cast<std::uint8_t>((c.g * c.a + 127) / 255);
                c.b = static_cast<std::uint8_t>((c.b * c.a + 127) / 255);
            }
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(sw) +
                   static_cast<std::size_t>(x)] = c;
        }
    }
    const bool nearest = picture.GetFilterMode() == FilterMode::Point;
    // Linear stretching blends only neighbouring pixels, so a strong reduction would skip some.
    // Each axis is halved until it is less than twice its target: 1000 to 300 goes to 500 and
    // stops. Point-filtered pictures skip this, which keeps their colours unmixed.
    while (!nearest && (sw >= 2 * width || sh >= 2 * height))
        Halve(pixels, sw, sh, sw >= 2 * width, sh >= 2 * height);
    std::vector<Color32> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (sw == width && sh == height) {
        out = std::move(pixels);
    } else {
        // Both surfaces borrow the vectors' memory, so the vectors must not be resized while they
        // exist, and freeing the surfaces leaves the pixels alone.
        SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), sw, sh, 32, sw * 4,
                                                               SDL_PIXELFORMAT_RGBA32);
        SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(out.data(), width, height, 32,
                                                             width * 4, SDL_PIXELFORMAT_RGBA32);
        const bool ok = from != nullptr && to != nullptr &&
                        (nearest ? SDL_SoftStretch(from, nullptr, to, nullptr)
                                 : SDL_SoftStretchLinear(from, nullptr, to, nullptr)) == 0;
        SDL_FreeSurface(from);
        SDL_FreeSurface(to);
        // SDL reports the failure, and an empty result tells ForPictureAt to make no texture.
        if (!ok)
            return {};
    }
    // Back to straight alpha, because SDL's blend mode multiplies by alpha itself when drawing.
    if (!opaque) {
        for (Color32& c : out) {
            // Alpha 0 would divide by zero, and at 255 the colour is already right.
            if (c.a == 0 || c.a == 255)
                continue;
            // The clamp catches colours that rounding has left slightly above their alpha.
            c.r = static_cast<std::uint8_t>(std::min(255, (c.r * 255 + c.a / 2) / c.a));
            c.g = static_cast<std::uint8_t>(std::min(255, (c.g * 255 + c.a / 2) / c.a));
            c.b = static_cast<std::uint8_t>(std::min(255, (c.b * 255 + c.a / 2) / c.a));
        }
    }
    return out;
}

// The largest rectangle of a width x height grid whose cells all pass `take(index)`, found
// row by row over the heights of the passing columns above each cell.
template <typename Take>
TextureCache::Area LargestArea(int width, int height, Take take) {
    TextureCache::Area best;
    // heights[x] is the length of the run of passing cells that ends at the current row in column
    // x. Each row is thereby a bar chart, and the task becomes finding the largest rectangle under
    // its bars.
    std::vector<int> heights(static_cast<std::size_t>(std::max(0, width)), 0);
    // A stack of columns whose heights rise strictly from bottom to top; each waits for a lower
    // column to end its rectangle.
    std::vector<int> open;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int& h = heights[static_cast<std::size_t>(x)];
            h = take(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x))
                    ? h + 1
                    : 0;
        }
        open.clear();
        // The extra step at x = width has height 0, which closes every rectangle still open at the
        // row's end.
        for (int x = 0; x <= width; ++x) {
            const int h = x < width ? heights[static_cast<std::size_t>(x)] : 0;
            while (!open.empty() && heights[static_cast<std::size_t>(open.back())] >= h) {
                const int top = heights[static_cast<std::size_t>(open.back())];
                open.pop_back();
                // A popped bar reaches left to just after the next lower bar and right to x - 1.
                // For heights 2 3 1, x = 2 pops the 3 (area 3) and then the 2, which spans columns
                // 0 and 1 and wins with area 4.
                const int left = open.empty() ? 0 : open.back() + 1;
                // Multiplied as long long so that large textures do not overflow. Being strict,
                // the test keeps the first of equal areas.
                if (static_cast<long long>(top) * (x - left) >
                    static_cast<long long>(best.w) * best.h)
                    best = {left, y - top + 1, x - left, top};
            }
            open.push_back(x);
        }
    }
    return best;
}

// The areas of a texture whose alpha is `alphaAt(index)`.
template <typename Alpha>
void FindAreas(TextureCache::Level& level, Alpha alphaAt) {
    const int w = level.width;
    const int h = level.height;
    // An opaque texture needs no scan: it is solid all over and has no clear part.
    if (level.opaque) {
        level.inked = level.solid = {0, 0, w, h};
        level.clear = {};
        return;
    }
    // The box starts inside out, so `x1` still at -1 after the scan means that no pixel has ink.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (alphaAt(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                        static_cast<std::size_t>(x)) != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    level.inked =
        x1 < 0 ? TextureCache::Area{} : TextureCache::Area{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    // Solid and clear areas below kMinArea are reported as empty. The inked box is kept at any
    // size.
    const auto worth = [](TextureCache::Area a) {
        return a.w * a.h >= TextureCache::kMinArea ? a : TextureCache::Area{};
    };
    level.solid = worth(LargestArea(w, h, [&](std::size_t i) { return alphaAt(i) == 255; }));
    level.clear = worth(LargestArea(w, h, [&](std::size_t i) { return alphaAt(i) == 0; }));
}

}  // namespace

bool TextureCache::Upload(PictureEntry& entry, const Picture& picture) {
    SDL_Texture* texture = MakeTexture(renderer_, picture.Width(), picture.Height(),
                                       picture.Pixels().data(), picture.GetFilterMode());
    if (texture == nullptr)
        return false;
    const Area whole{0, 0, picture.Width(), picture.Height()};
    // The pixels are not scanned here, so the level claims nothing about them: not opaque, ink
    // possibly anywhere, no solid or clear area.
    entry.levels.push_back({texture, picture.Width(), picture.Height(), false, whole, {}, {}});
    return true;
}

// Appends the next smaller level, half the last one's size rounded up. It adds nothing at 1x1,
// when the picture is gone or when SDL makes no texture; ForPicture notices this by the unchanged
// count.
void TextureCache::AddLevel(PictureEntry& entry, FilterMode filter) {
    const Level& top = entry.levels.back();
    if (top.width <= 1 && top.height <= 1)
        return;
    if (entry.lastLevelPixels.empty()) {
        // Level 0 is the picture itself; copy it now, as the picture may change later.
        const auto picture = entry.picture.lock();
        if (!picture)
            return;
        entry.lastLevelPixels.assign(picture->Pixels().begin(), picture->Pixels().end());
    }
    // Copied out of `top`, a reference into the vector that the push_back below may move.
    const int w = top.width;
    const int h = top.height;
    const int nw = std::max(1, (w + 1) / 2);
    const int nh = std::max(1, (h + 1) / 2);
    std::vector<Color32> next(static_cast<std::size_t>(nw) * static_cast<std::size_t>(nh));
    const std::vector<Color32>& src = entry.lastLevelPixels;
    for (int y = 0; y < nh; ++y) {
        for (int x = 0; x < nw; ++x) {
            unsigned r = 0, g = 0, b = 0, a = 0, n = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const int sx = std::min(w - 1, x * 2 + dx);
                    const int sy = std::min(h - 1, y * 2 + dy);
                    const Color32 c =
                        src[static_cast<std::size_t>(sy) * static_cast<std::size_t>(w) +
                            static_cast<std::size_t>(sx)];
                    // Colours are weighted by alpha so that clear pixels add none. One pure red
                    // opaque pixel and three clear ones give red 255 at alpha 64, not a darkened
                    // red.
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                    ++n;
                }
            }
            Color32 out;
            // With four clear pixels there is no colour to average and nothing to divide by.
            if (a > 0) {
                out.r = static_cast<std::uint8_t>((r + a / 2) / a);
                out.g = static_cast<std::uint8_t>((g + a / 2) / a);
                out.b = static_cast<std::uint8_t>((b + a / 2) / a);
            }
            out.a = static_cast<std::uint8_t>((a + n / 2) / n);
            next[static_cast<std::size_t>(y) * static_cast<std::size_t>(nw) +
                 static_cast<std::size_t>(x)] = out;
        }
    }
    SDL_Texture* texture = MakeTexture(renderer_, nw, nh, next.data(), filter);
    if (texture == nullptr)
        return;
    entry.levels.push_back({texture, nw, nh, false, {0, 0, nw, nh}, {}, {}});
    // Kept as the source of the level after this one, so each level is made from its predecessor
    // and not from the full picture.
    entry.lastLevelPixels = std::move(next);
}

// Finds or makes the picture's record and makes sure that whatever it holds was built from the
// picture as it is now. The methods that build from a picture come through here, so they need no
// check of their own for changes.
TextureCache::PictureEntry& TextureCache::Entry(const std::shared_ptr<const Picture>& picture) {
    PictureEntry& entry = pictures_[picture.get()];
    if (entry.picture.lock() != picture) {
        // A new picture, or a dead one's address reused.
        Release(entry);
        entry = PictureEntry{};
        entry.picture = picture;
    }
    // The same picture with new content, size or pixel buffer. Releasing also clears `recorded`,
    // so the block below notes the new state.
    if (entry.recorded &&
        (entry.changeCount != picture->ChangeCount() || entry.width != picture->Width() ||
         entry.height != picture->Height() || entry.pixels != picture->Pixels().data()))
        Release(entry);
    if (!entry.recorded) {
        entry.recorded = true;
        entry.width = picture->Width();
        entry.height = picture->Height();
        entry.pixels = picture->Pixels().data();
        entry.changeCount = picture->ChangeCount();
    }
    return entry;
}

// The renderer's first listed format if it has four bytes per pixel and is not a FOURCC format,
// else RGBA32. ForPictureAt depends on the four bytes: it sizes its buffer and pitch by them.
std::uint32_t TextureCache::CopyFormat() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.num_texture_formats > 0 &&
        SDL_BYTESPERPIXEL(info.texture_formats[0]) == 4 &&
        !SDL_ISPIXELFORMAT_FOURCC(info.texture_formats[0]))
        return info.texture_formats[0];
    return SDL_PIXELFORMAT_RGBA32;
}

// Gives a texture of exactly width x height with `source` scaled and tinted on the CPU, so drawing
// it is a plain copy. It is kept per source, size and tint for as long as each frame asks for it.
// An empty Level means that nothing could be made.
TextureCache::Level TextureCache::ForPictureAt(const std::shared_ptr<const Picture>& picture,
                                               PixelRect source, int width, int height,
                                               Color32 tint) {
    if (!picture || picture->Empty() || width <= 0 || height <= 0)
        return {};
    // Cuts the source to the picture. The far edges are clamped from x0 and y0 upwards, so the
    // size cannot go negative: x = -10 with width 50 becomes 0 to 40. The requested output size
    // stays the same.
    const int x0 = std::clamp(source.x, 0, picture->Width());
    const int y0 = std::clamp(source.y, 0, picture->Height());
    const int x1 = std::clamp(source.x + source.width, x0, picture->Width());
    const int y1 = std::clamp(source.y + source.height, y0, picture->Height());
    source = {x0, y0, x1 - x0, y1 - y0};
    if (source.width <= 0 || source.height <= 0)
        return {};
    PictureEntry& entry = Entry(picture);
    for (FittedTexture& fitted : entry.fitted) {
        if (fitted.source == source && fitted.level.width == width &&
            fitted.level.height == height && fitted.tint == tint) {
            fitted.lastUsed = frame_;
            return fitted.level;
        }
    }
    bool opaque = false;
    std::vector<Color32> pixels = FitPixels(*picture, source, width, height, opaque);
    if (pixels.empty())
        return {};
    // White leaves the pixels as they are, so the multiplication is skipped.
    if (tint != Color32{255, 255, 255, 255}) {
        for (Color32& c : pixels) {
            c.r = static_cast<std::uint8_t>(c.r * tint.r / 255);
            c.g = static_cast<std::uint8_t>(c.g * tint.g / 255);
            c.b = static_cast<std::uint8_t>(c.b * tint.b / 255);
            c.a = static_cast<std::uint8_t>(c.a * tint.a / 255);
        }
        // A translucent tint makes even an opaque picture translucent.
        opaque = opaque && tint.a == 255;
    }
    // In the target's own format where it has one, so a copy needs no conversion.
    const Uint32 format = CopyFormat();
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, width, height);
    if (texture == nullptr)
        return {};  // the caller draws the picture itself, which reports the failure
    // Both formats use four bytes per pixel, so the converted copy has the same number of elements
    // and the same pitch.
    std::vector<Color32> converted(pixels.size());
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4, format,
                      converted.data(), width * 4);
    SDL_UpdateTexture(texture, nullptr, converted.data(), width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Drawn texel for texel, so nearest sampling is exact and cheapest.
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    // Textures built here and in ForMesh each take the next serial, so a rebuilt one can be told
    // from an earlier one even if SDL reuses the address.
    Level level{texture, width, height, opaque, {}, {}, {}, ++serials_};
    // Reads alpha from `pixels` and not from `converted`, where its place depends on the
    // renderer's format.
    FindAreas(level, [&pixels](std::size_t i) { return pixels[i].a; });
    entry.fitted.push_back({source, tint, level, frame_});
    return level;
}

namespace {

// Compares exactly, field by field, so a mesh that moves or changes colour by the least amount
// gets a new texture.
bool SameVertices(const std::vector<SDL_Vertex>& a, const std::vector<SDL_Vertex>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const SDL_Vertex& p, const SDL_Vertex& q) {
               return p.position.x == q.position.x && p.position.y == q.position.y &&
                      p.tex_coord.x == q.tex_coord.x && p.tex_coord.y == q.tex_coord.y &&
                      p.color.r == q.color.r && p.color.g == q.color.g && p.color.b == q.color.b &&
                      p.color.a == q.color.a;
           });
}

}  // namespace

// Draws the triangles once into a texture of their own and returns that copy while level, size,
// vertices and indices stay the same. The vertices are positions within the texture, counted from
// its top left corner.
TextureCache::Level TextureCache::ForMesh(const std::shared_ptr<const Picture>& picture, int level,
                                          const std::vector<SDL_Vertex>& vertices,
                                          const std::vector<int>& indices, int width, int height) {
    if (!picture || picture->Empty() || width <= 0 || height <= 0 || indices.empty())
        return {};
    // Held as a copy, so it does not depend on where the entry keeps its levels. The call also
    // drops outdated textures before the search below.
    const Level source = ForPicture(picture, level);
    if (source.texture == nullptr)
        return {};
    PictureEntry& entry = Entry(picture);
    for (MeshTexture& mesh : entry.meshes) {
        if (mesh.mipLevel == level && mesh.level.width == width && mesh.level.height == height &&
            mesh.indices == indices && SameVertices(mesh.vertices, vertices)) {
            mesh.lastUsed = frame_;
            return mesh.level;
        }
    }
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, CopyFormat(), SDL_TEXTUREACCESS_TARGET, width, height);
    if (texture == nullptr)
        return {};
    // Drawn into the texture as it is, texels and their alpha, so that one blended copy of it
    // later gives what drawing the triangles blended would have.
    SDL_Texture* before = SDL_GetRenderTarget(renderer_);
    // Clip, draw colour and blend mode are saved together with the target, since the caller may be
    // in the middle of drawing and must find them unchanged.
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer_, &clip);
    const bool clipped = SDL_RenderIsClipEnabled(renderer_);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRenderDrawColor(renderer_, &r, &g, &b, &a);
    SDL_BlendMode drawBlend = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawBlendMode(renderer_, &drawBlend);
    // Read back as drawn, for the areas of the copy (alpha in the top byte).
    std::vector<std::uint32_t> drawn(static_cast<std::size_t>(width) *
                                     static_cast<std::size_t>(height));
    bool ok = SDL_SetRenderTarget(renderer_, texture) == 0;
    if (ok) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        // Pixels that no triangle covers stay fully transparent.
        SDL_RenderClear(renderer_);
        // The source texture is shared with ordinary drawing, so its blend mode is switched back
        // right after the triangles, whether or not they succeeded.
        SDL_SetTextureBlendMode(source.texture, SDL_BLENDMODE_NONE);
        ok = SDL_RenderGeometry(renderer_, source.texture, vertices.data(),
                                static_cast<int>(vertices.size()), indices.data(),
                                static_cast<int>(indices.size())) == 0;
        SDL_SetTextureBlendMode(source.texture, SDL_BLENDMODE_BLEND);
        // Reads from the current target, so it has to happen before the old target returns. A
        // failed read costs only the knowledge of the areas, not the texture.
        if (ok && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, drawn.data(),
                                       width * 4) != 0)
            drawn.clear();
        SDL_SetRenderTarget(renderer_, before);
    }
    // Switching targets can change the clip, so it is set again only once the old target is in
    // place. Null turns clipping off, as it was.
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
    SDL_SetRenderDrawColor(renderer_, r, g, b, a);
    SDL_SetRenderDrawBlendMode(renderer_, drawBlend);
    if (!ok) {
        SDL_DestroyTexture(texture);
        return {};
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    Level made{texture, width, height, false, {0, 0, width, height}, {}, {}, ++serials_};
    // Unread, nothing is known but the box: the whole texture copied blended.
    if (!drawn.empty())
        FindAreas(made, [&drawn](std::size_t i) { return drawn[i] >> 24; });
    // Vertices and indices are stored whole as the key for the comparison above.
    entry.meshes.push_back({level, vertices, indices, made, frame_});
    return made;
}

// Returns the picture at a mip level, building the levels up to it on demand. A level beyond the
// smallest gives the smallest: a 5x3 picture has 5x3, 3x2, 2x1 and 1x1, so level 9 returns level
// 3.
TextureCache::Level TextureCache::ForPicture(const std::shared_ptr<const Picture>& picture,
                                             int level) {
    if (!picture || picture->Empty())
        return {};
    PictureEntry& entry = Entry(picture);
    if (entry.levels.empty() && !Upload(entry, *picture))
        return {};
    level = std::max(0, level);
    while (static_cast<int>(entry.levels.size()) <= level) {
        const std::size_t before = entry.levels.size();
        AddLevel(entry, picture->GetFilterMode());
        // AddLevel could not go further, and without this exit the loop would never end.
        if (entry.levels.size() == before)
            break;
    }
    return entry.levels[static_cast<std::size_t>(
        std::min(level, static_cast<int>(entry.levels.size()) - 1))];
}

// Keeps one texture per key, painted by `draw`. The recipe is the caller's description of what
// `draw` paints: with the same recipe and size the stored texture comes back and `draw` is not
// called, so the recipe has to change whenever the painting would.
SDL_Texture* TextureCache::ForStack(const void* key, const std::vector<std::uint64_t>& recipe,
                                    int width, int height, const std::function<bool()>& draw) {
    if (width <= 0 || height <= 0)
        return nullptr;
    StackTexture& stack = stacks_[key];
    if (stack.texture != nullptr && stack.width == width && stack.height == height &&
        stack.recipe == recipe) {
        stack.lastUsed = frame_;
        return stack.texture;
    }
    // Only a change of size needs a new texture; with a new recipe alone the old one is cleared
    // and painted again.
    if (stack.texture != nullptr && (stack.width != width || stack.height != height)) {
        SDL_DestroyTexture(stack.texture);
        stack.texture = nullptr;
    }
    if (stack.texture == nullptr) {
        stack.texture =
            SDL_CreateTexture(renderer_, CopyFormat(), SDL_TEXTUREACCESS_TARGET, width, height);
        stack.width = width;
        stack.height = height;
    }
    stack.recipe.clear();
    stack.lastUsed = frame_;
    if (stack.texture == nullptr) {
        // This destroys the entry that `stack` refers to, so nothing may touch `stack` afterwards.
        stacks_.erase(key);
        return nullptr;
    }
    SDL_Texture* before = SDL_GetRenderTarget(renderer_);
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer_, &clip);
    const bool clipped = SDL_RenderIsClipEnabled(renderer_);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRenderDrawColor(renderer_, &r, &g, &b, &a);
    SDL_BlendMode drawBlend = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawBlendMode(renderer_, &drawBlend);
    bool ok = SDL_SetRenderTarget(renderer_, stack.texture) == 0;
    if (ok) {
        // Clipping is switched off so that the clear and `draw` reach the whole texture.
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        // Runs with the texture as target, blending off and a clear draw colour, so `draw` has to
        // set whatever else it needs. Returning false throws the texture away.
        ok = draw();
        SDL_SetRenderTarget(renderer_, before);
    }
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
    SDL_SetRenderDrawColor(renderer_, r, g, b, a);
    SDL_SetRenderDrawBlendMode(renderer_, drawBlend);
    // A half-painted texture is not kept, so the next call with this key starts from nothing.
    if (!ok) {
        SDL_DestroyTexture(stack.texture);
        stacks_.erase(key);
        return nullptr;
    }
    SDL_SetTextureScaleMode(stack.texture, SDL_ScaleModeNearest);
    // Recorded only after `draw` has succeeded, as a matching recipe is what lets later calls skip
    // it.
    stack.recipe = recipe;
    return stack.texture;
}

void TextureCache::ReleaseStacks() {
    for (auto& [key, stack] : stacks_) {
        if (stack.texture != nullptr)
            SDL_DestroyTexture(stack.texture);
    }
    stacks_.clear();
}

// Destroys everything made from the picture at once, without waiting for EndFrame. Levels obtained
// for it earlier must not be drawn any more.
void TextureCache::Invalidate(const Picture& picture) {
    const auto it = pictures_.find(&picture);
    if (it == pictures_.end())
        return;
    Release(it->second);
    pictures_.erase(it);
}

const TextureCache::TextTexture* TextureCache::FindText(const std::string& key) {
    const auto it = texts_.find(key);
    if (it == texts_.end())
        return nullptr;
    // Looking a text up counts as using it and puts off its removal by EndFrame.
    it->second.lastUsed = frame_;
    return &it->second;
}

// Uploads the surface under `key`, replacing any earlier text there. The surface stays the
// caller's to free. If no texture can be made, an earlier entry is left untouched.
const TextureCache::TextTexture* TextureCache::StoreText(const std::string& key,
                                                         SDL_Surface* surface, int pixelSize) {
    if (surface == nullptr)
        return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (texture == nullptr)
        return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    TextTexture& entry = texts_[key];
    // The key may already hold a text, whose textures would leak if the entry were simply
    // overwritten.
    ReleaseText(entry);
    entry = {texture, surface->w, surface->h, pixelSize, frame_, {}, {}};
    // Keeps the pixels on the CPU side for TintedText. If the conversion fails they stay empty,
    // and only tinting is lost.
    if (SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0)) {
        entry.pixels.resize(static_cast<std::size_t>(argb->w) * static_cast<std::size_t>(argb->h));
        // Source and target format are the same; the point is to drop the padding that the surface
        // may have at the end of each row.
        SDL_ConvertPixels(argb->w, argb->h, SDL_PIXELFORMAT_ARGB8888, argb->pixels, argb->pitch,
                          SDL_PIXELFORMAT_ARGB8888, entry.pixels.data(), argb->w * 4);
        SDL_FreeSurface(argb);
    }
    return &entry;
}

void TextureCache::ReleaseText(TextTexture& text) {
    if (text.texture != nullptr)
        SDL_DestroyTexture(text.texture);
    text.texture = nullptr;
    for (TextTexture::Tinted& t : text.tinted)
        SDL_DestroyTexture(t.texture);
    text.tinted.clear();
}

// Returns the stored text with the tint multiplied into its pixels, one texture per tint. Null
// means the text is not stored, has no pixels kept or SDL made no texture.
SDL_Texture* TextureCache::TintedText(const std::string& key, Color32 tint) {
    const auto it = texts_.find(key);
    if (it == texts_.end())
        return nullptr;
    TextTexture& text = it->second;
    text.lastUsed = frame_;
    for (TextTexture::Tinted& t : text.tinted) {
        if (t.tint == tint) {
            t.lastUsed = frame_;
            return t.texture;
        }
    }
    // The sizes differ when StoreText could not keep the pixels.
    if (text.pixels.size() !=
        static_cast<std::size_t>(text.width) * static_cast<std::size_t>(text.height))
        return nullptr;
    std::vector<std::uint32_t> pixels(text.pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint32_t p = text.pixels[i];
        // Alpha sits in the top byte, then red, green and blue. Coverage 128 under a tint alpha of
        // 128 gives 64, and white under a tint red of 200 gives 200.
        const std::uint32_t a = (p >> 24) * tint.a / 255;
        const std::uint32_t r = ((p >> 16) & 0xFF) * tint.r / 255;
        const std::uint32_t g = ((p >> 8) & 0xFF) * tint.g / 255;
        const std::uint32_t b = (p & 0xFF) * tint.b / 255;
        pixels[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, text.width, text.height);
    if (texture == nullptr)
        return nullptr;
    SDL_UpdateTexture(texture, nullptr, pixels.data(), text.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    text.tinted.push_back({tint, texture, frame_});
    return texture;
}

// Ends the frame by dropping what it did not use. Textures fetched during the frame survive this
// call, but last through the next one only if they are asked for again.
void TextureCache::EndFrame() {
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        // The picture itself is gone, so nothing can ask for its textures again, and its address
        // may soon belong to another picture.
        if (it->second.picture.expired()) {
            Release(it->second);
            it = pictures_.erase(it);
            continue;
        }
        // Fitted and mesh textures go after a single unused frame, since moving or resizing things
        // leaves a trail of them. Mip levels stay for as long as the picture lives.
        const auto unused = [this](auto& list) {
            for (auto f = list.begin(); f != list.end();) {
                if (f->lastUsed != frame_) {
                    SDL_DestroyTexture(f->level.texture);
                    f = list.erase(f);
                } else {
                    ++f;
                }
            }
        };
        unused(it->second.fitted);
        unused(it->second.meshes);
        ++it;
    }
    for (auto it = stacks_.begin(); it != stacks_.end();) {
        if (it->second.lastUsed != frame_) {
            SDL_DestroyTexture(it->second.texture);
            it = stacks_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = texts_.begin(); it != texts_.end();) {
        // Texts may rest for kTextFrames frames before they go, so one that is briefly hidden need
        // not be rastered again. The difference cannot go below zero, as stamps are never ahead of
        // `frame_`.
        if (frame_ - it->second.lastUsed > kTextFrames) {
            ReleaseText(it->second);
            it = texts_.erase(it);
        } else {
            auto& tinted = it->second.tinted;
            // Tinted copies get no such grace: a text that fades makes a new one for each tint it
            // passes through.
            for (auto t = tinted.begin(); t != tinted.end();) {
                if (t->lastUsed != frame_) {
                    SDL_DestroyTexture(t->texture);
                    t = tinted.erase(t);
                } else {
                    ++t;
                }
            }
            ++it;
        }
    }
    // Advanced last, because the checks above compare stamps with the frame just drawn.
    ++frame_;
}

}  // namespace desktop
