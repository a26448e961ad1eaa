/*
 * Builds and edits the object tree: creating nodes, finding them, re-parenting, ordering siblings
 * and adding components. A node is held by a unique_ptr in one sibling list, either its parent's
 * children_ or, for a root, its scene's roots_, and SiblingList picks the list from parent_ and
 * scene_. Changes with effects beyond the node go through ObjectWorld, which attaches components,
 * detaches nodes and refreshes the active state. Moves also bump a change counter, so that kept
 * results of tree walks can be dropped.
 */
#include "engine/GameObject.h"

#include <algorithm>
#include <cstdio>

#include "engine/Log.h"
#include "engine/ObjectWorld.h"
#include "engine/Scene.h"

namespace engine {

// A new node has neither parent nor scene and is not yet active in the hierarchy, whatever
// activeSelf_ says.
GameObject::GameObject(ObjectWorld& world, std::string name)
    : world_(&world), name_(std::move(name)), rect_(*this) {}

// Members go in reverse order of declaration: the components first, then the children with their
// subtrees, then rect_.
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    // The parent's world wins over the current one, so a child always lands in the same world as
    // its parent.
    if (parent != nullptr)
        return parent->World().CreateObject(std::move(name), parent);
    ObjectWorld* world = ObjectWorld::Current();
    if (world == nullptr) {
        LogError("GameObject") << "GameObject::Create(\"" << name
                               << "\"): no object world on this thread";
        return nullptr;
    }
    return world->CreateObject(std::move(name), nullptr);
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    ObjectWorld* world = ObjectWorld::Current();
    return world ? world->FindObject(nameOrPath) : nullptr;
}

void GameObject::SetActive(bool active) {
    if (destroying_ || activeSelf_ == active)
        return;
    // The flag has to be stored before the refresh, which is handed only the object and not the
    // new value.
    activeSelf_ = active;
    world_->RefreshActive(*this);
}

// Climbs to the root because only roots carry a meaningful scene_. Null when the root has not been
// put into a scene.
Scene* GameObject::GetScene() const {
    const GameObject* o = this;
    while (o->parent_ != nullptr)
        o = o->parent_;
    return o->scene_;
}

GameObject* GameObject::Root() {
    GameObject* o = this;
    while (o->parent_ != nullptr)
        o = o->parent_;
    return o;
}

