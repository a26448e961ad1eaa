#pragma once

#include <memory>

#include "engine/Behaviour.h"
#include "engine/Notice.h"
#include "engine/Ref.h"
#include "profile/CoinType.h"
#include "profile/GameDataType.h"
#include "profile/GameModes.h"
#include "profile/GameType.h"
#include "profile/HintType.h"
#include "profile/UserProfileData.h"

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

    // Every balance change: the kind and the new total. Listeners join when they become active
    // and leave when hidden.
    static inline engine::Notice<GameDataType, int> OnGameDataUpdatedEvent;

    // The player record; null until it has been loaded or created.
    std::unique_ptr<UserProfileData> _UserProfileData;

    // The coin balance of the record; 0 while there is no record.
    int GetTotalCoin() const { return _UserProfileData ? _UserProfileData->_TotalCoins : 0; }
    // The hint balance of the record; 0 while there is no record.
    int GetTotalHint() const { return _UserProfileData ? _UserProfileData->_TotalHints : 0; }

    // --- Balance changes. ---
    //
    // Each one, in this order: adds `countsToUpdate` (negative to take) to the total, moves the
    // kind's running counter, sends the kind's single-field cloud update through the record's
    // cloud hook (nothing goes out while no cloud layer is installed), saves the record stamped,
    // and raises OnGameDataUpdatedEvent with the new total. The operator flag (grants through
    // the cloud) counts the amount as free and sends it as the operator kind, whatever the kind
    // argument says. A kind value outside the enum moves the total only: no counter, no cloud
    // update, but the save and the notice still happen.
    //
    // Refused, with nothing changed, saved, sent or raised (the result is false):
    //  - there is no record yet;
    //  - a spend that is not the operator's would take the total below zero (callers check the
    //    balance first; this keeps a missed check from storing a debt);
    //  - the total or the counter would leave the 32-bit range.
    // A failed save does not undo the change: the record in memory stays the truth and the next
    // save writes it; the record's LastSaveResult tells. True means the change was applied.
    bool SetTotalCoin(int countsToUpdate, CoinType coinType, bool coinsFromAdmin = false);
    bool UpdateTotalCoin(int countsToUpdate, CoinType coinType, bool coinsFromAdmin = false);
    bool SetTotalHint(int countsToUpdate, HintType hintType, bool hintsFromAdmin = false);
    bool UpdateTotalHint(int countsToUpdate, HintType hintType, bool hintsFromAdmin = false);

    // Raises OnGameDataUpdatedEvent with the coin total as it is, after the cloud merge replaced
    // the balance; changes and saves nothing. Nothing is raised while there is no record.
    void setTotalCoinsFromDataBase();

    // The duel rank before the latest won or lost duel (the record sets it), for the result
    // screen's rank change.
    int PreUserRank = 0;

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
