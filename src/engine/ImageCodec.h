#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Picture.h"
#include "engine/Result.h"

namespace engine {

enum class ImageFormat { Unknown, Png, Jpeg };

// Why a picture was not decoded or encoded.
enum class ImageError {
    None,
    Empty,          // no bytes to decode, or an empty picture to encode
    UnknownFormat,  // neither PNG nor JPEG by its signature
    Malformed,      // truncated, a failed checksum, or data the codec refuses
    TooLarge,       // beyond the picture size limits
    Unsupported,    // a pixel layout the decoder does not turn into RGBA8
    OutOfMemory,    // the picture or its file did not fit in memory
    EncodeFailed,   // the codec library failed while writing
};

// A freshly decoded picture owned by the caller (never null on success), or the reason there
// is none.
using DecodeResult = Result<std::shared_ptr<Picture>, ImageError>;

// Encoded file bytes, or the reason there are none.
using EncodeResult = Result<std::vector<std::uint8_t>, ImageError>;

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
