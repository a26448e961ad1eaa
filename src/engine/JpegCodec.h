#pragma once

#include <cstdint>
#include <span>

#include "engine/ImageCodec.h"

namespace engine {

// The JPEG half of ImageCodec (libjpeg-turbo). Callers normally go through ImageCodec, which
// sniffs the format and names the result; the contracts are the ones stated there.
class JpegCodec {
  public:
    static DecodeResult Decode(std::span<const std::uint8_t> bytes);
    // `quality` must already be within 1..100.
    static EncodeResult Encode(const Picture& picture, int quality);
};

}  // namespace engine
