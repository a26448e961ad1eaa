/*
 * Decides when the chapter list should offer to free storage, and carries out each offer. A single
 * decision compares the free memory with the remote limits and the stored flags, then starts a
 * reminder coroutine, asks for the delete hint or does nothing. The reminders and a row's delete
 * button end in the same popup, told apart by its first argument. The stored flags carry the
 * pacing from one run to the next and are written at different moments, so moving a write changes
 * which prompt can come again.
 */
#include "chapters/EpisodePrompts.h"

#include <string>

#include "chapters/EpisodeDeletePopup.h"
#include "chapters/EpisodeObjects.h"
#include "chapters/EpisodeReads.h"
#include "chapters/Episodes.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "frame/Constants.h"
#include "frame/windows/ButtonPattern.h"
#include "frame/windows/StackManager.h"
#include "profile/CompleteChapters.h"
#include "profile/RemoteConfig.h"
#include "profile/SessionManager.h"
#include "profile/UserProfile.h"

using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

constexpr int kUnreadableStorage = -1;

engine::SettingsStore& Settings() {
    return engine::Engine::Current()->Settings();
}

// Null entries are skipped and the rest are counted one by one: at 20 levels per chapter, 19
// entries with data leave the chapter incomplete. Without a profile no chapter counts as complete.
bool IsCompleteOnDevice(int chapter) {
    const UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr)
        return false;
    int count = 0;
    for (const auto& entry : profile->levelDataList) {
        if (entry && entry->chapterNo == chapter && entry->isDataAvailable)
            ++count;
    }
    return count >= CompleteChapters::LevelsPerChapter();
}

void OpenDeletePopup(int kind, int chapter) {
    StackManager* stack = StackManager::Instance();
    if (stack == nullptr)
        return;
    engine::GameObject* window =
        stack->SpawnUIScreen(EpisodeDeletePopup::kWindowName, false, 0.0f, true);
    EpisodeDeletePopup* popup =
        window != nullptr ? window->GetComponent<EpisodeDeletePopup>() : nullptr;
    if (popup == nullptr) {
        engine::LogWarning("EpisodePrompts") << "the deletion popup did not open";
        return;
    }
    popup->SetUI(kind, chapter, 0);
}

}  // namespace

// The newest unlocked chapter is left out of the scan: with chapter 7 newest, chapters 3, 4, 5 and
// 6 are tried in that order. With 3 or less the loop does not run and the result is 0.
int EpisodePrompts::FirstPlayedCompleteChapter() {
    const int last = EpisodeReads::LastUnlockChapter();
    for (int chapter = 3; chapter < last; ++chapter) {
        if (IsCompleteOnDevice(chapter))
            return chapter;
    }
    return 0;
}

void EpisodePrompts::DecideOnFirstFrame(Episodes& screen) {
    const RemoteConfig* config = RemoteConfig::Existing();
    if (config == nullptr || config->delete_flow_enable != 1)
        return;
    const UserProfile* profile = UserProfile::Instance();
    const int free = profile != nullptr ? profile->GetDeviceMemory() : kUnreadableStorage;
    const int limit = config->free_memory_limit;
    const int lowerLimit = config->free_memory_lower_limit;
    const int cap = config->delete_chapter_cap;
    engine::SettingsStore& settings = Settings();
    const SessionManager* sessions = SessionManager::Existing();
    // Without session info the session is 0, which equals the default of an absent kSessionKey, so
    // the second reminder then stays away.
    const int session = sessions != nullptr && sessions->currentSessionInfo
                            ? sessions->currentSessionInfo->currentSessionCount
                            : 0;
    // The session is stored before the coroutine starts, so a first reminder that is stopped
    // during its wait still keeps the second one out of this session.
    const auto startFirst = [&] {
        settings.SetInt(kSessionKey, session);
        screen.StartCoroutine("ShowLowStorageSpacePopup", screen.ShowLowStorageSpacePopup(false));
    };
    // With a limit of 500 and a lower limit of 100, 600 MB free enters this branch, 300 falls
    // through to the first reminder at the end, and exactly 100 takes the second-reminder branch.
    if (free == kUnreadableStorage || free > limit) {
        if (EpisodeReads::LastUnlockChapter() > cap && settings.GetInt(kShownKey, 0) == 0) {
            startFirst();
            return;
        }
        if (settings.GetInt(kHintDoneKey, 0) == 0) {
            if (const int chapter = FirstPlayedCompleteChapter(); chapter != 0)
                screen.OnDeleteHelpShow(chapter);
        }
        return;
    }
    // A negative reading other than kUnreadableStorage gets no prompt; without this exit it would
    // pass the next test as very low storage.
    if (free < 0)
        return;
    if (free <= lowerLimit) {
        if (settings.GetInt(kSessionKey, 0) == session || settings.GetInt(kSecondDoneKey, 0) != 0)
            return;
        screen.StartCoroutine("ShowLowStorageSpacePopup", screen.ShowLowStorageSpacePopup(true));
        return;
    }
    if (settings.GetInt(kShownKey, 0) != 0)
        return;
    startFirst();
}

