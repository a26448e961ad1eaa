#pragma once

#include <string>
#include <vector>

#include "frame/Singleton.h"

namespace spotdiff {

// The skill levels of the computer opponent; the value is stored in its player card.
enum class AILevel : int { Easy = 0, Medium = 1, Hard = 2, Extream = 3 };

// The computer opponent: the opponent of the robot mode and of a duel that found no person.
// It takes its finds on the level screen through `Gameplay::otherPlayerPutQJV` (an empty name:
// the first difference not yet found), one after each wait of its skill level's response time,
// scheduled as the delayed call "onAIPlayer" on its own holder.
//
// It finds only while play runs: the level is neither completed nor failed, the game is
// playing and not paused, and the level screen is the top window. Under the pause window or
// any other window a due find is skipped and the next wait begins, so the opponent stops with
// the player and goes on with the same rhythm once the level is back on top. Once the level has
// ended, or when the level screen is gone or the mode has no computer opponent, nothing more is
// scheduled.
//
// Main loop only.
class AIManager : public Singleton<AIManager> {
  public:
    static constexpr const char* kFindCall = "onAIPlayer";
    // The response times used until a skill level has set its own.
    static constexpr float kDefaultMinTime = 3.0f;
    static constexpr float kDefaultMaxTime = 5.0f;

    // The skill level of the present opponent.
    AILevel aiLevel = AILevel::Easy;
    // The response-time range of that skill level, in seconds.
    float minResponseTime = kDefaultMinTime;
    float maxResponseTime = kDefaultMaxTime;
    // The names the opponent is given in duels (from the profile's name lists).
    std::vector<std::string> aiPlayerNameList;

    // Prepares the opponent for a new match: stops a pending find, picks the name, the skill
    // level and its response times, and fills the profile's opponent card (robot avatar and
    // "txt_computer" outside duels, marker "0_9", score 0).
    void InitAIData();
    // Stops a pending find and schedules the next one after a response time.
    void AIResetForSeedMode();
    // Cancels the pending find.
    void CancelInvokeOnAIPlayer();
    // Whether a find is pending.
    bool IsFindPending() const;
    // The match has ended: the pending find is dropped and the computer-duel flag cleared, so
    // a later robot level or duel starts from a clean state.
    void OnMatchEnded();

    // The next wait in seconds (see the rules beside the definition).
    float GetAiResponseTime() const;
    // The skill level for the player's duel history: Easy until the first computer duel was
    // begun, then by the win streak (above 2 Extream, above 1 Hard, -2 or below Easy, else a
    // draw among Easy, Medium and Hard; `draw` is that draw, 0 to 2).
    static AILevel LevelFor(bool playedFirstDuel, int winStreak, int draw);
    // The opponent's league beside the player's, kept within 1 to 10; `coin` is a draw of 0
    // or 1 for the levels that move at random.
    static int LeagueFor(AILevel level, int playerLeague, int coin);
    // Sets the response-time range of `level` for the current game type and mode.
    void SetAiResponseTime(AILevel level);

    // The delayed call: takes a find when play runs, then schedules the next one.
    void onAIPlayer();

  private:
    void ScheduleNext();
};

}  // namespace spotdiff
