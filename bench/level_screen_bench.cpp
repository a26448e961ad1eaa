// Frame cost of the level screen in the software renderer, against the least the same pixels
// can cost.
//
// The floor: a bare SDL program on the same kind of target (an ARGB8888 surface) that, for
// every element the frame shows, copies that element's final pixels (its picture already
// scaled to the drawn size with its colour multiplied in, a text already rastered, a sliced
// panel already composed) from a texture in the target's own pixel format to the same screen
// rectangle, and fills plain quads as rectangles. It blends only where an element has
// transparency: of an element with transparent texels, the largest rectangle at full alpha is
// copied without blending, the largest fully transparent rectangle and the transparent border
// around its texels are left out, and only the rest is blended (a rectangle is used when it
// holds at least TextureCache::kMinArea texels, as in the renderer: a smaller one costs more
// in copies than it saves). It copies only what stays visible: what a later opaque element or
// solid rectangle covers, the clip of a scroll area and the clear under an opaque full-screen
// element are left out (each layer copied as its pieces or whole, whichever was measured
// faster when the floor was made, as many small copies can cost more than one). A stack of
// translucent picture layers over an opaque one that covers them (a found mark's three soft
// rings over the level picture; found as the renderer finds its stacks) is one opaque layer of
// the stack's final pixels, read back from the layers drawn once before timing: each of those
// pixels is copied once. An unblended copy goes as the whole 16-pixel blocks of its rows and the
// rest apart, the way SDL's software copy writes those rows fastest. The textures
// and the pieces are made before timing, from the frame's own draw list (Renderer::Collect),
// so the floor does no tree walk, no geometry, no cache look-up, no scaling, no modulation and
// no format conversion: every pixel it writes is a plain copy or one blend of a pixel the frame
// shows, each at most once per element, which no renderer that draws the frame's elements as
// layers can do with less. Two approximations, both small on these screens: a sliced panel's
// layer is its picture stretched to the panel's size (the same texels in number and in
// blending, not in place), and a partly filled image's layer covers its fill's bounding box.
// Scene texts and the night overlay have no floor layer; `floor_skipped` counts such elements
// (0 on these screens).
//
// BM_LevelScreenAgainstFloor: the real level screen, the packaged "Gameplay" window (see
// BenchLevelScreen.h) with a level of 10 differences loaded as the game loads it (BenchLevel.h)
// and 5 of them found by taps through the screen's own release handler, at the sizes a phone
// has (640 x 1136, 1080 x 1920, 1440 x 2560), the window letterboxed as a desktop window is.
//
// BM_ModelSceneAgainstFloor: a model of the screen built in code (the top bar: a plain-colour
// strip, a sliced panel, three icons, two texts; two 640 x 480 level pictures drawn 1080 x 810
// with four holders of ten patches over them; a translucent strip) at 1080 x 1920, against
// its floor made the same way, and against the renderer with its direct paths off
// (Renderer::SetDirectDraw: every image stretched from its picture as triangles).
//
// Each iteration draws one frame with the renderer and one with the floor (the floor first
// every other iteration; for the model, after one with the stretching renderer; for the real
// screen, after one with the renderer drawing its stacks layer by layer, Renderer::SetStacks),
// timed apart, so all sides share the machine's load; the ratios come from those pairs.
//
// `--frames=PREFIX` writes the real screen's frame at 1080 x 1920 as the renderer and as the
// floor draw it (PREFIX-renderer.png, PREFIX-floor.png), to see that both show the same
// pixels, and counts the pixels in which the frame differs from the one drawn layer by layer;
// `--screenshots=PREFIX` draws the model's first picture zoomed 1.8x with the stretching renderer
// and with the renderer and writes the top-left 540 x 400 pixels of each (PREFIX-stretched.png,
// PREFIX-fitted.png). Either instead of benchmarking.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchClock.h"
#include "BenchLevel.h"
#include "BenchLevelScreen.h"
#include "app/AppHost.h"
#include "app/ImageMesh.h"
#include "app/Renderer.h"
#include "app/Screenshot.h"
#include "app/TextLayout.h"
#include "engine/Alignment.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/CanvasScaler.h"
#include "engine/GameObject.h"
#include "engine/GraphicRaycaster.h"
#include "engine/Image.h"
#include "engine/Material.h"
#include "engine/PointerEvents.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "profile/UserProfile.h"

using namespace spotdiff;

namespace {

using namespace engine;

constexpr Color kBackground{0.08f, 0.09f, 0.13f, 1.0f};
constexpr Color kLetterbox{0.02f, 0.02f, 0.03f, 1.0f};

struct FrameSize {
    int width;
    int height;
};
constexpr FrameSize kSizes[] = {{640, 1136}, {1080, 1920}, {1440, 2560}};

Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// A software renderer on an ARGB8888 surface, as the game's screenshots and scripted runs use.
struct Target {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    Target(int width, int height) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface != nullptr)
            renderer = SDL_CreateSoftwareRenderer(surface);
    }
    ~Target() {
        if (renderer != nullptr)
            SDL_DestroyRenderer(renderer);
        if (surface != nullptr)
            SDL_FreeSurface(surface);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;
};

// The frame's pixels copied as the file comment says.
class FrameFloor {
  public:
    explicit FrameFloor(SDL_Renderer* target) : target_(target) {}
    ~FrameFloor() { Clear(); }
    FrameFloor(const FrameFloor&) = delete;
    FrameFloor& operator=(const FrameFloor&) = delete;

