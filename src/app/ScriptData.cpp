/*
 * Copies a player data folder into a uniquely named temporary folder and ties that folder's life
 * to the returned object. Copy checks the source, makes the folder, gives it to a ScriptData and
 * only then fills it. The paths handed out are usable only while that object lives.
 */
#include "app/ScriptData.h"

#include <system_error>
#include <utility>

#include "app/AppHost.h"
#include "engine/FileSystem.h"

namespace desktop {

ScriptData::ScriptData(std::filesystem::path root, engine::Paths paths)
    : root_(std::move(root)), paths_(std::move(paths)) {}

// The result is dropped because a destructor has no way to report it.
ScriptData::~ScriptData() {
    (void)engine::FileSystem::DeleteFolder(root_);
}

std::unique_ptr<ScriptData> ScriptData::Copy(const std::filesystem::path& given,
                                             std::string& error) {
    if (!engine::FileSystem::FolderExists(given)) {
        error = "--data " + given.string() + ": no such folder";
        return nullptr;
    }
    std::error_code failure;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(failure);
    if (failure) {
        error = "no temporary folder for the copy of " + given.string() + ": " + failure.message();
        return nullptr;
    }
    const auto root = engine::FileSystem::CreateUniqueFolder(temporary, "spotdiff-script-");
    if (!root) {
        error = "cannot make a folder for the copy of " + given.string() + ": " + root.message;
        return nullptr;
    }
    // The object takes over the new folder before any copying, so each later null return destroys
    // it and deletes the partial copy.
    std::unique_ptr<ScriptData> data(new ScriptData(
        root.value,
        engine::Paths(root.value / "data", root.value / "cache", AppHost::PackagedResources())));
    // Links are followed: the copy holds what they point to, so no write of the run can
    // reach through one into the given folder.
    std::filesystem::copy(given, data->paths_.Data(), std::filesystem::copy_options::recursive,
                          failure);
    if (failure) {
        error = "cannot copy the player data in " + given.string() + ": " + failure.message();
        return nullptr;
    }
    if (const engine::FileResult made = data->paths_.CreateFolders(); !made) {
        error = made.message;
        return nullptr;
    }
    return data;
}

}  // namespace desktop
