/*
 * Hands the text to engine::ParseFloat and returns its answer unchanged.
 */
#include "frame/Constants.h"

#include "engine/Numbers.h"

namespace spotdiff {

std::optional<float> Constants::FloatParseHandle(std::string_view text) {
    return engine::ParseFloat(text);
}

}  // namespace spotdiff
