#pragma once

#include <string>
#include <string_view>

#include "engine/Routine.h"

namespace spotdiff {

struct LevelContentState;

// Loading the author's selected test level (MainMenu::SelectImageData) onto the level screen
// of a creator build: its layer document into `jsonFileData` and its pictures into
// `displayTextureList`, in the record's order. With local copies (TestScript::isSpecialCopy)
// the files are read from the data folder; otherwise they are requested from the test server,
// each request asynchronous and bounded in time. Every picture is named by the text after the
// last "/" of its path, extension included (in lower case, as the picture store keeps every
// name; the layers of a test level's document name the files the same way), and drawn with
// point filtering.
//
// A document that cannot be had leaves `jsonFileData` as it was; a picture that cannot be had
// or decoded adds nothing. Each such failure is logged ("GameplayContent") with its path and
// reason, and the level goes on with what it has.
//
// Main loop only; the content record (the screen's) must outlive the routines, which run on the
// screen.
class TestLevelLoader {
  public:
    static constexpr double kDownloadTimeoutSeconds = 30.0;
    static constexpr std::size_t kDocumentMaxBytes = 4u << 20;
    static constexpr std::size_t kPictureMaxBytes = 32u << 20;

    // The whole load of the selected test level.
    static engine::Routine Load(LevelContentState& content);
    // One server request each: the layer document at `path`, one picture at `path`.
    static engine::Routine DownloadJsonFile(LevelContentState& content, std::string path);
    static engine::Routine DownloadOriginalImage(LevelContentState& content, std::string path);

    // The text after the last "/" of `path` (all of it without one).
    static std::string PictureName(std::string_view path);
};

}  // namespace spotdiff
