#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One pixel: 8-bit channels, straight (not premultiplied) alpha, in memory order R, G, B, A.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    friend constexpr bool operator==(Color32 p, Color32 q) = default;
};
static_assert(sizeof(Color32) == 4, "pixels are packed RGBA8");

// Sampling between pixels when a picture is drawn scaled. Recorded only: the headless engine
// never samples, the desktop renderer maps it to its own scale mode.
enum class FilterMode { Point, Bilinear, Trilinear };

// The compression a caller asked for. Recorded only: pixels always stay RGBA8 in memory, so
// a compressed picture reads back exactly what was stored.
enum class PictureCompression { None, Fast, HighQuality };

// A picture in memory: width × height RGBA8 pixels, row 0 at the top, rows packed without
// padding. A value type (copying copies the pixels); code that shares one holds it by
// std::shared_ptr, and shared pictures handed out by the store are const so that one holder
// cannot repaint another's — modify a copy instead.
class Picture {
  public:
    // Largest width or height accepted anywhere (decoding, construction, resizing).
    static constexpr int kMaxSide = 16384;
    // Largest pixel count accepted, so a hostile header cannot demand gigabytes.
    static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 26;

    Picture() = default;
    // Transparent black pixels. Throws std::invalid_argument for a negative side, a side
    // above kMaxSide or an area above kMaxPixels.
    Picture(int width, int height, std::string_view name = {});

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }

    // Stored in ASCII lower case whatever case it is given in, so lookups by name fragment
    // ("bg") do not depend on how an artist cased the file.
    const std::string& Name() const { return name_; }
    void SetName(std::string_view name);

    // Outside the picture reads as transparent black.
    Color32 GetPixel(int x, int y) const;
    // Returns false (and changes nothing) outside the picture.
    bool SetPixel(int x, int y, Color32 colour);

    // Row-major, row 0 at the top; Width() * Height() entries.
    std::span<const Color32> Pixels() const { return pixels_; }
    // Taking the span counts as an edit (see ChangeCount); writes through a span kept after the
    // picture was drawn show only once the span is taken again.
    std::span<Color32> MutablePixels() {
        Touch();
        return pixels_;
    }
    // The same pixels as bytes R, G, B, A, ...; Width() * Height() * 4 of them.
    std::span<const std::uint8_t> Bytes() const;
    // Replaces every pixel; returns false (and changes nothing) unless the count matches.
    bool SetPixels(std::span<const Color32> pixels);
    // New size with transparent black pixels, like a fresh picture; flags and name are kept.
    // Throws std::invalid_argument under the constructor's rules.
    void Reinitialize(int width, int height);

    // One 0xAARRGGBB word per pixel, row 0 at the top (the layout of a 32-bit ARGB surface
    // on a little-endian machine).
    std::vector<std::uint32_t> ToArgb32() const;

    FilterMode GetFilterMode() const { return filterMode_; }
    void SetFilterMode(FilterMode mode) { filterMode_ = mode; }
    PictureCompression Compression() const { return compression_; }
    void Compress(bool highQuality) {
        compression_ = highQuality ? PictureCompression::HighQuality : PictureCompression::Fast;
    }

    // A stamp of the pixels' contents, new at every write (SetPixel, SetPixels, MutablePixels,
    // Reinitialize) and carried along when the picture is copied: two readings that are equal
    // mean the same pixels, so a holder of copies (a texture cache) compares this instead of
    // the pixels. Stamps are unique across all pictures of the process.
    std::uint64_t ChangeCount() const { return changeCount_; }

    // Checks a size against the limits above; empty when it is acceptable, else the reason.
    static std::string CheckSize(std::int64_t width, std::int64_t height);

  private:
    static std::uint64_t NextStamp();
    void Touch() { changeCount_ = NextStamp(); }

    int width_ = 0;
    int height_ = 0;
    std::string name_;
    std::vector<Color32> pixels_;
    FilterMode filterMode_ = FilterMode::Bilinear;
    PictureCompression compression_ = PictureCompression::None;
    std::uint64_t changeCount_ = NextStamp();
};

}  // namespace engine
