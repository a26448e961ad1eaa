/*
 * FindHandler maps an event name to a callable and returns an empty function for other names.
 */
#include "frame/localisation/EmojiManage.h"

#include "engine/Animator.h"

namespace spotdiff {

void EmojiManage::emojiEndAnim() {
    if (engine::Animator* animator = anim.Get())
        animator->SetTrigger("EmojiBack");
}

std::function<void()> EmojiManage::FindHandler(std::string_view name) {
    // Captures this, so it must not outlive the component.
    if (name == "emojiEndAnim")
        return [this] { emojiEndAnim(); };
    return {};
}

}  // namespace spotdiff
