/*
 * Chooses a codec by the leading bytes of the data and turns the exceptions it expects from the
 * codecs into error results. Decode rejects empty input, detects the format, runs the matching
 * codec and names the picture last. The two encoders hand the picture straight to their codec.
 */
#include "engine/ImageCodec.h"

#include <algorithm>
#include <array>
#include <new>
#include <stdexcept>

#include "engine/JpegCodec.h"
#include "engine/PngCodec.h"

namespace engine {

namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::array<std::uint8_t, 3> kJpegSignature = {0xFF, 0xD8, 0xFF};

template <std::size_t N>
bool StartsWith(std::span<const std::uint8_t> bytes, const std::array<std::uint8_t, N>& prefix) {
    // The size test must come first: this form of std::equal reads N bytes from `bytes` without
    // knowing where they end. Two bytes of input therefore never match a three-byte prefix.
    return bytes.size() >= N && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

}  // namespace

ImageFormat ImageCodec::DetectFormat(std::span<const std::uint8_t> bytes) {
    if (StartsWith(bytes, kPngSignature))
        return ImageFormat::Png;
    if (StartsWith(bytes, kJpegSignature))
        return ImageFormat::Jpeg;
    return ImageFormat::Unknown;
}

DecodeResult ImageCodec::Decode(std::span<const std::uint8_t> bytes, std::string_view name) {
    if (bytes.empty())
        return DecodeResult::Failure(ImageError::Empty, "no picture data (empty input)");
    DecodeResult result;
    try {
        switch (DetectFormat(bytes)) {
            case ImageFormat::Png:
                result = PngCodec::Decode(bytes);
                break;
            case ImageFormat::Jpeg:
                result = JpegCodec::Decode(bytes);
                break;
            case ImageFormat::Unknown:
                return DecodeResult::Failure(ImageError::UnknownFormat,
                                             "not a PNG or JPEG file (unknown signature)");
        }
    } catch (const std::bad_alloc&) {
        return DecodeResult::Failure(ImageError::OutOfMemory,
                                     "out of memory for the decoded picture");
    } catch (const std::invalid_argument& e) {
        // Each std::invalid_argument leaving a codec is reported as TooLarge, so codecs should
        // keep that type for size limits.
        return DecodeResult::Failure(ImageError::TooLarge, e.what());
    }
    // A result without a picture skips the naming and keeps the codec's own error and message.
    if (result.value != nullptr)
        result.value->SetName(name);
    return result;
}

EncodeResult ImageCodec::EncodePng(const Picture& picture) {
    try {
        return PngCodec::Encode(picture);
    } catch (const std::bad_alloc&) {
        return EncodeResult::Failure(ImageError::OutOfMemory, "PNG: out of memory");
    }
}

EncodeResult ImageCodec::EncodeJpeg(const Picture& picture, int quality) {
    try {
        // A quality of 0 is encoded as 1 and 250 as 100, so the codec gets a value in range.
        return JpegCodec::Encode(picture, std::clamp(quality, 1, 100));
    } catch (const std::bad_alloc&) {
        return EncodeResult::Failure(ImageError::OutOfMemory, "JPEG: out of memory");
    }
}

}  // namespace engine
