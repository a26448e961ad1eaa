#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Owner;
}

namespace spotdiff {

// One level archive at a time: fetched from the object store of the game's content, checked
// on arrival and unpacked into a working folder of the data folder. Live users read the live
// bucket, every other user the test one (IpAddressManager::UserType).
//
// Answers are dropped once `owner` (the cloud sync controller) is gone. Main loop only.
class LevelArchiveFetch {
  public:
    // Where every fetched archive is answered: its status (AWSManager::kDownload*), its bytes
    // when received, its file name and the purpose it was fetched for.
    using Answer = std::function<void(int status, const std::vector<std::uint8_t>* data,
                                      const std::string& fileName, const std::string& purpose)>;

    // The folders of level archives, for live users and for every other user.
    static constexpr std::string_view kLiveLevelsFolder = "QJVLevelData";
    static constexpr std::string_view kTestLevelsFolder = "qjv_level_data";
    // The folders of updated level archives, for live users and for every other user.
    static constexpr std::string_view kLiveUpdatedLevelsFolder = "QJVUpdatedLevels";
    static constexpr std::string_view kTestUpdatedLevelsFolder = "qjv_updated_levels";

    // The bucket names and the data folder are the controller's settings, read at each use;
    // an empty data folder means the one the file layer was given (XMLParser::DataFolder()).
    LevelArchiveFetch(engine::Owner& owner, const std::string& liveBucket,
                      const std::string& testBucket, const std::filesystem::path& dataFolder,
                      Answer answer);

    // The user type's content bucket, and its folder of level archives or of updated ones.
    std::string Bucket() const;
    static std::string Folder(bool updated);
    std::filesystem::path DataFolder() const;

    // Fetches the archive "<levelNo>.zip" for `purpose`, answered to the answer function;
    // without a gateway it answers kDownloadOffline at once.
    void Fetch(int levelNo, bool updated, std::string_view purpose);

    // The level number of an archive that arrived with bytes and can be placed (a level
    // number as its name, a level index and a data folder); 0 otherwise, with a log line when
    // bytes came that cannot be used.
    int Arrived(int status, const std::vector<std::uint8_t>* data,
                const std::string& fileName) const;
    // Unpacks the archive into the data folder's `workFolder` (checked entry by entry, see
    // LevelArchiveUnpacker) and makes sure "LevelData" exists; gives the level folders made.
    // None, with a log line, when refused (the working folder is removed again) or when the
    // content folder cannot be made.
    std::optional<std::vector<std::string>> Unpack(const std::vector<std::uint8_t>& data,
                                                   const std::string& fileName,
                                                   std::string_view workFolder) const;

    // Extracts the level archive file `zipPath` into the folder `filePath`, every entry checked
    // (LevelArchiveUnpacker); false and a log line when refused. Empty paths do nothing.
    static bool ExtractFile(const std::string& zipPath, const std::string& filePath);

  private:
    engine::Owner& owner_;
    const std::string& liveBucket_;
    const std::string& testBucket_;
    const std::filesystem::path& dataFolder_;
    Answer answer_;
};

}  // namespace spotdiff