    // The layers of what `world` shows through `viewport` on a target of `size`.
    void Build(ObjectWorld& world, const desktop::Viewport& viewport, FrameSize size,
               desktop::FontLibrary& fonts) {
        Clear();
        viewport_ = viewport;
        AddFill({0, 0, size.width, size.height}, kLetterbox, {0, 0, size.width, size.height});
        const SDL_Rect view{viewport.x, viewport.y, viewport.width, viewport.height};
        AddFill(view, kBackground, view);
        desktop::Renderer::DrawList list;
        desktop::Renderer::Collect(world, list);
        for (const desktop::Renderer::DrawItem& item : list.items) {
            SDL_Rect clip = view;
            if (item.clip >= 0) {
                const Rect r = list.clips[static_cast<std::size_t>(item.clip)];
                const SDL_Rect inner = ClipBox(r);
                if (!SDL_IntersectRect(&view, &inner, &clip))
                    continue;
            }
            if (item.image != nullptr)
                AddImage(*item.image, item.alpha, clip);
            else if (item.text != nullptr)
                AddText(*item.text, item.alpha, clip, fonts);
            else
                ++skipped_;
        }
        FlattenStacks();
        // Each layer less what later opaque layers and solid parts cover, and less its own
        // clear part; its solid part apart, copied without blending.
        std::vector<SDL_Rect> covers;
        for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
            Layer& layer = *it;
            SDL_Rect shown = layer.visible;
            if (!layer.opaque && layer.texture != nullptr &&
                !SDL_IntersectRect(&layer.visible, &layer.inked, &shown))
                shown = {};
            std::vector<SDL_Rect> pieces;
            if (shown.w > 0 && shown.h > 0)
                pieces.push_back(shown);
            for (const SDL_Rect& cover : covers)
                pieces = Subtract(pieces, cover);
            if (layer.opaque) {
                layer.pieces = std::move(pieces);
                covers.push_back(layer.visible);
                continue;
            }
            if (layer.clear.w > 0)
                pieces = Subtract(pieces, layer.clear);
            SDL_Rect solid{};
            if (layer.solid.w > 0 && SDL_IntersectRect(&layer.solid, &layer.visible, &solid)) {
                for (const SDL_Rect& p : pieces) {
                    SDL_Rect in;
                    if (SDL_IntersectRect(&p, &solid, &in))
                        layer.solidPieces.push_back(in);
                }
                pieces = Subtract(pieces, solid);
                covers.push_back(solid);
            }
            layer.pieces = std::move(pieces);
        }
        // Many small pieces can cost more than the whole: each layer keeps the faster way.
        for (Layer& layer : layers_) {
            if (layer.pieces.size() + layer.solidPieces.size() <= 1)
                continue;
            const double shaped = Fastest(layer);
            Layer whole = layer;
            whole.pieces = {layer.visible};
            whole.solidPieces.clear();
            if (Fastest(whole) < shaped) {
                layer.pieces = std::move(whole.pieces);
                layer.solidPieces.clear();
            }
        }
    }

    void Draw() const {
        for (const Layer& layer : layers_)
            DrawLayer(layer);
    }

    int Skipped() const { return skipped_; }
    int Stacks() const { return stacks_; }
    // Pixels written per frame.
    double Pixels() const {
        double n = 0.0;
        for (const Layer& layer : layers_) {
            for (const SDL_Rect& piece : layer.pieces)
                n += static_cast<double>(piece.w) * piece.h;
            for (const SDL_Rect& piece : layer.solidPieces)
                n += static_cast<double>(piece.w) * piece.h;
        }
        return n;
    }

  private:
    struct Layer {
        SDL_Texture* texture = nullptr;  // null: a fill
        SDL_Color fill{};
        SDL_Rect place{};    // where the texture's top-left texel lands
        SDL_Rect visible{};  // the place within its clip
        bool opaque = false;
        // A translucent texture's box of texels not fully transparent, its largest rectangle
        // at full alpha and its largest fully transparent one (on the target; empty when
        // smaller than the renderer's least worthwhile area).
        SDL_Rect inked{};
        SDL_Rect solid{};
        SDL_Rect clear{};
        SDL_Rect clip{};
        bool picture = false;               // a picture's (not a text's)
        std::vector<SDL_Rect> pieces;       // blended, unless the layer is opaque
        std::vector<SDL_Rect> solidPieces;  // copied without blending
    };

    // The quickest of a few draws of `layer` alone.
    double Fastest(const Layer& layer) const {
        double best = 1e9;
        for (int i = 0; i < 5; ++i) {
            const auto start = std::chrono::steady_clock::now();
            DrawLayer(layer);
            SDL_RenderFlush(target_);
            best = std::min(best, SecondsSince(start));
        }
        return best;
    }

    void DrawLayer(const Layer& layer) const {
        if (layer.texture == nullptr) {
            SDL_SetRenderDrawBlendMode(target_,
                                       layer.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(target_, layer.fill.r, layer.fill.g, layer.fill.b, layer.fill.a);
        }
        // Unblended copies go as the renderer makes them (Renderer::CopyRect): the whole
        // 16-pixel blocks of a row apart from the rest, which SDL's software copy writes
        // several times faster than the whole row.
        const auto copy = [&](const SDL_Rect& piece, bool unblended) {
            const SDL_Rect from{piece.x - layer.place.x, piece.y - layer.place.y, piece.w, piece.h};
            const int whole = piece.w / 16 * 16;
            if (!unblended || whole == 0 || whole == piece.w) {
                SDL_RenderCopy(target_, layer.texture, &from, &piece);
                return;
            }
            const SDL_Rect blocksFrom{from.x, from.y, whole, from.h};
            const SDL_Rect blocksTo{piece.x, piece.y, whole, piece.h};
            const SDL_Rect restFrom{from.x + whole, from.y, from.w - whole, from.h};
            const SDL_Rect restTo{piece.x + whole, piece.y, piece.w - whole, piece.h};
            SDL_RenderCopy(target_, layer.texture, &blocksFrom, &blocksTo);
            SDL_RenderCopy(target_, layer.texture, &restFrom, &restTo);
        };
        if (layer.texture == nullptr) {
            for (const SDL_Rect& piece : layer.pieces)
                SDL_RenderFillRect(target_, &piece);
            return;
        }
        if (!layer.solidPieces.empty()) {
            SDL_SetTextureBlendMode(layer.texture, SDL_BLENDMODE_NONE);
            for (const SDL_Rect& piece : layer.solidPieces)
                copy(piece, true);
            SDL_SetTextureBlendMode(layer.texture, SDL_BLENDMODE_BLEND);
        }
        for (const SDL_Rect& piece : layer.pieces)
            copy(piece, layer.opaque);
    }

    // Stacks, as the renderer finds them: two or more translucent picture layers in a row
    // under one clip, their joint box at most a quarter larger than the largest, over an
    // opaque picture layer (or solid part) that covers the joint box, with nothing but picture
    // layers reaching into the box in between. Each becomes one opaque layer of the box's
    // final pixels, read back from the layers up to the stack's drawn whole.
    void FlattenStacks() {
        const auto area = [](const SDL_Rect& r) { return static_cast<long long>(r.w) * r.h; };
        const auto holds = [](const SDL_Rect& outer, const SDL_Rect& inner) {
            return inner.x >= outer.x && inner.y >= outer.y &&
                   inner.x + inner.w <= outer.x + outer.w && inner.y + inner.h <= outer.y + outer.h;
        };
        const auto translucent = [this](std::size_t i) {
            return layers_[i].picture && !layers_[i].opaque;
        };
        for (std::size_t i = 0; i < layers_.size(); ++i) {
            if (!translucent(i))
                continue;
            SDL_Rect box = layers_[i].place;
            long long largest = area(box);
            std::size_t j = i;
            while (j + 1 < layers_.size() && translucent(j + 1) &&
                   SDL_RectEquals(&layers_[j + 1].clip, &layers_[i].clip)) {
                SDL_Rect joint;
                SDL_UnionRect(&box, &layers_[j + 1].place, &joint);
                const long long big = std::max(largest, area(layers_[j + 1].place));
                if (area(joint) * 4 > big * 5)
                    break;
                box = joint;
                largest = big;
                ++j;
            }
            SDL_Rect stack;
            if (j == i || !SDL_IntersectRect(&box, &layers_[i].clip, &stack) ||
                area(stack) < desktop::TextureCache::kMinArea)
                continue;
            bool covered = false;
            bool blocked = false;
            for (std::size_t k = i; k-- > 0 && !covered && !blocked;) {
                const Layer& under = layers_[k];
                if (!SDL_HasIntersection(&under.visible, &stack))
                    continue;
                if (!under.picture || !holds(under.clip, stack)) {
                    blocked = true;
                    break;
                }
                covered = holds(under.opaque ? under.place : under.solid, stack);
            }
            if (!covered || blocked)
                continue;
            // The final pixels: the layers up to the stack's last, drawn whole.
            SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(target_, 0, 0, 0, 255);
            SDL_RenderClear(target_);
            for (std::size_t k = 0; k <= j; ++k) {
                Layer whole = layers_[k];
                whole.pieces = {whole.visible};
                whole.solidPieces.clear();
                DrawLayer(whole);
            }
            std::vector<Uint32> pixels(static_cast<std::size_t>(area(stack)));
            SDL_RenderReadPixels(target_, &stack, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                 stack.w * 4);
            Layer flat;
            flat.texture = SDL_CreateTexture(target_, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, stack.w, stack.h);
            if (flat.texture == nullptr)
                continue;
            SDL_UpdateTexture(flat.texture, nullptr, pixels.data(), stack.w * 4);
            SDL_SetTextureBlendMode(flat.texture, SDL_BLENDMODE_NONE);
            flat.place = stack;
            flat.visible = stack;
            flat.clip = layers_[i].clip;
            flat.opaque = true;
            flat.picture = true;
            for (std::size_t k = i; k <= j; ++k)
                SDL_DestroyTexture(layers_[k].texture);
            layers_.erase(layers_.begin() + static_cast<std::ptrdiff_t>(i),
                          layers_.begin() + static_cast<std::ptrdiff_t>(j + 1));
            layers_.insert(layers_.begin() + static_cast<std::ptrdiff_t>(i), std::move(flat));
            ++stacks_;
        }
    }

    void Clear() {
        for (const Layer& layer : layers_) {
            if (layer.texture != nullptr)
                SDL_DestroyTexture(layer.texture);
        }
        layers_.clear();
        skipped_ = 0;
        stacks_ = 0;
    }

    // Target pixels of a world-space rect, outward to whole pixels as the renderer clips.
    SDL_Rect ClipBox(const Rect& r) const {
        const int x0 = viewport_.x + static_cast<int>(std::floor(r.x));
        const int x1 = viewport_.x + static_cast<int>(std::ceil(r.Max().x));
        const int y0 = viewport_.y + viewport_.height - static_cast<int>(std::ceil(r.Max().y));
        const int y1 = viewport_.y + viewport_.height - static_cast<int>(std::floor(r.y));
        return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    // Target pixels of a local rect of `object` (its screen-space bounding box).
    SDL_Rect ScreenBox(const GameObject& object, const Rect& local) const {
        const Matrix4x4 m = object.rect().LocalToWorldMatrix();
        const Vector3 a = m.MultiplyPoint3x4({local.x, local.y, 0.0f});
        const Vector3 b = m.MultiplyPoint3x4({local.Max().x, local.Max().y, 0.0f});
        const float ox = static_cast<float>(viewport_.x);
        const float oy = static_cast<float>(viewport_.y + viewport_.height);
        const int x0 = static_cast<int>(std::lround(ox + std::min(a.x, b.x)));
        const int x1 = static_cast<int>(std::lround(ox + std::max(a.x, b.x)));
        const int y0 = static_cast<int>(std::lround(oy - std::max(a.y, b.y)));
        const int y1 = static_cast<int>(std::lround(oy - std::min(a.y, b.y)));
        return {x0, y0, x1 - x0, y1 - y0};
    }

    void AddFill(const SDL_Rect& place, Color color, const SDL_Rect& clip) {
        Layer layer;
        layer.fill = {Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
        layer.place = place;
        layer.opaque = layer.fill.a == 255;
        layer.clip = clip;
        if (SDL_IntersectRect(&place, &clip, &layer.visible))
            layers_.push_back(std::move(layer));
    }

    // `surface` (RGBA32, straight alpha) times `color`, as a texture in the target's format.
    void AddPixels(SDL_Surface* surface, Color color, const SDL_Rect& place, const SDL_Rect& clip) {
        const Uint8 mod[4] = {Channel(color.r), Channel(color.g), Channel(color.b),
                              Channel(color.a)};
        bool opaque = true;
        for (int y = 0; y < surface->h; ++y) {
            auto* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
            for (int x = 0; x < surface->w * 4; ++x) {
                row[x] = static_cast<Uint8>(row[x] * mod[x % 4] / 255);
                opaque = opaque && (x % 4 != 3 || row[x] == 255);
            }
        }
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        Layer layer;
        layer.texture = SDL_CreateTextureFromSurface(target_, converted);
        SDL_FreeSurface(converted);
        if (layer.texture == nullptr) {
            ++skipped_;
            return;
        }
        layer.opaque = opaque;
        SDL_SetTextureBlendMode(layer.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        layer.place = place;
        layer.clip = clip;
        layer.picture = !addingText_;
        if (!opaque) {
            const auto onTarget = [&place](SDL_Rect r) {
                return SDL_Rect{place.x + r.x, place.y + r.y, r.w, r.h};
            };
            layer.inked = onTarget(Inked(surface));
            layer.solid = onTarget(Largest(surface, [](Uint8 a) { return a == 255; }));
            layer.clear = onTarget(Largest(surface, [](Uint8 a) { return a == 0; }));
        }
        if (SDL_IntersectRect(&place, &clip, &layer.visible))
            layers_.push_back(std::move(layer));
        else
            SDL_DestroyTexture(layer.texture);
    }

    void AddImage(const Image& image, float alpha, const SDL_Rect& clip) {
        Color color = image.DrawColor();
        color.a *= alpha;
        if (Channel(color.a) == 0)
            return;
        if (const auto& material = image.GetMaterial();
            material && material->Shader() == desktop::NightOverlayMesh::kShader) {
            ++skipped_;
            return;
        }
        desktop::Mesh mesh;
        desktop::ImageMesh::Build(desktop::ImageMesh::From(image), mesh);
        if (mesh.indices.empty())
            return;
        Vector2 lo = mesh.vertices[0].position;
        Vector2 hi = lo;
        for (const desktop::MeshVertex& v : mesh.vertices) {
            lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y)};
            hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y)};
        }
        const SDL_Rect place = ScreenBox(*image.gameObject(), Rect::MinMax(lo, hi));
        if (place.w <= 0 || place.h <= 0)
            return;
        const auto& sprite = image.GetSprite();
        if (!sprite || !sprite->GetPicture()) {
            AddFill(place, color, clip);
            return;
        }
        // The sprite's part of the picture at the drawn size (a sliced or filled image's final
        // texels differ in places, not in number).
        const Picture& picture = *sprite->GetPicture();
        const PixelRect& r = sprite->Rect();
        SDL_Surface* all = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<engine::Color32*>(picture.Pixels().data()), picture.Width(),
            picture.Height(), 32, picture.Width() * 4, SDL_PIXELFORMAT_RGBA32);
        SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(
            0, std::max(1, r.width), std::max(1, r.height), 32, SDL_PIXELFORMAT_RGBA32);
        const SDL_Rect from{r.x, r.y, r.width, r.height};
        SDL_SetSurfaceBlendMode(all, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(all, &from, part, nullptr);
        SDL_Surface* scaled =
            SDL_CreateRGBSurfaceWithFormat(0, place.w, place.h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_SoftStretchLinear(part, nullptr, scaled, nullptr);
        AddPixels(scaled, color, place, clip);
        SDL_FreeSurface(scaled);
        SDL_FreeSurface(part);
        SDL_FreeSurface(all);
    }

    // The text's raster as the renderer lays it out, with its shadow and outline copies.
    void AddText(const Text& text, float alpha, const SDL_Rect& clip, desktop::FontLibrary& fonts) {
        if (text.GetText().empty())
            return;
        Color color = text.DrawColor();
        color.a *= alpha;
        if (Channel(color.a) == 0)
            return;
        const GameObject& object = *text.gameObject();
        const Matrix4x4 m = object.rect().LocalToWorldMatrix();
        const float sx = std::hypot(m.m[0][0], m.m[1][0]);
        const float sy = std::hypot(m.m[0][1], m.m[1][1]);
        if (sx <= 1e-6f || sy <= 1e-6f)
            return;
        const Rect box = object.rect().Rect();
        const int boxWidth = static_cast<int>(std::lround(box.width * sx));
        const int boxHeight = static_cast<int>(std::lround(box.height * sy));
        desktop::TextLayout::Params params;
        params.fontName = text.Font();
        params.style = text.GetFontStyle();
        params.pixelSize =
            std::max(1, static_cast<int>(std::lround(static_cast<float>(text.FontSize()) * sy)));
        params.lineSpacing = text.LineSpacing();
        params.wrapWidth = text.Wrap() ? std::max(1, boxWidth) : 0;
        params.alignment = text.GetAlignment();
        if (text.BestFit()) {
            const auto scaled = [sy](int size) {
                return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * sy)));
            };
            params.pixelSize = desktop::TextLayout::BestFitSize(
                fonts, text.GetText(), params, scaled(text.BestFitMinSize()),
                scaled(text.BestFitMaxSize()), boxWidth, boxHeight);
        }
        const desktop::TextLayout layout =
            desktop::TextLayout::Build(fonts, text.GetText(), params);
        SDL_Surface* raster = layout.Render(boxWidth);
        if (raster == nullptr)
            return;
        const float bw = static_cast<float>(raster->w) / sx;
        const float bh = static_cast<float>(raster->h) / sy;
        const Vector2 fraction = AlignmentFraction(text.GetAlignment());
        const float left = box.x + (box.width - bw) * fraction.x;
        const float top = box.y + box.height - (box.height - bh) * fraction.y;
        const auto copy = [&](Vector2 offset, Color c) {
            SDL_Surface* pixels = SDL_ConvertSurfaceFormat(raster, SDL_PIXELFORMAT_RGBA32, 0);
            const SDL_Rect at = ScreenBox(object, {left + offset.x, top - bh + offset.y, bw, bh});
            addingText_ = true;
            AddPixels(pixels, c, {at.x, at.y, raster->w, raster->h}, clip);
            addingText_ = false;
            SDL_FreeSurface(pixels);
        };
        const auto effect = [&color](const Text::Effect& e) {
            Color c = e.color;
            c.a *= color.a;
            return c;
        };
        if (text.Shadow().enabled)
            copy(text.Shadow().distance, effect(text.Shadow()));
        if (text.Outline().enabled) {
            const Vector2 d = text.Outline().distance;
            for (Vector2 o :
                 {Vector2{d.x, d.y}, Vector2{-d.x, d.y}, Vector2{d.x, -d.y}, Vector2{-d.x, -d.y}})
                copy(o, effect(text.Outline()));
        }
        copy({0.0f, 0.0f}, color);
        SDL_FreeSurface(raster);
    }

    // The box of the texels of `surface` (RGBA32) that are not fully transparent.
    static SDL_Rect Inked(const SDL_Surface* surface) {
        int x0 = surface->w, y0 = surface->h, x1 = 0, y1 = 0;
        for (int y = 0; y < surface->h; ++y) {
            const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
            for (int x = 0; x < surface->w; ++x) {
                if (row[x * 4 + 3] != 0) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x + 1);
                    y1 = std::max(y1, y + 1);
                }
            }
        }
        return x1 > x0 ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : SDL_Rect{0, 0, 0, 0};
    }

    // The largest rectangle of texels of `surface` (RGBA32) whose alpha passes `take`, when it
    // holds the renderer's least worthwhile area; else an empty one. Every rectangle is tried
    // from each row up (no faster search: the floor is made before timing).
    template <typename Take>
    static SDL_Rect Largest(const SDL_Surface* surface, Take take) {
        const int w = surface->w;
        std::vector<int> run(static_cast<std::size_t>(w), 0);  // passing texels up from here
        SDL_Rect best{0, 0, 0, 0};
        for (int y = 0; y < surface->h; ++y) {
            const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
            for (int x = 0; x < w; ++x)
                run[static_cast<std::size_t>(x)] =
                    take(row[x * 4 + 3]) ? run[static_cast<std::size_t>(x)] + 1 : 0;
            for (int x = 0; x < w; ++x) {
                int height = run[static_cast<std::size_t>(x)];
                for (int right = x; right < w && height > 0; ++right) {
                    height = std::min(height, run[static_cast<std::size_t>(right)]);
                    if (height * (right - x + 1) > best.w * best.h)
                        best = {x, y - height + 1, right - x + 1, height};
                }
            }
        }
        return best.w * best.h >= desktop::TextureCache::kMinArea ? best : SDL_Rect{0, 0, 0, 0};
    }

    // `pieces` less `hole`.
    static std::vector<SDL_Rect> Subtract(const std::vector<SDL_Rect>& pieces,
                                          const SDL_Rect& hole) {
        std::vector<SDL_Rect> out;
        for (const SDL_Rect& p : pieces) {
            SDL_Rect cut;
            if (!SDL_IntersectRect(&p, &hole, &cut)) {
                out.push_back(p);
                continue;
            }
            const SDL_Rect around[4] = {{p.x, p.y, p.w, cut.y - p.y},
                                        {p.x, cut.y + cut.h, p.w, p.y + p.h - cut.y - cut.h},
                                        {p.x, cut.y, cut.x - p.x, cut.h},
                                        {cut.x + cut.w, cut.y, p.x + p.w - cut.x - cut.w, cut.h}};
            for (const SDL_Rect& a : around)
                if (a.w > 0 && a.h > 0)
                    out.push_back(a);
        }
        return out;
    }

    SDL_Renderer* target_;
    desktop::Viewport viewport_;
    std::vector<Layer> layers_;
    int skipped_ = 0;
    int stacks_ = 0;
    bool addingText_ = false;
};

