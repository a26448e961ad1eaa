#include "app/Renderer.h"
#include "app/NightOverlayMesh.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "app/FontLibrary.h"
#include "app/TextLayout.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Material.h"
#include "engine/ObjectWorld.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/ScrollRect.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "engine/TextMesh.h"

namespace desktop {

using namespace engine;

namespace {

// `mesh` becomes the two triangles of `rect`, the picture's corners mapped onto its corners.
void SetQuad(Mesh& mesh, const Rect& rect) {
    mesh.Clear();
    mesh.vertices = {{{rect.x, rect.y}, {0.0f, 0.0f}},
                     {{rect.x + rect.width, rect.y}, {1.0f, 0.0f}},
                     {{rect.x + rect.width, rect.y + rect.height}, {1.0f, 1.0f}},
                     {{rect.x, rect.y + rect.height}, {0.0f, 1.0f}}};
    mesh.indices = {0, 1, 2, 0, 2, 3};
}

struct WalkState {
    int layer = 0;
    int order = 0;
    float alpha = 1.0f;
    int clip = -1;
};

struct Walker {
    Renderer::DrawList& out;
    // Viewports of the scroll areas met on the way down, waiting for their object.
    std::vector<const GameObject*> viewports;

    Rect WorldBounds(const GameObject& object) const {
        const auto corners = object.rect().WorldCorners();
        Vector2 lo = corners[0].XY();
        Vector2 hi = lo;
        for (const Vector3& c : corners) {
            lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
            hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
        }
        return Rect::MinMax(lo, hi);
    }

    void Walk(const GameObject& object, WalkState state) {
        if (!object.ActiveInHierarchy())
            return;
        const std::size_t count = object.ComponentCount();
        for (std::size_t i = 0; i < count; ++i) {
            const auto* canvas = dynamic_cast<const Canvas*>(object.GetComponentAt(i));
            if (canvas == nullptr)
                continue;
            if (!canvas->Enabled())
                return;
            if (canvas->DecidesSorting()) {
                state.layer = canvas->SortingLayerOrder();
                state.order = canvas->SortingOrder();
            }
        }
        for (std::size_t i = 0; i < count; ++i) {
            Component* component = object.GetComponentAt(i);
            if (const auto* group = dynamic_cast<const CanvasGroup*>(component)) {
                if (group->Enabled())
                    state.alpha =
                        group->IgnoreParentGroups() ? group->Alpha() : state.alpha * group->Alpha();
            } else if (const auto* scroll = dynamic_cast<const ScrollRect*>(component)) {
                if (scroll->IsActiveAndEnabled()) {
                    if (const GameObject* viewport = scroll->Viewport())
                        viewports.push_back(viewport);
                }
            }
        }
        if (const auto it = std::find(viewports.begin(), viewports.end(), &object);
            it != viewports.end()) {
            viewports.erase(it);
            Rect bounds = WorldBounds(object);
            if (state.clip >= 0) {
                const Rect outer = out.clips[static_cast<std::size_t>(state.clip)];
                const Vector2 lo{std::max(bounds.x, outer.x), std::max(bounds.y, outer.y)};
                const Vector2 hi{std::min(bounds.Max().x, outer.Max().x),
                                 std::min(bounds.Max().y, outer.Max().y)};
                bounds = Rect::MinMax(lo, {std::max(lo.x, hi.x), std::max(lo.y, hi.y)});
            }
            out.clips.push_back(bounds);
            state.clip = static_cast<int>(out.clips.size() - 1);
        }
        for (std::size_t i = 0; i < count; ++i) {
            Component* component = object.GetComponentAt(i);
            if (const auto* mesh = dynamic_cast<const TextMesh*>(component)) {
                if (mesh->IsActiveAndEnabled()) {
                    Renderer::DrawItem item;
                    item.textMesh = mesh;
                    item.alpha = state.alpha;
                    item.layer = state.layer;
                    item.order = state.order;
                    item.clip = state.clip;
                    out.items.push_back(item);
                }
                continue;
            }
            const auto* graphic = dynamic_cast<const Graphic*>(component);
            if (graphic == nullptr || !graphic->IsActiveAndEnabled())
                continue;
            Renderer::DrawItem item;
            item.image = dynamic_cast<const Image*>(graphic);
            item.text = item.image == nullptr ? dynamic_cast<const Text*>(graphic) : nullptr;
            if (item.image == nullptr && item.text == nullptr)
                continue;  // a bare graphic is an invisible tap receiver
            item.alpha = state.alpha;
            item.layer = state.layer;
            item.order = state.order;
            item.clip = state.clip;
            out.items.push_back(item);
        }
        for (std::size_t i = 0; i < object.ChildCount(); ++i) {
            if (const GameObject* child = object.GetChild(i))
                Walk(*child, state);
        }
    }
};

Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f));
}

long long Area(const SDL_Rect& r) {
    return static_cast<long long>(r.w) * r.h;
}

// Whether `outer` holds all of `inner`.
bool Holds(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

bool AxisAligned(const Matrix4x4& m) {
    return std::abs(m.m[0][1]) < 1e-5f && std::abs(m.m[1][0]) < 1e-5f;
}

// Screen scale of the local x and y axes.
Vector2 AxisScale(const Matrix4x4& m) {
    return {std::sqrt(m.m[0][0] * m.m[0][0] + m.m[1][0] * m.m[1][0]),
            std::sqrt(m.m[0][1] * m.m[0][1] + m.m[1][1] * m.m[1][1])};
}

}  // namespace

struct Renderer::Fitted {
    SDL_Rect box{};  // target pixels, when a copy
    TextureCache::Level tex;
    bool copy = false;   // the quad is a screen box, drawn by copying
    bool baked = false;  // the texture holds the colour
};

struct Renderer::Copy {
    bool ok = false;
    SDL_Rect box{};  // target pixels
    TextureCache::Level tex;
};

struct Renderer::Stack {
    int first = 0;  // its translucent copies; the last one draws the stack
    int last = 0;
    SDL_Rect box{};  // target pixels
    SDL_Texture* texture = nullptr;
};

Renderer::Renderer(SDL_Renderer* target, FontLibrary& fonts)
    : target_(target), fonts_(fonts), textures_(target) {
    SDL_RendererInfo info;
    splitCopies_ =
        SDL_GetRendererInfo(target_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void Renderer::CopyRect(SDL_Texture* texture, const SDL_Rect& from, const SDL_Rect& to,
                        bool unblended) {
    const int whole = to.w / 16 * 16;
    if (!unblended || !splitCopies_ || whole == 0 || whole == to.w) {
        SDL_RenderCopy(target_, texture, &from, &to);
        return;
    }
    const SDL_Rect blocksFrom{from.x, from.y, whole, from.h};
    const SDL_Rect blocksTo{to.x, to.y, whole, to.h};
    const SDL_Rect restFrom{from.x + whole, from.y, from.w - whole, from.h};
    const SDL_Rect restTo{to.x + whole, to.y, to.w - whole, to.h};
    SDL_RenderCopy(target_, texture, &blocksFrom, &blocksTo);
    SDL_RenderCopy(target_, texture, &restFrom, &restTo);
}

Renderer::~Renderer() {
    if (torchMask_ != nullptr)
        SDL_DestroyTexture(torchMask_);
    if (darkTexture_ != nullptr)
        SDL_DestroyTexture(darkTexture_);
}

void Renderer::Collect(ObjectWorld& world, DrawList& out) {
    out.Clear();
    Walker walker{out, {}};
    std::vector<Scene*> scenes = world.Scenes().LoadedScenes();
    scenes.push_back(&world.Scenes().SurvivorScene());
    for (Scene* scene : scenes) {
        for (std::size_t i = 0; i < scene->RootCount(); ++i) {
            if (const GameObject* root = scene->GetRoot(i))
                walker.Walk(*root, WalkState{});
        }
    }
    std::stable_sort(out.items.begin(), out.items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.layer != b.layer)
            return a.layer < b.layer;
        return a.order < b.order;
    });
}

