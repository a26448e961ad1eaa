#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ObjectStore.h"

namespace platform {

// An object store in memory for tests: objects by "bucket/key", every request recorded in
// order ("get bucket/key", "list bucket/prefix"), and answers complete at once (a routine
// awaiting them goes on in the next frame). `failure`, when set, is every request's answer.
class RecordingObjectStore : public ObjectStore {
  public:
    std::shared_ptr<GetOperation> GetObject(const std::string& bucket, const std::string& key,
                                            std::size_t /*maxBytes*/ = kDefaultMaxBytes) override {
        requests.push_back("get " + bucket + "/" + key);
        ObjectData data;
        if (failure) {
            static_cast<ObjectStoreStatus&>(data) = *failure;
        } else if (const auto found = objects.find(bucket + "/" + key); found != objects.end()) {
            data.body.assign(found->second.begin(), found->second.end());
        } else {
            data.error = ObjectStoreError::NotFound;
            data.code = "NoSuchKey";
            data.message = "get " + bucket + "/" + key + ": no such object";
        }
        auto operation = std::make_shared<GetOperation>();
        operation->Complete(std::move(data));
        return operation;
    }

    std::shared_ptr<ListOperation> ListKeys(const std::string& bucket,
                                            const std::string& prefix) override {
        requests.push_back("list " + bucket + "/" + prefix);
        KeyList list;
        if (failure) {
            static_cast<ObjectStoreStatus&>(list) = *failure;
        } else {
            for (const auto& [name, body] : objects) {
                if (name.starts_with(bucket + "/" + prefix))
                    list.keys.push_back(name.substr(bucket.size() + 1));
            }
        }
        auto operation = std::make_shared<ListOperation>();
        operation->Complete(std::move(list));
        return operation;
    }

    std::map<std::string, std::string> objects;
    std::vector<std::string> requests;
    std::optional<ObjectStoreStatus> failure;
};

}  // namespace platform