bool WritePng(SDL_Surface* frame, SDL_Rect area, const std::string& file) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(frame, SDL_PIXELFORMAT_RGBA32, 0);
    if (rgba == nullptr)
        return false;
    Picture picture(area.w, area.h, "frame");
    for (int y = 0; y < area.h; ++y) {
        const auto* row = static_cast<const engine::Color32*>(rgba->pixels) +
                          static_cast<std::ptrdiff_t>(y + area.y) * (rgba->pitch / 4);
        for (int x = 0; x < area.w; ++x) {
            engine::Color32 c = row[x + area.x];
            c.a = 255;
            picture.SetPixel(x, y, c);
        }
    }
    SDL_FreeSurface(rgba);
    std::string error;
    if (!desktop::Screenshot::WritePng(picture, file, error)) {
        std::fprintf(stderr, "level_screen_bench: %s\n", error.c_str());
        return false;
    }
    return true;
}

// The renderer and the floor of one world on targets of one size.
class FramePair {
  public:
    FramePair(desktop::AppHost& host, FrameSize size)
        : size_(size),
          frame_(size.width, size.height),
          floorTarget_(size.width, size.height),
          layered_(size.width, size.height) {
        if (frame_.renderer == nullptr || floorTarget_.renderer == nullptr ||
            layered_.renderer == nullptr)
            return;
        const desktop::Viewport viewport = host.Resize(size.width, size.height).viewport;
        for (auto* made : {&renderer_, &layeredRenderer_}) {
            *made = std::make_unique<desktop::Renderer>(
                made == &renderer_ ? frame_.renderer : layered_.renderer, host.Fonts());
            (*made)->SetBackgroundColor(kBackground);
            (*made)->SetLetterboxColor(kLetterbox);
            (*made)->SetViewport(viewport);
        }
        layeredRenderer_->SetStacks(false);
        host.GetEngine().Step(1.0 / 60.0);  // lays the world out at the new size
        floor_ = std::make_unique<FrameFloor>(floorTarget_.renderer);
        floor_->Build(host.World(), renderer_->GetViewport(), size, host.Fonts());
        // The first frames raster the texts and make the textures; later ones draw from them.
        Draw(host.World());
        Draw(host.World());
        DrawLayered(host.World());
        DrawLayered(host.World());
    }
    bool Ok() const { return renderer_ != nullptr; }
    void Draw(ObjectWorld& world) {
        renderer_->DrawFrame(world);
        SDL_RenderPresent(frame_.renderer);
    }
    // The renderer with its stacks drawn layer by layer.
    void DrawLayered(ObjectWorld& world) {
        layeredRenderer_->DrawFrame(world);
        SDL_RenderPresent(layered_.renderer);
    }
    SDL_Surface* LayeredFrame() const { return layered_.surface; }
    void DrawFloor() {
        floor_->Draw();
        SDL_RenderPresent(floorTarget_.renderer);
    }
    desktop::Renderer& Renderer() { return *renderer_; }
    const FrameFloor& Floor() const { return *floor_; }
    SDL_Surface* Frame() const { return frame_.surface; }
    SDL_Surface* FloorFrame() const { return floorTarget_.surface; }
    FrameSize GetSize() const { return size_; }

