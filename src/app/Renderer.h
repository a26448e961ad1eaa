#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/ImageMesh.h"
#include "app/NightOverlayMesh.h"
#include "app/TextLayout.h"
#include "app/TextureCache.h"
#include "engine/Math.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {
class GameObject;
class Graphic;
class Image;
class Material;
class ObjectWorld;
class Text;
class TextMesh;
}  // namespace engine

namespace desktop {

class FontLibrary;

// Where the world's screen lies in the render target, in target pixels from its top-left
// corner. World space is that rect in pixels with the origin at its lower left.
struct Viewport {
    int x = 0;
    int y = 0;
    int width = 640;
    int height = 1136;
};

// Draws the object tree of a world, once per frame, into an SDL renderer (a window's, or a
// software renderer on a surface for screenshots).
//
// What is drawn: the images and texts that are active and enabled, on objects active in the
// hierarchy, walking the loaded scenes then the survivors in tree order. A disabled canvas
// hides its whole subtree. Draw order is the hit test's: by the sorting canvas's layer order,
// then its sorting order (see Canvas), then tree order, later on top.
//
// - Geometry comes from the rect transform's local-to-world matrix, so anchors, pivot, scale
//   and rotation (about any axis, projected flat) all apply. The matrices are kept from frame
//   to frame until a transform changes (RectTransform::ChangeCount) or a root's matrix or
//   rect does. Axis-aligned geometry is snapped
//   to whole pixels so edges stay crisp and slices meet without seams.
// - Colour: the graphic's colour times its tint, alpha times the canvas groups' alphas
//   (multiplied down the tree; a group that ignores its parents starts afresh). Fully
//   transparent elements are skipped.
// - Images: see ImageMesh for the image types. A simple image draws from its sprite scaled
//   once to the pixel size it is drawn at (TextureCache::ForPictureAt; scaled again when that
//   size changes, so zooms and turns stay sharp), copied texel for texel when it lies
//   axis-aligned (one drawn over more than twice the viewport's area is stretched instead),
//   with its colour baked into that texture while the colour stays from frame to frame (a
//   colour that changes every frame, as in a fade, modulates the copy instead); a plain-colour
//   axis-aligned quad fills a rectangle. An axis-aligned sliced image is drawn once into a
//   texture of its drawn size and copied while its size, colour and slices stay
//   (TextureCache::ForMesh), and drawn directly in frames where they change. An image with
//   the night overlay's material is drawn as darkness with the torch's hole of light
//   (NightOverlayMesh). Other images come from their picture's texture, at a half-size level
//   when drawn at half size or less.
// - Occlusion: what lies under a later opaque element (a fitted copy of a picture with no
//   transparent texel at full alpha, a plain fill at full alpha, the night overlay's opaque
//   darkness), within that element's clip, is not copied, the background fill included.
// - Stacks: two or more translucent copies in a row (fitted pictures drawn as screen boxes
//   with their colour baked in, under one clip, their joint box at most a quarter larger than
//   the largest of them) over an opaque copy that covers their joint box, with everything
//   drawn in between that reaches into the box a copy too, draw as one opaque copy of the
//   box's final pixels. That copy is drawn once into a texture (TextureCache::ForStack) and
//   again when any copy in it changes (its picture, colour, size, place within the box, or
//   whether it is drawn), and only in a frame where the stack looks as in the last one (a
//   stack that changes from frame to frame is drawn layer by layer); it covers what lies
//   under it like an opaque copy. The frame's pixels are the same: the box's pixels are
//   those the same copies give, each copied once.
// - Texts: laid out by TextLayout in screen pixels (font size times the element's vertical
//   scale), so they stay sharp at any canvas scale; wrapped at the rect width when wrap is
//   on; best fit picks the largest size from the min to the max size that fits the rect.
//   Lines align by the alignment's column, the block by its row; text may overflow the rect.
//   Shadow (one copy) and outline (four copies at plus and minus the distance) are drawn
//   below the text in their colours, their alpha times the text's.
//   Upright texts take their colours baked into copies of the raster while the colours stay
//   from frame to frame (TextureCache::TintedText).
// - Scene texts (TextMesh): laid out the same way, unwrapped, at the font size times the
//   character size and the vertical scale, over the block the label reports (LocalBlock).
// - Scroll areas clip what lies under their viewport to the viewport's screen rectangle (an
//   axis-aligned box around it when rotated).
// - Outside the viewport the target is filled with the letterbox colour.
class Renderer {
  public:
    // One element to draw, as the tree walk found it.
    struct DrawItem {
        const engine::Image* image = nullptr;  // exactly one of image, text and textMesh is set
        const engine::Text* text = nullptr;
        const engine::TextMesh* textMesh = nullptr;
        float alpha = 1.0f;  // canvas groups
        int layer = 0;
        int order = 0;
        int clip = -1;  // index into the clip rects, -1 for none
    };
    struct DrawList {
        std::vector<DrawItem> items;
        // Clip rectangles in world space.
        std::vector<engine::Rect> clips;
        void Clear() {
            items.clear();
            clips.clear();
        }
    };
    struct Stats {
        int images = 0;
        int texts = 0;
        int triangles = 0;
        int textRasters = 0;  // texts laid out and uploaded this frame (cache misses)
        int stacks = 0;       // stacks drawn as one copy (see the class comment)
    };

