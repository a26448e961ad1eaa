#pragma once

#include <string>

#include "frame/GameSession.h"
#include "play/QJVImagesTake.h"

namespace engine {
class PictureStore;
}

namespace spotdiff {

// The play folder's block of the run state (see GameSession): the level folders of the builds
// without content bundles and the found marks' pictures. The level chosen for play is the
// level choice's (LevelChoice). MainMenu's accessors are the way in.
struct PlayState {
    // The resource folder name of the level chosen in a build with packaged level folders.
    std::string SelectImageName;
    // The author's test level chosen in a creator build; empty in a store build.
    QJVImagesTake SelectImageData;
    // The picture store the found marks load their ring pictures from; null without one
    // (see FoundMarkStyle::Pictures).
    engine::PictureStore* foundMarkPictures = nullptr;

    // The block of the current session.
    static PlayState& Current() { return GameSession::Current().Get<PlayState>(); }
};

}  // namespace spotdiff
