/*
 * Keeps a picture's pixels in one row-major block and ties each change of them to a new stamp.
 * Construction and resizing both go through Reinitialize, which checks the size before it
 * allocates. Writes that succeed take a fresh stamp, while refused ones leave pixels and stamp as
 * they were.
 */
#include "engine/Picture.h"

#include <atomic>
#include <stdexcept>

namespace engine {

namespace {

bool Inside(int x, int y, int width, int height) {
    return x >= 0 && y >= 0 && x < width && y < height;
}

}  // namespace

std::uint64_t Picture::NextStamp() {
    static std::atomic<std::uint64_t> last{0};
    // fetch_add returns the old value, so the first stamp is 1. Relaxed order is enough because
    // only uniqueness matters; the counter orders no other memory.
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

Picture::Picture(int width, int height, std::string_view name) {
    SetName(name);
    Reinitialize(width, height);
}

void Picture::SetName(std::string_view name) {
    name_.assign(name);
    for (char& c : name_) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
}

Color32 Picture::GetPixel(int x, int y) const {
    if (!Inside(x, y, width_, height_))
        return {};
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)];
}

bool Picture::SetPixel(int x, int y, Color32 colour) {
    if (!Inside(x, y, width_, height_))
        return false;
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
            static_cast<std::size_t>(x)] = colour;
    Touch();
    return true;
}

std::span<const std::uint8_t> Picture::Bytes() const {
    return {reinterpret_cast<const std::uint8_t*>(pixels_.data()), pixels_.size() * 4};
}

bool Picture::SetPixels(std::span<const Color32> pixels) {
    // Only the count is compared: 2x8 pixels are accepted by a 4x4 picture and read back in rows
    // of four.
    if (pixels.size() != pixels_.size())
        return false;
    pixels_.assign(pixels.begin(), pixels.end());
    Touch();
    return true;
}

void Picture::Reinitialize(int width, int height) {
    if (std::string problem = CheckSize(width, height); !problem.empty())
        throw std::invalid_argument("picture: " + problem);
    // Allocate before touching the size so a failed allocation leaves the picture intact.
    std::vector<Color32> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // The old block is freed on return, so spans taken earlier must not be used any more.
    pixels_.swap(pixels);
    width_ = width;
    height_ = height;
    Touch();
}

std::vector<std::uint32_t> Picture::ToArgb32() const {
    std::vector<std::uint32_t> words;
    words.reserve(pixels_.size());
    for (Color32 p : pixels_) {
        // Widening comes first because a uint8_t promotes to int, where 255 << 24 does not fit. R
        // 0x11, G 0x22, B 0x33, A 0xFF gives 0xFF112233.
        words.push_back(std::uint32_t{p.a} << 24 | std::uint32_t{p.r} << 16 |
                        std::uint32_t{p.g} << 8 | std::uint32_t{p.b});
    }
    return words;
}

std::string Picture::CheckSize(std::int64_t width, std::int64_t height) {
    if (width < 0 || height < 0)
        return "negative size " + std::to_string(width) + "x" + std::to_string(height);
    if (width > kMaxSide || height > kMaxSide) {
        return "size " + std::to_string(width) + "x" + std::to_string(height) +
               " exceeds the limit of " + std::to_string(kMaxSide) + " pixels per side";
    }
    // Both sides are at most 16384 here, so the product cannot overflow. 16384x4096 is exactly the
    // limit and passes; 16384x4097 does not.
    if (width * height > kMaxPixels) {
        return "size " + std::to_string(width) + "x" + std::to_string(height) +
               " exceeds the limit of " + std::to_string(kMaxPixels) + " pixels";
    }
    return {};
}

}  // namespace engine
