#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "engine/Ref.h"
#include "engine/Routine.h"
#include "frame/Singleton.h"

namespace engine {
class AudioClip;
class Button;
class Text;
}  // namespace engine

namespace platform {
class WebRequest;
}  // namespace platform

namespace spotdiff {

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
// Development builds only: the downloads from the sound server and the reload of the last
// downloaded set at start-up. In a release build the replacer never touches the network or
// the disk; its table stays as code leaves it (empty), so playback is unchanged. The replacer
// is kept rather than removed there because the playback helpers would only create it again.
//
// A replacement run (StartReplacingAudio) fetches "AudioDetails.xml" from the server's sound
// folder, then the folder's listing page, and downloads every recording the page names whose
// stem the list maps a game clip to. Everything goes to a staging folder first and the new
// set replaces the old one (files and tables) only when the list and the page were had: a
// failed or malformed list, or an unreachable page, leaves the working set as it was. A
// wanted recording that fails to download, to decode or to be stored adds its error line to
// the status and is left out; the run goes on and installs the others, and the clip it was
// meant for plays its built-in sound. The old replacements keep playing while a run is under
// way. A wanted recording the page does not name is skipped silently.
//
// Every file name that comes from the list or the page is checked before it is used: only
// plain names of [A-Za-z0-9._-] ending in ".wav" (no "..") are accepted, so nothing is read or
// written outside the sounds folder; a refused name is logged and reported in the status.
// Every recording is decoded (WAV or Ogg) before it is kept; one that does not decode is
// refused, and a stored one that no longer decodes is deleted. The list is parsed without
// document types, so entities cannot pull other files in.
//
// Main loop only; one request at a time, completed through routines on later frames.
class AudioReplaceManager : public Singleton<AudioReplaceManager> {
  public:
    // The sound server's base address: the environment variable first, else the stored text,
    // else the built-in local address. Read once, when a replacer is created.
    static constexpr const char* kServerVariable = "SPOTDIFF_SOUND_SERVER";
    static constexpr const char* kServerKey = "DeveloperSoundServer";
    static constexpr const char* kDefaultServer = "http://127.0.0.1:8000/";
    // The folder of this game on the server, below the base address.
    static constexpr const char* kProductName = "SpotDifference";
    static constexpr const char* kListFileName = "AudioDetails.xml";
    // Below the data folder: the working set, and the staging folder of a run.
    static constexpr const char* kSoundsFolderName = "Sounds";
    static constexpr const char* kStagingFolderName = "Sounds.download";

    // Time and size limits of the three kinds of request.
    static constexpr double kListTimeoutSeconds = 30.0;
    static constexpr double kRecordingTimeoutSeconds = 60.0;
    static constexpr std::size_t kListMaxBytes = 1u << 20;
    static constexpr std::size_t kPageMaxBytes = 4u << 20;
    static constexpr std::size_t kRecordingMaxBytes = 32u << 20;

    // The sound folder on the server: the base address, the product name and "/". Empty when
    // the configured address is not an http or https address (runs then refuse to start).
    std::string Soundpath;
    // Game clip name -> stem of its replacement recording (without ".wav"). Where several
    // clips name one recording, only the first of them in list order receives it.
    std::map<std::string, std::string> dict_audioToReplace;
    // Game clip name -> loaded replacement clip. A null clip held under a name counts as no
    // replacement.
    std::map<std::string, std::shared_ptr<engine::AudioClip>> dict_downloadedFiles;
    // The last list document parsed (null before the first).
    std::unique_ptr<pugi::xml_document> audioDetails;
    // The panel's status label and start button; none while no panel was shown.
    engine::Ref<engine::Text> replaced_Text;
    engine::Ref<engine::Button> replaceAudioButton;

    AudioReplaceManager();
    ~AudioReplaceManager() override;

    // The replacement held under the name of `clip`, else `clip` itself. A null clip is
    // returned as it is without reaching the replacer; with no object world to hold a
    // replacer, nothing is replaced.
    static std::shared_ptr<engine::AudioClip> ReplacementOrOriginal(
        const std::shared_ptr<engine::AudioClip>& clip);

    // Stops a reload still running and starts a replacement run (routine "StartProcess").
    // Refused, with a status line, in a release build, while another run is under way, and
    // without a data folder, a server address or a web client.
    void StartReplacingAudio();
    // Whether the sounds folder holds `fileName`; a name that is not a plain file name
    // reads as no.
    bool FileExist(std::string_view fileName) const;

    // Why `name` may not be used as a recording's file name, or empty when it may: a plain
    // name of [A-Za-z0-9._-], not hidden, without "..", ending in ".wav".
    static std::string RefusalOf(std::string_view name);
    // The configured base address (see kServerVariable), before any check.
    static std::string ConfiguredServer();
    // The data folder's sounds folder; empty while no data folder is set.
    static std::filesystem::path SoundsFolder();

    // The steps of the reload and of a run; each may span several frames.
    engine::Routine CheckForOldData();
    engine::Routine StartProcess();
    engine::Routine ParseAudioDetails();
    engine::Routine StartDownload(std::string url);
    engine::Routine DownloadAudio(std::string soundName, std::string path);
    engine::Routine DownloadAudioFromDataPath(std::string fileName);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    // What a run has gathered so far; becomes the working set when the run succeeds.
    struct Pending {
        bool failed = false;
        std::filesystem::path staging;
        std::unique_ptr<pugi::xml_document> document;
        std::map<std::string, std::string> toReplace;
        std::vector<std::string> order;
        std::map<std::string, std::shared_ptr<engine::AudioClip>> downloaded;
    };

    void SetStatus(std::string text);
    void AppendStatus(const std::string& line);
    void SetButtonInteractable(bool interactable);
    // Adds the checked "audio" entries of `document` to `into` (the first entry of a tag
    // wins), appending each added tag to `order`; refused entries are logged and reported in
    // the status when `report`.
    void ReadEntries(const pugi::xml_document& document, std::map<std::string, std::string>& into,
                     std::vector<std::string>& order, bool report);
    // Replaces the sounds folder by the staging folder and the tables by the run's; false
    // (reported) when the folders could not be swapped, which leaves the old set in place.
    bool Commit();
    // The web client to use: the current one, else (development builds) one of our own.
    platform::WebRequest* Client();

    // The tags of dict_audioToReplace in the order the list gave them, which decides the
    // first clip of a recording (the table itself is sorted by name).
    std::vector<std::string> entryOrder_;
    std::unique_ptr<Pending> pending_;
    bool runInProgress_ = false;
    std::unique_ptr<platform::WebRequest> ownClient_;
};

}  // namespace spotdiff
