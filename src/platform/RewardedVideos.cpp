/*
 * Finds the current video service through the engine's CurrentInstance, which current_ is built
 * from.
 */
#include "platform/RewardedVideos.h"

namespace platform {

RewardedVideos::RewardedVideos() = default;

RewardedVideos::~RewardedVideos() = default;

RewardedVideos* RewardedVideos::Current() {
    return engine::CurrentInstance<RewardedVideos>::Get();
}

}  // namespace platform
