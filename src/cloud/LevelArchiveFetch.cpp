/*
 * Fetches one numbered archive from the object store, hands the outcome to a single answer
 * function, and offers that receiver the checks and the unpacking. Fetch chooses bucket and folder
 * by the user type at the moment of the call. Arrived then turns an answer into a level number,
 * with 0 meaning stop, and Unpack turns the bytes into level folders below the data folder. Bucket
 * names and data folder are held by reference, so the strings and the path must outlive the
 * object.
 */
#include "cloud/LevelArchiveFetch.h"

#include <utility>

#include "cloud/AWSManager.h"
#include "cloud/CloudSyncLog.h"
#include "cloud/IpAddressManager.h"
#include "cloud/LevelArchiveUnpacker.h"
#include "engine/FileSystem.h"
#include "engine/Owner.h"
#include "engine/Ref.h"
#include "profile/UserProfile.h"
#include "profile/XMLParser.h"

namespace spotdiff {

namespace {

bool Live() {
    return IpAddressManager::UserType() == GameUser::Live;
}

}  // namespace

LevelArchiveFetch::LevelArchiveFetch(engine::Owner& owner, const std::string& liveBucket,
                                     const std::string& testBucket,
                                     const std::filesystem::path& dataFolder, Answer answer)
    : owner_(owner),
      liveBucket_(liveBucket),
      testBucket_(testBucket),
      dataFolder_(dataFolder),
      answer_(std::move(answer)) {}

std::string LevelArchiveFetch::Bucket() const {
    return Live() ? liveBucket_ : testBucket_;
}

std::string LevelArchiveFetch::Folder(bool updated) {
    const bool live = Live();
    return std::string(updated ? (live ? kLiveUpdatedLevelsFolder : kTestUpdatedLevelsFolder)
                               : (live ? kLiveLevelsFolder : kTestLevelsFolder));
}

std::filesystem::path LevelArchiveFetch::DataFolder() const {
    return dataFolder_.empty() ? XMLParser::DataFolder() : dataFolder_;
}

void LevelArchiveFetch::Fetch(int levelNo, bool updated, std::string_view purpose) {
    const std::string bucket = Bucket();
    const std::string folder = Folder(updated);
    const std::string fileName = std::to_string(levelNo) + ".zip";
    AWSManager* gateway = AWSManager::Instance();
    if (gateway == nullptr) {
        // This answer runs before Fetch returns, so a caller has to set the state its answer
        // function reads before it calls Fetch.
        answer_(AWSManager::kDownloadOffline, nullptr, fileName, std::string(purpose));
        return;
    }
    engine::Ref<engine::Owner> alive(&owner_);
    gateway->DownLoadDataFromS3(
        bucket, folder, fileName,
        [this, alive, fileName, purpose = std::string(purpose)](
            int status, const platform::ObjectData* result) {
            // The lambda holds a plain `this`, so the owner is tested before any member is
            // touched.
            if (!alive)
                return;
            const bool received = status == AWSManager::kDownloadReceived && result != nullptr;
            if (!received)
                CloudSyncLog("the archive " + fileName + " for " + purpose + " did not arrive" +
                             (result != nullptr ? ": " + result->message : " (offline)"));
            // The status is passed on unchanged even when the result is null, so a receiver has to
            // test the data pointer too. The bytes belong to the result; whoever needs them later
            // must copy them.
            answer_(status, received ? &result->body : nullptr, fileName, purpose);
        });
}

int LevelArchiveFetch::Arrived(int status, const std::vector<std::uint8_t>* data,
                               const std::string& fileName) const {
    if (status != AWSManager::kDownloadReceived || data == nullptr || data->empty())
        return 0;
    // Levels count from 1: "1301.zip" gives 1301, while "0.zip" (0) and "x.zip" (-1) are both
    // turned away below.
    const int n = LevelArchiveUnpacker::LevelOfArchiveName(fileName);
    if (n < 1 || UserProfile::Instance() == nullptr || DataFolder().empty()) {
        CloudSyncLog("the archive " + fileName + " is not unpacked: " +
                     (n < 1 ? "its name is no level number" : "no level index or data folder"));
        return 0;
    }
    return n;
}

std::optional<std::vector<std::string>> LevelArchiveFetch::Unpack(
    const std::vector<std::uint8_t>& data, const std::string& fileName,
    std::string_view workFolder) const {
    const std::filesystem::path folder = DataFolder();
    // `workFolder` must name a folder of its own, because whatever lies in it is deleted before
    // the archive is extracted.
    const std::filesystem::path work = folder / std::string(workFolder);
    auto unpacked = LevelArchiveUnpacker().Unpack(data, fileName, work);
    if (!unpacked) {
        CloudSyncLog(unpacked.message);
        engine::FileSystem::DeleteFolder(work);
        return std::nullopt;
    }
    // Made only after the archive was accepted, so a refused one does not bring "LevelData" into
    // being.
    if (!engine::FileSystem::CreateFolder(folder / "LevelData")) {
        CloudSyncLog("cannot make the content folder in " + folder.string());
        return std::nullopt;
    }
    return std::move(unpacked.value);
}

bool LevelArchiveFetch::ExtractFile(const std::string& zipPath, const std::string& filePath) {
    if (zipPath.empty() || filePath.empty())
        return false;
    auto extracted = LevelArchiveUnpacker().Extract(zipPath, filePath);
    if (!extracted)
        CloudSyncLog(extracted.message);
    return extracted.Ok();
}

}  // namespace spotdiff
