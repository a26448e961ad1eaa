#pragma once

#include <vector>

#include "engine/Notice.h"
#include "engine/Ref.h"

namespace engine {
class GameObject;
}

namespace spotdiff {

// What the level screen and the content windows ask of the result windows (folder results):
// the rescue and notice windows, the skip offer and the unwinding to the home window. The
// bodies here are what happens without them.
class ResultWindowsPort {
  public:
    virtual ~ResultWindowsPort() = default;

    // The owed-video notice "VideoClosePopup", for the hint video (`isForHint`) or the
    // extra-time video; true when it opened. False: the owed video is shown without it.
    virtual bool OpenOwedVideoNotice(bool /*isForHint*/) { return false; }
    // The opened attempt rescue window is told that little time is left.
    virtual void TellRescueLittleTimeLeft(engine::GameObject& /*window*/) {}
    // The hint-balance notices of the windows above the level screen, which the hint button
    // also follows.
    virtual std::vector<engine::Notice<>*> HintNotices() { return {}; }
    // Opens the skip offer for level `levelNo`; without result windows nothing opens.
    virtual void OpenSkipOffer(int /*levelNo*/) {}
    // Level `levelNo` was won (outside duels) and its progress committed, earning `starShare`
    // of the star bar: what its result window pays for the win is committed now, with the win,
    // not when the window opens seconds later (classic and event: the bar's new fill, the
    // completed-level count, a filled bar's reward; fun mode: a first clear's coins). Without
    // result windows nothing is committed.
    virtual void CommitWin(int /*levelNo*/, float /*starShare*/) {}
    // Unwinds the window stack down to "MainMenu", leaving the last top window looked at in
    // `previousScreen`; it stops on an empty stack and when a window does not leave.
    virtual void UnwindToHome(engine::Ref<engine::GameObject>& /*previousScreen*/) {}
};

}  // namespace spotdiff
