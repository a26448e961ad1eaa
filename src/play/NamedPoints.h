#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace spotdiff {

// The named points of a level author's point text: a text in which every point's entry follows
// the word "attachment" and carries its position as "x" and "y" values, as a drawing tool
// writes them ("attachment": "3_e" }, "x": 12.5, "y": -40, ...).
//
// The k-th name is the text after the k-th "attachment" up to the next "}". The k-th x is the
// text after the (k + 1)-th letter "x" of the whole text up to the next "," or "x", whichever
// comes first; the k-th y likewise with the letter "y". Double quotes, ":" and blanks are
// removed from every part before use, and a position that is not a number reads as 0. A text
// with fewer letters "x" or "y" than names gives 0 for the positions it lacks and counts them,
// so the caller can say so.
//
// Pure text function; any thread.
class NamedPoints {
  public:
    struct Points {
        std::vector<std::string> names;
        // One per name.
        std::vector<float> xs;
        std::vector<float> ys;
        // Positions that the text lacked (read as 0).
        int missingX = 0;
        int missingY = 0;
    };

    static Points Parse(std::string_view text);
};

}  // namespace spotdiff
