#pragma once

#include "engine/Routine.h"

namespace spotdiff {

class Episodes;

// The chapter screen's storage prompts: the low-storage reminders that offer to delete played
// chapters, the delete hint that points once at a row's delete button, and that button's tap.
//
// Pacing (decided once per screen object, on its first frame, and only while the remote
// "delete_flow_enable" is 1), with M the free storage in MB (-1 when unreadable):
//   - M unreadable or above "free_memory_limit": the first reminder when more than
//     "delete_chapter_cap" chapters are unlocked and it never opened the popup, else the delete
//     hint (until it was once done);
//   - M at or below "free_memory_lower_limit": the second reminder, once per install and never
//     in the play session that started the first one;
//   - in between: the first reminder, until it has once opened the popup.
// A reminder waits 3 s, then opens the deletion popup for the first chapter from 3 below the
// newest unlocked one that is complete on the device; none, and nothing opens.
//
// Every routine here runs on the chapter screen, so hiding the screen stops it. Main loop only.
class EpisodePrompts {
  public:
    // Stored settings, integers, 0 when absent.
    static constexpr const char* kShownKey = "ShowLowStorageSpacePopup";
    static constexpr const char* kSessionKey = "CurrentSessionCountForStoragePopup";
    static constexpr const char* kSecondDoneKey = "FreememorylowerlimitDone";
    static constexpr const char* kHintDoneKey = "IsDeleteHelpDone";
    // Seconds before a reminder opens the popup, and the delete hint's life.
    static constexpr double kReminderWait = 3.0;
    static constexpr double kHintSeconds = 10.0;

    // The first-frame decision of the storage prompts.
    static void DecideOnFirstFrame(Episodes& screen);
    // The reminder routine.
    static engine::Routine LowStorageReminder(Episodes& screen, bool isSecondTime);
    // Shows the delete hint under the row of `chapter` once the row exists, for kHintSeconds.
    static engine::Routine ShowDeleteHint(Episodes& screen, int chapter);
    // Hides the delete hint for good.
    static void HideDeleteHint(Episodes& screen);
    // A row's delete button was tapped: presses through the button pattern (ButtonPattern::
    // Press, action "OnChapterDeleteButtonPressed") into DeleteChapter.
    static void OnDeleteTapped(Episodes& screen, int chapter);
    // The delete routine: after the button delay, DeleteChapter.
    static engine::Routine DeleteChapterRoutine(Episodes& screen, int chapter);
    // Ends the delete hint and opens the one-chapter deletion popup for `chapter`.
    static void DeleteChapter(Episodes& screen, int chapter);

    // The first chapter from 3 below the newest unlocked one complete on the device; 0 = none.
    static int FirstPlayedCompleteChapter();
};

}  // namespace spotdiff
