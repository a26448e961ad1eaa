#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Paths.h"

namespace desktop {

// The player data a script run starts from (`spotdiff --script FILE --data FOLDER`): a private
// copy of a data folder as the game keeps it (the player record, the progress files, the
// settings database and whatever else it holds), made in a new folder under the system's
// temporary folder (TMPDIR, else /tmp) and deleted with this object. The run reads and writes
// the copy only: the given folder is read once, here, and never written; the current folder is
// not touched.
class ScriptData {
  public:
    // Null with `error` set when `given` is not a readable folder or the copy cannot be made
    // (nothing of a half-made copy is left then).
    static std::unique_ptr<ScriptData> Copy(const std::filesystem::path& given, std::string& error);
    ~ScriptData();
    ScriptData(const ScriptData&) = delete;
    ScriptData& operator=(const ScriptData&) = delete;

    // The run's roots: the copy as the data folder, an empty cache folder beside it, and the
    // packaged resources.
    const engine::Paths& Paths() const { return paths_; }

  private:
    ScriptData(std::filesystem::path root, engine::Paths paths);

    std::filesystem::path root_;
    engine::Paths paths_;
};

}  // namespace desktop
