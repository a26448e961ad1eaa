#pragma once

#include <cstdint>
#include <span>

#include "engine/ImageCodec.h"

namespace engine {

// The PNG half of ImageCodec (libpng). Callers normally go through ImageCodec, which sniffs
// the format and names the result; the contracts are the ones stated there.
class PngCodec {
  public:
    static DecodeResult Decode(std::span<const std::uint8_t> bytes);
    static EncodeResult Encode(const Picture& picture);
};

}  // namespace engine
