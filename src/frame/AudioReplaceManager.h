#pragma once

#include <map>
#include <memory>
#include <string>

#include "frame/Singleton.h"

namespace engine {
class AudioClip;
}

// The sound designers' replacement clips: recordings that stand in for game clips of the same
// name, so new sounds can be heard on a test device without a new build. Every playback
// helper consults the table before it plays.
//
// Reached through Instance(): the first playback that asks for the table creates the replacer
// on a hidden holder when no scene holds one, so the table is always there (empty until a
// set of recordings is loaded).
//
// Start-up (replacing the base's rule): the replacer moves its holder to the survivors, so the
// table lives across scene loads; the first to come up is the instance, and a later copy is
// not removed (it is simply not the one the helpers read).
//
// Main loop only.
class AudioReplaceManager : public Singleton<AudioReplaceManager> {
  public:
    // Game clip name -> loaded replacement clip. A null clip held under a name counts as no
    // replacement.
    std::map<std::string, std::shared_ptr<engine::AudioClip>> dict_downloadedFiles;

    // The replacement held under the name of `clip`, else `clip` itself. A null clip is
    // returned as it is without reaching the replacer; with no object world to hold a
    // replacer, nothing is replaced.
    static std::shared_ptr<engine::AudioClip> ReplacementOrOriginal(
        const std::shared_ptr<engine::AudioClip>& clip);

  protected:
    void Awake() override;
};
