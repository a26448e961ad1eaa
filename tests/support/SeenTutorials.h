#pragma once

#include "engine/SettingsStore.h"

// The level screen's tutorial steps open once per device, for a new player, and the level start
// waits behind them. Suites about anything else play as a player who has met every step, so a
// level starts straight away; the tutorial suites keep the new player. The night keys stay
// unwritten: they also pick the first night level's timer.
inline void StoreTutorialsSeen(engine::SettingsStore& settings) {
    for (const char* key : {"TimerHintDone", "AttemptDone", "HintDone", "SpeedModeHelpDone",
                            "BonusModeHelpDone", "HelpRobotMode", "HelpMultiplayerMode",
                            "Multiplayer_isPlaySpeedMode", "DifferenceCountABtestDone"})
        settings.SetInt(key, 1);
}