    Renderer(SDL_Renderer* target, FontLibrary& fonts);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void SetViewport(const Viewport& viewport) { viewport_ = viewport; }
    const Viewport& GetViewport() const { return viewport_; }
    // Behind everything inside the viewport, and the bars outside it.
    void SetBackgroundColor(engine::Color color) { background_ = color; }
    void SetLetterboxColor(engine::Color color) { letterbox_ = color; }

    // Clears the target, draws the world's tree and ends the texture caches' frame. Does not
    // present.
    void DrawFrame(engine::ObjectWorld& world);

    // The tree walk alone: every element to draw, in draw order.
    static void Collect(engine::ObjectWorld& world, DrawList& out);

    // On (the default): simple images draw from pictures scaled to their drawn size (see
    // TextureCache) and plain axis-aligned quads fill rectangles. Off: every image is
    // stretched from its picture as triangles, the way to measure what the direct paths save.
    void SetDirectDraw(bool on) { directDraw_ = on; }
    // On (the default): stacks draw as one copy (see the class comment). Off: layer by layer,
    // the way to see that both give the same pixels and to measure what stacks save.
    void SetStacks(bool on) { stacks_ = on; }

    TextureCache& Textures() { return textures_; }
    const Stats& LastFrame() const { return stats_; }

  private:
    // Pictures drawn larger than this on either side, or over more than twice the viewport's
    // area, are stretched instead of fitted.
    static constexpr int kMaxFittedSize = 4096;

    // Drops the kept world matrices when they may be stale.
    void CheckMatrices(engine::ObjectWorld& world);
    const engine::Matrix4x4& WorldMatrix(const engine::GameObject& object);

