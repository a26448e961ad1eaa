/*
 * Replaces the content of an object world scene by scene, either at once or over several frames.
 * Both kinds of load find their builder through Resolve and end in Switch, which empties the old
 * scenes, sets them aside and builds the new one. Background loads wait in a queue that
 * AdvanceLoads moves on from the front. The survivor scene is held apart from the loaded ones, so
 * a switch passes it by. Scenes set aside stay allocated until ReleaseUnloaded runs.
 */
#include "engine/SceneManager.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectWorld.h"

namespace engine {

namespace {
// Hooks may create objects while a scene is being emptied; give up after this many sweeps
// rather than loop forever on a hook that always recreates one.
constexpr int kMaxSweeps = 8;

// Copies the root pointers before destroying, so that changes to the root list do not disturb the
// walk. The next sweep picks up roots that hooks added meanwhile; after the last sweep some may
// remain.
void DestroyRoots(ObjectWorld& world, Scene& scene) {
    for (int sweep = 0; sweep < kMaxSweeps && scene.RootCount() > 0; ++sweep) {
        std::vector<GameObject*> roots;
        for (std::size_t i = 0; i < scene.RootCount(); ++i)
            roots.push_back(scene.GetRoot(i));
        for (GameObject* root : roots)
            world.Destroy(*root);
    }
}
}  // namespace

SceneManager::SceneManager(ObjectWorld& world)
    : world_(world), survivorsOwned_(std::make_unique<Scene>("DontDestroyOnLoad")) {
    survivors_ = survivorsOwned_.get();
    scenes_.push_back(std::make_unique<Scene>("Untitled"));
    active_ = scenes_.back().get();
}

SceneManager::~SceneManager() = default;

std::vector<Scene*> SceneManager::LoadedScenes() const {
    std::vector<Scene*> out;
    out.reserve(scenes_.size());
    for (const auto& scene : scenes_)
        out.push_back(scene.get());
    return out;
}

// With duplicate names the scene loaded first wins. The survivor scene is not in scenes_, so its
// name gives null.
Scene* SceneManager::GetSceneByName(std::string_view name) const {
    for (const auto& scene : scenes_) {
        if (scene->Name() == name)
            return scene.get();
    }
    return nullptr;
}

// A builder passed by the caller wins over the installed source. With neither, the result is empty
// and Switch leaves the new scene without content.
SceneManager::Builder SceneManager::Resolve(std::string_view name, Builder builder) const {
    if (builder)
        return builder;
    if (builderSource_)
        return builderSource_(name);
    return {};
}

void SceneManager::DestroyLoadedScenes() {
    // Objects created by hooks during the teardown land in the active scene, which is one
    // of those being emptied, so they are swept too.
    for (Scene* scene : LoadedScenes())
        DestroyRoots(world_, *scene);
}

void SceneManager::Switch(std::string name, const Builder& builder) {
    DestroyLoadedScenes();
    // The old Scene objects are kept rather than freed here, so pointers to them stay valid until
    // ReleaseUnloaded. By now active_ points at one of them, and is only replaced once the new
    // scene exists.
    for (auto& scene : scenes_) {
        scene->loaded_ = false;
        unloaded_.push_back(std::move(scene));
    }
    scenes_.clear();
    scenes_.push_back(std::make_unique<Scene>(std::move(name)));
    active_ = scenes_.back().get();
    if (builder)
        builder(*active_);
}

// Leaves the queue of background loads alone: one still pending goes on afterwards and replaces
// this scene when it activates.
void SceneManager::LoadScene(std::string name, Builder builder) {
    builder = Resolve(name, std::move(builder));
    Switch(name, builder);
    sceneLoaded_.Raise(name);
}

void SceneManager::LoadScene(std::string name) {
    LoadScene(std::move(name), Builder());
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string name,
                                                                 Builder builder) {
    // The builder is settled at request time, so a source installed later does not affect this
    // load. It must also come before the name is moved into the operation.
    Builder resolved = Resolve(name, std::move(builder));
    auto operation = std::make_shared<SceneLoadOperation>(std::move(name), std::move(resolved));
    operation->requestFrame_ = world_.GetEngine().GetClock().FrameCount();
    pending_.push_back(operation);
    return operation;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string name) {
    return LoadSceneAsync(std::move(name), Builder());
}

// Only the front operation moves, so one held back from activating also holds up those behind it.
// With one call per frame, a load requested in frame 10 shows 0.3, 0.6 and 0.9 in frames 11 to 13
// and switches in frame 14 at the earliest.
void SceneManager::AdvanceLoads() {
    if (pending_.empty())
        return;
    std::shared_ptr<SceneLoadOperation> operation = pending_.front();
    // A load requested during this frame starts moving in the next one.
    if (operation->requestFrame_ >= world_.GetEngine().GetClock().FrameCount())
        return;
    if (operation->framesLoaded_ < kLoadFrames) {
        ++operation->framesLoaded_;
        operation->progress_ =
            0.9f * static_cast<float>(operation->framesLoaded_) / static_cast<float>(kLoadFrames);
        return;
    }
    if (!operation->allowActivation_)
        return;
    // Leaves the queue before hooks and the builder run. The local shared pointer keeps the
    // operation alive even if the caller has dropped its handle.
    pending_.pop_front();
    Switch(operation->sceneName_, operation->builder_);
    operation->progress_ = 1.0f;
    operation->done_ = true;
    sceneLoaded_.Raise(operation->sceneName_);
    operation->completed_.Raise();
}

void SceneManager::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = object.Root();
    if (root->IsDestroying() || root->scene_ == survivors_ || root->scene_ == nullptr)
        return;
    Scene* from = root->scene_;
    auto it = std::find_if(from->roots_.begin(), from->roots_.end(),
                           [root](const auto& p) { return p.get() == root; });
    if (it == from->roots_.end())
        return;
    // The owning pointer moves across before its emptied slot is erased; erasing first would
    // destroy the root. The iterator survives the push_back because the two lists differ, which
    // the check above ensures.
    survivors_->roots_.push_back(std::move(*it));
    from->roots_.erase(it);
    root->scene_ = survivors_;
    GameObject::MarkTreeChanged();
}

void SceneManager::ReleaseUnloaded() {
    unloaded_.clear();
}

// Survivors go last, so they still exist while the hooks of the other objects run.
void SceneManager::DestroyAll() {
    for (Scene* scene : LoadedScenes())
        DestroyRoots(world_, *scene);
    DestroyRoots(world_, *survivors_);
}

}  // namespace engine