void Renderer::CheckMatrices(ObjectWorld& world) {
    newRootFrames_.clear();
    std::vector<Scene*> scenes = world.Scenes().LoadedScenes();
    scenes.push_back(&world.Scenes().SurvivorScene());
    for (Scene* scene : scenes) {
        for (std::size_t i = 0; i < scene->RootCount(); ++i) {
            if (const GameObject* root = scene->GetRoot(i))
                newRootFrames_.emplace_back(root->rect().LocalToWorldMatrix(), root->rect().Rect());
        }
    }
    if (RectTransform::ChangeCount() != matrixChanges_ || newRootFrames_ != rootFrames_) {
        matrices_.clear();
        matrixChanges_ = RectTransform::ChangeCount();
        std::swap(rootFrames_, newRootFrames_);
    }
}

const Matrix4x4& Renderer::WorldMatrix(const GameObject& object) {
    const auto [it, added] = matrices_.try_emplace(&object);
    if (added)
        it->second = object.rect().LocalToWorldMatrix();
    return it->second;
}

void Renderer::DrawFrame(ObjectWorld& world) {
    stats_ = {};
    CheckMatrices(world);
    SDL_RenderSetClipRect(target_, nullptr);
    Collect(world, list_);
    clips_ = &list_.clips;
    FindStacks();
    FindOccluders();

    // The letterbox bars, and the viewport's background where no opaque element covers it.
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_Rect whole{0, 0, 0, 0};
    SDL_GetRendererOutputSize(target_, &whole.w, &whole.h);
    const SDL_Rect view{viewport_.x, viewport_.y, viewport_.width, viewport_.height};
    SDL_SetRenderDrawColor(target_, Channel(letterbox_.r), Channel(letterbox_.g),
                           Channel(letterbox_.b), 255);
    SDL_Rect inside;
    if (!SDL_IntersectRect(&whole, &view, &inside)) {
        SDL_RenderClear(target_);
    } else {
        SDL_Rect bars[4];
        for (int i = 0, n = Around(whole, inside, bars); i < n; ++i)
            SDL_RenderFillRect(target_, &bars[i]);
    }
    SDL_SetRenderDrawColor(target_, Channel(background_.r), Channel(background_.g),
                           Channel(background_.b), 255);
    drawing_ = -1;
    SDL_Rect pieces[kMaxPieces];
    for (int i = 0, n = VisiblePieces(view, pieces); i < n; ++i)
        SDL_RenderFillRect(target_, &pieces[i]);
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);

    currentClip_ = -2;
    for (const DrawItem& item : list_.items) {
        drawing_ = static_cast<int>(&item - list_.items.data());
        ApplyClip(item.clip);
        if (const int s = stackOf_[static_cast<std::size_t>(drawing_)]; s >= 0) {
            const Stack& stack = stackList_[static_cast<std::size_t>(s)];
            if (drawing_ == stack.last) {
                SDL_SetTextureBlendMode(stack.texture, SDL_BLENDMODE_NONE);
                CopyPieces(stack.texture, stack.box);
                ++stats_.stacks;
                stats_.images += stack.last - stack.first + 1;
            }
            continue;
        }
        if (item.image != nullptr)
            DrawImage(item);
        else if (item.textMesh != nullptr)
            DrawTextMesh(item);
        else
            DrawText(item);
    }
    SDL_RenderSetClipRect(target_, nullptr);
    textures_.EndFrame();
    std::swap(looks_, lastLooks_);
    looks_.clear();
    std::swap(stackLooks_, lastStackLooks_);
    stackLooks_.clear();
}

bool Renderer::SteadyLook(const void* element, std::uint64_t look) {
    looks_[element] = look;
    const auto it = lastLooks_.find(element);
    return it == lastLooks_.end() || it->second == look;
}

bool Renderer::SteadyStack(const void* element, std::uint64_t look) {
    stackLooks_[element] = look;
    const auto it = lastStackLooks_.find(element);
    return it == lastStackLooks_.end() || it->second == look;
}

bool Renderer::CopyOf(const DrawItem& item, Copy& out) {
    out = {};
    if (item.image == nullptr || !directDraw_)
        return false;
    const Image& image = *item.image;
    Color color = image.DrawColor();
    color.a *= item.alpha;
    if (color.a <= 0.0f || !image.GetSprite())
        return false;
    if (const auto& material = image.GetMaterial();
        material && material->Shader() == NightOverlayMesh::kShader)
        return false;
    const ImageMesh::Input input = ImageMesh::From(image);
    if (input.type != Image::Type::Simple)
        return false;
    mesh_.Clear();
    ImageMesh::Build(input, mesh_);
    if (mesh_.indices.empty())
        return false;
    Fitted fitted;
    if (PrepareFitted(image, WorldMatrix(*image.gameObject()), color, fitted) != Fit::Ready ||
        !fitted.copy || !fitted.baked)
        return false;
    out.ok = true;
    out.box = fitted.box;
    out.tex = fitted.tex;
    return true;
}

bool Renderer::MayReach(const DrawItem& item, const SDL_Rect& box) {
    const SDL_Rect clip = ClipBox(item.clip);
    if (!SDL_HasIntersection(&clip, &box))
        return false;
    if (item.image == nullptr)
        return true;  // a text's ink may reach past its rect
    const Image& image = *item.image;
    if (image.DrawColor().a * item.alpha <= 0.0f)
        return false;
    const ImageMesh::Input input = ImageMesh::From(image);
    mesh_.Clear();
    if (const auto& material = image.GetMaterial();
        material && material->Shader() == NightOverlayMesh::kShader)
        SetQuad(mesh_, input.rect);
    else
        ImageMesh::Build(input, mesh_);
    if (mesh_.vertices.empty())
        return false;
    const Matrix4x4& m = WorldMatrix(*image.gameObject());
    const float ox = static_cast<float>(viewport_.x);
    const float oy = static_cast<float>(viewport_.y + viewport_.height);
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    for (std::size_t i = 0; i < mesh_.vertices.size(); ++i) {
        const Vector2 p = mesh_.vertices[i].position;
        const Vector3 w = m.MultiplyPoint3x4({p.x, p.y, 0.0f});
        const float x = ox + w.x;
        const float y = oy - w.y;
        x0 = i == 0 ? x : std::min(x0, x);
        x1 = i == 0 ? x : std::max(x1, x);
        y0 = i == 0 ? y : std::min(y0, y);
        y1 = i == 0 ? y : std::max(y1, y);
    }
    // A pixel beyond each side, for snapping and rounding.
    const int left = static_cast<int>(std::floor(x0)) - 1;
    const int top = static_cast<int>(std::floor(y0)) - 1;
    const SDL_Rect bounds{left, top, static_cast<int>(std::ceil(x1)) + 1 - left,
                          static_cast<int>(std::ceil(y1)) + 1 - top};
    return SDL_HasIntersection(&bounds, &box) == SDL_TRUE;
}

void Renderer::FindStacks() {
    stackList_.clear();
    const std::size_t n = list_.items.size();
    stackOf_.assign(n, -1);
    copies_.assign(n, Copy{});
    if (!directDraw_)
        return;
    for (std::size_t i = 0; i < n; ++i)
        CopyOf(list_.items[i], copies_[i]);
    if (!stacks_)
        return;
    const auto translucent = [this](std::size_t i) {
        return copies_[i].ok && !copies_[i].tex.opaque;
    };
    for (std::size_t i = 0; i < n;) {
        if (!translucent(i)) {
            ++i;
            continue;
        }
        SDL_Rect box = copies_[i].box;
        long long largest = Area(box);
        std::size_t j = i;
        while (j + 1 < n && translucent(j + 1) && list_.items[j + 1].clip == list_.items[i].clip) {
            const SDL_Rect& next = copies_[j + 1].box;
            SDL_Rect joint;
            SDL_UnionRect(&box, &next, &joint);
            const long long big = std::max(largest, Area(next));
            if (Area(joint) * 4 > big * 5)
                break;
            box = joint;
            largest = big;
            ++j;
        }
        if (j > i && AddStack(static_cast<int>(i), static_cast<int>(j), box))
            i = j + 1;
        else
            ++i;
    }
}

