/*
 * Names the store's errors, finds the current store and gives a store without uploads a PutObject
 * that fails at once.
 */
#include "platform/ObjectStore.h"

namespace platform {

std::string_view ObjectStoreErrorName(ObjectStoreError error) {
    switch (error) {
        case ObjectStoreError::None:
            return "None";
        case ObjectStoreError::NotFound:
            return "NotFound";
        case ObjectStoreError::Refused:
            return "Refused";
        case ObjectStoreError::Unreachable:
            return "Unreachable";
        case ObjectStoreError::InvalidRequest:
            return "InvalidRequest";
        case ObjectStoreError::TooLarge:
            return "TooLarge";
        case ObjectStoreError::Service:
            return "Service";
        case ObjectStoreError::Cancelled:
            return "Cancelled";
    }
    // Reached only by a number cast to the enumeration that matches none of its names.
    return "Unknown";
}

ObjectStore::ObjectStore(bool makeCurrent) : current_(this, makeCurrent) {}

ObjectStore::~ObjectStore() = default;

std::shared_ptr<PutOperation> ObjectStore::PutObject(const std::string& bucket,
                                                     const std::string& key,
                                                     std::vector<std::uint8_t> /*body*/) {
    // The operation is completed before it is returned, so IsDone() is already true for the caller
    // and no thread is involved. The status names the bucket and key, and the body is dropped
    // unread.
    auto operation = std::make_shared<PutOperation>();
    operation->Complete(
        Failure<ObjectStoreStatus>(ObjectStoreError::InvalidRequest, "",
                                   "put " + bucket + "/" + key + ": this store takes no uploads"));
    return operation;
}

// Returns whatever instance current_ has registered, null when there is none.
ObjectStore* ObjectStore::Current() {
    return engine::CurrentInstance<ObjectStore>::Get();
}

}  // namespace platform
