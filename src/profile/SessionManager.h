#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Notice.h"
#include "frame/DateTime.h"
#include "frame/Singleton.h"
#include "profile/SessionInfo.h"

namespace spotdiff {

// Counts play sessions. A session begins at every launch (the manager's first frame) and at
// every return from the background, or from a loss of focus, that lasted
// backgroundSessionTerminationTime or more. For each new session it moves the stored counters
// (sessions in all, sessions of the day, days played), measures the previous session, zeroes
// the session's combo powers, announces the session through OnSessionChangedEvent and, for a
// return from the background, asks the remote settings for a fetch. A return after
// backgroundSessionForEpisodeTerminationTime or more also asks the profile to take the player
// back to the classic chapter screen (the profile decides by the top window).
//
// Session times are stored as text: the decimal 64-bit binary date-time value of a local time,
// whose low 62 bits are the 100-nanosecond ticks since 0001-01-01 of the UTC instant and whose
// top bit marks it local, so the number is negative. Elapsed times are measured between those
// UTC instants, so a change of time zone or of daylight saving time while away neither fakes a
// long absence nor shortens one; a clock set back (a negative absence) counts as no absence.
// Calendar days are those of the local wall clock; a stored time is placed on its local day
// with the current offset from UTC. A stored time that does not read back as such a number is
// treated as not stored.
//
// Listens to OrientationDetector's pause/resume notice while active. Main loop only.
class SessionManager : public Singleton<SessionManager> {
  public:
    SessionManager();

    // Stored settings.
    static constexpr std::string_view kSessionCountKey = "currentSessionCount";
    static constexpr std::string_view kLastOpenedTimeKey = "SessionLastOpenedTime";
    static constexpr std::string_view kLastClosedTimeKey = "SessionLastClosedTime";
    // Present only between a pause and the resume check that follows it.
    static constexpr std::string_view kPauseTimeKey = "SessionPauseTime";
    // The name of the delayed resume check.
    static constexpr std::string_view kResumeCheckName = "CheckForNewSessionOnResume";
    // Seconds between a resume and its check.
    static constexpr double kResumeCheckDelay = 0.1;

    // Time in the background from which a resume starts a new session.
    SessionInfo::TimeSpan backgroundSessionTerminationTime = std::chrono::minutes(2);
    // Time in the background from which a resume returns to the classic chapter screen.
    SessionInfo::TimeSpan backgroundSessionForEpisodeTerminationTime = std::chrono::seconds(150);
    // The current session; empty until the manager's first frame has opened one.
    std::optional<SessionInfo> currentSessionInfo;

    // Raised with every new session, after the stored counters were moved and before the
    // remote fetch is asked.
    static inline engine::Notice<SessionInfo> OnSessionChangedEvent;

    // Begins a new session: a launch (`isFreshSession`) or a return after `backgroundDuration`
    // seconds away.
    void OnSessionChangedDetected(bool isFreshSession, double backgroundDuration);
    // The pause/resume listener: a pause stores the pause and closing times; a resume runs the
    // resume check by name kResumeCheckDelay seconds (game time) later.
    void OnAppPauseResumeHandle(bool pause);
    // Measures the time since the stored pause and begins a new session and the return to the
    // chapter screen as the thresholds say; then forgets the pause. Nothing happens without a
    // stored pause.
    void CheckForNewSessionOnResume();
    // Asks the profile, when there is one, for the return to the classic chapter screen.
    void ReDirectToEpisodeClassic();
    std::optional<SessionInfo> GetSessionInfo() const { return currentSessionInfo; }
    // Now minus the stored start of the current session; zero when none is stored (or the
    // clock was set back before it).
    SessionInfo::TimeSpan GetCurrentSessionLength() const;
    // The local date and time now, from the engine's clock.
    DateTime GetCurrentTime() const;

    // The day key of a local date: "SD" + year + day of the year ("SD20265" for 5 Jan 2026).
    static std::string DayKey(int year, int dayOfYear);

  protected:
    void Start() override;
    void OnDisable() override;
};

}  // namespace spotdiff
