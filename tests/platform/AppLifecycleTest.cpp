/*
 * Checks how window reports become the leave and return notices that listeners receive. The
 * desktop lifecycle combines three causes of absence, lost focus, minimised and covered: the first
 * to set in raises blur then pause, and only when none is left come resume then focus. Frames
 * depend on the two window causes alone, so a cover pauses the listeners while frames keep
 * running. NoticeLog writes the notices down in order, and the tables replay report sequences
 * against a new lifecycle per row. The recording lifecycle used by tests is checked as well.
 */
#include "platform/DesktopAppLifecycle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RecordingAppLifecycle.h"
#include "support/RecordingLog.h"

namespace platform {

using namespace engine;

namespace {

// What the notices of a lifecycle said, in order.
class NoticeLog {
  public:
    // The callbacks capture this, so a log must stay at one address while it is subscribed.
    explicit NoticeLog(AppLifecycle& app)
        : pause_(app.OnApplicationPause().Subscribe(
              [this](bool paused) { entries_.push_back(paused ? "pause" : "resume"); })),
          focus_(app.OnApplicationFocus().Subscribe(
              [this](bool focused) { entries_.push_back(focused ? "focus" : "blur"); })) {}
    const std::vector<std::string>& Entries() const { return entries_; }

  private:
    // Declared before the subscriptions, so it exists before a callback can write to it and is
    // destroyed after they are.
    std::vector<std::string> entries_;
    Subscription pause_;
    Subscription focus_;
};

TEST(DesktopAppLifecycleTest, WindowReportsLeaveAndReturnOnce) {
    enum Report { FocusLost, FocusGained, Minimised, Restored };
    struct Case {
        const char* what;
        std::vector<Report> reports;
        std::vector<std::string> expected;
        bool pausedAfter;
    };
    // In the SDL sequence Minimised raises blur and pause, FocusLost adds nothing, Restored is not
    // enough because focus is still missing, and FocusGained raises resume and focus. A new
    // lifecycle counts as focused, so FocusGained at the start is silent.
    const std::vector<Case> cases = {
        {"focus lost", {FocusLost}, {"blur", "pause"}, true},
        {"focus lost and back",
         {FocusLost, FocusGained},
         {"blur", "pause", "resume", "focus"},
         false},
        {"minimise as SDL reports it",
         {Minimised, FocusLost, Restored, FocusGained},
         {"blur", "pause", "resume", "focus"},
         false},
        {"restored but not focused yet", {FocusLost, Minimised, Restored}, {"blur", "pause"}, true},
        {"focused while still minimised", {Minimised, FocusGained}, {"blur", "pause"}, true},
        {"repeated reports", {FocusLost, FocusLost, Minimised}, {"blur", "pause"}, true},
        {"focus at start changes nothing", {FocusGained, Restored}, {}, false},
    };
    for (const Case& c : cases) {
        DesktopAppLifecycle app;
        NoticeLog log(app);
        for (Report r : c.reports) {
            if (r == FocusLost || r == FocusGained)
                app.WindowFocusChanged(r == FocusGained);
            else
                app.WindowMinimisedChanged(r == Minimised);
        }
        EXPECT_EQ(log.Entries(), c.expected) << c.what;
        EXPECT_EQ(app.IsPaused(), c.pausedAfter) << c.what;
        EXPECT_EQ(app.HasFocus(), !c.pausedAfter) << c.what;
    }
}

TEST(DesktopAppLifecycleTest, ACoverIsAwayForTheNoticesButKeepsFramesRunning) {
    enum Report { Cover, Uncover, FocusLost, FocusGained, Minimised, Restored };
    struct Case {
        const char* what;
        std::vector<Report> reports;
        std::vector<std::string> expected;
        bool pausedAfter;
        // Compared with InForeground, which ignores the cover: after Cover alone the app is paused
        // yet frames run, while Cover, Minimised, Uncover ends paused with frames stopped.
        bool framesRunAfter;
    };
    // In the last row FocusLost raises the leave, Cover and FocusGained are silent because a cause
    // of absence remains throughout, and Uncover raises the return.
    const std::vector<Case> cases = {
        {"covered", {Cover}, {"blur", "pause"}, true, true},
        {"covered and uncovered",
         {Cover, Uncover},
         {"blur", "pause", "resume", "focus"},
         false,
         true},
        {"repeated covers",
         {Cover, Cover, Uncover, Uncover},
         {"blur", "pause", "resume", "focus"},
         false,
         true},
        // The window coming back while the cover is still up must not end the absence.
        {"focus lost and back under the cover",
         {Cover, FocusLost, FocusGained},
         {"blur", "pause"},
         true,
         true},
        {"uncovered while minimised", {Cover, Minimised, Uncover}, {"blur", "pause"}, true, false},
        {"minimised cover comes back",
         {Cover, Minimised, Uncover, Restored},
         {"blur", "pause", "resume", "focus"},
         false,
         true},
        {"covered while away",
         {FocusLost, Cover, FocusGained, Uncover},
         {"blur", "pause", "resume", "focus"},
         false,
         true},
    };
    for (const Case& c : cases) {
        DesktopAppLifecycle app;
        NoticeLog log(app);
        for (Report r : c.reports) {
            if (r == Cover || r == Uncover)
                app.SetCovered(r == Cover);
            else if (r == FocusLost || r == FocusGained)
                app.WindowFocusChanged(r == FocusGained);
            else
                app.WindowMinimisedChanged(r == Minimised);
        }
        EXPECT_EQ(log.Entries(), c.expected) << c.what;
        EXPECT_EQ(app.IsPaused(), c.pausedAfter) << c.what;
        EXPECT_EQ(app.InForeground(), c.framesRunAfter) << c.what;
    }
}

TEST(DesktopAppLifecycleTest, ListenersSeeTheNewStateDuringTheRaise) {
    DesktopAppLifecycle app;
    std::vector<bool> seen;
    // The listener asks for the state inside the callback, so the lifecycle has to update it
    // before raising the notice. Raising first would record true, false.
    auto sub =
        app.OnApplicationPause().Subscribe([&](bool) { seen.push_back(app.InForeground()); });
    app.WindowFocusChanged(false);
    app.WindowFocusChanged(true);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST(DesktopAppLifecycleTest, SendToBackgroundMinimisesAndLeavesTheRestToTheWindow) {
    int minimised = 0;
    // The callback only counts, so no minimise report follows until the test sends one.
    DesktopAppLifecycle app([&] { ++minimised; });
    NoticeLog log(app);
    app.SendToBackground();
    EXPECT_EQ(minimised, 1);
    EXPECT_TRUE(log.Entries().empty());  // the window's minimise report pauses, not the call
    app.WindowMinimisedChanged(true);
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"blur", "pause"}));

