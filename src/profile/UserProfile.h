#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "profile/GameModes.h"
#include "profile/GameType.h"

// The single profile controller of the scene: the current game type and mode that windows and
// the back rule read, and the home of the player record and level index.
//
// It is placed in the main scene and never created on demand: Instance() finds it among the
// active objects the first time and keeps it until it is destroyed, after which the next call
// looks again. Main loop only.
class UserProfile : public engine::Behaviour {
  public:
    // The controller, or null while the scene holds no active one.
    static UserProfile* Instance();

    // Set by classic play, the home screen, the chapter screen, the duel and the return after a
    // long pause; read through the accessors below or directly.
    GameType gameType = GameType::NormalMode;
    GameModes gameMode = GameModes::RegularMode;

    // Plain accessors of the two fields, without side effects.
    GameType _GameType() const { return gameType; }
    void _GameType(GameType value) { gameType = value; }
    GameModes _GameMode() const { return gameMode; }
    void _GameMode(GameModes value) { gameMode = value; }

  private:
    static inline engine::Ref<UserProfile> instance;
};
