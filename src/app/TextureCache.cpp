#include "app/TextureCache.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "engine/Log.h"

namespace engine {

TextureCache::TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}

TextureCache::~TextureCache() {
    Clear();
}

void TextureCache::Release(PictureEntry& entry) {
    for (Level& level : entry.levels) {
        if (level.texture != nullptr)
            SDL_DestroyTexture(level.texture);
    }
    entry.levels.clear();
    entry.lastLevelPixels.clear();
    entry.lastLevelPixels.shrink_to_fit();
}

void TextureCache::Clear() {
    for (auto& [key, entry] : pictures_)
        Release(entry);
    pictures_.clear();
    for (auto& [key, text] : texts_) {
        if (text.texture != nullptr)
            SDL_DestroyTexture(text.texture);
    }
    texts_.clear();
}

std::uint64_t TextureCache::Sample(const Picture& picture) {
    const auto pixels = picture.Pixels();
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](std::uint32_t v) {
        hash ^= v;
        hash *= 1099511628211ull;
    };
    mix(static_cast<std::uint32_t>(picture.Width()));
    mix(static_cast<std::uint32_t>(picture.Height()));
    const std::size_t stride = std::max<std::size_t>(1, pixels.size() / 1021);
    for (std::size_t i = 0; i < pixels.size(); i += stride) {
        const Color32 c = pixels[i];
        mix(static_cast<std::uint32_t>(c.r) | (static_cast<std::uint32_t>(c.g) << 8) |
            (static_cast<std::uint32_t>(c.b) << 16) | (static_cast<std::uint32_t>(c.a) << 24));
    }
    if (!pixels.empty()) {
        const Color32 c = pixels.back();
        mix(static_cast<std::uint32_t>(c.r + c.g * 3 + c.b * 5 + c.a * 7));
    }
    return hash;
}

namespace {

SDL_Texture* MakeTexture(SDL_Renderer* renderer, int width, int height, const void* rgba,
                         FilterMode filter) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, width, height);
    if (texture == nullptr) {
        LogError("TextureCache") << "spotdiff: cannot make a " << width << "x" << height
                                 << " texture: " << SDL_GetError();
        return nullptr;
    }
    SDL_UpdateTexture(texture, nullptr, rgba, width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(
        texture, filter == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    return texture;
}

}  // namespace

bool TextureCache::Upload(PictureEntry& entry, const Picture& picture) {
    Release(entry);
    entry.width = picture.Width();
    entry.height = picture.Height();
    entry.pixels = picture.Pixels().data();
    entry.sample = Sample(picture);
    SDL_Texture* texture = MakeTexture(renderer_, picture.Width(), picture.Height(),
                                       picture.Pixels().data(), picture.GetFilterMode());
    if (texture == nullptr)
        return false;
    entry.levels.push_back({texture, picture.Width(), picture.Height()});
    return true;
}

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
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                    ++n;
                }
            }
            Color32 out;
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
    entry.levels.push_back({texture, nw, nh});
    entry.lastLevelPixels = std::move(next);
}

TextureCache::Level TextureCache::ForPicture(const std::shared_ptr<const Picture>& picture,
                                             int level) {
    if (!picture || picture->Empty())
        return {};
    PictureEntry& entry = pictures_[picture.get()];
    if (entry.picture.lock() != picture) {
        // A new picture, or a dead one's address reused.
        Release(entry);
        entry = PictureEntry{};
        entry.picture = picture;
    }
    if (entry.checkedFrame != frame_) {
        entry.checkedFrame = frame_;
        if (!entry.levels.empty() &&
            (entry.width != picture->Width() || entry.height != picture->Height() ||
             entry.pixels != picture->Pixels().data() || entry.sample != Sample(*picture)))
            Release(entry);
    }
    if (entry.levels.empty() && !Upload(entry, *picture))
        return {};
    level = std::max(0, level);
    while (static_cast<int>(entry.levels.size()) <= level) {
        const std::size_t before = entry.levels.size();
        AddLevel(entry, picture->GetFilterMode());
        if (entry.levels.size() == before)
            break;
    }
    return entry.levels[static_cast<std::size_t>(
        std::min(level, static_cast<int>(entry.levels.size()) - 1))];
}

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
    it->second.lastUsed = frame_;
    return &it->second;
}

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
    if (entry.texture != nullptr)
        SDL_DestroyTexture(entry.texture);
    entry = {texture, surface->w, surface->h, pixelSize, frame_};
    return &entry;
}

void TextureCache::EndFrame() {
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (it->second.picture.expired()) {
            Release(it->second);
            it = pictures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > kTextFrames) {
            if (it->second.texture != nullptr)
                SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
    ++frame_;
}

}  // namespace engine
