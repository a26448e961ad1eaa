#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Notice.h"
#include "engine/Scene.h"
#include "engine/SceneLoadOperation.h"

namespace engine {

class GameObject;
class ObjectWorld;

// The loaded scenes of one object world: the active scene (where new roots go), and the
// survivor scene holding the trees marked DontDestroyOnLoad. Starts with one empty active
// scene named "Untitled".
class SceneManager {
  public:
    // Builds a scene's content; runs with the new scene already active, so objects created
    // without a parent become its roots.
    using Builder = std::function<void(Scene&)>;
    // Supplies the builder for a scene name when a load names no builder (the layout
    // loader installs one reading scene files); an empty result builds nothing.
    using BuilderSource = std::function<Builder(std::string_view sceneName)>;

    explicit SceneManager(ObjectWorld& world);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    Scene& ActiveScene() { return *active_; }
    // The loaded scenes in load order, the survivor scene excluded.
    std::vector<Scene*> LoadedScenes() const;
    Scene* GetSceneByName(std::string_view name) const;
    Scene& SurvivorScene() { return *survivors_; }

    void SetBuilderSource(BuilderSource source) { builderSource_ = std::move(source); }

    // Single-scene load, at once: every object of the loaded scenes is destroyed (OnDisable
    // and OnDestroy run inside the call), except the survivor scene's; then a new scene of
    // that name becomes active, the builder runs, and SceneLoaded is raised with the name.
    void LoadScene(std::string name, Builder builder);
    void LoadScene(std::string name);
    // The same load spread over a few frames; see SceneLoadOperation.
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string name, Builder builder);
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string name);

    // Moves the root of the object's tree to the survivor scene.
    void DontDestroyOnLoad(GameObject& object);

    Notice<const std::string&>& SceneLoaded() { return sceneLoaded_; }

    // Frame work, called by the object world: advances the background loads (Update phase)
    // and frees unloaded scenes (Release phase).
    void AdvanceLoads();
    void ReleaseUnloaded();
    // Destroys every object of every scene, survivors included (world shutdown).
    void DestroyAll();

    // Number of frames a background load takes before it may activate.
    static constexpr int kLoadFrames = 3;

  private:
    void DestroyLoadedScenes();
    // Unloads every loaded scene and builds the new active one.
    void Switch(std::string name, const Builder& builder);
    Builder Resolve(std::string_view name, Builder builder) const;

    ObjectWorld& world_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> survivorsOwned_;
    Scene* survivors_ = nullptr;
    Scene* active_ = nullptr;
    std::vector<std::unique_ptr<Scene>> unloaded_;
    std::deque<std::shared_ptr<SceneLoadOperation>> pending_;
    BuilderSource builderSource_;
    Notice<const std::string&> sceneLoaded_;
};

}  // namespace engine
