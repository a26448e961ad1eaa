#pragma once

#include <string_view>

namespace spotdiff {

// The tap test of the level screen: whether a pointer release counts as a tap, and what the
// top-most object under it stands for. Pure rules over the release's facts, so the screen's
// pointer handler only gathers them and acts on the answer.
//
// A release counts when the input gate is open, no loading overlay and no tutorial help is up,
// and the pointer was not dragged; outside the night mode exactly one touch must be down (the
// night torch is steered with a second finger, so there a second touch does not stop a tap).
//
// The hit object's name decides: "img_photo" (a picture's background) is a miss; a name that
// splits at "_" into two or more parts whose second part (".png" removed) is a whole number of
// 1 or more is a difference patch; anything else is not a tap on a difference at all.
class TapTest {
  public:
    struct Release {
        bool canInput = true;
        bool isShowLoading = false;
        bool isHelpAvailable = false;
        bool isNightMode = false;
        bool dragging = false;
        int touchCount = 1;
    };

    enum class Outcome {
        Ignored,  // not a tap, or a hit that is neither a picture nor a patch
        Miss,     // the picture's background
        Patch,    // a difference patch
    };

    // The name of the object that shows a picture's background and takes the misses.
    static constexpr std::string_view kPhotoName = "img_photo";

    static bool CountsAsTap(const Release& release);
    // The difference number of a patch name: the second "_"-separated part with ".png"
    // removed, read as a whole decimal number; 0 when there is none or it is not a number.
    static int DifferenceNumber(std::string_view name);
    static Outcome Classify(std::string_view hitName);
};

}  // namespace spotdiff
