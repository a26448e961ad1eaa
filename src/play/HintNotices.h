#pragma once

#include "engine/Notice.h"

namespace spotdiff {

// The notices of the level's hints, shared by the level screen, its mechanisms and the windows
// that show the hint balance. Process-wide: a listener removes itself when it goes.
//
// Main loop only.
struct HintNotices {
    // The hint balance may have changed (hint buttons refresh). No arguments.
    static engine::Notice<>& OnHintStatusUpdate();
    // A hint is used while a picture is zoomed (the zoom resets). No arguments.
    static engine::Notice<>& OnHintUseStatus();
};

}  // namespace spotdiff
