#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

// The Unicode bidirectional algorithm (FriBiDi) over one paragraph of text.
//
// Resolves an embedding level per code point: even levels run left to right, odd ones right
// to left; the paragraph's own level comes from its first strong letter (left to right when it
// has none). Brackets are paired (a bracket takes the direction of the text it encloses) and
// numbers keep their order inside right-to-left text. VisualOrder() reorders one line of the
// paragraph for display; the glyphs of brackets in right-to-left stretches are mirrored by the
// shaper (HarfBuzz), which receives those stretches in logical order with a right-to-left
// direction.
class BidiParagraph {
  public:
    // `text` holds no paragraph separator.
    explicit BidiParagraph(const std::u32string& text);

    bool RightToLeft() const { return (baseLevel_ & 1) != 0; }
    const std::vector<std::uint8_t>& Levels() const { return levels_; }

    // The logical indices of [begin, end) in visual order, left to right, with trailing
    // whitespace of the line at the paragraph's level.
    std::vector<std::size_t> VisualOrder(std::size_t begin, std::size_t end) const;

  private:
    std::vector<std::uint32_t> types_;  // FriBiDiCharType per code point
    std::vector<std::uint8_t> levels_;
    std::uint8_t baseLevel_ = 0;
};

}  // namespace desktop