  private:
    FrameSize size_;
    Target frame_;
    Target floorTarget_;
    Target layered_;
    std::unique_ptr<desktop::Renderer> renderer_;
    std::unique_ptr<desktop::Renderer> layeredRenderer_;
    std::unique_ptr<FrameFloor> floor_;
};

// The real level screen: the host, the screen opened and the level loaded with 5 found.
class RealScreen {
  public:
    static constexpr int kFound = 5;

    RealScreen() {
        std::string error;
        desktop::AppHost::Options options;
        options.manualClock = true;
        host_ = desktop::AppHost::Create(options, error);
        if (!host_) {
            problem_ = error;
            return;
        }
        host_->Resize(1080, 1920);
        host_->World().CreateObject("UserProfile")->AddComponent<UserProfile>();
        GameObject* canvas = host_->World().CreateObject("UICanvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();  // 640 x 1136, by width
        canvas->AddComponent<GraphicRaycaster>();
        if (!benchlevel::HasScreenWindow(*host_)) {
            problem_ = "the packaged level screen window is missing";
            return;
        }
        screen_ = benchlevel::OpenScreen(*host_, canvas);
        if (screen_ == nullptr) {
            problem_ = "the level screen did not open";
            return;
        }
        // Shown as the window stack leaves it once its opening fade is over.
        if (auto* group = screen_->gameObject()->GetComponent<CanvasGroup>())
            group->SetAlpha(1.0f);
        const benchlevel::BenchLevel& level = benchlevel::Level();
        AssetBundleManager* loader = benchlevel::PrepareLoader(level);
        benchlevel::LoadContent(*screen_, *loader, level, benchlevel::kDifferences);
        Steps(60);
        // Taps on the first patches' centres, as a player finds them.
        std::vector<Vector2> centres;
        for (const GameObject* patch : screen_->parent_1().Get()->Children()) {
            const auto corners = patch->rect().WorldCorners();
            centres.push_back(
                {(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f});
        }
        for (std::size_t i = 0; i < centres.size() && screen_->correctAttemptCount() < kFound;
             ++i) {
            PointerEvent event;
            event.position = centres[i];
            event.pressPosition = centres[i];
            event.system = &host_->Events();
            event.hit = host_->Events().RaycastTopmost(centres[i]);
            screen_->OnPointerUp(event);
            Steps(30);
        }
        Steps(120);  // the marks' animations settle
        if (screen_->correctAttemptCount() != kFound)
            problem_ = std::to_string(screen_->correctAttemptCount()) + " differences found, not " +
                       std::to_string(kFound);
    }
    const std::string& Problem() const { return problem_; }
    desktop::AppHost& Host() { return *host_; }

  private:
    void Steps(int frames) {
        for (int i = 0; i < frames; ++i)
            host_->GetEngine().Step(1.0 / 60.0);
    }

    std::unique_ptr<desktop::AppHost> host_;
    Gameplay* screen_ = nullptr;
    std::string problem_;
};

// A busy picture (so no scaler gets an easy flat area): stripes, rings and noise.
std::shared_ptr<Picture> Busy(int width, int height, std::uint32_t seed, bool roundAlpha) {
    auto picture = std::make_shared<Picture>(width, height, "busy");
    std::uint32_t s = seed;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            s = s * 1664525u + 1013904223u;
            const auto noise = static_cast<int>((s >> 24) & 31u);
            const int ring = static_cast<int>(std::hypot(x - width / 2, y - height / 3)) % 24;
            const auto r = static_cast<std::uint8_t>(std::min(255, (x * 255) / width + noise));
            const auto g = static_cast<std::uint8_t>(std::min(255, ring * 10 + noise));
            const auto b = static_cast<std::uint8_t>(((x / 7 + y / 5) % 2) * 120 + noise * 3);
            std::uint8_t a = 255;
            if (roundAlpha) {
                const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(width) - 0.5f;
                const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(height) - 0.5f;
                a = dx * dx + dy * dy <= 0.25f ? 255 : 0;
            }
            picture->SetPixel(x, y, {r, g, b, a});
        }
    }
    return picture;
}

