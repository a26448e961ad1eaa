#pragma once

#include <filesystem>

#include "platform/ObjectStore.h"

namespace platform {

// The object store of this machine: a folder whose subfolders are the buckets, and under each
// the objects as files, a key's "/" separating folders ("levels/12.zip" of bucket "content" is
// ROOT/content/levels/12.zip). The game's content can so be served with no server.
//
// A bucket is one folder name; a key is a relative path of non-empty parts other than "." and
// "..". Anything else (an absolute key, a "\", a NUL) fails as InvalidRequest without touching
// the disk, so no request reads outside the root. A missing bucket or object is NotFound; a
// file that cannot be read is Service.
//
// Requests are carried out on the calling thread, and the operation is complete when the call
// returns (a routine awaiting it goes on in the next frame).
class LocalObjectStore : public ObjectStore {
  public:
    explicit LocalObjectStore(std::filesystem::path root, bool makeCurrent = true);

    std::shared_ptr<GetOperation> GetObject(const std::string& bucket, const std::string& key,
                                            std::size_t maxBytes = kDefaultMaxBytes) override;
    std::shared_ptr<ListOperation> ListKeys(const std::string& bucket,
                                            const std::string& prefix) override;

    const std::filesystem::path& Root() const { return root_; }

  private:
    std::filesystem::path root_;
};

}  // namespace platform
