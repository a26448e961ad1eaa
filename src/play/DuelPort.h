#pragma once

#include <optional>
#include <string>

#include "play/LoadingType.h"

namespace engine {
class GameObject;
}

namespace spotdiff {

// What the level screen, its result windows and the content windows ask of the duel layer
// (folder duel): the computer opponent, the duel against a person, the room and the opponent
// search. The bodies here are what happens when no duel layer answers (no duel in the build):
// nothing is sent, the counters stay, no room answers.
class DuelPort {
  public:
    virtual ~DuelPort() = default;

    // --- The computer opponent ---
    // Prepares it for a robot level.
    virtual void InitAIData() {}
    // Drops its pending find.
    virtual void CancelComputerFind() {}
    // Resets it for the level after the duel tutorial.
    virtual void AIResetForSeedMode() {}
    // The match against an opponent has ended (won, lost or abandoned): the computer opponent
    // stops and the computer-duel flag is cleared.
    virtual void MatchEnded() {}

    // --- The match ---
    // The duel room's "StartTime" property as sent (service seconds); none without a room or
    // property.
    virtual std::optional<std::string> RoomStartTime() { return std::nullopt; }
    // The current service time in seconds; 0 (or less) when no duel service answers.
    virtual double ServiceTime() { return 0.0; }
    // The duel's match end.
    virtual void GameComplete(bool /*isPlayerWon*/, bool /*isLevelfailed*/) {}
    // Whether the player's finds are ahead of the opponent's.
    virtual bool PlayerAhead() { return false; }
    // The player's own find goes to a human opponent: name, speed slot, current attempt.
    virtual void SendFind(const std::string& /*name*/, int /*slot*/, bool /*currentAttempt*/) {}
    // The duel's find counters: the player's goes up by one; the opponent's goes up by one and
    // its new value is returned (0 without a duel).
    virtual void AddPlayerCount() {}
    virtual int AddOtherPlayerCount() { return 0; }
    // The duel's round change runs (its held opponent finds wait meanwhile).
    virtual void SetRoundAnimationWorking(bool /*working*/) {}
    // Replays the opponent finds the duel held back during the round change.
    virtual void ReplayHeldOpponentFinds() {}
    // The opponent's current speed slot.
    virtual int OtherPlayerSpeedModeCurrentAttempt() { return 0; }
    // Hands the waiting overlay's lost-link countdown (its first child) the kind it counts for.
    virtual void SetLoadingType(engine::GameObject* /*countdown*/, LoadingType /*type*/) {}
    // A round cannot be played on this device: the duel ends the match with no result
    // recorded and tells the player. False when no duel answers (the caller then tells the
    // player itself).
    virtual bool AbandonMatch(const std::string& /*reason*/) { return false; }
    // A duel against a person: the opponent is told the rescue is over (lost).
    virtual void SendRescueAttemptCompleted(bool /*completed*/) {}

    // --- The speed duel ---
    // The speed-timer message: the service time at which this side's slot clock started, or 0
    // when no slot clock runs.
    virtual void SendSpeedModeTimer(double /*startTime*/) {}
    // The announcement of a slot's end: the difference's name, the slot and whether it was
    // found (false: the slot timed out).
    virtual void SendQJVInfo(const std::string& /*name*/, int /*slot*/, bool /*found*/) {}
    // The service time at which the opponent started the current slot's clock; 0 or less when
    // it has not announced one.
    virtual double PhotonTimeSpeedMode() { return 0.0; }
    // The opponent is still in the room.
    virtual bool OpponentInRoom() { return false; }

    // --- The room and the search ---
    // Connects to the duel service.
    virtual void ConnectDuel() {}
    // Opens the opponent search over "MainMenu".
    virtual void FindOpponent() {}
    // Clears the duel's rematch mark before the opponent search opens.
    virtual void ClearRematch() {}
    // Leaves the duel room.
    virtual void LeaveDuelRoom() {}
};

}  // namespace spotdiff
