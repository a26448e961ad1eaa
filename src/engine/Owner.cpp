#include "engine/Owner.h"
namespace engine {
Owner::Owner() : life_(std::make_shared<OwnerLife>()) {}
Owner::~Owner() {
    MarkOwnerDestroyed();
}
void Owner::Invoke(std::string, double, std::function<void()>) {}
void Owner::InvokeRepeating(std::string, double, double, std::function<void()>) {}
void Owner::CancelInvoke(std::string_view) {}
void Owner::CancelInvoke() {}
bool Owner::IsInvoking(std::string_view) const {
    return false;
}
RoutineHandle Owner::StartCoroutine(std::string, Routine) {
    return {};
}
RoutineHandle Owner::StartCoroutine(Routine) {
    return {};
}
void Owner::StopCoroutine(std::string_view) {}
void Owner::StopCoroutine(const RoutineHandle&) {}
void Owner::StopAllCoroutines() {}
void Owner::SetOwnerActive(bool active) {
    life_->active = active;
}
void Owner::MarkOwnerDestroyed() {
    life_->alive = false;
}
}  // namespace engine
