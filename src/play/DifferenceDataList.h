#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace spotdiff {

// One patch of a duel round's picture message. Declared for the message format; nothing
// builds it yet.
struct DifferenceDataList {
    std::string diffImageName;
    std::string diffImagePosition;
    std::vector<std::uint8_t> diffImageTexture;
};

}  // namespace spotdiff
