/*
 * Plays a chapter's unlock as one routine that scrolls to the chapter's row, commits the unlock to
 * the profile, shows the row's effect and rebuilds the list. The commit stands in the middle and
 * decides the rest: when it returns 0, the effect, the rebuild and the report are left out. The
 * rebuild has to follow the commit so that the new rows are made from the changed profile. The row
 * and its effect are used across waits, so they are held as Refs and tested again before use.
 */
#include "chapters/EpisodeUnlockShow.h"

#include <algorithm>

#include "chapters/ChapterUnlock.h"
#include "chapters/EpisodeObjects.h"
#include "chapters/EpisodeScroll.h"
#include "chapters/Episodes.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ScrollRect.h"
#include "frame/audio/UIAudioController.h"
#include "frame/windows/InputController.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "services/Analytics.h"
#include "services/FirebaseController.h"

using Quillmoor::Controllers::InputController;

namespace spotdiff {

float EpisodeUnlockShow::ScrollTarget(float rowY, float listHeight,
                                      std::optional<float> viewHeight) {
    // Rows further down have a more negative Y. A row at -900 gives 714; with a list of 1500 and a
    // view of 1000 the limit is 500, so the result is 500. A row at -100 gives -86, which is
    // raised to 0.
    float target = -rowY - kRowCentreBelowTop;
    if (viewHeight)
        target = std::min(target, std::max(0.0f, listHeight - *viewHeight));
    return std::max(0.0f, target);
}

engine::Routine EpisodeUnlockShow::Play(Episodes& screen, int chapter) {
    InputController::DisableInputForDelay(Episodes::kUnlockBlock);
    // The built list takes its layout at the end of the frame.
    co_await engine::WaitForEndOfFrame();
    engine::Ref<engine::GameObject> row(EpisodeObjects::Row(screen, chapter));
    // Y falls towards the bottom of the list, so "less than" picks the lower rows. A row near the
    // top skips both the move and its hold.
    if (row && row->rect().AnchoredPosition().y < Episodes::kUnlockScrollBelow) {
        std::optional<float> view;
        if (engine::ScrollRect* scroll = screen.scrollRect.Get();
            scroll != nullptr && scroll->Viewport() != nullptr)
            view = scroll->Viewport()->rect().Rect().height;
        const engine::GameObject* list = EpisodeObjects::List(screen);
        EpisodeScroll::MoveListTo(
            screen,
            ScrollTarget(row->rect().AnchoredPosition().y,
                         list != nullptr ? list->rect().Rect().height : 0.0f, view),
            Episodes::kUnlockScrollSeconds);
        co_await engine::WaitForSeconds(Episodes::kUnlockScrollHold);
    }
    // This copy comes before the commit, so it is made even when nothing unlocks and the routine
    // ends there.
    if (RemoteConfig* config = RemoteConfig::Existing())
        config->abtest_episode = config->abtest_episodemanage;
    if (UIAudioController* audio = UIAudioController::Instance();
        audio != nullptr && screen.episodeUnlockSound)
        audio->OnPlayAudioOneShot(screen.episodeUnlockSound);
    UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr || ChapterUnlock::Commit(*profile) == 0)
        co_return;
    co_await engine::WaitForSeconds(Episodes::kUnlockEffectWait);
    // The row is tested again because it may have been destroyed during the waits; without a row
    // or an effect the timing still runs its course.
    const engine::Ref<engine::GameObject> effect(row ? row->FindChild("episode_unlock") : nullptr);
    if (effect)
        effect->SetActive(true);
    co_await engine::WaitForSeconds(Episodes::kUnlockEffectSeconds);
    EpisodeScroll::MoveListTo(screen, 0.0f, Episodes::kUnlockReturnSeconds);
    // The wait is as long as the move, so the list is back at its top before the effect goes and
    // the rebuild starts.
    co_await engine::WaitForSeconds(Episodes::kUnlockReturnSeconds);
    if (effect)
        effect->SetActive(false);
    if (engine::GameObject* loading = screen.loadingTextObj.Get())
        loading->SetActive(true);
    co_await screen.FillLevelData();
    // The object is fetched again rather than kept from before the build, since a plain pointer
    // could go stale during the wait.
    if (engine::GameObject* loading = screen.loadingTextObj.Get())
        loading->SetActive(false);
    // Only an unlock that was committed and whose list was rebuilt reaches this report.
    if (FirebaseController* hub = FirebaseController::Existing(); hub != nullptr && hub->analytics)
        hub->analytics->LogChapterUnlockEvent(chapter);
}

}  // namespace spotdiff