GameObject* Place(GameObject& parent, const std::string& name, Vector2 position, Vector2 size) {
    GameObject* object = GameObject::Create(name, &parent);
    object->rect().SetAnchorMin({0, 1});
    object->rect().SetAnchorMax({0, 1});
    object->rect().SetPivot({0, 1});
    object->rect().SetAnchoredPosition(position);
    object->rect().SetSizeDelta(size);
    return object;
}

// The model scene, in its own host.
class ModelScene {
  public:
    ModelScene() {
        std::string error;
        desktop::AppHost::Options options;
        options.manualClock = true;
        host_ = desktop::AppHost::Create(options, error);
        if (!host_)
            return;
        host_->Resize(kSizes[1].width, kSizes[1].height);
        Build();
        pair_ = std::make_unique<FramePair>(*host_, kSizes[1]);
        stretch_ = std::make_unique<Target>(kSizes[1].width, kSizes[1].height);
        if (stretch_->renderer == nullptr)
            return;
        stretching_ = std::make_unique<desktop::Renderer>(stretch_->renderer, host_->Fonts());
        stretching_->SetBackgroundColor(kBackground);
        stretching_->SetLetterboxColor(kLetterbox);
        stretching_->SetViewport(pair_->Renderer().GetViewport());
        stretching_->SetDirectDraw(false);
        DrawStretching();
    }
    bool Ok() const { return host_ != nullptr && pair_ && pair_->Ok() && stretching_; }
    void Draw() { pair_->Draw(host_->World()); }
    void DrawFloor() { pair_->DrawFloor(); }
    void DrawStretching() {
        stretching_->DrawFrame(host_->World());
        SDL_RenderPresent(stretch_->renderer);
    }
    FramePair& Pair() { return *pair_; }
    SDL_Surface* StretchedFrame() const { return stretch_->surface; }
    // Zooms the first level picture (with its patches) about its top-left corner.
    void Zoom(float scale) { zoomed_->rect().SetLocalScale({scale, scale, 1.0f}); }

