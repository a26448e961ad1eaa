#pragma once

#include <memory>

#include "frame/GameSession.h"
#include "frame/GameType.h"
#include "profile/GameModes.h"

namespace spotdiff {

struct LevelImageData;
class LevelSelection;

// The level chosen for play and how it is played: the level, the game type, the mode with
// its night and speed flags, and whether the play is a replay. One value of the run (a block
// of the session, so a new run starts with no level, the classic game type, the regular mode
// and every flag clear), read by level play, the result windows, the chapter screen and the
// duel, mostly under the names the rest of the game knows it by (MainMenu::SelectLevelData,
// UserProfile::_GameType, _GameMode, isNightMode, isSpeedMode, isLevelReplay).
//
// LevelSelection is its only writer: whatever chooses a level, a mode or a game type goes
// through it, and the level screen is opened only by it. Nothing is stored: a restart begins
// a new choice.
//
// Main loop only.
class LevelChoice {
  public:
    // The choice of the current session.
    static const LevelChoice& Current() { return GameSession::Current().Get<LevelChoice>(); }

    // The chosen level: the same entry as in the level index (or the event index), so
    // progress written through either is seen by both; null until a level is chosen. The
    // duel replaces it with each round's level.
    const std::shared_ptr<LevelImageData>& SelectLevelData() const { return level_; }
    // The kind of play: classic, duel, fun mode or special event.
    GameType _GameType() const { return gameType_; }
    // The mode the level plays in.
    GameModes _GameMode() const { return gameMode_; }
    // The night and speed forms of the level about to be played.
    bool isNightMode() const { return nightMode_; }
    bool isSpeedMode() const { return speedMode_; }
    // The chosen level was played before (the rules are LevelSelection's).
    bool isLevelReplay() const { return levelReplay_; }

  private:
    friend class LevelSelection;
    static LevelChoice& Writable() { return GameSession::Current().Get<LevelChoice>(); }

    std::shared_ptr<LevelImageData> level_;
    GameType gameType_ = GameType::NormalMode;
    GameModes gameMode_ = GameModes::RegularMode;
    bool nightMode_ = false;
    bool speedMode_ = false;
    bool levelReplay_ = false;
};

}  // namespace spotdiff
