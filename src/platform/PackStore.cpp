/*
 * Lists the files of a pack's zip archive by path, reads them on request, and finds the store that
 * is current for the whole process.
 */
#include "platform/PackStore.h"

#include <utility>

namespace platform {

std::string_view PackStatusName(PackStatus status) {
    switch (status) {
        case PackStatus::Pending:
            return "Pending";
        case PackStatus::Retrieving:
            return "Retrieving";
        case PackStatus::Available:
            return "Available";
        case PackStatus::Loading:
            return "Loading";
        case PackStatus::Loaded:
            return "Loaded";
        case PackStatus::Failed:
            return "Failed";
        case PackStatus::WaitingForWifi:
            return "WaitingForWifi";
    }
    return "Unknown";
}

PackBundle::PackBundle(ZipArchive archive) : archive_(std::move(archive)) {
    // Read from the member, because the parameter has been moved from by now.
    const std::vector<ZipEntry>& entries = archive_.Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // A name ending in "/" is a folder. With the entries "a/", "a/x.png" and "b.txt", paths_
        // holds the last two and indices_ holds 1 and 2, so equal positions in both lists belong
        // together.
        if (!entries[i].name.empty() && entries[i].name.back() != '/') {
            paths_.push_back(entries[i].name);
            indices_.push_back(i);
        }
    }
}

engine::Result<std::vector<std::uint8_t>, ZipError> PackBundle::Read(std::string_view path,
                                                                     std::uint64_t maxBytes) const {
    // The search is linear and exact; if the archive holds a path twice, the first entry is read.
    for (std::size_t i = 0; i < paths_.size(); ++i)
        if (paths_[i] == path)
            return archive_.Read(indices_[i], maxBytes);
    return engine::Result<std::vector<std::uint8_t>, ZipError>::Failure(
        ZipError::NoSuchEntry, "pack: no asset \"" + std::string(path) + "\"");
}

PackStore::PackStore(bool makeCurrent) : current_(this, makeCurrent) {}

PackStore::~PackStore() = default;

PackStore* PackStore::Current() {
    return engine::CurrentInstance<PackStore, engine::CurrentScope::Process>::Get();
}

}  // namespace platform