bool Renderer::AddStack(int first, int last, SDL_Rect box) {
    const SDL_Rect clip = ClipBox(list_.items[static_cast<std::size_t>(first)].clip);
    SDL_Rect stackBox;
    if (!SDL_IntersectRect(&box, &clip, &stackBox) || Area(stackBox) < TextureCache::kMinArea)
        return false;
    // Down from the run to the copy that covers the box opaquely, every copy that reaches into
    // the box a part of it; anything else reaching into it ends the search.
    std::vector<int>& parts = stackParts_;
    parts.clear();
    bool covered = false;
    for (int k = first - 1; k >= 0 && !covered; --k) {
        const DrawItem& item = list_.items[static_cast<std::size_t>(k)];
        const Copy& copy = copies_[static_cast<std::size_t>(k)];
        if (!copy.ok) {
            if (MayReach(item, stackBox))
                return false;
            continue;
        }
        const SDL_Rect itemClip = ClipBox(item.clip);
        SDL_Rect shown;
        if (!SDL_IntersectRect(&copy.box, &itemClip, &shown) ||
            !SDL_HasIntersection(&shown, &stackBox))
            continue;
        if (!Holds(itemClip, stackBox))
            return false;
        parts.push_back(k);
        const TextureCache::Area& solid = copy.tex.solid;
        const SDL_Rect opaque = copy.tex.opaque ? copy.box
                                                : SDL_Rect{copy.box.x + solid.x,
                                                           copy.box.y + solid.y, solid.w, solid.h};
        covered = Holds(opaque, stackBox);
    }
    if (!covered)
        return false;
    std::reverse(parts.begin(), parts.end());
    for (int k = first; k <= last; ++k)
        parts.push_back(k);
    // What the texture holds: the box's size and each copy's texels and place in it.
    recipe_.clear();
    recipe_.push_back(static_cast<std::uint64_t>(stackBox.w));
    recipe_.push_back(static_cast<std::uint64_t>(stackBox.h));
    for (const int k : parts) {
        const Copy& copy = copies_[static_cast<std::size_t>(k)];
        recipe_.push_back(copy.tex.serial);
        recipe_.push_back(
            static_cast<std::uint64_t>(static_cast<std::int64_t>(copy.box.x) - stackBox.x));
        recipe_.push_back(
            static_cast<std::uint64_t>(static_cast<std::int64_t>(copy.box.y) - stackBox.y));
    }
    std::uint64_t look = 1469598103934665603ull;
    for (const std::uint64_t v : recipe_) {
        look ^= v;
        look *= 1099511628211ull;
    }
    const void* key = list_.items[static_cast<std::size_t>(last)].image;
    if (!SteadyStack(key, look))
        return false;
    SDL_Texture* texture = textures_.ForStack(key, recipe_, stackBox.w, stackBox.h,
                                              [&] { return DrawStackParts(parts, stackBox); });
    if (texture == nullptr)
        return false;
    const int index = static_cast<int>(stackList_.size());
    stackList_.push_back({first, last, stackBox, texture});
    for (int k = first; k <= last; ++k)
        stackOf_[static_cast<std::size_t>(k)] = index;
    return true;
}

