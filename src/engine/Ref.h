#pragma once

#include <memory>

#include "engine/OwnerLife.h"

namespace engine {

// Weak reference to an engine object (a GameObject or a component). It reads as null from
// the moment the object is destroyed, although the memory itself is released only at the
// end of the frame. Code never keeps a bare pointer to an object it does not own.
template <typename T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): reads like a null pointer
    template <typename U>
    Ref(U* object)  // NOLINT(google-explicit-constructor)
        : ptr_(object), life_(object ? object->Life() : nullptr) {}
    template <typename U>
    Ref(const Ref<U>& other)  // NOLINT(google-explicit-constructor): derived to base
        : ptr_(other.Get()), life_(other.Get() ? other.LifeToken() : nullptr) {}

    T* Get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    void Reset() {
        ptr_ = nullptr;
        life_.reset();
    }

    const std::shared_ptr<OwnerLife>& LifeToken() const { return life_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<OwnerLife> life_;
};

}  // namespace engine
