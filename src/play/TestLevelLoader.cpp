/*
 * Fills the level screen's content record with the selected test level's layer document and
 * pictures. Load copies the selected record, then either reads local files at once or awaits one
 * web request after another. Both ways hand picture bytes to AddPicture, the one place that
 * decodes and appends, so pictures keep the record's order. Failures are logged and skipped, and
 * what was already loaded stays.
 */
#include "play/TestLevelLoader.h"

#include <cstddef>
#include <span>

#include "engine/FileSystem.h"
#include "engine/ImageCodec.h"
#include "engine/Log.h"
#include "platform/WebRequest.h"
#include "play/LevelContentState.h"
#include "play/PlayState.h"
#include "play/TestScript.h"

namespace spotdiff {

namespace {

void Log(const std::string& line) {
    engine::LogWarning("GameplayContent") << "test level: " << line;
}

// The loader's own choice comes first because it can supply a client when no current one exists.
// The result can still be null, so callers check it.
platform::WebRequest* Client() {
    if (TestScript* loader = TestScript::Existing())
        return loader->Client();
    return platform::WebRequest::Current();
}

void AddPicture(LevelContentState& content, std::span<const std::uint8_t> bytes,
                const std::string& path) {
    engine::DecodeResult decoded =
        engine::ImageCodec::Decode(bytes, TestLevelLoader::PictureName(path));
    if (!decoded.value) {
        Log(path + " is not a picture that decodes: " + decoded.message);
        return;
    }
    // The filter is set before the move, since the picture belongs to the list afterwards.
    decoded.value->SetFilterMode(engine::FilterMode::Point);
    content.displayTextureList.push_back(std::move(decoded.value));
}

}  // namespace

// For "levels/7/cat.png" the last slash is at index 8, so the text from index 9, "cat.png", is the
// name. A path ending in "/" gives an empty name.
std::string TestLevelLoader::PictureName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

engine::Routine TestLevelLoader::Load(LevelContentState& content) {
    // A copy, because the routine suspends between requests and the selection may change
    // meanwhile.
    const QJVImagesTake level = PlayState::Current().SelectImageData;
    const TestScript* loader = TestScript::Existing();
    if (loader != nullptr && loader->isSpecialCopy) {
        if (auto text = engine::FileSystem::ReadText(level.jsonFilePath))
            content.jsonFileData = std::move(text.value);
        else
            Log(text.result.message);
        for (const std::string& path : level.texturesPathList) {
            if (auto bytes = engine::FileSystem::ReadBytes(path))
                AddPicture(content, bytes.value, path);
            else
                Log(bytes.result.message);
        }
        // Ends here so that local file paths never reach the web client.
        co_return;
    }
    if (level.jsonFilePath.empty())
        Log("level " + level.folderName + " has no layer document");
    else
        co_await DownloadJsonFile(content, level.jsonFilePath);
    for (const std::string& path : level.texturesPathList)
        co_await DownloadOriginalImage(content, path);
}

engine::Routine TestLevelLoader::DownloadJsonFile(LevelContentState& content, std::string path) {
    platform::WebRequest* client = Client();
    if (client == nullptr) {
        Log("no web client to fetch " + path);
        co_return;
    }
    // The operation stays in a local because its response is read after the wait.
    const auto operation = client->Get(path, kDownloadTimeoutSeconds, kDocumentMaxBytes);
    co_await operation;
    if (operation->Response().Ok())
        content.jsonFileData = operation->Response().Text();
    else
        Log(operation->Response().message);
}

engine::Routine TestLevelLoader::DownloadOriginalImage(LevelContentState& content,
                                                       std::string path) {
    platform::WebRequest* client = Client();
    if (client == nullptr) {
        Log("no web client to fetch " + path);
        co_return;
    }
    const auto operation = client->Get(path, kDownloadTimeoutSeconds, kPictureMaxBytes);
    co_await operation;
    if (operation->Response().Ok())
        AddPicture(content, operation->Response().body, path);
    else
        Log(operation->Response().message);
}

}  // namespace spotdiff
