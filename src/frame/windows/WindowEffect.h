#pragma once

namespace engine {
class GameObject;
}

namespace spotdiff {

// The open and close effect of one part of a window, implemented by a component on that
// part (the component also derives from a behaviour; it is found on the part's object
// through GetComponent). The window helpers start the effects: the backdrop's on the child
// "BlackBg", the content's on "MainContent" and "SafeArea/MainContent".
class WindowEffect {
  public:
    // Which part of a window the effect animates; the helpers start an effect only on the
    // child whose part it is.
    enum class Part { Backdrop, Content };

    virtual ~WindowEffect() = default;

    virtual Part EffectPart() const = 0;
    // Starts the opening effect: a content effect after `delay` seconds (scaled game time),
    // a backdrop effect at once whatever the delay.
    virtual void PlayOpen(float delay) = 0;
    // Starts the closing effect. A content effect destroys `objToDestroy` (the window) when
    // it completes; a backdrop effect gets null. The effect is bound to its object, so a
    // window destroyed first drops it without its completion.
    virtual void PlayClose(engine::GameObject* objToDestroy) = 0;

  protected:
    WindowEffect() = default;
    WindowEffect(const WindowEffect&) = default;
    WindowEffect& operator=(const WindowEffect&) = default;
};

}  // namespace spotdiff