  private:
    void Build() {
        GameObject* root = host_->World().CreateObject("Canvas");
        root->AddComponent<Canvas>();
        root->AddComponent<CanvasScaler>();  // 640 x 1136, by width
        GameObject* bar = Place(*root, "TopBar", {0, 0}, {640, 90});
        bar->AddComponent<Image>()->SetColor({0.16f, 0.18f, 0.3f, 1.0f});
        GameObject* panel = Place(*bar, "Panel", {170, -12}, {300, 66});
        auto* panelImage = panel->AddComponent<Image>();
        panelImage->SetSprite(std::make_shared<Sprite>(Busy(96, 96, 7, false)));
        panelImage->SetType(Image::Type::Sliced);
        panelImage->SetBorder({24, 24, 24, 24});
        const auto iconSprite = std::make_shared<Sprite>(Busy(96, 96, 11, true));
        for (int i = 0; i < 3; ++i) {
            GameObject* icon =
                Place(*bar, "Icon" + std::to_string(i), {12.0f + 52.0f * i, -20}, {48, 48});
            icon->AddComponent<Image>()->SetSprite(iconSprite);
        }
        for (int i = 0; i < 2; ++i) {
            GameObject* label =
                Place(*bar, "Label" + std::to_string(i), {490.0f, -10.0f - 36.0f * i}, {140, 34});
            auto* text = label->AddComponent<Text>();
            text->SetText(i == 0 ? "Level 12" : "3 / 10");
            text->SetFontSize(24);
            text->SetAlignment(Alignment::MiddleCenter);
        }
        for (int p = 0; p < 2; ++p) {
            const float top = -100.0f - static_cast<float>(p) * 490.0f;
            GameObject* holder = Place(*root, "Picture" + std::to_string(p), {0, top}, {640, 480});
            holder->AddComponent<Image>()->SetSprite(std::make_shared<Sprite>(
                Busy(640, 480, 100u + static_cast<std::uint32_t>(p), false)));
            if (p == 0)
                zoomed_ = holder;
            for (int h = 0; h < 2; ++h) {
                GameObject* patchHolder =
                    Place(*holder, "Holder" + std::to_string(h), {0, 0}, {640, 480});
                for (int k = 0; k < 10; ++k) {
                    const int w = 30 + (k * 7 + h * 13) % 50;
                    const int ht = 30 + (k * 11 + h * 5) % 40;
                    auto patch =
                        Busy(w, ht, 1000u + static_cast<std::uint32_t>(p * 100 + h * 10 + k),
                             k % 3 == 0);
                    const float x = 20.0f + static_cast<float>((k * 61 + h * 29) % 560);
                    const float y = -20.0f - static_cast<float>((k * 43 + h * 71) % 400);
                    GameObject* object = Place(*patchHolder, "Patch" + std::to_string(k), {x, y},
                                               {static_cast<float>(w), static_cast<float>(ht)});
                    object->AddComponent<Image>()->SetSprite(std::make_shared<Sprite>(patch));
                }
            }
        }
        GameObject* strip = Place(*root, "Strip", {0, -1080}, {640, 12});
        strip->AddComponent<Image>()->SetColor({0.9f, 0.5f, 0.2f, 0.85f});
    }