engine::Routine EpisodePrompts::LowStorageReminder(Episodes& screen, bool isSecondTime) {
    (void)screen;
    co_await engine::WaitForSeconds(kReminderWait);
    engine::SettingsStore& settings = Settings();
    // Written after the wait but before the search: a routine stopped while waiting does not use
    // up the second reminder, while one that finds no chapter does.
    if (isSecondTime)
        settings.SetInt(kSecondDoneKey, 1);
    const int chapter = FirstPlayedCompleteChapter();
    if (chapter == 0)
        co_return;
    // Reached only with a chapter to offer, so a first reminder that found none can start again at
    // a later decision.
    settings.SetInt(kShownKey, 1);
    OpenDeletePopup(0, chapter);
}

engine::Routine EpisodePrompts::ShowDeleteHint(Episodes& screen, int chapter) {
    // On the first frame the list is still being built: the hint waits for its row.
    engine::GameObject* row = EpisodeObjects::Row(screen, chapter);
    // The wait is bounded: after 600 frames without a row the routine ends and no hint is shown.
    for (int frame = 0; row == nullptr && frame < 600; ++frame) {
        co_await engine::WaitForEndOfFrame();
        row = EpisodeObjects::Row(screen, chapter);
    }
    engine::GameObject* hint = screen.deleteHelpObj.Get();
    if (row == nullptr || hint == nullptr)
        co_return;
    hint->SetParent(row, false);
    hint->SetActive(true);
    screen.Invoke("DisableDeleteHelp", kHintSeconds, [&screen] { screen.DisableDeleteHelp(); });
}

void EpisodePrompts::HideDeleteHint(Episodes& screen) {
    // Drops the pending timed call, which would otherwise run later for a hint that is already
    // hidden. The name must match the one given to Invoke.
    screen.CancelInvoke("DisableDeleteHelp");
    if (engine::GameObject* hint = screen.deleteHelpObj.Get()) {
        hint->SetActive(false);
        // Back to its own place, so a rebuild of the list does not take it with the row.
        if (engine::GameObject* container = screen.gameObject()->FindChild("SafeArea/Container"))
            hint->SetParent(container, false);
    }
    Settings().SetInt(kHintDoneKey, 1);
}

void EpisodePrompts::OnDeleteTapped(Episodes& screen, int chapter) {
    ButtonPattern::Press(screen, "OnChapterDeleteButtonPressed",
                         [&screen, chapter] { DeleteChapter(screen, chapter); });
}

engine::Routine EpisodePrompts::DeleteChapterRoutine(Episodes& screen, int chapter) {
    co_await engine::WaitForSeconds(Constants::MethodInvokeDelay());
    DeleteChapter(screen, chapter);
}

void EpisodePrompts::DeleteChapter(Episodes& screen, int chapter) {
    // The hint is ended only while it is showing, so deleting a chapter without it does not go
    // through the hint's shutdown.
    if (engine::GameObject* hint = screen.deleteHelpObj.Get();
        hint != nullptr && hint->ActiveSelf())
        screen.DisableDeleteHelp();
    OpenDeletePopup(2, chapter);
}

}  // namespace spotdiff
