#pragma once

namespace spotdiff {

// The answers' one lookup: the object an answer acts on is the current one of its kind, found
// by its own rule (Existing(), Instance(), ...), and an answer without it does nothing.
// WhenPresent runs `action` on `found` when it is not null; WhenPresentOr answers `action`'s
// result then, and `otherwise` without it.
template <typename T, typename Action>
void WhenPresent(T* found, Action&& action) {
    if (found != nullptr)
        action(*found);
}

template <typename R, typename T, typename Action>
R WhenPresentOr(T* found, R otherwise, Action&& action) {
    return found != nullptr ? static_cast<R>(action(*found)) : otherwise;
}

}  // namespace spotdiff
