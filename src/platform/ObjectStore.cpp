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
    return "Unknown";
}

ObjectStore::ObjectStore(bool makeCurrent) : current_(this, makeCurrent) {}

ObjectStore::~ObjectStore() = default;

ObjectStore* ObjectStore::Current() {
    return engine::CurrentInstance<ObjectStore>::Get();
}

}  // namespace platform