    void DrawImage(const DrawItem& item);
    // An image whose material is the night overlay's (NightOverlayMesh): darkness in the
    // image's colour over its rect, clear within the torch.
    void DrawNightOverlay(const DrawItem& item, const engine::Material& material, engine::Rect rect,
                          const engine::Matrix4x4& m, engine::Color color);
    // The upright case, by copies into `box` (target pixels): four filled bands round the
    // torch's square and the square from a mask texture of the torch's rim (kept while its
    // size stays). False when the mask cannot be made.
    bool DrawNightOverlayBoxes(const SDL_Rect& box, engine::Vector2 centre, float radius,
                               engine::Color color);
    // What this frame's list draws opaque, for what lies under it: the opaque darkness of the
    // night overlays, fitted copies of pictures with no transparent texel and plain fills, at
    // full alpha (within their clips).
    void FindOccluders();
    // Adds list item `index` (an image of colour `color`, at full alpha) as an occluder when
    // it draws as a copy or fill with a solid part: a plain fill, a fitted picture or a
    // composed sliced panel (the part of it at full alpha, see TextureCache::Level).
    void FindOpaqueCopy(int index, engine::Color color);
    static constexpr int kMaxPieces = 16;
    // `box` (target pixels) less what opaque elements drawn after the current item (every one
    // while drawing_ is -1) cover, as up to kMaxPieces rects (a cover that would take more is
    // not cut out); their number.
    int VisiblePieces(const SDL_Rect& box, SDL_Rect (&pieces)[kMaxPieces]) const;
    // `p` less `cut` (a rect inside it) as up to four rects; their number.
    static int Around(const SDL_Rect& p, const SDL_Rect& cut, SDL_Rect (&out)[4]);
    // Copies `from` of `texture` to `to` (the same size); `unblended` when the texture's blend
    // mode is none and it is not modulated. SDL's software copy of such rows, when they lie
    // on 16-byte boundaries, streams each row's 64-byte blocks past the cache and then writes
    // the rest of the row through it, which stalls on every row: on a software target an
    // unblended copy whose width is not a multiple of 16 pixels is made as two, the whole
    // 16-pixel blocks and the rest (the same pixels, several times faster).
    void CopyRect(SDL_Texture* texture, const SDL_Rect& from, const SDL_Rect& to, bool unblended);
    // Copies the visible pieces of `box` from `texture` (its top-left texel at the box's), or
    // fills them with the draw colour when `texture` is null.
    void CopyPieces(SDL_Texture* texture, const SDL_Rect& box);
    // Copies the visible pieces of `tex` placed at `box` (its size), blended, leaving out its
    // clear area and copying its solid area unblended when `solidOpaque` (the copy keeps full
    // alpha there).
    void CopyShaped(const TextureCache::Level& tex, const SDL_Rect& box, bool solidOpaque);
    // `pieces` less `hole`; false (the pieces untouched) when that takes more than kMaxPieces.
    static bool CutHole(SDL_Rect (&pieces)[kMaxPieces], int& count, const SDL_Rect& hole);
    // The target box of clip rect `clip` within the viewport (the viewport for -1).
    SDL_Rect ClipBox(int clip) const;
    // Whether `element` looks as `look` says (a digest of what its cached texture holds) the
    // same as in the last frame, or was not drawn then; records the look for the next frame.
    // Elements whose look changes every frame are drawn directly instead of cached.
    bool SteadyLook(const void* element, std::uint64_t look);
    // The same for a stack (keyed by its last item's image).
    bool SteadyStack(const void* element, std::uint64_t look);
    // An opaque texture of colour `rgb` (0xRRGGBB) at least `width` x `height`, kept while it
    // is large enough and the colour stays; null when it cannot be made.
    SDL_Texture* DarkTexture(int width, int height, std::uint32_t rgb);
    // The target pixel box of mesh_ under `m` when it is one axis-aligned, unmirrored quad
    // sampling its whole sprite upright; false otherwise.
    bool ScreenBox(const Mesh& mesh, const engine::Matrix4x4& m, SDL_Rect& out) const;
    // A simple image's picture fitted to the size mesh_ (its quad) is drawn at (Renderer.cpp).
    struct Fitted;
    // A list item drawn as a copy of its fitted picture with its colour baked in (Renderer.cpp).
    struct Copy;
    // Fills `out` when list item `item` is drawn as a Copy; false otherwise.
    bool CopyOf(const DrawItem& item, Copy& out);
    // Whether `item`, not a Copy, may draw into `box` (target pixels); texts always may.
    bool MayReach(const DrawItem& item, const SDL_Rect& box);
    // This frame's stacks (see the class comment), from copies_.
    void FindStacks();
    // Makes items `first` to `last` (a run of translucent copies within `box`) a stack when
    // they are one; false when not.
    bool AddStack(int first, int last, SDL_Rect box);
    // Draws what the stack's texture holds: the parts of its copies within `box`.
    bool DrawStackParts(const std::vector<int>& parts, const SDL_Rect& box);
    enum class Fit { Nothing, Failed, Ready };  // nothing to see, cannot fit, fitted
    Fit PrepareFitted(const engine::Image& image, const engine::Matrix4x4& m, engine::Color color,
                      Fitted& out);
    // Draws mesh_ (a simple image's quad) from its picture fitted to the drawn size: a copy
    // when the quad is a screen box (the colour baked into the texture while it stays the
    // same from frame to frame), else triangles. False when it cannot, so the caller draws it
    // the general way.
    bool DrawFitted(const engine::Image& image, const engine::Matrix4x4& m, engine::Color color);
    // Fills mesh_ as a rectangle when it is a screen box; false otherwise.
    bool FillBox(const engine::Matrix4x4& m, engine::Color color);
    void DrawText(const DrawItem& item);
    void DrawTextMesh(const DrawItem& item);
    // Renders `layout` `width` pixels wide into the text cache under `key` and counts the
    // raster; null when it cannot be drawn.
    const TextureCache::TextTexture* StoreRaster(const std::string& key, const TextLayout& layout,
                                                 int width, int pixelSize);
    void ApplyClip(int clip);
    // Texture coordinates of a mesh uv: (u0 + uv.x * du, v0 + (1 - uv.y) * dv).
    struct UvMap {
        float u0 = 0.0f;
        float v0 = 0.0f;
        float du = 1.0f;
        float dv = 1.0f;
    };
    enum class Snap { None, Vertices, Translate };
    // Maps the mesh to target pixels and draws it with `texture` (null: plain colour).
    void Emit(const Mesh& mesh, const engine::Matrix4x4& localToWorld, engine::Color color,
              const UvMap& uv, SDL_Texture* texture, Snap snap);
    // Maps the mesh to target pixels into vertices_ and indices_.
    void MapVertices(const Mesh& mesh, const engine::Matrix4x4& localToWorld, engine::Color color,
                     const UvMap& uv, Snap snap);
    // A sliced image's triangles (mesh_ with `uv` at mip `level`), axis-aligned, drawn once
    // into a texture of their box and copied while they stay the same (TextureCache::ForMesh).
    // False when they change from frame to frame or cannot be cached, so the caller draws
    // them directly.
    bool DrawComposed(const engine::Image& image, int level, const engine::Matrix4x4& m,
                      engine::Color color, const UvMap& uv);
    // DrawComposed's box and texture; false when it would draw them directly.
    bool PrepareComposed(const engine::Image& image, int level, const engine::Matrix4x4& m,
                         engine::Color color, const UvMap& uv, SDL_Rect& box,
                         TextureCache::Level& tex);
    // The texture an image's sprite is drawn from at its drawn density (its mip `level`) and
    // the sprite's part of it; null when the picture cannot be uploaded.
    SDL_Texture* SpriteTexture(const engine::Image& image, const ImageMesh::Input& input,
                               const engine::Matrix4x4& m, int& level, UvMap& uv);

