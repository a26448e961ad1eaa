#pragma once

#include <memory>
#include <string>

#include "frame/GameSession.h"
#include "play/QJVImagesTake.h"

namespace spotdiff {

struct LevelImageData;

}  // namespace spotdiff

namespace engine {
class PictureStore;
}

namespace spotdiff {

// The play folder's block of the run state (see GameSession): the level chosen for play. The
// home screen and the duel choose it, the level screen reads it, so it lives in the lowest of
// those folders; MainMenu's accessors are the way in.
struct PlayState {
    // The chosen level: the same entry as in the level index; null until one is chosen.
    std::shared_ptr<LevelImageData> SelectLevelData;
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
