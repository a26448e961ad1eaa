#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "profile/RemoteKey.h"

namespace spotdiff {

// Remote settings that shape the chapters (how many there are, how many levels each holds and a
// download brings), the deletion of played chapters when storage runs low, the unlock levels of
// the fun modes and of the event, the event and social-login arrival popups, the
// store-update prompt and the double-reward button. The values below are placeholders: the
// controller gives every field that has a row its built-in value from `RemoteChapterKeyTable()`
// when it is built.
struct RemoteChapterKeys {
    // Chapters and downloads.
    int32_t noofchapter_episode = 0;        // no chapter beyond it is unlocked or downloaded
    int32_t nooflevel_chapter_episode = 0;  // levels per chapter; never fetched
    int32_t nooflevel_download_slot = 0;    // levels requested by one chapter download

    // Chapter-flow variant (0 or 1) read by the chapter screen and the result windows.
    // No key row of its own: the key "abtest_episode" lands in `abtest_episodemanage`, and only
    // the chapter screen copies that value in here, so that a changed layout never switches in
    // the middle of a visit. The fetch, restore and apply steps must leave this field alone; it
    // starts at 0 every run.
    int32_t abtest_episode = 0;
    // Staging value of the key "abtest_episode".
    int32_t abtest_episodemanage = 0;

    // Deletion of played chapters.
    int32_t delete_flow_enable = 0;       // 1: players past chapter 2 may delete played chapters
    int32_t auto_delete_flow_enable = 0;  // 1: the content loader deletes them by itself
    int32_t delete_chapter_cap = 0;       // the delete tutorial shows up to this chapter
    int32_t auto_delete_chapter_cap = 0;  // newest chapters kept below the unlocked one
    int32_t free_memory_limit = 0;        // MB above which storage counts as sufficient
    int32_t free_memory_lower_limit = 0;  // MB at or below which the low-storage popup is offered

    // Unlock levels.
    int32_t Funmode_UnlockAfterLevels = 0;
    int32_t event_unlockafterLevels = 0;

    // Arrival popups and the event reward. Their readers read the stored copies, not these fields.
    std::string event_popup_freq;        // play sessions since the event started
    std::string event_reward_coin_hint;  // "coins,hints"
    std::string app_lauch_fb_freq;       // play sessions, while the player is not logged in

    int32_t eap_inappudpate_sessioncount = 0;          // sessions between two store-update prompts
    int32_t abtest_levelcomplete_doublereward_ux = 0;  // 0: the green button, otherwise the pink
    int32_t facebookShow = 0;                          // no reader
};

// One row per key of this family, in the order the keys are listed for the family.
const std::vector<RemoteKey>& RemoteChapterKeyTable();

}  // namespace spotdiff