bool Renderer::DrawStackParts(const std::vector<int>& parts, const SDL_Rect& box) {
    // Drawn as the frame draws them, each copy in whole (the texture's edges clip), with no
    // element left out as covered.
    const int drawing = drawing_;
    const int triangles = stats_.triangles;
    drawing_ = std::numeric_limits<int>::max();
    for (const int k : parts) {
        const Copy& copy = copies_[static_cast<std::size_t>(k)];
        const SDL_Rect at{copy.box.x - box.x, copy.box.y - box.y, copy.box.w, copy.box.h};
        SDL_SetTextureColorMod(copy.tex.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(copy.tex.texture, 255);
        if (copy.tex.opaque) {
            SDL_SetTextureBlendMode(copy.tex.texture, SDL_BLENDMODE_NONE);
            CopyRect(copy.tex.texture, {0, 0, at.w, at.h}, at, true);
        } else {
            CopyShaped(copy.tex, at, true);
        }
    }
    drawing_ = drawing;
    stats_.triangles = triangles;
    return true;
}

SDL_Rect Renderer::ClipBox(int clip) const {
    SDL_Rect box{viewport_.x, viewport_.y, viewport_.width, viewport_.height};
    if (clip >= 0) {
        const Rect r = (*clips_)[static_cast<std::size_t>(clip)];
        const int x0 = viewport_.x + static_cast<int>(std::floor(r.x));
        const int x1 = viewport_.x + static_cast<int>(std::ceil(r.Max().x));
        const int y0 = viewport_.y + viewport_.height - static_cast<int>(std::ceil(r.Max().y));
        const int y1 = viewport_.y + viewport_.height - static_cast<int>(std::floor(r.y));
        SDL_Rect inner{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        SDL_Rect both;
        if (!SDL_IntersectRect(&box, &inner, &both))
            both = {box.x, box.y, 0, 0};
        box = both;
    }
    return box;
}

void Renderer::ApplyClip(int clip) {
    if (clip == currentClip_)
        return;
    currentClip_ = clip;
    const SDL_Rect box = ClipBox(clip);
    SDL_RenderSetClipRect(target_, &box);
}

void Renderer::Emit(const Mesh& mesh, const Matrix4x4& m, Color color, const UvMap& uv,
                    SDL_Texture* texture, Snap snap) {
    if (mesh.indices.empty())
        return;
    MapVertices(mesh, m, color, uv, snap);
    SDL_RenderGeometry(target_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
    stats_.triangles += static_cast<int>(mesh.indices.size() / 3);
}

void Renderer::MapVertices(const Mesh& mesh, const Matrix4x4& m, Color color, const UvMap& uv,
                           Snap snap) {
    const SDL_Color c{Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
    const float ox = static_cast<float>(viewport_.x);
    const float oy = static_cast<float>(viewport_.y + viewport_.height);
    vertices_.clear();
    vertices_.reserve(mesh.vertices.size());
    for (const MeshVertex& v : mesh.vertices) {
        const Vector3 world = m.MultiplyPoint3x4({v.position.x, v.position.y, 0.0f});
        SDL_Vertex out;
        out.position = {ox + world.x, oy - world.y};
        out.color = c;
        out.tex_coord = {uv.u0 + v.uv.x * uv.du, uv.v0 + (1.0f - v.uv.y) * uv.dv};
        vertices_.push_back(out);
    }
    if (snap == Snap::Vertices) {
        for (SDL_Vertex& v : vertices_)
            v.position = {std::round(v.position.x), std::round(v.position.y)};
    } else if (snap == Snap::Translate) {
        const float dx = std::round(vertices_[0].position.x) - vertices_[0].position.x;
        const float dy = std::round(vertices_[0].position.y) - vertices_[0].position.y;
        for (SDL_Vertex& v : vertices_)
            v.position = {v.position.x + dx, v.position.y + dy};
    }
    // SDL's software renderer draws an axis-aligned pair of triangles as a rectangle copy,
    // and samples the texture wrongly unless their shared edge runs from the top-left to the
    // bottom-right corner; every pair this class emits is convex, so it may take either
    // diagonal.
    indices_.assign(mesh.indices.begin(), mesh.indices.end());
    for (std::size_t i = 0; i + 5 < indices_.size(); i += 6) {
        const int first = indices_[i];
        const int second = indices_[i + 1];
        const int third = indices_[i + 2];
        if (indices_[i + 3] != first || indices_[i + 4] != third)
            continue;
        const int fourth = indices_[i + 5];
        const SDL_FPoint p = vertices_[static_cast<std::size_t>(first)].position;
        const SDL_FPoint q = vertices_[static_cast<std::size_t>(third)].position;
        if ((p.x - q.x) * (p.y - q.y) < 0.0f) {
            const int turned[6] = {second, third, fourth, second, fourth, first};
            std::copy(std::begin(turned), std::end(turned),
                      indices_.begin() + static_cast<long>(i));
        }
    }
}

void Renderer::DrawImage(const DrawItem& item) {
    // Found this frame by FindStacks: copied as DrawFitted copies a baked copy.
    if (const Copy& copy = copies_[static_cast<std::size_t>(drawing_)]; copy.ok) {
        SDL_SetTextureColorMod(copy.tex.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(copy.tex.texture, 255);
        if (copy.tex.opaque) {
            SDL_SetTextureBlendMode(copy.tex.texture, SDL_BLENDMODE_NONE);
            CopyPieces(copy.tex.texture, copy.box);
        } else {
            CopyShaped(copy.tex, copy.box, true);
        }
        ++stats_.images;
        return;
    }
    const Image& image = *item.image;
    Color color = image.DrawColor();
    color.a *= item.alpha;
    if (color.a <= 0.0f)
        return;
    const GameObject& object = *image.gameObject();
    const Matrix4x4& m = WorldMatrix(object);
    mesh_.Clear();
    const ImageMesh::Input input = ImageMesh::From(image);
    if (const auto& material = image.GetMaterial();
        material && material->Shader() == NightOverlayMesh::kShader) {
        DrawNightOverlay(item, *material, input.rect, m, color);
        return;
    }
    ImageMesh::Build(input, mesh_);
    if (mesh_.indices.empty())
        return;

    if (!image.GetSprite()) {
        if (directDraw_ && FillBox(m, color)) {
            ++stats_.images;
            return;
        }
    } else if (directDraw_ && input.type == Image::Type::Simple && DrawFitted(image, m, color)) {
        ++stats_.images;
        return;
    }

    SDL_Texture* texture = nullptr;
    UvMap uv;
    if (image.GetSprite()) {
        int level = 0;
        texture = SpriteTexture(image, input, m, level, uv);
        if (texture == nullptr)
            return;
        if (directDraw_ && input.type == Image::Type::Sliced && AxisAligned(m) &&
            DrawComposed(image, level, m, color, uv)) {
            ++stats_.images;
            return;
        }
    }
    Emit(mesh_, m, color, uv, texture, AxisAligned(m) ? Snap::Vertices : Snap::None);
    ++stats_.images;
}

SDL_Texture* Renderer::SpriteTexture(const Image& image, const ImageMesh::Input& input,
                                     const Matrix4x4& m, int& level, UvMap& uv) {
    const auto& sprite = image.GetSprite();
    const auto& picture = sprite->GetPicture();
    const PixelRect& r = sprite->Rect();
    // Texels per screen pixel decide the level: slices and tiles draw one texel per
    // canvas unit, the other types stretch the sprite over the rect.
    const Vector2 scale = AxisScale(m);
    float density = 1.0f;
    if (input.type == Image::Type::Sliced || input.type == Image::Type::Tiled) {
        density = 1.0f / std::max(1e-6f, std::max(scale.x, scale.y));
    } else {
        const float dx = static_cast<float>(r.width) / std::max(1e-6f, input.rect.width * scale.x);
        const float dy =
            static_cast<float>(r.height) / std::max(1e-6f, input.rect.height * scale.y);
        density = std::min(dx, dy);
    }
    level = density >= 2.0f ? static_cast<int>(std::floor(std::log2(density))) : 0;
    const TextureCache::Level tex = textures_.ForPicture(picture, level);
    if (tex.texture == nullptr)
        return nullptr;
    const auto pw = static_cast<float>(picture->Width());
    const auto ph = static_cast<float>(picture->Height());
    uv = {static_cast<float>(r.x) / pw, static_cast<float>(r.y) / ph,
          static_cast<float>(r.width) / pw, static_cast<float>(r.height) / ph};
    return tex.texture;
}

bool Renderer::DrawComposed(const Image& image, int level, const Matrix4x4& m, Color color,
                            const UvMap& uv) {
    SDL_Rect box;
    TextureCache::Level tex;
    if (!PrepareComposed(image, level, m, color, uv, box, tex))
        return false;
    CopyShaped(tex, box, true);
    return true;
}

bool Renderer::PrepareComposed(const Image& image, int level, const Matrix4x4& m, Color color,
                               const UvMap& uv, SDL_Rect& box, TextureCache::Level& tex) {
    MapVertices(mesh_, m, color, uv, Snap::Vertices);
    float x0 = vertices_[0].position.x;
    float y0 = vertices_[0].position.y;
    float x1 = x0;
    float y1 = y0;
    for (const SDL_Vertex& v : vertices_) {
        x0 = std::min(x0, v.position.x);
        y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x);
        y1 = std::max(y1, v.position.y);
    }
    box = {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
           static_cast<int>(y1 - y0)};
    if (box.w <= 0 || box.h <= 0 || box.w > kMaxFittedSize || box.h > kMaxFittedSize ||
        static_cast<long long>(box.w) * box.h >
            2LL * viewport_.width * std::max(1, viewport_.height))
        return false;
    // The triangles relative to the box, so a moved panel keeps its texture.
    std::uint64_t look = 1469598103934665603ull ^ static_cast<std::uint64_t>(level);
    const auto mixBits = [&look](std::uint64_t v) {
        look ^= v;
        look *= 1099511628211ull;
    };
    const auto mix = [&mixBits](float v) {
        mixBits(static_cast<std::uint64_t>(static_cast<std::int64_t>(std::lround(v * 4096.0f))));
    };
    composed_.assign(vertices_.begin(), vertices_.end());
    for (SDL_Vertex& v : composed_) {
        v.position = {v.position.x - x0, v.position.y - y0};
        mix(v.position.x);
        mix(v.position.y);
        mix(v.tex_coord.x);
        mix(v.tex_coord.y);
        mixBits((static_cast<std::uint64_t>(v.color.r) << 24) |
                (static_cast<std::uint64_t>(v.color.g) << 16) |
                (static_cast<std::uint64_t>(v.color.b) << 8) | v.color.a);
    }
    // A panel that changes from frame to frame (a fade, a stretch) is drawn directly.
    if (!SteadyLook(&image, look))
        return false;
    tex = textures_.ForMesh(image.GetSprite()->GetPicture(), level, composed_, indices_, box.w,
                            box.h);
    return tex.texture != nullptr;
}

void Renderer::CopyPieces(SDL_Texture* texture, const SDL_Rect& box) {
    SDL_Rect pieces[kMaxPieces];
    const int count = VisiblePieces(box, pieces);
    for (int i = 0; i < count; ++i) {
        if (texture == nullptr) {
            SDL_RenderFillRect(target_, &pieces[i]);
        } else {
            const SDL_Rect from{pieces[i].x - box.x, pieces[i].y - box.y, pieces[i].w, pieces[i].h};
            CopyRect(texture, from, pieces[i], true);
        }
        stats_.triangles += 2;
    }
}

void Renderer::CopyShaped(const TextureCache::Level& tex, const SDL_Rect& box, bool solidOpaque) {
    const auto place = [&box](const TextureCache::Area& a) {
        return SDL_Rect{box.x + a.x, box.y + a.y, a.w, a.h};
    };
    if (tex.inked.Empty())
        return;
    const SDL_Rect inked = place(tex.inked);
    SDL_Rect pieces[kMaxPieces];
    int count = VisiblePieces(inked, pieces);
    // What shows nothing is left out, and what is solid is copied without blending; when
    // either cut would take more pieces than are kept, everything left is blended.
    if (!tex.clear.Empty())
        CutHole(pieces, count, place(tex.clear));
    SDL_Rect solid[kMaxPieces];
    int solids = 0;
    if (solidOpaque && !tex.solid.Empty()) {
        const SDL_Rect hole = place(tex.solid);
        SDL_Rect kept[kMaxPieces];
        std::copy(pieces, pieces + count, kept);
        int left = count;
        if (CutHole(kept, left, hole)) {
            for (int i = 0; i < count; ++i) {
                if (SDL_IntersectRect(&pieces[i], &hole, &solid[solids]))
                    ++solids;
            }
            std::copy(kept, kept + left, pieces);
            count = left;
        }
    }
    const auto copy = [&](const SDL_Rect& piece, bool unblended) {
        const SDL_Rect from{piece.x - box.x, piece.y - box.y, piece.w, piece.h};
        CopyRect(tex.texture, from, piece, unblended);
        stats_.triangles += 2;
    };
    if (solids > 0) {
        SDL_SetTextureBlendMode(tex.texture, SDL_BLENDMODE_NONE);
        for (int i = 0; i < solids; ++i)
            copy(solid[i], true);
    }
    SDL_SetTextureBlendMode(tex.texture, SDL_BLENDMODE_BLEND);
    for (int i = 0; i < count; ++i)
        copy(pieces[i], false);
}

bool Renderer::CutHole(SDL_Rect (&pieces)[kMaxPieces], int& count, const SDL_Rect& hole) {
    SDL_Rect next[kMaxPieces];
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        SDL_Rect cut;
        SDL_Rect around[4];
        int n = 1;
        if (SDL_IntersectRect(&pieces[i], &hole, &cut))
            n = Around(pieces[i], cut, around);
        else
            around[0] = pieces[i];
        if (kept + n > kMaxPieces)
            return false;
        std::copy(around, around + n, next + kept);
        kept += n;
    }
    std::copy(next, next + kept, pieces);
    count = kept;
    return true;
}

void Renderer::DrawNightOverlay(const DrawItem& item, const engine::Material& material,
                                engine::Rect rect, const Matrix4x4& m, Color color) {
    const std::optional<NightOverlayMesh::Torch> torch = NightOverlayMesh::TorchIn(material, rect);
    // The torch's square may reach past the rect: clip to the rect's screen box within the
    // item's own clip.
    SetQuad(mesh_, rect);
    const float ox = static_cast<float>(viewport_.x);
    const float oy = static_cast<float>(viewport_.y + viewport_.height);
    SDL_Rect box;
    const bool clipped = ScreenBox(mesh_, m, box);
    if (clipped) {
        SDL_Rect current;
        SDL_RenderGetClipRect(target_, &current);
        SDL_Rect both;
        if (SDL_RenderIsClipEnabled(target_) && !SDL_IntersectRect(&box, &current, &both))
            return;
        const SDL_Rect full = box;
        if (SDL_RenderIsClipEnabled(target_))
            box = both;
        SDL_RenderSetClipRect(target_, &box);
        // Upright: the torch in target pixels, drawn by copies.
        const Vector2 scale = AxisScale(m);
        const Vector3 centre =
            torch ? m.MultiplyPoint3x4({torch->centre.x, torch->centre.y, 0.0f}) : Vector3{};
        const Vector2 at{ox + centre.x, oy - centre.y};
        const float radius = torch ? torch->radius * scale.y : 0.0f;
        if (DrawNightOverlayBoxes(full, at, radius, color)) {
            ++stats_.images;
            currentClip_ = -2;
            ApplyClip(item.clip);
            return;
        }
    }
    NightOverlayMesh::Build(rect, torch, nightVertices_, indices_);
    vertices_.clear();
    for (const NightOverlayMesh::Vertex& v : nightVertices_) {
        const Vector3 world = m.MultiplyPoint3x4({v.position.x, v.position.y, 0.0f});
        SDL_Vertex out;
        out.position = {ox + world.x, oy - world.y};
        out.color = {Channel(color.r), Channel(color.g), Channel(color.b),
                     Channel(color.a * v.darkness)};
        out.tex_coord = {0.0f, 0.0f};
        vertices_.push_back(out);
    }
    SDL_RenderGeometry(target_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
    stats_.triangles += static_cast<int>(indices_.size() / 3);
    ++stats_.images;
    if (clipped) {
        currentClip_ = -2;
        ApplyClip(item.clip);
    }
}

bool Renderer::DrawNightOverlayBoxes(const SDL_Rect& box, Vector2 centre, float radius,
                                     Color color) {
    const Uint8 alpha = Channel(color.a);
    SDL_SetRenderDrawBlendMode(target_, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(target_, Channel(color.r), Channel(color.g), Channel(color.b), alpha);
    const int r = static_cast<int>(std::lround(radius));
    if (r <= 0) {
        SDL_RenderFillRect(target_, &box);
        SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
        stats_.triangles += 2;
        return true;
    }
    if (r > kMaxFittedSize / 2)
        return false;
    const int size = 2 * r;
    // The colour is baked into the mask, so the copy takes the renderer's plain blend path.
    const Uint32 rgb = (static_cast<Uint32>(Channel(color.r)) << 16) |
                       (static_cast<Uint32>(Channel(color.g)) << 8) | Channel(color.b);
    if (torchMask_ == nullptr || torchMaskSize_ != size || torchMaskColor_ != rgb) {
        if (torchMask_ != nullptr)
            SDL_DestroyTexture(torchMask_);
        torchMask_ = nullptr;
        torchMaskSize_ = 0;
        SDL_Surface* mask =
            SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
        if (mask == nullptr)
            return false;
        for (int y = 0; y < size; ++y) {
            auto* row =
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(mask->pixels) + y * mask->pitch);
            for (int x = 0; x < size; ++x) {
                const float dx = static_cast<float>(x) + 0.5f - static_cast<float>(r);
                const float dy = static_cast<float>(y) + 0.5f - static_cast<float>(r);
                const float dark =
                    NightOverlayMesh::DarknessAt(std::hypot(dx, dy), static_cast<float>(r));
                row[x] = (static_cast<Uint32>(std::lround(dark * 255.0f)) << 24) | rgb;
            }
        }
        torchMask_ = SDL_CreateTextureFromSurface(target_, mask);
        SDL_FreeSurface(mask);
        if (torchMask_ == nullptr)
            return false;
        torchMaskSize_ = size;
        torchMaskColor_ = rgb;
    }
    const int cx = static_cast<int>(std::lround(centre.x));
    const int cy = static_cast<int>(std::lround(centre.y));
    const SDL_Rect square{cx - r, cy - r, size, size};
    // The bands: above and below the square across the box, then left and right of it.
    const int top = std::clamp(square.y, box.y, box.y + box.h);
    const int bottom = std::clamp(square.y + size, box.y, box.y + box.h);
    const int left = std::clamp(square.x, box.x, box.x + box.w);
    const int right = std::clamp(square.x + size, box.x, box.x + box.w);
    const SDL_Rect bands[4] = {{box.x, box.y, box.w, top - box.y},
                               {box.x, bottom, box.w, box.y + box.h - bottom},
                               {box.x, top, left - box.x, bottom - top},
                               {right, top, box.x + box.w - right, bottom - top}};
    // Opaque darkness is copied from a plain dark texture: the same pixels as a fill, and
    // cheaper than the software renderer's streaming fill.
    SDL_Texture* dark = alpha == 255 ? DarkTexture(box.w, box.h, rgb) : nullptr;
    for (const SDL_Rect& band : bands) {
        if (band.w > 0 && band.h > 0) {
            if (dark != nullptr) {
                CopyRect(dark, {0, 0, band.w, band.h}, band, true);
            } else {
                SDL_RenderFillRect(target_, &band);
            }
            stats_.triangles += 2;
        }
    }
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
    if (right > left && bottom > top) {
        SDL_SetTextureColorMod(torchMask_, 255, 255, 255);
        SDL_SetTextureAlphaMod(torchMask_, alpha);
        SDL_SetTextureBlendMode(torchMask_, SDL_BLENDMODE_BLEND);
        // The square inside the clear disc has nothing to darken: the mask is copied as the
        // four pieces around it.
        const int inner = static_cast<int>(std::floor(static_cast<float>(r) *
                                                      (1.0f - NightOverlayMesh::kSoftEdge) /
                                                      std::numbers::sqrt2_v<float>)) -
                          1;
        const int lo = r - std::max(0, inner);
        const int hi = r + std::max(0, inner);
        const SDL_Rect pieces[4] = {{0, 0, size, lo},
                                    {0, hi, size, size - hi},
                                    {0, lo, lo, hi - lo},
                                    {hi, lo, size - hi, hi - lo}};
        for (const SDL_Rect& piece : pieces) {
            if (piece.w <= 0 || piece.h <= 0)
                continue;
            const SDL_Rect to{square.x + piece.x, square.y + piece.y, piece.w, piece.h};
            SDL_RenderCopy(target_, torchMask_, &piece, &to);
            stats_.triangles += 2;
        }
    }
    return true;
}

SDL_Texture* Renderer::DarkTexture(int width, int height, std::uint32_t rgb) {
    if (darkTexture_ != nullptr && darkColor_ == rgb && darkWidth_ >= width &&
        darkHeight_ >= height)
        return darkTexture_;
    if (darkTexture_ != nullptr)
        SDL_DestroyTexture(darkTexture_);
    darkTexture_ = nullptr;
    width = std::max(width, darkWidth_);
    height = std::max(height, darkHeight_);
    darkWidth_ = 0;
    darkHeight_ = 0;
    if (width <= 0 || height <= 0 || width > kMaxFittedSize || height > kMaxFittedSize)
        return nullptr;
    SDL_Surface* plain =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (plain == nullptr)
        return nullptr;
    SDL_FillRect(plain, nullptr, 0xFF000000u | rgb);
    darkTexture_ = SDL_CreateTextureFromSurface(target_, plain);
    SDL_FreeSurface(plain);
    if (darkTexture_ == nullptr)
        return nullptr;
    SDL_SetTextureBlendMode(darkTexture_, SDL_BLENDMODE_NONE);
    darkWidth_ = width;
    darkHeight_ = height;
    darkColor_ = rgb;
    return darkTexture_;
}

void Renderer::FindOccluders() {
    occluders_.clear();
    const SDL_Rect view{viewport_.x, viewport_.y, viewport_.width, viewport_.height};
    for (std::size_t i = 0; i < list_.items.size(); ++i) {
        const DrawItem& item = list_.items[i];
        if (item.image == nullptr)
            continue;
        const Image& image = *item.image;
        Color color = image.DrawColor();
        color.a *= item.alpha;
        if (Channel(color.a) != 255)
            continue;
        const auto& material = image.GetMaterial();
        if (!material || material->Shader() != NightOverlayMesh::kShader) {
            FindOpaqueCopy(static_cast<int>(i), color);
            continue;
        }
        if (item.clip != -1)
            continue;
        const Matrix4x4& m = WorldMatrix(*image.gameObject());
        const Rect rect = ImageMesh::From(image).rect;
        const auto torch = NightOverlayMesh::TorchIn(*material, rect);
        SetQuad(mesh_, rect);
        SDL_Rect full;
        if (!ScreenBox(mesh_, m, full))
            continue;
        const auto add = [this, &view, i](const SDL_Rect& band) {
            SDL_Rect seen;
            if (band.w > 0 && band.h > 0 && SDL_IntersectRect(&band, &view, &seen))
                occluders_.push_back({static_cast<int>(i), seen.x, seen.y, seen.w, seen.h});
        };
        const float radius = torch ? torch->radius * AxisScale(m).y : 0.0f;
        const int r = static_cast<int>(std::lround(radius));
        if (r <= 0) {
            add(full);
            continue;
        }
        // Only while the torch mask is ready: drawing it then cannot fail over to triangles.
        const Uint32 rgb = (static_cast<Uint32>(Channel(color.r)) << 16) |
                           (static_cast<Uint32>(Channel(color.g)) << 8) | Channel(color.b);
        if (r > kMaxFittedSize / 2 || torchMask_ == nullptr || torchMaskSize_ != 2 * r ||
            torchMaskColor_ != rgb)
            continue;
        const Vector3 centre = m.MultiplyPoint3x4({torch->centre.x, torch->centre.y, 0.0f});
        const int cx = static_cast<int>(std::lround(static_cast<float>(viewport_.x) + centre.x));
        const int cy = static_cast<int>(
            std::lround(static_cast<float>(viewport_.y + viewport_.height) - centre.y));
        const int top = std::clamp(cy - r, full.y, full.y + full.h);
        const int bottom = std::clamp(cy + r, full.y, full.y + full.h);
        const int left = std::clamp(cx - r, full.x, full.x + full.w);
        const int right = std::clamp(cx + r, full.x, full.x + full.w);
        add({full.x, full.y, full.w, top - full.y});
        add({full.x, bottom, full.w, full.y + full.h - bottom});
        add({full.x, top, left - full.x, bottom - top});
        add({right, top, full.x + full.w - right, bottom - top});
    }
    // A stack's copy is opaque over its box.
    for (const Stack& stack : stackList_)
        occluders_.push_back({stack.last, stack.box.x, stack.box.y, stack.box.w, stack.box.h});
    std::stable_sort(
        occluders_.begin(), occluders_.end(), [](const Occluder& a, const Occluder& b) {
            return static_cast<long long>(a.w) * a.h > static_cast<long long>(b.w) * b.h;
        });
}

void Renderer::FindOpaqueCopy(int index, Color color) {
    if (!directDraw_)
        return;
    const DrawItem& item = list_.items[static_cast<std::size_t>(index)];
    const Image& image = *item.image;
    const auto add = [this, index, &item](const SDL_Rect& box, const TextureCache::Area& solid) {
        if (solid.Empty())
            return;
        const SDL_Rect covered{box.x + solid.x, box.y + solid.y, solid.w, solid.h};
        const SDL_Rect clip = ClipBox(item.clip);
        SDL_Rect seen;
        if (SDL_IntersectRect(&covered, &clip, &seen))
            occluders_.push_back({index, seen.x, seen.y, seen.w, seen.h});
    };
    if (const Copy& copy = copies_[static_cast<std::size_t>(index)]; copy.ok) {
        add(copy.box, copy.tex.solid);
        return;
    }
    const ImageMesh::Input input = ImageMesh::From(image);
    if (input.type != Image::Type::Simple && input.type != Image::Type::Sliced)
        return;
    mesh_.Clear();
    ImageMesh::Build(input, mesh_);
    if (mesh_.indices.empty())
        return;
    const Matrix4x4& m = WorldMatrix(*image.gameObject());
    SDL_Rect box;
    TextureCache::Area solid;
    if (!image.GetSprite()) {
        // A plain fill (FillBox).
        if (input.type != Image::Type::Simple || !ScreenBox(mesh_, m, box))
            return;
        solid = {0, 0, box.w, box.h};
    } else if (input.type == Image::Type::Simple) {
        // A fitted copy: its solid part (all of it when it has no transparent texel).
        Fitted fitted;
        if (PrepareFitted(image, m, color, fitted) != Fit::Ready || !fitted.copy)
            return;
        box = fitted.box;
        solid = fitted.tex.solid;
    } else {
        // A sliced panel drawn from its composed texture (DrawComposed): its solid part.
        int level = 0;
        UvMap uv;
        TextureCache::Level tex;
        if (!AxisAligned(m) || SpriteTexture(image, input, m, level, uv) == nullptr ||
            !PrepareComposed(image, level, m, color, uv, box, tex))
            return;
        solid = tex.solid;
    }
    add(box, solid);
}

int Renderer::Around(const SDL_Rect& p, const SDL_Rect& cut, SDL_Rect (&out)[4]) {
    const SDL_Rect around[4] = {{p.x, p.y, p.w, cut.y - p.y},
                                {p.x, cut.y + cut.h, p.w, p.y + p.h - cut.y - cut.h},
                                {p.x, cut.y, cut.x - p.x, cut.h},
                                {cut.x + cut.w, cut.y, p.x + p.w - cut.x - cut.w, cut.h}};
    int n = 0;
    for (const SDL_Rect& a : around) {
        if (a.w > 0 && a.h > 0)
            out[n++] = a;
    }
    return n;
}

int Renderer::VisiblePieces(const SDL_Rect& box, SDL_Rect (&pieces)[kMaxPieces]) const {
    int count = 1;
    pieces[0] = box;
    // Largest first (FindOccluders sorts them), so a hole left out for taking too many pieces
    // is a small one; what it covers is drawn over anyway.
    for (const Occluder& o : occluders_) {
        if (o.item > drawing_)
            CutHole(pieces, count, SDL_Rect{o.x, o.y, o.w, o.h});
    }
    return count;
}

bool Renderer::ScreenBox(const Mesh& mesh, const Matrix4x4& m, SDL_Rect& out) const {
    if (mesh.vertices.size() != 4 || mesh.indices.size() != 6 || !AxisAligned(m) ||
        m.m[0][0] <= 0.0f || m.m[1][1] <= 0.0f)
        return false;
    Vector2 lo = mesh.vertices[0].position;
    Vector2 hi = lo;
    Vector2 uvLo = mesh.vertices[0].uv;
    Vector2 uvHi = uvLo;
    for (const MeshVertex& v : mesh.vertices) {
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y)};
        uvLo = {std::min(uvLo.x, v.uv.x), std::min(uvLo.y, v.uv.y)};
        uvHi = {std::max(uvHi.x, v.uv.x), std::max(uvHi.y, v.uv.y)};
    }
    // Exactly the four corners of the box, sampling the whole sprite the right way round.
    for (const MeshVertex& v : mesh.vertices) {
        const bool left = v.position.x == lo.x;
        const bool bottom = v.position.y == lo.y;
        if ((!left && v.position.x != hi.x) || (!bottom && v.position.y != hi.y) ||
            v.uv.x != (left ? 0.0f : 1.0f) || v.uv.y != (bottom ? 0.0f : 1.0f))
            return false;
    }
    if (uvLo.x != 0.0f || uvLo.y != 0.0f || uvHi.x != 1.0f || uvHi.y != 1.0f)
        return false;
    const Vector3 a = m.MultiplyPoint3x4({lo.x, lo.y, 0.0f});
    const Vector3 b = m.MultiplyPoint3x4({hi.x, hi.y, 0.0f});
    const float ox = static_cast<float>(viewport_.x);
    const float oy = static_cast<float>(viewport_.y + viewport_.height);
    const int x0 = static_cast<int>(std::lround(ox + a.x));
    const int x1 = static_cast<int>(std::lround(ox + b.x));
    const int y0 = static_cast<int>(std::lround(oy - b.y));
    const int y1 = static_cast<int>(std::lround(oy - a.y));
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

Renderer::Fit Renderer::PrepareFitted(const Image& image, const Matrix4x4& m, Color color,
                                      Fitted& out) {
    const auto& sprite = image.GetSprite();
    const auto& picture = sprite->GetPicture();
    out.copy = ScreenBox(mesh_, m, out.box);
    int width = 0;
    int height = 0;
    if (out.copy) {
        width = out.box.w;
        height = out.box.h;
    } else {
        // Turned or mirrored: the texture at the size the quad covers along its own axes.
        Vector2 lo = mesh_.vertices[0].position;
        Vector2 hi = lo;
        for (const MeshVertex& v : mesh_.vertices) {
            lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y)};
            hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y)};
        }
        const Vector2 scale = AxisScale(m);
        width = static_cast<int>(std::lround((hi.x - lo.x) * scale.x));
        height = static_cast<int>(std::lround((hi.y - lo.y) * scale.y));
    }
    if (width <= 0 || height <= 0)
        return Fit::Nothing;
    // Scaling a picture far larger than the screen each time a zoom changes its size would
    // cost more than stretching it.
    if (width > kMaxFittedSize || height > kMaxFittedSize ||
        static_cast<long long>(width) * height >
            2LL * viewport_.width * std::max(1, viewport_.height))
        return Fit::Failed;
    // A copy takes its colour baked in, unless the colour changes from frame to frame (a
    // fade), which would make a texture per frame: then the copy modulates.
    const Color32 tint{Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
    const std::uint64_t look = (static_cast<std::uint64_t>(tint.r) << 24) |
                               (static_cast<std::uint64_t>(tint.g) << 16) |
                               (static_cast<std::uint64_t>(tint.b) << 8) | tint.a;
    out.baked = out.copy && SteadyLook(&image, look);
    out.tex = textures_.ForPictureAt(picture, sprite->Rect(), width, height,
                                     out.baked ? tint : Color32{255, 255, 255, 255});
    return out.tex.texture == nullptr ? Fit::Failed : Fit::Ready;
}

