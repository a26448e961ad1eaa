#include "play/TimeAdditions.h"

#include "engine/Engine.h"
#include "play/Gameplay.h"
#include "play/TimerWatch.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"

namespace spotdiff {

void TimeAdditions::Add(Gameplay& screen, bool isBoostTime, bool isRetryTimeAdd,
                        bool isComboPowerTimeAdd) {
    (void)isComboPowerTimeAdd;
    const RemoteConfig* config = RemoteConfig::Existing();
    float amount = 0.0f;
    if (config != nullptr && isRetryTimeAdd) {
        const UserProfile* profile = UserProfile::Instance();
        const bool speed = profile && profile->gameMode == GameModes::SpeedMode;
        amount =
            speed ? config->LevelFailed_SpeedMode_extra_timer : config->LevelFailed_extra_timer;
    } else if (config != nullptr && isBoostTime) {
        amount = config->boost_video_extra_timer;
    }
    if (isRetryTimeAdd || isBoostTime) {
        engine::Engine* engine = engine::Engine::Current();
        const double now = engine ? engine->GetClock().RealtimeSinceStartup() : 0.0;
        screen.endTime = static_cast<float>(now) + screen.modeTime + amount;
        if (TimerWatch* face = TimerWatch::instance()) {
            face->time_ = screen.modeTime + amount;
            face->ResetAndStart();
        }
        screen.StopCoroutine("TimeShow");
        screen.StartCoroutine("TimeShow", screen.TimeShow());
    }
    screen.ResumeTimer(0.0f, false);
}

}  // namespace spotdiff
