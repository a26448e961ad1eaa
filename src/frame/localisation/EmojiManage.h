#pragma once

#include "engine/Behaviour.h"
#include "engine/HandlerProvider.h"
#include "engine/Ref.h"

namespace engine {
class Animator;
}

namespace spotdiff {

// Sends an emoji back: the animation event "emojiEndAnim" sets the trigger "EmojiBack" on
// `anim`. Nothing happens while `anim` is unset or destroyed.
class EmojiManage : public engine::Behaviour, public engine::HandlerProvider {
  public:
    engine::Ref<engine::Animator> anim;

    void emojiEndAnim();

    std::function<void()> FindHandler(std::string_view name) override;
};

}  // namespace spotdiff