    std::unique_ptr<desktop::AppHost> host_;
    std::unique_ptr<FramePair> pair_;
    std::unique_ptr<Target> stretch_;
    std::unique_ptr<desktop::Renderer> stretching_;
    GameObject* zoomed_ = nullptr;
};

// Times `frame` and `floor` one after the other, the floor first every other call (so neither
// always finds the caches as the other left them); adds the floor's time to `floorSeconds` and
// returns the frame's.
template <typename Frame, typename Floor>
double TimedPair(Frame&& frame, Floor&& floor, bool& floorFirst, double& floorSeconds) {
    double frameSeconds = 0.0;
    const auto timeFrame = [&] {
        const auto start = std::chrono::steady_clock::now();
        frame();
        frameSeconds = SecondsSince(start);
    };
    const auto timeFloor = [&] {
        const auto start = std::chrono::steady_clock::now();
        floor();
        floorSeconds += SecondsSince(start);
    };
    if (floorFirst) {
        timeFloor();
        timeFrame();
    } else {
        timeFrame();
        timeFloor();
    }
    floorFirst = !floorFirst;
    return frameSeconds;
}

void Report(benchmark::State& state, double rendererSeconds, double floorSeconds,
            const FramePair& pair) {
    const auto n = static_cast<double>(state.iterations());
    state.counters["renderer_ms"] = rendererSeconds / n * 1e3;
    state.counters["floor_ms"] = floorSeconds / n * 1e3;
    state.counters["per_floor"] = floorSeconds > 0.0 ? rendererSeconds / floorSeconds : 0.0;
    state.counters["floor_mpixels"] = pair.Floor().Pixels() / 1e6;
    state.counters["floor_skipped"] = pair.Floor().Skipped();
}

}  // namespace

