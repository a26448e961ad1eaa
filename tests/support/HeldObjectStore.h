#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ObjectStore.h"

namespace platform {

// An object store whose requests are recorded in order ("get bucket/key", "list
// bucket/prefix") and never answered: a content fetch stays running for as long as the test
// looks at it.
class HeldObjectStore : public ObjectStore {
  public:
    std::shared_ptr<GetOperation> GetObject(const std::string& bucket, const std::string& key,
                                            std::size_t /*maxBytes*/ = kDefaultMaxBytes) override {
        requests.push_back("get " + bucket + "/" + key);
        return std::make_shared<GetOperation>();
    }
    std::shared_ptr<ListOperation> ListKeys(const std::string& bucket,
                                            const std::string& prefix) override {
        requests.push_back("list " + bucket + "/" + prefix);
        return std::make_shared<ListOperation>();
    }

    std::vector<std::string> requests;
};

}  // namespace platform
