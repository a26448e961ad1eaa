#pragma once

#include <filesystem>
#include <string>

#include "engine/Math.h"
#include "frame/GameSession.h"

namespace spotdiff {

// The frame folder's block of the run state (see GameSession): the run's folders, the build
// switches and run flags of Constants, the input gate's flags, the sound switches, the safe-area
// measurements and the language controller's start flag. The member initialisers are the values a
// run starts with; the owning classes reach their part through their own accessors.
struct FrameState {
    // Constants: built-in switches, delays and run flags.
    struct Switches {
        float _methodInvokeDelay = 0.2f;
#ifdef SPOT_DEVELOPMENT_BUILD
        bool isDevelopmentBuild = true;
#else
        bool isDevelopmentBuild = false;
#endif
#ifdef SPOT_CREATOR_BUILD
        bool isCreatorCopy = true;
#else
        bool isCreatorCopy = false;
#endif
        bool isOnlyRobotMode = false;
        bool isAIPlayer = false;
        bool isGamePause = false;
        bool isGamePlaying = false;
        bool isAdMobAdsEnable = true;
#ifdef SPOT_CREATOR_BUILD
        bool isResourcesEnable = false;
#else
        bool isResourcesEnable = true;
#endif
        bool isAssetBundleEnable = true;
        bool isRetryTimeAdd = false;
        int noOfRemainImagesForDownload = 13;
        float nightModeTotalTime = 60.0f;
        bool _IsFacebookAvailable = false;
        bool isSpecialEvent = false;
        std::string _EventName = "Summer2020";
        int lastPADChapter = 52;
    };
    // InputController: the input gate.
    struct InputGate {
        bool _canInput = true;
        bool isLoading = false;
    };
    // AudioManager: the player's sound switches as last applied.
    struct Sound {
        bool SoundStatus = true;
        bool MusicStatus = true;
        bool VibrateStatus = false;
        bool isVibrateSupported = true;
    };
    // ScreenManager: the safe-area measurements kept for the run.
    struct SafeArea {
        bool isDeviceWithNotch = false;
        engine::Rect SavedsafeArea_PortraitupsideDown{};
        float saveOffset = 0.0f;
    };

    // The run's data folder (the player's files; empty while the run keeps its data in memory)
    // and packaged resources, as the start-up set them for the file layer.
    struct Folders {
        std::filesystem::path data;
        std::filesystem::path resources;
    };

    Switches constants;
    Folders folders;
    InputGate input;
    Sound sound;
    SafeArea safeArea;
    // LocaleManager_Velloran: a controller was created this run.
    bool localeControllerInitialized = false;

    // The block of the current session.
    static FrameState& Current() {
        return GameSession::Current().Get<FrameState>();
    }
};

}  // namespace spotdiff
