#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Picture.h"

namespace engine {

enum class ImageFormat { Unknown, Png, Jpeg };

// A freshly decoded picture owned by the caller, or the reason there is none.
struct DecodeResult {
    std::shared_ptr<Picture> picture;  // null exactly when error is set
    std::string error;

    explicit operator bool() const { return picture != nullptr; }
};

// Encoded file bytes, or the reason there are none.
struct EncodeResult {
    std::vector<std::uint8_t> bytes;
    std::string error;  // empty on success

    explicit operator bool() const { return error.empty(); }
};

// Reads and writes picture files held in memory. Every call is self-contained and safe on
// any thread; malformed input of any kind is reported in the result, never thrown or
// crashed on.
class ImageCodec {
  public:
    static constexpr int kDefaultJpegQuality = 75;

    // Tells the format by its signature bytes (the extension of a file is not trusted).
    static ImageFormat DetectFormat(std::span<const std::uint8_t> bytes);

    // PNG or JPEG into RGBA8 with the decoded size. The picture gets `name` (lower-cased)
    // and default flags. Every PNG colour type, bit depth, transparency chunk and interlace
    // becomes RGBA8 (16-bit channels rounded to 8 bits); JPEGs get opaque alpha. Colours are
    // taken as stored: gamma and colour-profile chunks are ignored. A file that is truncated
    // anywhere (including a missing PNG end chunk), fails a PNG checksum on a critical chunk,
    // or exceeds the picture size limits is an error.
    static DecodeResult Decode(std::span<const std::uint8_t> bytes, std::string_view name = {});

    // 8-bit RGBA PNG with alpha, non-interlaced.
    static EncodeResult EncodePng(const Picture& picture);
    // Baseline JPEG; quality is clamped to 1..100. Alpha is dropped: colours are written as
    // stored, without compositing over a background. An empty picture is an error (JPEG
    // cannot hold one; PNG cannot either).
    static EncodeResult EncodeJpeg(const Picture& picture, int quality = kDefaultJpegQuality);
};

}  // namespace engine