bool Renderer::DrawFitted(const Image& image, const Matrix4x4& m, Color color) {
    Fitted fitted;
    const Fit fit = PrepareFitted(image, m, color, fitted);
    if (fit != Fit::Ready)
        return fit == Fit::Nothing;
    SDL_Texture* texture = fitted.tex.texture;
    if (!fitted.copy) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        Emit(mesh_, m, color, UvMap{}, texture, Snap::None);
        return true;
    }
    const Uint8 alpha = fitted.baked ? 255 : Channel(color.a);
    if (fitted.baked)
        SDL_SetTextureColorMod(texture, 255, 255, 255);
    else
        SDL_SetTextureColorMod(texture, Channel(color.r), Channel(color.g), Channel(color.b));
    SDL_SetTextureAlphaMod(texture, alpha);
    // What later opaque elements cover is left out: the same pixels, fewer copied.
    if (fitted.tex.opaque && alpha == 255) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        CopyPieces(texture, fitted.box);
    } else {
        CopyShaped(fitted.tex, fitted.box, alpha == 255);
    }
    return true;
}

bool Renderer::FillBox(const Matrix4x4& m, Color color) {
    SDL_Rect box;
    if (!ScreenBox(mesh_, m, box))
        return false;
    const Uint8 alpha = Channel(color.a);
    SDL_SetRenderDrawBlendMode(target_, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(target_, Channel(color.r), Channel(color.g), Channel(color.b), alpha);
    CopyPieces(nullptr, box);
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
    return true;
}

const TextureCache::TextTexture* Renderer::StoreRaster(const std::string& key,
                                                       const TextLayout& layout, int width,
                                                       int pixelSize) {
    SDL_Surface* surface = layout.Render(width);
    const TextureCache::TextTexture* raster = textures_.StoreText(key, surface, pixelSize);
    if (surface != nullptr)
        SDL_FreeSurface(surface);
    ++stats_.textRasters;
    return raster;
}

namespace {

// What a text is rastered from at the drawn scale: its layout parameters, the best-fit size
// range, its box in pixels and the cache key naming all of them.
struct TextRequest {
    TextLayout::Params params;
    int minSize = 1;
    int maxSize = 1;
    int boxWidth = 0;
    int boxHeight = 0;
    std::string key;
};

TextRequest RequestOf(const Text& text, Vector2 scale, const Rect& box) {
    TextRequest request;
    request.boxWidth = static_cast<int>(std::lround(box.width * scale.x));
    request.boxHeight = static_cast<int>(std::lround(box.height * scale.y));
    TextLayout::Params& params = request.params;
    params.fontName = text.Font();
    params.style = text.GetFontStyle();
    params.pixelSize =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(text.FontSize()) * scale.y)));
    params.lineSpacing = text.LineSpacing();
    params.wrapWidth = text.Wrap() ? std::max(1, request.boxWidth) : 0;
    params.alignment = text.GetAlignment();
    request.minSize = std::max(
        1, static_cast<int>(std::lround(static_cast<float>(text.BestFitMinSize()) * scale.y)));
    request.maxSize = std::max(
        1, static_cast<int>(std::lround(static_cast<float>(text.BestFitMaxSize()) * scale.y)));

    std::string& key = request.key;
    key = text.GetText();
    key += '\x1f';
    key += params.fontName;
    key += '\x1f';
    key += std::to_string(static_cast<int>(params.style)) + ',' +
           std::to_string(static_cast<int>(AlignmentFraction(params.alignment).x * 2.0f)) + ',' +
           std::to_string(params.wrapWidth) + ',' + std::to_string(request.boxWidth) + ',' +
           std::to_string(std::lround(params.lineSpacing * 1000.0f)) + ',';
    if (text.BestFit())
        key += 'b' + std::to_string(request.minSize) + '-' + std::to_string(request.maxSize) + '-' +
               std::to_string(request.boxHeight);
    else
        key += std::to_string(params.pixelSize);
    return request;
}

