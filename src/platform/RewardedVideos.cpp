#include "platform/RewardedVideos.h"

namespace platform {

namespace {

thread_local RewardedVideos* current = nullptr;

}  // namespace

RewardedVideos::RewardedVideos() : previous_(current) {
    current = this;
}

RewardedVideos::~RewardedVideos() {
    if (current == this)
        current = previous_;
}

RewardedVideos* RewardedVideos::Current() {
    return current;
}

}  // namespace platform
