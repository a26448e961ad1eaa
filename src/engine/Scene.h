#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// A named set of root objects, which it owns. Scenes are created and unloaded by the
// SceneManager; a pointer to an unloaded scene stays readable (IsLoaded() false, no roots)
// until the end of the frame.
class Scene {
  public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    bool IsLoaded() const { return loaded_; }
    // Root objects in order, leaving out those flagged HideFlags::HideInHierarchy.
    std::vector<GameObject*> GetRootGameObjects() const;
    // Every root, hidden ones included.
    std::size_t RootCount() const { return roots_.size(); }
    GameObject* GetRoot(std::size_t index) const;

  private:
    friend class GameObject;
    friend class ObjectWorld;
    friend class SceneManager;

    std::string name_;
    bool loaded_ = true;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
