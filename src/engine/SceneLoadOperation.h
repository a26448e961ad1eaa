#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Notice.h"
#include "engine/Routine.h"

namespace engine {

class Scene;

// Handle of a scene load in the background (SceneManager::LoadSceneAsync). The load takes a
// few frames: Progress() rises to 0.9 and stops there while AllowSceneActivation() is false;
// once allowed, the switch happens in a frame's Update phase (after the per-frame updates),
// after which Progress() is 1, IsDone() is true and Completed() has been raised. Routines
// can wait for it as for any AsyncOperation.
class SceneLoadOperation : public AsyncOperation {
  public:
    using Builder = std::function<void(Scene&)>;

    SceneLoadOperation(std::string sceneName, Builder builder)
        : sceneName_(std::move(sceneName)), builder_(std::move(builder)) {}
    ~SceneLoadOperation() override = default;
    SceneLoadOperation(const SceneLoadOperation&) = delete;
    SceneLoadOperation& operator=(const SceneLoadOperation&) = delete;

    const std::string& SceneName() const { return sceneName_; }
    float Progress() const override { return progress_; }
    bool IsDone() const override { return done_; }
    bool AllowSceneActivation() const { return allowActivation_; }
    void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
    // Kept for callers that set a background priority; loads run one at a time in request
    // order whatever the priority.
    int Priority() const { return priority_; }
    void SetPriority(int priority) { priority_ = priority; }
    // Raised once, right after the new scene is active and built.
    Notice<>& Completed() { return completed_; }

  private:
    friend class SceneManager;

    std::string sceneName_;
    Builder builder_;
    float progress_ = 0.0f;
    bool done_ = false;
    bool allowActivation_ = true;
    int priority_ = 0;
    int framesLoaded_ = 0;
    std::int64_t requestFrame_ = 0;
    Notice<> completed_;
};

}  // namespace engine