    SDL_Renderer* target_;
    FontLibrary& fonts_;
    TextureCache textures_;
    Viewport viewport_;
    engine::Color background_{0.08f, 0.09f, 0.13f, 1.0f};
    engine::Color letterbox_{0.02f, 0.02f, 0.03f, 1.0f};
    DrawList list_;
    const std::vector<engine::Rect>* clips_ = nullptr;
    int currentClip_ = -2;
    Mesh mesh_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<SDL_Vertex> composed_;  // vertices_ relative to their box
    std::vector<NightOverlayMesh::Vertex> nightVertices_;
    // The torch mask of the last size and colour drawn (the colour, alpha the darkness).
    SDL_Texture* torchMask_ = nullptr;
    int torchMaskSize_ = 0;
    std::uint32_t torchMaskColor_ = 0;
    SDL_Texture* darkTexture_ = nullptr;
    int darkWidth_ = 0;
    int darkHeight_ = 0;
    std::uint32_t darkColor_ = 0;
    // A screen rect of opaque darkness and the draw item that draws it.
    struct Occluder {
        int item = 0;
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
    };
    std::vector<Occluder> occluders_;
    int drawing_ = 0;  // the index of the item being drawn
    struct Stack;      // Renderer.cpp
    std::vector<Stack> stackList_;
    std::vector<int> stackOf_;  // per list item: its stack's index, or -1
    std::vector<Copy> copies_;  // per list item
    std::vector<int> stackParts_;
    std::vector<std::uint64_t> recipe_;
    bool stacks_ = true;
    bool splitCopies_ = false;  // see CopyRect
    Stats stats_;
    bool directDraw_ = true;
    // SteadyLook's records, this frame's and the last.
    std::unordered_map<const void*, std::uint64_t> looks_;
    std::unordered_map<const void*, std::uint64_t> lastLooks_;
    std::unordered_map<const void*, std::uint64_t> stackLooks_;
    std::unordered_map<const void*, std::uint64_t> lastStackLooks_;
    std::unordered_map<const engine::GameObject*, engine::Matrix4x4> matrices_;
    std::uint64_t matrixChanges_ = 0;
    std::vector<std::pair<engine::Matrix4x4, engine::Rect>> rootFrames_;
    std::vector<std::pair<engine::Matrix4x4, engine::Rect>> newRootFrames_;
};

}  // namespace desktop
