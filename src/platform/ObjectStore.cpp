#include "platform/ObjectStore.h"

namespace platform {

namespace {

thread_local ObjectStore* current = nullptr;

}  // namespace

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

ObjectStore::ObjectStore(bool makeCurrent) : current_(makeCurrent) {
    if (current_) {
        previous_ = current;
        current = this;
    }
}

ObjectStore::~ObjectStore() {
    if (current_ && current == this)
        current = previous_;
}

ObjectStore* ObjectStore::Current() {
    return current;
}

}  // namespace platform