Color32 TintOf(Color c) {
    return Color32{Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

// An effect's colour under the text's own opacity.
Color EffectColor(const Text::Effect& effect, Color color) {
    Color c = effect.color;
    c.a *= color.a;
    return c;
}

// A hash of the colours the text's copies are drawn in.
std::uint64_t LookOf(const Text& text, Color color) {
    std::uint64_t look = 1469598103934665603ull;
    const auto mix = [&look](Color32 c) {
        look ^= (static_cast<std::uint64_t>(c.r) << 24) | (static_cast<std::uint64_t>(c.g) << 16) |
                (static_cast<std::uint64_t>(c.b) << 8) | c.a;
        look *= 1099511628211ull;
    };
    mix(TintOf(color));
    if (text.Shadow().enabled)
        mix(TintOf(EffectColor(text.Shadow(), color)));
    if (text.Outline().enabled)
        mix(TintOf(EffectColor(text.Outline(), color)));
    return look;
}

}  // namespace

void Renderer::DrawText(const DrawItem& item) {
    const Text& text = *item.text;
    if (text.GetText().empty())
        return;
    Color color = text.DrawColor();
    color.a *= item.alpha;
    if (color.a <= 0.0f)
        return;
    const GameObject& object = *text.gameObject();
    const Matrix4x4& m = WorldMatrix(object);
    const Vector2 scale = AxisScale(m);
    if (scale.x <= 1e-6f || scale.y <= 1e-6f)
        return;
    const Rect box = object.rect().Rect();
    TextRequest request = RequestOf(text, scale, box);
    const std::string& key = request.key;

    const TextureCache::TextTexture* raster = textures_.FindText(key);
    if (raster == nullptr) {
        TextLayout::Params& params = request.params;
        if (text.BestFit())
            params.pixelSize =
                TextLayout::BestFitSize(fonts_, text.GetText(), params, request.minSize,
                                        request.maxSize, request.boxWidth, request.boxHeight);
        const TextLayout layout = TextLayout::Build(fonts_, text.GetText(), params);
        raster = StoreRaster(key, layout, request.boxWidth, params.pixelSize);
        if (raster == nullptr)
            return;
    }

    // The block in local units, placed in the rect by the alignment.
    const float bw = static_cast<float>(raster->width) / scale.x;
    const float bh = static_cast<float>(raster->height) / scale.y;
    const Vector2 fraction = AlignmentFraction(text.GetAlignment());
    const float left = box.x + (box.width - bw) * fraction.x;
    const float top = box.y + box.height - (box.height - bh) * fraction.y;
    const Rect quad{left, top - bh, bw, bh};
    const Snap snap = AxisAligned(m) ? Snap::Translate : Snap::None;
    const UvMap uv;

    // Upright, the copies take their colours baked into the raster while the colours stay
    // from frame to frame, so no copy modulates.
    const bool baked = snap == Snap::Translate && SteadyLook(&text, LookOf(text, color));
    auto drawAt = [&](Vector2 offset, Color c) {
        mesh_.Clear();
        mesh_.AddQuad({quad.x + offset.x, quad.y + offset.y, quad.width, quad.height},
                      {0, 0, 1, 1});
        if (baked) {
            if (SDL_Texture* tinted = textures_.TintedText(key, TintOf(c))) {
                Emit(mesh_, m, Color{1, 1, 1, 1}, uv, tinted, snap);
                return;
            }
        }
        Emit(mesh_, m, c, uv, raster->texture, snap);
    };
    if (text.Shadow().enabled)
        drawAt(text.Shadow().distance, EffectColor(text.Shadow(), color));
    if (text.Outline().enabled) {
        const Vector2 d = text.Outline().distance;
        const Color c = EffectColor(text.Outline(), color);
        for (Vector2 offset :
             {Vector2{d.x, d.y}, Vector2{-d.x, d.y}, Vector2{d.x, -d.y}, Vector2{-d.x, -d.y}})
            drawAt(offset, c);
    }
    drawAt({0, 0}, color);
    ++stats_.texts;
}

void Renderer::DrawTextMesh(const DrawItem& item) {
    const TextMesh& mesh = *item.textMesh;
    if (mesh.GetText().empty())
        return;
    Color color = mesh.GetColor();
    color.a *= item.alpha;
    if (color.a <= 0.0f)
        return;
    const Matrix4x4& m = WorldMatrix(*mesh.gameObject());
    const Vector2 scale = AxisScale(m);
    if (scale.x <= 1e-6f || scale.y <= 1e-6f)
        return;
    const Rect block = mesh.LocalBlock();
    if (block.width <= 0.0f || block.height <= 0.0f)
        return;

    TextLayout::Params params;
    params.fontName = mesh.Font();
    params.style = mesh.GetFontStyle();
    params.pixelSize =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(mesh.FontSize()) *
                                                 mesh.CharacterSize() * scale.y)));
    params.lineSpacing = mesh.LineSpacing();
    params.alignment = mesh.Anchor();
    std::string key = mesh.GetText();
    key += '\x1f';
    key += params.fontName;
    key += "\x1fmesh,";
    key += std::to_string(static_cast<int>(params.style)) + ',' +
           std::to_string(static_cast<int>(AlignmentFraction(params.alignment).x * 2.0f)) + ',' +
           std::to_string(std::lround(params.lineSpacing * 1000.0f)) + ',' +
           std::to_string(params.pixelSize);
    const TextureCache::TextTexture* raster = textures_.FindText(key);
    if (raster == nullptr) {
        const TextLayout layout = TextLayout::Build(fonts_, mesh.GetText(), params);
        raster = StoreRaster(key, layout, layout.Width(), params.pixelSize);
        if (raster == nullptr)
            return;
    }
    // The raster fills the block the label measured itself at (the same layout, so the two
    // agree up to rounding), from its top-left corner.
    const float bw = static_cast<float>(raster->width) / scale.x;
    const float bh = static_cast<float>(raster->height) / scale.y;
    const float top = block.Max().y;
    const float left = block.x + (block.width - bw) * AlignmentFraction(mesh.Anchor()).x;
    mesh_.Clear();
    mesh_.AddQuad({left, top - bh, bw, bh}, {0, 0, 1, 1});
    Emit(mesh_, m, color, UvMap{}, raster->texture, AxisAligned(m) ? Snap::Translate : Snap::None);
    ++stats_.texts;
}

}  // namespace desktop