// The hosts live in main, so they go before the thread's engine state at exit; one host at a
// time, as the game session is one.
int main(int argc, char** argv) {
    std::string shots;
    std::string frames;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--screenshots=", 0) == 0)
            shots = arg.substr(14);
        else if (arg.rfind("--frames=", 0) == 0)
            frames = arg.substr(9);
    }
    if (!shots.empty()) {
        ModelScene model;
        if (!model.Ok()) {
            std::fprintf(stderr,
                         "level_screen_bench: the fonts or the software renderer are "
                         "missing\n");
            return 1;
        }
        model.Zoom(1.8f);
        model.Draw();
        model.DrawStretching();
        const SDL_Rect crop{0, 169, 540, 400};  // 100 canvas units below the top
        const bool ok = WritePng(model.StretchedFrame(), crop, shots + "-stretched.png") &&
                        WritePng(model.Pair().Frame(), crop, shots + "-fitted.png");
        return ok ? 0 : 1;
    }
    if (!frames.empty()) {
        RealScreen real;
        if (!real.Problem().empty()) {
            std::fprintf(stderr, "level_screen_bench: %s\n", real.Problem().c_str());
            return 1;
        }
        FramePair pair(real.Host(), kSizes[1]);
        if (!pair.Ok())
            return 1;
        pair.Draw(real.Host().World());
        pair.DrawFloor();
        pair.DrawLayered(real.Host().World());
        const SDL_Rect all{0, 0, kSizes[1].width, kSizes[1].height};
        const bool ok = WritePng(pair.Frame(), all, frames + "-renderer.png") &&
                        WritePng(pair.FloorFrame(), all, frames + "-floor.png");
        // The frame with its stacks and without, pixel for pixel.
        int differ = 0;
        for (int y = 0; y < kSizes[1].height; ++y) {
            const auto* a = reinterpret_cast<const Uint32*>(
                static_cast<const Uint8*>(pair.Frame()->pixels) + y * pair.Frame()->pitch);
            const auto* b = reinterpret_cast<const Uint32*>(
                static_cast<const Uint8*>(pair.LayeredFrame()->pixels) +
                y * pair.LayeredFrame()->pitch);
            for (int x = 0; x < kSizes[1].width; ++x)
                differ += a[x] != b[x] ? 1 : 0;
        }
        std::fprintf(stderr,
                     "level_screen_bench: %d elements, %d without a floor layer; %d stacks (the "
                     "floor: %d), %d pixels differ from the frame drawn layer by layer\n",
                     pair.Renderer().LastFrame().images + pair.Renderer().LastFrame().texts,
                     pair.Floor().Skipped(), pair.Renderer().LastFrame().stacks,
                     pair.Floor().Stacks(), differ);
        return ok ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    // Each benchmark makes its scene when it starts and drops the other's.
    std::unique_ptr<RealScreen> real;
    std::unique_ptr<FramePair> pair;
    std::unique_ptr<ModelScene> model;
    benchmark::RegisterBenchmark(
        "BM_LevelScreenAgainstFloor",
        [&](benchmark::State& state) {
            model.reset();
            if (!real) {
                real = std::make_unique<RealScreen>();
                pair.reset();
            }
            if (!real->Problem().empty()) {
                state.SkipWithError(real->Problem().c_str());
                return;
            }
            const FrameSize size = kSizes[state.range(0)];
            if (!pair || pair->GetSize().width != size.width)
                pair = std::make_unique<FramePair>(real->Host(), size);
            if (!pair->Ok()) {
                state.SkipWithError("the software renderer is missing");
                return;
            }
            double rendererSeconds = 0.0;
            double floorSeconds = 0.0;
            double layeredSeconds = 0.0;
            bool floorFirst = false;
            for (auto _ : state) {
                const auto start = std::chrono::steady_clock::now();
                pair->DrawLayered(real->Host().World());
                layeredSeconds += SecondsSince(start);
                const double frame =
                    TimedPair([&] { pair->Draw(real->Host().World()); }, [&] { pair->DrawFloor(); },
                              floorFirst, floorSeconds);
                rendererSeconds += frame;
                state.SetIterationTime(frame);
            }
            Report(state, rendererSeconds, floorSeconds, *pair);
            state.counters["layered_ms"] =
                layeredSeconds / static_cast<double>(state.iterations()) * 1e3;
            state.counters["per_layered"] =
                layeredSeconds > 0.0 ? rendererSeconds / layeredSeconds : 0.0;
            state.counters["stacks"] = pair->Renderer().LastFrame().stacks;
            state.counters["floor_stacks"] = pair->Floor().Stacks();
            state.counters["width"] = size.width;
            state.counters["height"] = size.height;
            // Linear in pixels when this stays the same across the sizes.
            state.counters["ns_per_pixel"] = rendererSeconds /
                                             static_cast<double>(state.iterations()) * 1e9 /
                                             (static_cast<double>(size.width) * size.height);
            const desktop::Renderer::Stats& stats = pair->Renderer().LastFrame();
            state.counters["elements"] = static_cast<double>(stats.images + stats.texts);
        })
        ->DenseRange(0, 2)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        "BM_ModelSceneAgainstFloor",
        [&](benchmark::State& state) {
            pair.reset();
            real.reset();
            if (!model)
                model = std::make_unique<ModelScene>();
            if (!model->Ok()) {
                state.SkipWithError("the model scene did not start");
                return;
            }
            double rendererSeconds = 0.0;
            double floorSeconds = 0.0;
            double stretchSeconds = 0.0;
            bool floorFirst = false;
            for (auto _ : state) {
                const auto start = std::chrono::steady_clock::now();
                model->DrawStretching();
                stretchSeconds += SecondsSince(start);
                const double frame = TimedPair([&] { model->Draw(); }, [&] { model->DrawFloor(); },
                                               floorFirst, floorSeconds);
                rendererSeconds += frame;
                state.SetIterationTime(frame);
            }
            Report(state, rendererSeconds, floorSeconds, model->Pair());
            state.counters["stretching_ms"] =
                stretchSeconds / static_cast<double>(state.iterations()) * 1e3;
            state.counters["per_stretching"] =
                stretchSeconds > 0.0 ? rendererSeconds / stretchSeconds : 0.0;
        })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    pair.reset();
    real.reset();
    model.reset();
    benchmark::Shutdown();
    return 0;
}