GameObject* GameObject::GetChild(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

std::vector<GameObject*> GameObject::Children() const {
    std::vector<GameObject*> out;
    out.reserve(children_.size());
    for (const auto& child : children_)
        out.push_back(child.get());
    return out;
}

// Walks one segment per round. An empty segment fails the whole path, so "/a", "a//b" and "a/" all
// give null.
GameObject* GameObject::FindChild(std::string_view path) const {
    if (path.empty())
        return nullptr;
    const GameObject* current = this;
    std::size_t start = 0;
    // The bound is <= so that a trailing slash is seen: for "a/" the second round starts at 2, the
    // path's size, reads an empty segment and returns null.
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        const std::string_view segment = path.substr(start, end - start);
        if (segment.empty())
            return nullptr;
        const GameObject* next = nullptr;
        // The first match is final. If two children are named "a" and only the second has a "b",
        // "a/b" is not found.
        for (const auto& child : current->children_) {
            if (child->name_ == segment) {
                next = child.get();
                break;
            }
        }
        if (next == nullptr)
            return nullptr;
        current = next;
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return const_cast<GameObject*>(current);
}

// Starts at the parent, so an object is not a child of itself; SetParent tests that case
// separately.
bool GameObject::IsChildOf(const GameObject& ancestor) const {
    for (const GameObject* o = parent_; o != nullptr; o = o->parent_) {
        if (o == &ancestor)
            return true;
    }
    return false;
}

bool GameObject::SetParent(GameObject* newParent, bool keepWorld) {
    if (destroying_)
        return false;
    // Same parent: success with nothing touched, so the object keeps its place among its siblings.
    if (newParent == parent_)
        return true;
    if (newParent != nullptr) {
        // A parent inside the object's own subtree would close a loop: the nodes would own each
        // other and the walks up parent_ would never end.
        if (newParent->destroying_ || newParent->world_ != world_ || newParent == this ||
            newParent->IsChildOf(*this))
            return false;
    }
    // Read before Detach, while the parent chain still leads to the root that knows the scene. An
    // object without a scene cannot become a root, as there is no list to own it.
    Scene* scene = GetScene();
    if (newParent == nullptr && scene == nullptr)
        return false;

    Vector3 worldPosition;
    Quaternion worldRotation;
    Vector3 worldScale;
    // World values depend on the old ancestors, so they are taken before the move.
    if (keepWorld) {
        worldPosition = rect_.Position();
        worldRotation = rect_.Rotation();
        worldScale = rect_.LossyScale();
    }

    // From here until the push_back below, `self` is the sole owner of the object; an early return
    // in between would destroy it. The branches below set only the new link and leave clearing the
    // old one to Detach.
    std::unique_ptr<GameObject> self = world_->Detach(*this);
    RectTransform::MarkChanged();
    if (newParent != nullptr) {
        parent_ = newParent;
        newParent->children_.push_back(std::move(self));
    } else {
        scene_ = scene;
        scene->roots_.push_back(std::move(self));
    }

    if (keepWorld) {
        Quaternion parentRotation;
        Vector3 parentScale{1.0f, 1.0f, 1.0f};
        if (newParent != nullptr) {
            parentRotation = newParent->rect_.Rotation();
            parentScale = newParent->rect_.LossyScale();
        }
        // A parent scale of 0 cannot be divided out, so the world value is used as it is.
        // Otherwise world 2 under parent 4 gives local 0.5.
        auto divide = [](float a, float b) { return b == 0.0f ? a : a / b; };
        rect_.SetLocalScale({divide(worldScale.x, parentScale.x),
                             divide(worldScale.y, parentScale.y),
                             divide(worldScale.z, parentScale.z)});
        // World rotation is parent times local, so the parent's inverse goes on the left. For a
        // new root parentRotation keeps its default value.
        rect_.SetLocalRotation(parentRotation.Inverse() * worldRotation);
        rect_.SetPosition(worldPosition);
    }

    // Runs once the new link is in place, since the new ancestors may be active where the old ones
    // were not, or the reverse.
    world_->RefreshActive(*this);
    return true;
}

// Dereferences scene_ for a root, so callers first make sure that parent_ or scene_ is set.
std::vector<std::unique_ptr<GameObject>>& GameObject::SiblingList() {
    return parent_ != nullptr ? parent_->children_ : scene_->roots_;
}

const std::vector<std::unique_ptr<GameObject>>& GameObject::SiblingList() const {
    return parent_ != nullptr ? parent_->children_ : scene_->roots_;
}

// A linear search through the siblings. An object in no list reports 0, the same as a first
// sibling.
std::size_t GameObject::GetSiblingIndex() const {
    if (parent_ == nullptr && scene_ == nullptr)
        return 0;
    const auto& list = SiblingList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this)
            return i;
    }
    return 0;
}

void GameObject::MoveInSiblings(std::size_t to) {
    if (parent_ == nullptr && scene_ == nullptr)
        return;
    auto& list = SiblingList();
    const std::size_t from = GetSiblingIndex();
    // The list holds at least this object, so size() - 1 cannot wrap around.
    to = std::min(to, list.size() - 1);
    if (from != to)
        MarkTreeChanged();
    // Rotating only the span between the two places keeps the others in order. With A B C D,
    // moving 1 to 3 gives A C D B, and moving 3 to 1 gives A D B C.
    if (from < to)
        std::rotate(list.begin() + static_cast<std::ptrdiff_t>(from),
                    list.begin() + static_cast<std::ptrdiff_t>(from) + 1,
                    list.begin() + static_cast<std::ptrdiff_t>(to) + 1);
    else if (to < from)
        std::rotate(list.begin() + static_cast<std::ptrdiff_t>(to),
                    list.begin() + static_cast<std::ptrdiff_t>(from),
                    list.begin() + static_cast<std::ptrdiff_t>(from) + 1);
}

void GameObject::SetAsFirstSibling() {
    MoveInSiblings(0);
}

void GameObject::SetAsLastSibling() {
    // Checked here as well as in MoveInSiblings, because SiblingList() is evaluated before that
    // call.
    if (parent_ == nullptr && scene_ == nullptr)
        return;
    MoveInSiblings(SiblingList().size() - 1);
}

void GameObject::SetSiblingIndex(std::size_t index) {
    MoveInSiblings(index);
}

Component* GameObject::AddComponent(std::string_view typeName) {
    std::unique_ptr<Component> component = world_->Components().Create(typeName);
    if (!component) {
        LogError("GameObject") << "AddComponent on \"" << name_ << "\": unknown component type \""
                               << typeName << "\"";
        return nullptr;
    }
    // Taken before the move, which leaves `component` empty.
    Component* raw = component.get();
    Attach(std::move(component));
    return raw;
}

Component* GameObject::GetComponentAt(std::size_t index) const {
    return index < components_.size() ? components_[index].get() : nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    world_->Attach(*this, std::move(component));
}

}  // namespace engine