    DesktopAppLifecycle windowless;
    // The log must exist before the call to catch the warning that a lifecycle built without a
    // callback gives.
    RecordingLog logged;
    windowless.SendToBackground();
    EXPECT_TRUE(logged.Has(LogLevel::Warning, "DesktopAppLifecycle", "no window"));
}

TEST(AppLifecycleTest, CurrentIsTheNewestAlive) {
    // Null here also requires that no lifecycle from an earlier test is still alive.
    EXPECT_EQ(AppLifecycle::Current(), nullptr);
    DesktopAppLifecycle outer;
    {
        RecordingAppLifecycle inner;
        EXPECT_EQ(AppLifecycle::Current(), &inner);
    }
    EXPECT_EQ(AppLifecycle::Current(), &outer);
}

TEST(RecordingAppLifecycleTest, RaisesExactlyWhatTheTestAsksRepeatsIncluded) {
    RecordingAppLifecycle app;
    app.Leave();
    // Unlike the desktop lifecycle, this one passes a repeated pause on, so pause appears twice in
    // the log. SendToBackground is counted and raises nothing.
    app.Pause(true);  // some platforms repeat the pause
    app.Return();
    app.SendToBackground();
    EXPECT_EQ(app.Log(), (std::vector<std::string>{"blur", "pause", "pause", "resume", "focus"}));
    EXPECT_EQ(app.BackgroundRequests(), 1);
    EXPECT_FALSE(app.IsPaused());
    EXPECT_TRUE(app.HasFocus());
}

TEST(AppLifecycleTest, ACoverRaisesOneLeaveAndOneReturn) {
    RecordingAppLifecycle app;
    app.SetCovered(true);
    app.SetCovered(true);
    // One uncover ends two covers, so the cover is an on/off state and not a count.
    app.SetCovered(false);
    EXPECT_EQ(app.Log(), (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
}

}  // namespace
}  // namespace platform
